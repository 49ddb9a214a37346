// mavrel-calc batch: the mixer-wagon loading sheet of a stored design, as the
// printed table, JSON or CSV. The sheet and every check of its inputs are the
// core's (planning/mixer.h); this file reads the command line into a
// MixerSettings and lays the result out.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/model.h"
#include "output/exportformat.h"
#include "planning/mixer.h"
#include "planning/mixerreport.h"
#include "planning/mixertable.h"
#include "platform/numtext.h"
#include "platform/textsurface.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

// Numbers are kept as text so each check can name its option; an empty string means the option was
// not given.
struct BatchOptions {
    std::string file;
    std::string number;
    std::string cows, batchKg, refusal, capacity;  // checked by the validators below
    std::vector<std::string> dm;                   // SLOT=PCT, one per --dm
    std::string order;
    bool json = false, csv = false;
};

// `from_chars` must consume the whole text: "4.5" stops at the dot and " 4" or "+4" fail, and an
// out-of-range value sets an error code, so all of these yield nullopt.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

// A decimal number without blanks around it ("4.5", "-1"); "inf" and "nan"
// are not numbers here.
std::optional<double> decimal(std::string_view text) {
    // The character filter rejects blanks and the letters of "inf" and "nan" before `StrictNumber`
    // parses the rest.
    if (text.empty() || text.find_first_not_of("0123456789.-+eE") != std::string_view::npos) return std::nullopt;
    return StrictNumber(text);
}

int usage(const std::string& message) {
    // Every command-line error goes out as bad input with the command name and a pointer to the
    // help.
    return Fail(ErrorKind::kBadInput, "batch: " + message + " (see mavrel-calc batch --help)");
}

// "SLOT=PCT": the slot and the DM % today, or why not.
std::optional<std::pair<int, double>> dmItem(const std::string& v, std::string* why) {
    const std::size_t eq = v.find('=');
    const std::optional<int> slot = eq == std::string::npos ? std::nullopt : wholeNumber(v.substr(0, eq));
    const std::optional<double> dm = eq == std::string::npos ? std::nullopt : decimal(v.substr(eq + 1));
    if (!slot || !dm) {
        if (why) *why = "must be SLOT=PERCENT: " + v;
        return std::nullopt;
    }
    if (*slot < 1 || *slot > kSlotCount) {
        if (why) *why = "slot must be 1 to 20: " + v;
        return std::nullopt;
    }
    return std::pair{*slot, *dm};
}

// "SLOT,SLOT,..."; the core checks the slots against the ration.
std::optional<std::vector<int>> slotList(const std::string& v) {
    // An empty piece, as in "1,,2" or a trailing comma, fails `wholeNumber` and rejects the list;
    // repeated slots pass here and are left to the core.
    std::vector<int> order;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = v.find(',', start);
        const std::optional<int> slot =
            wholeNumber(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!slot) return std::nullopt;
        order.push_back(*slot);
        if (comma == std::string::npos) return order;
        start = comma + 1;
    }
}

// Checks of single values; CLI11 reports a failure as "--option reason".
const CLI::Validator kWhole([](std::string& v) { return wholeNumber(v) ? "" : "must be a whole number: " + v; }, "");
const CLI::Validator kDecimal([](std::string& v) { return decimal(v) ? "" : "must be a number: " + v; }, "");
const CLI::Validator kDmItem(
    [](std::string& v) {
        std::string why;
        return dmItem(v, &why) ? std::string() : why;
    },
    "");
const CLI::Validator kSlotList(
    [](std::string& v) { return slotList(v) ? "" : "must be slot numbers separated by commas: " + v; }, "");

