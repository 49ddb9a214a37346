// mavrel-calc optimise: the least-cost ration of a stored design, as the
// least-cost window shows it (text) or as one JSON object. The work is the
// planning library's; this file reads the files, calls it and lays out.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/calc.h"
#include "engine/numtext.h"
#include "planning/explain.h"
#include "planning/leastcost.h"
#include "planning/limitsfile.h"
#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;
using namespace mavrel::planning;

namespace {

using Json = nlohmann::ordered_json;

Json amountsJson(const std::array<double, kSlotCount + 1>& a) {
    Json out = Json::array();
    for (int i = 1; i <= kSlotCount; ++i) out.push_back(a[static_cast<std::size_t>(i)]);
    return out;
}

// Exactly the keys the command documents; `balance` is the object that
// `balance --json` prints for the ration with the applied amounts.
std::string resultJson(const Solution& s, const Model& applied, int number, const std::string& title) {
    std::string balance = BalanceJson(applied, number, title);
    while (!balance.empty() && balance.back() == '\n') balance.pop_back();

    Json shadow = Json::array(), entry = Json::array(), ranges = Json::array(), violations = Json::array();
    for (const ShadowPrice& sp : s.shadowPrices)
        shadow.push_back({{"limit", limitKey(sp.limit)}, {"yen_per_unit", sp.yenPerUnit}});
    for (const EntryPrice& e : s.entryPrices) entry.push_back({{"slot", e.slot}, {"price_per_kg", e.pricePerKg}});
    for (const PriceRange& r : s.priceRanges) ranges.push_back({{"slot", r.slot}, {"low", r.low}, {"high", r.high}});
    for (const Violation& v : s.violations) {
        Json percent = v.percentOfRequirement ? Json(*v.percentOfRequirement) : Json(nullptr);
        violations.push_back({{"limit", limitKey(v.limit)},
                              {"amount", v.amount},
                              {"unit", limitUnit(v.limit.kind, v.limit.index)},
                              {"percent_of_requirement", percent}});
    }

    const auto member = [](std::string& out, const char* key, const std::string& value) {
        out += out.size() > 1 ? "," : "";
        out += Json(key).dump() + ":" + value;
    };
    std::string out = "{";
    member(out, "status", Json(s.outcome == Outcome::kOptimal ? "optimal" : "infeasible").dump());
    member(out, "cost", Json(s.cost).dump());
    member(out, "amounts", amountsJson(s.amounts).dump());
    member(out, "applied", amountsJson(s.applied).dump());
    member(out, "balance", balance);
    member(out, "shadow_prices", shadow.dump());
    member(out, "entry_prices", entry.dump());
    member(out, "price_ranges", ranges.dump());
    if (s.outcome == Outcome::kNearest) member(out, "violations", violations.dump());
    out += "}\n";
    return out;
}

// One line for the terminal out of the checks' messages.
std::string joined(const std::string& message) {
    std::string out;
    for (char c : message) out += c == '\n' ? std::string(" / ") : std::string(1, c);
    return out;
}

}  // namespace

namespace mavrel::cli {

int ParseOptimise(const std::vector<std::string>& args, OptimiseOptions& o) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
        } else if (a == "--limits") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Fail(kExitUsage, "optimise: --limits needs a file name");
            o.limitsFile = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail(kExitUsage, "optimise: unknown option " + a + " (see mavrel-calc --help)");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2) return Fail(kExitUsage, "optimise: missing arguments (see mavrel-calc --help)");
    if (positional.size() > 2)
        return Fail(kExitUsage, "optimise: unexpected argument " + positional[2] + " (see mavrel-calc --help)");
    o.designFile = positional[0];
    o.number = positional[1];
    return kExitOk;
}

int Optimise(const OptimiseOptions& o) {
    Model m;
    int number = 0;
    std::string title;
    if (const int rc = LoadDesign(o.designFile, o.number, m, number, title); rc != kExitOk) return rc;

    LimitsFile limits;
    if (o.limitsFile) {
        Result<LimitsFile> read = readLimitsFile(*o.limitsFile);
        if (!read) return Fail(read.kind() == ErrorKind::kBadFormat ? kExitUsage : kExitFileError, read.message());
        limits = std::move(*read);
    }

    const Problem problem = makeProblem(m, limits.ration, limits.slots);
    const Result<Solution> solved = solveLeastCost(problem);
    if (!solved) {
        const bool input = solved.kind() == ErrorKind::kBadInput || solved.kind() == ErrorKind::kInfeasible;
        return Fail(input ? kExitUsage : kExitNoResult, "optimise: " + joined(solved.message()));
    }
    const Solution& s = *solved;

    Model applied = m;
    applied.ration = rationWith(problem, s.applied);
    Recalculate(applied);

    std::string out;
    if (o.json) {
        for (const Finding& w : s.warnings) Fail(kExitOk, "注意: " + w.message);
        out = resultJson(s, applied, number, title);
    } else {
        Problem shown = problem;  // names from the files, safe for a terminal
        for (int i = 1; i <= kSlotCount; ++i) shown.ration[i].Name = Printable(shown.ration[i].Name);
        out =
            FormatPattern(number, "000") + " " + Printable(TrimTrailingBlanks(title)) + "\n\n" + solutionText(shown, s);
    }
    const int rc = Emit(out);
    if (rc != kExitOk) return rc;
    return s.outcome == Outcome::kOptimal ? kExitOk : kExitInfeasible;
}

}  // namespace mavrel::cli

int RunOptimiseCommand(const std::vector<std::string>& args) {
    OptimiseOptions options;
    if (const int rc = ParseOptimise(args, options); rc != kExitOk) return rc;
    return Optimise(options);
}
