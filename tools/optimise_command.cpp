// mavrel-calc optimise: the least-cost ration of a stored design, as the
// least-cost window shows it (text) or as one JSON object. The work is the
// planning library's; this file reads the files, calls it and lays out.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/calc.h"
#include "planning/explain.h"
#include "planning/leastcost.h"
#include "planning/limitsfile.h"
#include "planning/ranging.h"
#include "platform/numtext.h"
#include "shell/feedfile.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

using namespace mavrel::planning;

using Json = nlohmann::ordered_json;

// Writes every entry from the feed list. The text layout prints only the entries whose pays() is
// true.
Json feedEntryJson(const std::vector<FeedEntryPrice>& prices) {
    Json out = Json::array();
    for (const FeedEntryPrice& e : prices)
        out.push_back({{"number", e.number},
                       {"name", e.name},
                       {"price_per_kg", JsonNumber(e.pricePerKg)},
                       {"entry_price_per_kg", JsonNumber(e.entryPricePerKg)}});
    return out;
}

// Exactly the keys the command documents; `balance` is the object that
// `balance --json` prints for the ration with the applied amounts.
std::string resultJson(const Problem& p, const Solution& s, const Model& applied, int number, const std::string& title,
                       const std::optional<std::vector<FeedEntryPrice>>& feedList) {
    // The four lists are built from the solution before the object is assembled. "violations" goes
    // into the output only when the outcome is kNearest.
    Json shadow = Json::array(), entry = Json::array(), ranges = Json::array(), violations = Json::array();
    for (const ShadowPrice& sp : s.shadowPrices)
        shadow.push_back({{"limit", limitKey(p, sp.limit)}, {"yen_per_unit", JsonNumber(sp.yenPerUnit)}});
    for (const EntryPrice& e : s.entryPrices)
        entry.push_back({{"slot", e.slot}, {"price_per_kg", JsonNumber(e.pricePerKg)}});
    for (const PriceRange& r : s.priceRanges)
        ranges.push_back({{"slot", r.slot}, {"low", JsonNumber(r.low)}, {"high", JsonNumber(r.high)}});
    for (const Violation& v : s.violations) {
        // A violation with no requirement to compare against gets a null percent.
        Json percent = v.percentOfRequirement ? JsonNumber(*v.percentOfRequirement) : Json(nullptr);
        violations.push_back({{"limit", limitKey(p, v.limit)},
                              {"amount", JsonNumber(v.amount)},
                              {"unit", limitUnit(v.limit)},
                              {"percent_of_requirement", percent},
                              {"actual", JsonNumber(v.actual)}});
    }
    // Nutrients that have no minimum limit, written by key, e.g. "DCP".
    Json missing = Json::array();
    for (int n : missingMinimums(p)) missing.push_back(std::string(kNutrientKeys[static_cast<std::size_t>(n)]));
    Json out = DesignJson(number, title);
    // Any outcome other than kOptimal, including kNearest, is written as "infeasible".
    out["status"] = s.outcome == Outcome::kOptimal ? "optimal" : "infeasible";
    out["cost"] = JsonNumber(s.cost);
    // "amounts" and "cost" come from the solver. "applied" and "cost_applied" describe the amounts
    // actually put into the ration, and `balance` is computed from those.
    out["amounts"] = AmountsJson(p.ration, s.amounts);
    out["applied"] = AmountsJson(p.ration, s.applied);
    out["cost_applied"] = JsonNumber(s.appliedCost);
    out["balance"] = BalanceJson(applied, number, title);
    out["shadow_prices"] = std::move(shadow);
    out["entry_prices"] = std::move(entry);
    out["price_ranges"] = std::move(ranges);
    if (s.outcome == Outcome::kNearest) {
        out["violations"] = std::move(violations);
        // supported_milk appears only when the solution carries an allowable result. A limiting
        // index of 0 gives null for both milk and limiting.
        if (s.allowable) {
            const int n = s.allowable->limiting;
            out["supported_milk"] = {
                {"milk", n == 0 ? Json(nullptr) : Json(s.allowable->figure[static_cast<std::size_t>(n)].milk)},
                {"limiting", n == 0 ? Json(nullptr) : Json(std::string(kNutrientKeys[static_cast<std::size_t>(n)]))}};
        }
    }
    out["no_minimum"] = std::move(missing);
    // Present only when --feeds named a file.
    if (feedList) out["feed_list_entry_prices"] = feedEntryJson(*feedList);
    return JsonText(out);
}

// One line for the terminal out of the checks' messages.
std::string joined(const std::string& message) {
    // Each newline becomes " / ", so "a\nb" prints as "a / b".
    std::string out;
    for (char c : message) out += c == '\n' ? std::string(" / ") : std::string(1, c);
    return out;
}