// The command line as the core's settings, each value checked by the core
// and named by its option; the checks against the ration are the core's.
int settingsFrom(const BatchOptions& o, MixerSettings& settings, DmToday& dmToday) {
    const struct {
        const char* option;
        const std::string& text;
        MixerValue value;
    } values[] = {{"--cows", o.cows, MixerValue::kCows},
                  {"--batch-kg", o.batchKg, MixerValue::kBatchKg},
                  {"--refusal", o.refusal, MixerValue::kRefusal},
                  {"--capacity", o.capacity, MixerValue::kCapacity}};
    for (const auto& v : values)
        if (!v.text.empty())
            if (Status ok = checkMixerValue(v.value, *decimal(v.text)); !ok)
                return usage(std::string(v.option) + ": " + ok.message());
    settings = MixerSettings{};
    // `MixerSettings{}` may carry a default cow count; it is cleared so that naming neither
    // `--cows` nor `--batch-kg` is left for the core to refuse.
    settings.cows.reset();  // the command line names cows or a batch weight itself
    if (!o.cows.empty()) settings.cows = *wholeNumber(o.cows);
    if (!o.batchKg.empty()) settings.batchKg = *decimal(o.batchKg);
    if (!o.refusal.empty()) settings.refusalPercent = *decimal(o.refusal);
    if (!o.capacity.empty()) settings.capacityKg = *decimal(o.capacity);
    for (const std::string& item : o.dm) {
        const auto [slot, dm] = *dmItem(item, nullptr);
        // `dmToday` starts empty, so a slot already set here means `--dm` named it twice.
        if (dmToday[static_cast<std::size_t>(slot)]) return usage("--dm given twice for slot " + std::to_string(slot));
        dmToday[static_cast<std::size_t>(slot)] = dm;
    }
    if (!o.order.empty()) settings.order = *slotList(o.order);
    return kExitOk;
}

std::string sheetJson(const MixerSheet& s, const LoadedDesign& d) {
    using json = nlohmann::ordered_json;
    // `kg_per_cow` goes through `AmountJson` with the row's ration slot, while the other figures
    // are written at full precision.
    json rows = json::array();
    for (const MixerRow& r : s.rows)
        rows.push_back({{"slot", r.slot},
                        {"name", r.name},
                        {"kg_per_cow", AmountJson(d.model.ration[r.slot], r.kgPerCow)},
                        {"kg_per_load", JsonNumber(r.kgPerLoad)},
                        {"scale_after", r.apart ? json(nullptr) : JsonNumber(r.scaleAfter)},
                        {"dm_kg_per_load", JsonNumber(r.dmKgPerLoad)},
                        {"weighed_apart", r.apart}});
    json doc = DesignJson(d.number, d.title);
    doc["loads"] = s.loads;
    doc["rows"] = std::move(rows);
    doc["total_kg_per_load"] = JsonNumber(s.totalKgPerLoad);
    doc["apart_kg_per_load"] = JsonNumber(s.apartKgPerLoad);
    doc["cost_per_load"] = JsonNumber(s.costPerLoad);
    doc["cost_per_cow"] = JsonNumber(s.costPerCow);
    doc["cows"] = JsonNumber(s.cows);
    doc["cows_per_load"] = JsonNumber(s.cowsPerLoad());
    doc["batch_kg"] = JsonNumber(s.batchKg);
    doc["refusal_percent"] = JsonNumber(s.refusalPercent);
    // Without a capacity the sheet has no split, and the key is null.
    doc["capacity_kg"] = s.capacityKg ? JsonNumber(*s.capacityKg) : json(nullptr);
    doc["kg_step"] = JsonNumber(s.step);
    doc["dm_kg_per_cow"] = JsonNumber(s.dmKgPerCow);
    doc["dm_sufficiency"] = JsonNumber(s.dmSufficiency);
    return JsonText(doc);
}

// The printed table for a terminal: control characters of feed names from a
// file cannot reach it.
std::string sheetText(const MixerSheet& s) {
    // Control bytes other than newline, and DEL, become the UTF-8 bytes of U+FFFD; bytes of 0x80
    // and above pass, so UTF-8 feed names stay whole.
    TextSurface surface;
    printMixerSheetBody(s, surface);
    std::string out;
    for (char c : surface.text()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u == 0x7F)
            out += "\xEF\xBF\xBD";
        else
            out += c;
    }
    return out;
}

