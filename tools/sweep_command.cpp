// mavrel-calc sweep: the milk-yield sweep of a stored design as the printed
// table, one JSON object or the CSV the window exports. The sweep and the
// checks of its range are the planning library's (planning/sweep.h), the
// table the output library's; this file reads the command line and the files
// and lays the result out.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/model.h"
#include "output/exportformat.h"
#include "output/exportsheet.h"
#include "planning/limitsfile.h"
#include "planning/sweep.h"
#include "planning/sweepsheet.h"
#include "platform/numtext.h"
#include "platform/textsurface.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

using namespace mavrel::planning;

using Json = nlohmann::ordered_json;

// Numbers are kept as text, so an empty string means not given and the SweepRange default stays.
struct SweepOptions {
    std::string designFile;
    std::string number;                     // as typed; checked when the design is read
    std::string from, to, step, milkPrice;  // checked by kDecimal
    std::string limitsFile;
    bool json = false, csv = false;
};

// Indexed by the engine's nutrient constants; entry 0 is never read.
constexpr std::string_view kNutrientKeys[] = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};

// A decimal number without blanks around it; "inf" and "nan" are not numbers.
std::optional<double> decimal(std::string_view text) {
    // The character filter refuses blanks, "inf" and "nan" before StrictNumber sees the text. " 5"
    // is refused, while "1e3" and "-2.5" pass the filter.
    if (text.empty() || text.find_first_not_of("0123456789.-+eE") != std::string_view::npos) return std::nullopt;
    return StrictNumber(text);
}

const CLI::Validator kDecimal([](std::string& v) { return decimal(v) ? "" : "needs a number: " + v; }, "");
const CLI::Validator kFileName([](std::string& v) { return v.empty() ? "needs a file name" : std::string(); }, "");

// An absent value becomes JSON null.
Json optionalJson(const std::optional<double>& v) { return v ? JsonNumber(*v) : Json(nullptr); }

// Sufficiency always has all eight nutrients. least_cost is an object only when the status is
// kOptimal and null otherwise. message is null when empty.
Json pointJson(const SweepPoint& p, const RationTable& design) {
    Json sufficiency = Json::object();
    for (int n = nDM; n <= nP; ++n)
        sufficiency[std::string(kNutrientKeys[n])] = JsonNumber(p.sufficiency[static_cast<std::size_t>(n)]);
    Json leastCost = nullptr;
    if (p.status == SweepStatus::kOptimal) {
        leastCost = {{"cost", JsonNumber(p.cost)},
                     {"cost_per_kg_milk", optionalJson(p.costPerKgMilk)},
                     {"amounts", AmountsJson(design, p.amounts)}};
    }
    Json misses = Json::array();
    for (const Violation& v : p.misses)
        misses.push_back({{"limit", limitKey(v.limit)},
                          {"amount", JsonNumber(v.amount)},
                          {"unit", limitUnit(v.limit.kind, v.limit.index)},
                          {"percent_of_requirement", optionalJson(v.percentOfRequirement)}});
    Json row = Json::object();
    row["milk"] = JsonNumber(p.milk);
    row["status"] = std::string(sweepStatusKey(p.status));
    row["sufficiency"] = std::move(sufficiency);
    row["least_cost"] = std::move(leastCost);
    row["income_over_feed_cost"] = optionalJson(p.incomeOverFeedCost);
    row["marginal_cost_per_kg_milk"] = optionalJson(p.marginalCostPerKgMilk);
    row["misses"] = std::move(misses);
    row["message"] = p.message.empty() ? Json(nullptr) : Json(p.message);
    return row;
}

// The document starts with design and title, followed by current_milk, milk_price (null when not
// given) and one row per sweep point.
std::string sweepJson(const Sweep& s, const RationTable& design, int number, const std::string& title) {
    Json rows = Json::array();
    for (const SweepPoint& p : s.points) rows.push_back(pointJson(p, design));
    Json doc = DesignJson(number, title);
    doc["current_milk"] = JsonNumber(s.currentMilk);
    doc["milk_price"] = optionalJson(s.milkPrice);
    doc["rows"] = std::move(rows);
    return JsonText(doc);
}

