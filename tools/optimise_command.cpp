// mavrel-calc optimise: the least-cost ration of a stored design, as the
// least-cost window shows it (text) or as one JSON object. The work is the
// planning library's; this file reads the files, calls it and lays out.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/calc.h"
#include "engine/numtext.h"
#include "planning/explain.h"
#include "planning/leastcost.h"
#include "planning/limitsfile.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

using namespace mavrel::planning;

using Json = nlohmann::ordered_json;

// Exactly the keys the command documents; `balance` is the object that
// `balance --json` prints for the ration with the applied amounts.
std::string resultJson(const Solution& s, const Problem& problem, const Model& applied, int number,
                       const std::string& title) {
    Json shadow = Json::array(), entry = Json::array(), ranges = Json::array(), violations = Json::array();
    for (const ShadowPrice& sp : s.shadowPrices)
        shadow.push_back({{"limit", limitKey(sp.limit)}, {"yen_per_unit", JsonNumber(sp.yenPerUnit)}});
    for (const EntryPrice& e : s.entryPrices)
        entry.push_back({{"slot", e.slot}, {"price_per_kg", JsonNumber(e.pricePerKg)}});
    for (const PriceRange& r : s.priceRanges)
        ranges.push_back({{"slot", r.slot}, {"low", JsonNumber(r.low)}, {"high", JsonNumber(r.high)}});
    for (const Violation& v : s.violations) {
        Json percent = v.percentOfRequirement ? JsonNumber(*v.percentOfRequirement) : Json(nullptr);
        violations.push_back({{"limit", limitKey(v.limit)},
                              {"amount", JsonNumber(v.amount)},
                              {"unit", limitUnit(v.limit.kind, v.limit.index)},
                              {"percent_of_requirement", percent}});
    }
    Json out = DesignJson(number, title);
    out["status"] = s.outcome == Outcome::kOptimal ? "optimal" : "infeasible";
    out["cost"] = JsonNumber(s.cost);
    out["amounts"] = AmountsJson(problem.ration, s.amounts);
    out["applied"] = AmountsJson(problem.ration, s.applied);
    out["balance"] = BalanceJson(applied, number, title);
    out["shadow_prices"] = std::move(shadow);
    out["entry_prices"] = std::move(entry);
    out["price_ranges"] = std::move(ranges);
    if (s.outcome == Outcome::kNearest) out["violations"] = std::move(violations);
    return JsonText(out);
}

// One line for the terminal out of the checks' messages.
std::string joined(const std::string& message) {
    std::string out;
    for (char c : message) out += c == '\n' ? std::string(" / ") : std::string(1, c);
    return out;
}

struct OptimiseOptions {
    std::string designFile;
    std::string number;  // as typed; checked when the design is read
    std::string limitsFile;
    bool json = false;
};

const CLI::Validator kFileName([](std::string& v) { return v.empty() ? "needs a file name" : std::string(); }, "");

int optimise(const OptimiseOptions& o) {
    const Result<LoadedDesign> d = LoadDesign(o.designFile, o.number);
    if (!d) return Fail(d.error());
    const Model& m = d->model;

    Result<LimitsFile> read = LoadLimits(o.limitsFile);
    if (!read) return Fail(read.error());
    const LimitsFile& limits = *read;

    const Problem problem = makeProblem(m, limits.ration, limits.slots);
    const Result<Solution> solved = solveLeastCost(problem);
    if (!solved) return Fail(solved.kind(), "optimise: " + joined(solved.message()));
    const Solution& s = *solved;

    Model applied = m;
    applied.ration = rationWith(problem, s.applied);
    Recalculate(applied);

    std::string out;
    if (o.json) {
        for (const Finding& w : s.warnings) Warn(w.message);
        out = resultJson(s, problem, applied, d->number, d->title);
    } else {
        Problem shown = problem;  // names from the files, safe for a terminal
        for (int i = 1; i <= kSlotCount; ++i) shown.ration[i].Name = Printable(shown.ration[i].Name);
        out = FormatPattern(d->number, "000") + " " + Printable(TrimTrailingBlanks(d->title)) + "\n\n" +
              solutionText(shown, s);
    }
    if (const int rc = Emit(out); rc != kExitOk) return rc;
    return ExitCodeFor(s.outcome == Outcome::kOptimal ? ErrorKind::kNone : ErrorKind::kInfeasible);
}

}  // namespace

void AddOptimiseCommand(CLI::App& app) {
    auto o = std::make_shared<OptimiseOptions>();
    CLI::App* c = app.add_subcommand(
        "optimise",
        "optimise FILE.mvp N [--limits LIMITS.json] [--json]: the least-cost amounts of design N's feeds within the "
        "limits, why they cost what they cost, or the nearest ration when no amounts meet them");
    c->add_option("FILE", o->designFile, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    c->add_option("--limits", o->limitsFile,
                  "limits of the nutrients (0 to 1000 % of the requirement), ratios and feeds (a JSON file)")
        ->check(kFileName)
        ->type_name("LIMITS.json");
    c->add_flag("--json", o->json, "the result as one JSON object; its `balance` is what balance --json prints");
    c->footer(
        "Exit status: 0 success, 1 file error, 2 bad command line (also a bad limits file, or limits the checks "
        "before solving refuse); optimise: 3 no ration meets every limit (the nearest is printed, unless the feed "
        "limits alone admit none), 5 the solver failed, ran out of time or found no finite optimum. Errors are one "
        "line on stderr.");
    OnRun(*c, [o] { return optimise(*o); });
}

}  // namespace mavrel::cli