// The settings are read first, so command-line errors come before the file is opened; today's DM
// is checked against the loaded ration before the sheet is built.
int runBatch(const BatchOptions& o) {
    MixerSettings settings;
    DmToday dmToday;
    if (const int rc = settingsFrom(o, settings, dmToday); rc != kExitOk) return rc;
    const Result<LoadedDesign> d = LoadDesign(o.file, o.number);
    if (!d) return Fail(d.error());
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (const std::optional<double>& dm = dmToday[static_cast<std::size_t>(slot)])
            if (Status ok = checkDmToday(d->model.ration, slot, *dm); !ok) return usage("--dm: " + ok.message());
    Result<MixerSheet> sheet = buildMixerSheet(d->model, settings, dmToday);
    // When only a batch weight was given and the sheet fails, a one-cow sheet without capacity
    // gives kilograms per cow, and the weight is checked for 1 to 9999 cows: at 38 kg per cow that
    // is 38.0 to 379962.0 kg.
    if (!sheet && settings.batchKg && !settings.cows) {
        // The batch weight against what one cow of this ration eats.
        MixerSettings one = settings;
        one.batchKg.reset();
        one.cows = 1;
        // Capacity is dropped so that a tiny mixer does not also fail the one-cow sheet and hide
        // the batch-weight reason.
        one.capacityKg.reset();
        if (const Result<MixerSheet> perCow = buildMixerSheet(d->model, one, dmToday))
            if (Status ok = checkBatchForCows(*settings.batchKg, perCow->kgPerCow); !ok)
                return usage("--batch-kg: " + ok.message());
    }
    // If the batch-weight check passes, or it does not apply, the core's own message is reported
    // with its error kind.
    if (!sheet)
        return Fail(sheet.kind(), "batch: design " + std::to_string(d->number) + ": " + sheet.message() +
                                      " (see mavrel-calc batch --help)");
    // The sheet's design line is filled in before output, so JSON, CSV and text all carry the same
    // title.
    sheet->design = ExportDesignTitle(d->number, d->title);
    if (o.json) return Emit(sheetJson(*sheet, *d));
    if (o.csv) return Emit(mixerSheetCsv(*sheet));
    return Emit(sheetText(*sheet));
}

}  // namespace

void AddBatchCommand(CLI::App& app) {
    auto o = std::make_shared<BatchOptions>();
    CLI::App* c = app.add_subcommand(
        "batch", "mixer-wagon loading sheet of design N of FILE.mvp for C cows or a batch of K kg as fed");
    c->add_option("FILE", o->file, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    c->add_option("--cows", o->cows, "cows fed from the batch, 1 to 9999 (or --batch-kg)")
        ->check(kWhole)
        ->type_name("C");
    c->add_option("--batch-kg", o->batchKg, "the batch's weight as fed, kg, for 1 to 9999 cows (or --cows)")
        ->check(kDecimal)
        ->type_name("K");
    c->add_option("--refusal", o->refusal, "refusal allowance, 0 to 20 %")->check(kDecimal)->type_name("PCT");
    // `TakeAll` keeps every `--dm`, and `allow_extra_args(false)` gives each flag exactly one
    // value.
    c->add_option("--dm", o->dm, "a feed's DM % today, 1 to 100, e.g. 2=32 for slot 2 (repeatable)")
        ->check(kDmItem)
        ->type_name("SLOT=PCT")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    c->add_option("--capacity", o->capacity, "mixer capacity: split into the fewest equal loads that fit, kg")
        ->check(kDecimal)
        ->type_name("KG");
    // `TakeLast` lets a later `--order` replace an earlier one; slots not listed are appended in
    // ration order.
    c->add_option("--order", o->order, "loading order; slots not named follow in ration order")
        ->check(kSlotList)
        ->type_name("SLOT,SLOT,...")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    c->add_flag("--json", o->json, "the sheet as one JSON object")
        ->excludes(c->add_flag("--csv", o->csv, "the sheet as CSV (UTF-8 with a byte-order mark)"));
    OnRun(*c, [o] { return runBatch(*o); });
}

}  // namespace mavrel::cli
