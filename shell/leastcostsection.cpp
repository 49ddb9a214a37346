/*
 * Writes and reads the least-cost limits as Lc key lines. formatLeastCostSection emits LcDefaults,
 * then a Min or Max line for each set end of every nutrient from nDM to nP and every ratio, then
 * LcMaxFeeds; parseLeastCostLine takes one line at a time and matches the same keys.
 */
#include "shell/leastcostsection.h"

#include <cmath>

#include "engine/model.h"
#include "platform/numtext.h"

namespace mavrel {

namespace {

// An end set to none is written as "key=" with nothing after, which store reads back as none.
std::string line(const std::string& key, const std::optional<double>& value) {
    return key + "=" + (value ? PlainDouble(*value) : std::string()) + "\r\n";
}

// An empty value sets the end to none; a number within the limit's scale
// sets it; anything else is ignored, so the end keeps its default.
void store(std::string_view value, std::optional<std::optional<double>>& field, const LimitScale& scale) {
    // The outer optional empty means no line set this end; holding nullopt means the end is set to
    // none.
    if (value.empty()) {
        field.emplace(std::nullopt);
    } else if (auto v = StrictNumber(value); v && scale.holds(*v)) {
        field.emplace(*v);
    }
}

}  // namespace

std::string formatLeastCostSection(const RationLimits& limits) {
    // Equal to a default-built RationLimits: nothing is written, not even the header.
    if (limits == RationLimits{}) return {};
    std::string out = "\r\n[Least cost]\r\n";
    out += std::string("LcDefaults=") + (limits.defaults ? "1" : "0") + "\r\n";
    const auto setting = [&out](std::string_view name, const LimitSetting& s) {
        const std::string key = "Lc" + std::string(name);
        if (s.min) out += line(key + "Min", *s.min);
        if (s.max) out += line(key + "Max", *s.max);
    };
    for (int n = nDM; n <= nP; ++n)
        setting(kNutrientKeys[static_cast<std::size_t>(n)], limits.nutrients[static_cast<std::size_t>(n)]);
    for (int r = 0; r < kRatioLimitCount; ++r)
        setting(kRatioKeys[static_cast<std::size_t>(r)], limits.ratios[static_cast<std::size_t>(r)]);
    if (limits.maxFeeds) out += "LcMaxFeeds=" + std::to_string(*limits.maxFeeds) + "\r\n";
    return out;
}

bool parseLeastCostLine(std::string_view text, RationLimits& limits) {
    const std::size_t eq = text.find('=');
    // The key lies between "Lc" and the first '=': "LcCPMin=12" gives key "CPMin", value "12".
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
        // The size check skips a key that is only "Min" or "Max"; a stripped name matching no
        // nutrient or ratio ends in false.
        if (key.size() <= end.size() || key.substr(key.size() - end.size()) != end) continue;
        const std::string_view name = key.substr(0, key.size() - end.size());
        const bool isMin = end == "Min";
        for (int n = nDM; n <= nP; ++n) {
            if (name != kNutrientKeys[static_cast<std::size_t>(n)]) continue;
            LimitSetting& given = limits.nutrients[static_cast<std::size_t>(n)];
            store(value, isMin ? given.min : given.max, kNutrientLimitScale);
            return true;
        }
        for (int r = 0; r < kRatioLimitCount; ++r) {
            if (name != kRatioKeys[static_cast<std::size_t>(r)]) continue;
            LimitSetting& range = limits.ratios[static_cast<std::size_t>(r)];
            store(value, isMin ? range.min : range.max, kRatioLimitScales[static_cast<std::size_t>(r)]);
            return true;
        }
    }
    return false;
}

}  // namespace mavrel