// CLI11 writes into these fields during parsing. from, to and step are optional so that vary() can
// tell whether they were given. side is one of the two values that --side accepts.
struct OptimiseOptions {
    std::string designFile;
    std::string number;  // as typed; checked when the design is read
    std::string limitsFile;
    std::string feedsFile;
    std::string side = "production";
    std::string vary;
    std::optional<double> from, to, step;
    bool json = false;
};

// The text lines of the feeds that would pay.
std::string feedEntryText(const std::vector<FeedEntryPrice>& prices, RationPart side) {
    // The heading names the side the feeds would go on. Only entries whose pays() is true are
    // listed. When none pays, one line says so.
    std::string out = std::string("\n飼料リストの飼料 (") + (side == kBasal ? "粗飼料側" : "濃厚飼料側") +
                      "に入れたとき、この価格より安ければ費用が下がります)\n";
    bool any = false;
    for (const FeedEntryPrice& e : prices) {
        if (!e.pays()) continue;
        any = true;
        out += "  " + FormatPattern(e.number, "000") + " " + Printable(e.name) + "  " + yenText(e.entryPricePerKg) +
               " 円/kg (いま " + yenText(e.pricePerKg) + " 円/kg)\n";
    }
    if (!any) out += "  いまの価格で費用を下げる飼料はありません。\n";
    return out;
}

// The feed list is read into a fresh Model through ActiveFeedFile, so the design's model is left
// untouched. A read error keeps its kind, and its message is prefixed with the file name.
Result<std::vector<FeedEntryPrice>> feedListPrices(const OptimiseOptions& o, const Problem& p, const Solution& s) {
    if (Status file = CheckRegularFile(o.feedsFile); !file) return file.error();
    Model list;
    list.ActiveFeedFile = o.feedsFile;
    const Status r = ReadFeedList(list);
    if (!r) return Error{r.kind(), "cannot read " + o.feedsFile + ": " + r.message()};
    return feedListEntryPrices(p, s, list.feeds, o.side == "basal" ? kBasal : kProduction);
}

// Checks run in this order: all three range options, then the key, then the problem checks, then
// ranging. A failed row ends the command with kSolverFailed before anything is printed. A refused
// row is kept in the output, with null cost and amounts and its message.
int vary(const OptimiseOptions& o, const Problem& problem, int number, const std::string& title) {
    if (!o.from || !o.to || !o.step)
        return Fail(ErrorKind::kBadInput, "optimise: --vary needs --from, --to and --step");
    const Result<RangingKey> key = parseRangingKey(problem, o.vary);
    if (!key) return Fail(ErrorKind::kBadInput, "optimise: " + key.message());
    // Limits that the checks refuse whatever the value are a bad input.
    const std::vector<Finding> findings = checkProblem(problem);
    if (hasErrors(findings)) {
        std::string message;
        for (const Finding& f : findings)
            if (f.severity == Severity::kError) message += (message.empty() ? "" : " / ") + f.message;
        return Fail(ErrorKind::kBadInput, "optimise: " + message);
    }
    const Result<std::vector<RangingRow>> rows = rangeParameter(problem, *key, *o.from, *o.to, *o.step);
    if (!rows) return Fail(ErrorKind::kBadInput, "optimise: " + rows.message());
    Json list = Json::array();
    bool allOptimal = true;
    for (const RangingRow& row : *rows) {
        if (row.status == RangingStatus::kFailed) {
            return Fail(ErrorKind::kSolverFailed, "optimise: " + messageNumber(row.value) + ": " + joined(row.message));
        }
        allOptimal = allOptimal && row.status == RangingStatus::kOptimal;
        Json r = Json::object();
        r["value"] = JsonNumber(row.value);
        r["status"] = std::string(rangingStatusKey(row.status));
        const bool solved = row.status != RangingStatus::kRefused;
        r["cost"] = solved ? JsonNumber(row.cost) : Json(nullptr);
        r["amounts"] = solved ? AmountsJson(problem.ration, row.amounts) : Json(nullptr);
        if (!solved) r["message"] = joined(row.message);
        list.push_back(std::move(r));
    }
    Json out = DesignJson(number, title);
    out["vary"] = o.vary;
    out["rows"] = std::move(list);
    if (const int rc = Emit(JsonText(out)); rc != kExitOk) return rc;
    // The JSON is printed first. A refused row or any other non-optimal row then gives the
    // infeasible exit.
    return ExitCodeFor(allOptimal ? ErrorKind::kNone : ErrorKind::kInfeasible);
}

// An empty value such as --limits "" is refused.
const CLI::Validator kFileName([](std::string& v) { return v.empty() ? "needs a file name" : std::string(); }, "");

