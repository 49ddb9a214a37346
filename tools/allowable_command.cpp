// mavrel-calc allowable: how much milk the ration of a stored design carries,
// nutrient by nutrient, as lines of text or JSON. The search is the engine's
// (engine/allowable.h).
#include <CLI/CLI.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/allowable.h"
#include "engine/model.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

// The design file and number are kept as text; `LoadDesign` checks them and reports its own error.
struct AllowableOptions {
    std::string file;
    std::string number;
    bool json = false;
};

// Indexed by the engine's nutrient constants: index 0 is unused, 1 is DM, and 2 to 8 run CP to P;
// the same names serve as JSON keys and as the value of `limiting`.
constexpr std::array<std::string_view, 9> kKeys = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};

// kg at full precision; 0 short of maintenance; null above the range.
nlohmann::ordered_json figureJson(const AllowableFigure& f) {
    // Only `kAbove` turns into null; every other kind writes the milk figure.
    if (f.kind == AllowableFigure::kAbove) return nullptr;
    return JsonNumber(f.milk);
}

// `ordered_json` keeps keys in insertion order, so the object reads design fields, allowable,
// reason, limiting, then dm_intake_milk.
std::string allowableJson(const AllowableMilk& a, int design, const std::string& title) {
    nlohmann::ordered_json byNutrient = nlohmann::ordered_json::object();
    for (int n = nCP; n <= nP; ++n)
        byNutrient[std::string(kKeys[static_cast<std::size_t>(n)])] = figureJson(a.figure[static_cast<std::size_t>(n)]);
    nlohmann::ordered_json reasons = nlohmann::ordered_json::object();
    for (int n = nCP; n <= nP; ++n)
        reasons[std::string(kKeys[static_cast<std::size_t>(n)])] =
            std::string(allowableReason(a.figure[static_cast<std::size_t>(n)]));
    nlohmann::ordered_json doc = DesignJson(design, title);
    doc["allowable"] = std::move(byNutrient);
    doc["reason"] = std::move(reasons);
    // A limiting index of 0 means no nutrient limits, for instance when all are above the range,
    // and is written as null.
    doc["limiting"] = a.limiting == 0
                          ? nlohmann::ordered_json(nullptr)
                          : nlohmann::ordered_json(std::string(kKeys[static_cast<std::size_t>(a.limiting)]));
    // The DM figure follows the same 0 / number / null rules as the nutrients.
    doc["dm_intake_milk"] = figureJson(a.figure[nDM]);
    return JsonText(doc);
}

int runAllowable(const AllowableOptions& o) {
    const Result<LoadedDesign> d = LoadDesign(o.file, o.number);
    if (!d) return Fail(d.error());
    // A failed search reports the design number with the engine's message and exits with the
    // bad-format kind.
    const Result<AllowableMilk> a = allowableMilk(d->model);
    // The cow of the design file is what the search cannot use.
    if (!a) return Fail(ErrorKind::kBadFormat, "allowable: design " + std::to_string(d->number) + ": " + a.message());
    if (o.json) return Emit(allowableJson(*a, d->number, d->title));
    std::string out;
    for (const std::string& line : allowableMilkLines(*a)) out += line + "\n";
    return Emit(out);
}

}  // namespace

// The options sit in a `shared_ptr` that the run callback captures, so CLI11 can fill them and the
// callback can read them after this function returns.
void AddAllowableCommand(CLI::App& app) {
    auto o = std::make_shared<AllowableOptions>();
    CLI::App* c = app.add_subcommand(
        "allowable", "milk (kg/day) the ration of design N of FILE.mvp carries by CP, DCP, TDN, DE, ME, Ca and P");
    c->add_option("FILE", o->file, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    c->add_flag("--json", o->json, "the figures as one JSON object");
    OnRun(*c, [o] { return runAllowable(*o); });
}

}  // namespace mavrel::cli
