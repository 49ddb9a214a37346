#include "shell/leastcostsection.h"

#include <cmath>

#include "engine/model.h"
#include "engine/numtext.h"

namespace mavrel {

namespace {

std::string line(const std::string& key, const std::optional<double>& value) {
    return key + "=" + (value ? PlainDouble(*value) : std::string()) + "\r\n";
}

// A value the field can take: an empty value (an open end) or a number
// within the limit's scale.
bool usable(std::string_view value, const LimitScale& scale) {
    if (value.empty()) return true;
    const std::optional<double> v = StrictNumber(value);
    return v && scale.holds(*v);
}

// Sets the field from a usable value.
void store(std::string_view value, std::optional<double>& field) {
    if (value.empty())
        field.reset();
    else
        field = *StrictNumber(value);
}

}  // namespace

std::string formatLeastCostSection(const RationLimits& limits) {
    if (limits == RationLimits{}) return {};
    std::string out = "\r\n[Least cost]\r\n";
    out += std::string("LcDefaults=") + (limits.defaults ? "1" : "0") + "\r\n";
    for (int n = nDM; n <= nP; ++n) {
        const auto& given = limits.nutrients[static_cast<std::size_t>(n)];
        if (!given) continue;
        const std::string key = "Lc" + std::string(kNutrientKeys[static_cast<std::size_t>(n)]);
        out += line(key + "Min", given->min);
        out += line(key + "Max", given->max);
    }
    for (int r = 0; r < kRatioLimitCount; ++r) {
        const LimitRange& range = limits.ratios[static_cast<std::size_t>(r)];
        const std::string key = "Lc" + std::string(kRatioKeys[static_cast<std::size_t>(r)]);
        if (range.min) out += line(key + "Min", range.min);
        if (range.max) out += line(key + "Max", range.max);
    }
    if (limits.maxFeeds) out += "LcMaxFeeds=" + std::to_string(*limits.maxFeeds) + "\r\n";
    return out;
}

bool parseLeastCostLine(std::string_view text, RationLimits& limits) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || text.substr(0, 2) != "Lc") return false;
    const std::string_view key = text.substr(2, eq - 2);
    const std::string_view value = text.substr(eq + 1);

    if (key == "Defaults") {
        if (value == "1" || value == "0") limits.defaults = value == "1";
        return true;
    }
    if (key == "MaxFeeds") {
        if (value.empty()) {
            limits.maxFeeds.reset();
        } else if (auto v = StrictNumber(value); v && *v == std::floor(*v) && kMaxFeedsScale.holds(*v)) {
            limits.maxFeeds = static_cast<int>(*v);
        }
        return true;
    }
    for (const std::string_view end : {std::string_view("Min"), std::string_view("Max")}) {
        if (key.size() <= end.size() || key.substr(key.size() - end.size()) != end) continue;
        const std::string_view name = key.substr(0, key.size() - end.size());
        const bool isMin = end == "Min";
        for (int n = nDM; n <= nP; ++n) {
            if (name != kNutrientKeys[static_cast<std::size_t>(n)]) continue;
            auto& given = limits.nutrients[static_cast<std::size_t>(n)];
            const bool ok = usable(value, kNutrientLimitScale);
            // A nutrient first named by a value that cannot be used keeps its
            // default limits.
            if (!given) given = ok ? LimitRange{} : defaultNutrientLimit(n);
            if (ok) store(value, isMin ? given->min : given->max);
            return true;
        }
        for (int r = 0; r < kRatioLimitCount; ++r) {
            if (name != kRatioKeys[static_cast<std::size_t>(r)]) continue;
            LimitRange& range = limits.ratios[static_cast<std::size_t>(r)];
            if (usable(value, kRatioLimitScales[static_cast<std::size_t>(r)]))
                store(value, isMin ? range.min : range.max);
            return true;
        }
    }
    return false;
}

}  // namespace mavrel