// The design and limits are loaded first. With --vary, the command returns before the solve and
// before --feeds is read.
int optimise(const OptimiseOptions& o) {
    const Result<LoadedDesign> d = LoadDesign(o.designFile, o.number);
    if (!d) return Fail(d.error());
    const Model& m = d->model;

    Result<LimitsFile> read = LoadLimits(o.limitsFile);
    if (!read) return Fail(read.error());
    const LimitsFile& limits = *read;

    const Problem problem = makeProblem(m, limits.ration, limits.slots, limits.groups);
    if (!o.vary.empty()) return vary(o, problem, d->number, d->title);
    const Result<Solution> solved = solveLeastCost(problem);
    if (!solved) return Fail(solved.kind(), "optimise: " + joined(solved.message()));
    const Solution& s = *solved;

    // `applied` is a copy with the applied amounts put in and then recalculated, so its balance
    // matches those amounts rather than the design's own.
    Model applied = m;
    applied.ration = rationWith(problem, s.applied);
    Recalculate(applied);

    std::optional<std::vector<FeedEntryPrice>> feedList;
    if (!o.feedsFile.empty()) {
        Result<std::vector<FeedEntryPrice>> prices = feedListPrices(o, problem, s);
        if (!prices) return Fail(prices.error());
        feedList = std::move(*prices);
    }

    std::string out;
    if (o.json) {
        // In JSON mode, stdout carries only the object, and each warning message goes to Warn.
        for (const Finding& w : s.warnings) Warn(w.message);
        out = resultJson(problem, s, applied, d->number, d->title, feedList);
    } else {
        // A copy, so Printable changes only the names shown in text, not the problem that was
        // solved.
        Problem shown = problem;  // names from the files, safe for a terminal
        for (int i = 1; i <= kSlotCount; ++i) shown.ration[i].Name = Printable(shown.ration[i].Name);
        for (GroupLimit& g : shown.groups) g.name = Printable(g.name);
        out = FormatPattern(d->number, "000") + " " + Printable(TrimTrailingBlanks(d->title)) + "\n\n" +
              solutionText(shown, s);
        if (feedList) out += feedEntryText(*feedList, o.side == "basal" ? kBasal : kProduction);
    }
    if (const int rc = Emit(out); rc != kExitOk) return rc;
    // Output is printed before the exit code is chosen. A nearest ration gives the infeasible
    // exit.
    return ExitCodeFor(s.outcome == Outcome::kOptimal ? ErrorKind::kNone : ErrorKind::kInfeasible);
}

}  // namespace

void AddOptimiseCommand(CLI::App& app) {
    // The options live in a shared_ptr captured by the run callback, so they outlive this function
    // and are filled during parsing.
    auto o = std::make_shared<OptimiseOptions>();
    CLI::App* c = app.add_subcommand(
        "optimise",
        "optimise FILE.mvp N [--limits LIMITS.json] [--json] [--feeds FILE.mvf [--side basal|production]] "
        "[--vary KEY --from A --to B --step S]: the least-cost amounts of design N's feeds within the limits, why they "
        "cost what they cost, or the nearest ration when no amounts meet them");
    c->add_option("FILE", o->designFile, "design file (*.mvp)")->required()->type_name("");
    // Kept as text; LoadDesign checks the number.
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    c->add_option("--limits", o->limitsFile,
                  "limits of the nutrients (0 to 1000 % of the requirement), ratios and feeds (a JSON file)")
        ->check(kFileName)
        ->type_name("LIMITS.json");
    c->add_option("--feeds", o->feedsFile,
                  "feed list (*.mvf) whose feeds not in the ration get their entry prices (feed_list_entry_prices)")
        ->check(kFileName)
        ->type_name("FILE.mvf");
    c->add_option("--side", o->side, "the side the feeds of --feeds would go on: basal or production (default)")
        ->check(CLI::IsMember({"basal", "production"}))
        ->type_name("SIDE");
    c->add_flag("--json", o->json, "the result as one JSON object; its `balance` is what balance --json prints");
    c->add_option("--vary", o->vary,
                  "parametric ranging of a limit (TDN.min, NDF_DM.max, group:NAME.max) or a slot's price (price:3), "
                  "as JSON rows of value, status, cost and amounts")
        ->type_name("KEY");
    c->add_option("--from", o->from, "first value of --vary")->type_name("A");
    c->add_option("--to", o->to, "last value of --vary")->type_name("B");
    c->add_option("--step", o->step, "step of --vary (at most 200 values)")->type_name("S");
    c->footer(
        "Exit status: 0 success, 1 file error, 2 bad command line (also a bad limits file, or limits the checks "
        "before solving refuse); optimise: 3 no ration meets every limit (the nearest is printed, unless the feed "
        "limits alone admit none; with --vary: a value has none, or the checks refuse it), 5 the solver failed, ran "
        "out of time or found no finite optimum. Errors are one line on stderr.");
    OnRun(*c, [o] { return optimise(*o); });
}

}  // namespace mavrel::cli