int runSweep(const SweepOptions& o) {
    SweepRange range;
    // kDecimal has already accepted each non-empty text, so decimal() returns a value here.
    if (!o.from.empty()) range.from = *decimal(o.from);
    if (!o.to.empty()) range.to = *decimal(o.to);
    if (!o.step.empty()) range.step = *decimal(o.step);
    const std::optional<double> milkPrice = o.milkPrice.empty() ? std::nullopt : decimal(o.milkPrice);
    // The window's checks, in its words, before any file is read; the option
    // stands where the window names its box.
    if (const auto fault = checkSweepInput(range, milkPrice)) {
        constexpr const char* kOptions[] = {"--from", "--to", "--step", "--milk-price"};  // SweepField order
        return Fail(ErrorKind::kBadInput,
                    "sweep: " + std::string(kOptions[static_cast<std::size_t>(fault->field)]) + ": " + fault->message);
    }

    const Result<LoadedDesign> d = LoadDesign(o.designFile, o.number);
    if (!d) return Fail(d.error());
    const Model& m = d->model;

    Result<LimitsFile> read = LoadLimits(o.limitsFile);
    if (!read) return Fail(read.error());
    const LimitsFile& limits = *read;

    // The sweep varies only milk yield. Cow and ration come from the design as stored, and the
    // limits come from the file.
    SweepRequest request;
    request.cow = m.cow;
    request.ration = m.ration;
    request.limits = limits.ration;
    request.slots = limits.slots;
    request.groups = limits.groups;
    request.range = range;
    request.milkPrice = milkPrice;
    const Result<Sweep> swept = sweepMilkYield(request);
    if (!swept) return Fail(swept.kind(), "sweep: " + swept.message());
    const Sweep& s = *swept;

    std::string out;
    // --json and --csv exclude each other; with neither, the printed table is used.
    if (o.json) {
        out = sweepJson(s, m.ration, d->number, d->title);
    } else if (o.csv) {
        out = FormatExportCsv(SweepSheet(s, m.ration));
    } else {
        TextSurface surface;
        PrintSweepBody(s, surface);
        out = ExportDesignTitle(d->number, Printable(d->title)) + "\n\n" + surface.text();
    }
    if (const int rc = Emit(out); rc != kExitOk) return rc;
    // The whole table is printed first. A failed point outranks an infeasible one in the exit
    // code.
    bool infeasible = false, failed = false;
    for (const SweepPoint& p : s.points) {
        infeasible = infeasible || p.status == SweepStatus::kInfeasible;
        failed = failed || p.status == SweepStatus::kFailed;
    }
    return ExitCodeFor(failed ? ErrorKind::kSolverFailed : infeasible ? ErrorKind::kInfeasible : ErrorKind::kNone);
}

}  // namespace

void AddSweepCommand(CLI::App& app) {
    auto o = std::make_shared<SweepOptions>();
    CLI::App* c = app.add_subcommand(
        "sweep",
        "sweep FILE.mvp N [--from A --to B --step S] [--limits LIMITS.json] [--milk-price Y] [--json|--csv]: design "
        "N's cow at milk yields A to B kg, everything else unchanged: the sufficiencies of its ration and the "
        "least-cost ration's cost per day and per kg of milk, income over feed cost and marginal cost");
    c->add_option("FILE", o->designFile, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    c->add_option("--from", o->from, "first milk yield, kg per day (default 10)")->check(kDecimal)->type_name("A");
    c->add_option("--to", o->to, "last milk yield, up to 100 kg per day (default 50)")->check(kDecimal)->type_name("B");
    c->add_option("--step", o->step, "step between yields, kg (default 1); at most 200 yields")
        ->check(kDecimal)
        ->type_name("S");
    c->add_option("--limits", o->limitsFile, "limits of the nutrients, ratios and feeds (a JSON file, as optimise)")
        ->check(kFileName)
        ->type_name("LIMITS.json");
    c->add_option("--milk-price", o->milkPrice, "milk price, 0 to 10000 yen per kg, for the income over feed cost")
        ->check(kDecimal)
        ->type_name("Y");
    c->add_flag("--json", o->json, "the sweep as one JSON object, a row per yield")
        ->excludes(c->add_flag("--csv", o->csv, "the table the window exports (UTF-8 with a byte-order mark)"));
    c->footer(
        "Exit status: 0 success, 1 file error, 2 bad command line (also a bad range or milk price, a bad limits "
        "file, or limits the checks before solving refuse at every yield); sweep prints the whole table and ends "
        "with 3 when a yield has no least-cost ration, 5 when the solver failed at one; 3 also when the feed limits "
        "alone admit no ration. Errors are one line on stderr.");
    OnRun(*c, [o] { return runSweep(*o); });
}

}  // namespace mavrel::cli
