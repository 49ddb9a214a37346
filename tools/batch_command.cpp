// mavrel-calc batch: the mixer-wagon loading sheet of a stored design, as the
// printed table, JSON or CSV. The sheet and every check of its inputs are the
// core's (planning/mixer.h); this file reads the command line into a
// MixerSettings and lays the result out.
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/model.h"
#include "engine/numtext.h"
#include "output/mixerreport.h"
#include "planning/mixer.h"
#include "planning/mixertable.h"
#include "platform/textsurface.h"
#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;

namespace {

struct BatchOptions {
    std::vector<std::string> positional;  // FILE.mvp N
    MixerSettings settings;
    DmToday dmToday;
    enum Format { kText, kJson, kCsv } format = kText;
};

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
    if (text.empty() || text.find_first_not_of("0123456789.-+eE") != std::string_view::npos) return std::nullopt;
    return StrictNumber(text);
}

int usage(const std::string& message) { return Fail(kExitUsage, "batch: " + message + " (see mavrel-calc --help)"); }

// "SLOT=PCT" into the DM-today table.
int parseDm(const std::string& v, BatchOptions& o) {
    const std::size_t eq = v.find('=');
    const std::optional<int> slot = eq == std::string::npos ? std::nullopt : wholeNumber(v.substr(0, eq));
    const std::optional<double> dm = eq == std::string::npos ? std::nullopt : decimal(v.substr(eq + 1));
    if (!slot || !dm) return usage("--dm must be SLOT=PERCENT: " + v);
    if (*slot < 1 || *slot > kSlotCount) return usage("--dm slot must be 1 to 20: " + v);
    if (o.dmToday[static_cast<std::size_t>(*slot)]) return usage("--dm given twice for slot " + std::to_string(*slot));
    o.dmToday[static_cast<std::size_t>(*slot)] = *dm;
    return kExitOk;
}

// "SLOT,SLOT,..."; the core checks the slots against the ration.
int parseOrder(const std::string& v, BatchOptions& o) {
    std::vector<int> order;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = v.find(',', start);
        const std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<int> slot = wholeNumber(item);
        if (!slot) return usage("--order must be slot numbers separated by commas: " + v);
        order.push_back(*slot);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    o.settings.order = std::move(order);
    return kExitOk;
}

int parseBatchOptions(const std::vector<std::string>& args, BatchOptions& o) {
    o = BatchOptions{};
    o.settings.cows.reset();  // the command line names cows or a batch weight itself
    bool seen[4] = {};        // --cows, --batch-kg, --refusal, --capacity
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json" || a == "--csv") {
            const auto format = a == "--json" ? BatchOptions::kJson : BatchOptions::kCsv;
            if (o.format != BatchOptions::kText && o.format != format)
                return usage("--json and --csv exclude each other");
            o.format = format;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            o.positional.push_back(a);
            continue;
        }
        static const std::string_view kValued[] = {"--cows",     "--batch-kg", "--refusal",
                                                   "--capacity", "--dm",       "--order"};
        std::size_t which = 0;
        while (which < std::size(kValued) && a != kValued[which]) ++which;
        if (which == std::size(kValued)) return usage("unknown option " + a);
        if (i + 1 >= args.size()) return usage(a + " needs a value");
        const std::string& v = args[++i];
        if (which < 4) {
            if (seen[which]) return usage(a + " given twice");
            seen[which] = true;
        }
        if (which == 0) {
            const std::optional<int> cows = wholeNumber(v);
            if (!cows) return usage("--cows must be a whole number: " + v);
            o.settings.cows = *cows;
        } else if (which <= 3) {
            const std::optional<double> x = decimal(v);
            if (!x) return usage(a + " must be a number: " + v);
            if (which == 1) o.settings.batchKg = *x;
            if (which == 2) o.settings.refusalPercent = *x;
            if (which == 3) o.settings.capacityKg = *x;
        } else if (which == 4) {
            if (const int rc = parseDm(v, o); rc != kExitOk) return rc;
        } else {
            if (const int rc = parseOrder(v, o); rc != kExitOk) return rc;
        }
    }
    if (o.positional.size() < 2) return usage("missing arguments");
    if (o.positional.size() > 2) return usage("unexpected argument " + o.positional[2]);
    return kExitOk;
}

std::string sheetJson(const MixerSheet& s) {
    using json = nlohmann::ordered_json;
    json rows = json::array();
    for (const MixerRow& r : s.rows)
        rows.push_back({{"slot", r.slot},
                        {"name", r.name},
                        {"kg_per_cow", r.kgPerCow},
                        {"kg_per_load", r.kgPerLoad},
                        {"scale_after", r.scaleAfter},
                        {"dm_kg_per_load", r.dmKgPerLoad}});
    const json doc = {
        {"loads", s.loads},
        {"rows", rows},
        {"total_kg_per_load", s.totalKgPerLoad},
        {"cost_per_load", s.costPerLoad},
        {"cost_per_cow", s.costPerCow},
        {"cows", s.cows},
        {"batch_kg", s.batchKg},
        {"refusal_percent", s.refusalPercent},
        {"capacity_kg", s.capacityKg ? json(*s.capacityKg) : json(nullptr)},
        {"kg_step", s.step},
        {"dm_kg_per_cow", s.dmKgPerCow},
        {"dm_sufficiency", s.dmSufficiency},
    };
    return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The printed table for a terminal: control characters of feed names from a
// file cannot reach it.
std::string sheetText(const MixerSheet& s) {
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

int runBatch(const BatchOptions& o) {
    Model m;
    int number = 0;
    std::string title;
    if (const int rc = LoadDesign(o.positional[0], o.positional[1], m, number, title); rc != kExitOk) return rc;
    const Result<MixerSheet> sheet = buildMixerSheet(m, o.settings, o.dmToday);
    if (!sheet) return Fail(kExitUsage, "batch: design " + std::to_string(number) + ": " + sheet.message());
    switch (o.format) {
        case BatchOptions::kJson:
            return Emit(sheetJson(*sheet));
        case BatchOptions::kCsv:
            return Emit(mixerSheetCsv(*sheet));
        case BatchOptions::kText:
            break;
    }
    return Emit(sheetText(*sheet));
}

}  // namespace

int RunBatchCommand(const std::vector<std::string>& args) {
    BatchOptions o;
    if (const int rc = parseBatchOptions(args, o); rc != kExitOk) return rc;
    return runBatch(o);
}
