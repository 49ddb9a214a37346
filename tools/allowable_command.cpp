// mavrel-calc allowable: how much milk the ration of a stored design carries,
// nutrient by nutrient, as lines of text or JSON. The search is the engine's
// (engine/allowable.h).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/allowable.h"
#include "engine/model.h"
#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;

namespace {

struct AllowableOptions {
    std::string file;
    std::string design;
    bool json = false;
};

constexpr std::array<std::string_view, 9> kKeys = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};

int parseAllowableOptions(const std::vector<std::string>& args, AllowableOptions& o) {
    Arguments a;
    if (const int rc = ParseArguments(args, "allowable", {"--json"}, 2, 2, a); rc != kExitOk) return rc;
    o.file = a.positional[0];
    o.design = a.positional[1];
    o.json = a.has("--json");
    return kExitOk;
}

// kg at full precision; 0 short of maintenance; null above the range.
nlohmann::ordered_json figureJson(const AllowableFigure& f) {
    if (f.kind == AllowableFigure::kAbove) return nullptr;
    return f.milk;
}

std::string allowableJson(const AllowableMilk& a) {
    nlohmann::ordered_json byNutrient = nlohmann::ordered_json::object();
    for (int n = nCP; n <= nP; ++n)
        byNutrient[std::string(kKeys[static_cast<std::size_t>(n)])] = figureJson(a.figure[static_cast<std::size_t>(n)]);
    const nlohmann::ordered_json doc = {
        {"allowable", byNutrient},
        {"limiting", a.limiting == 0
                         ? nlohmann::ordered_json(nullptr)
                         : nlohmann::ordered_json(std::string(kKeys[static_cast<std::size_t>(a.limiting)]))},
        {"dm_intake_milk", figureJson(a.figure[nDM])},
    };
    return doc.dump() + "\n";
}

int runAllowable(const AllowableOptions& o) {
    Model m;
    int number = 0;
    std::string title;
    if (const int rc = LoadDesign(o.file, o.design, m, number, title); rc != kExitOk) return rc;
    const Result<AllowableMilk> a = allowableMilk(m);
    if (!a) return Fail(kExitFileError, "allowable: design " + std::to_string(number) + ": " + a.message());
    if (o.json) return Emit(allowableJson(*a));
    std::string out;
    for (const std::string& line : allowableMilkLines(*a)) out += line + "\n";
    return Emit(out);
}

}  // namespace

int RunAllowableCommand(const std::vector<std::string>& args) {
    AllowableOptions o;
    if (const int rc = parseAllowableOptions(args, o); rc != kExitOk) return rc;
    return runAllowable(o);
}
