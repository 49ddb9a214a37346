/*
 * Turns the adviser's limit settings into the ranges that apply to a ration. nutrientLimit and
 * ratioLimit check the index, then pass the setting and the matching default from the fixed tables
 * to resolve, which applies effectiveEnd to each end. An end left unset takes the default while
 * the defaults switch is on, and an end set to none stays none.
 */
#include "engine/rationlimits.h"

#include "engine/model.h"
#include "platform/numtext.h"

namespace mavrel {

std::string limitScaleText(const LimitScale& scale, std::string_view unit) {
    const std::string u(unit);
    return messageNumber(scale.low) + u + " から " + messageNumber(scale.high) + u;
}

LimitRange defaultNutrientLimit(int nutrient) {
    switch (nutrient) {
        case nDM:
            return {90.0, 105.0};
        case nCP:
            return {100.0, 130.0};
        case nDCP:
            return {100.0, std::nullopt};
        case nTDN:
            return {100.0, 110.0};
        case nCa:
            return {100.0, 200.0};
        case nP:
            return {100.0, 150.0};
        default:
            return {};
    }
}

LimitRange defaultRatioLimit(int ratio) {
    switch (ratio) {
        case kRatioNDFDM:
            return {30.0, 40.0};
        case kRatioLDMDM:
            return {40.0, std::nullopt};
        case kRatioNDFBW:
            return {std::nullopt, 1.3};
        default:
            return {};
    }
}

// A set end wins even when its inner value is none: DM with min set to none and defaults on gives
// no minimum, not the default 90.
std::optional<double> effectiveEnd(const std::optional<std::optional<double>>& set,
                                   const std::optional<double>& defaultEnd, bool defaults) {
    if (set) return *set;
    return defaults ? defaultEnd : std::nullopt;
}

namespace {

LimitRange resolve(const LimitSetting& s, const LimitRange& fallback, bool defaults) {
    return {effectiveEnd(s.min, fallback.min, defaults), effectiveEnd(s.max, fallback.max, defaults)};
}

}  // namespace

LimitRange nutrientLimit(const RationLimits& limits, int nutrient) {
    // Index 0 (the unused first entry) and anything past nP give an empty range before the array
    // is indexed.
    if (nutrient < nDM || nutrient > nP) return {};
    return resolve(limits.nutrients[static_cast<std::size_t>(nutrient)], defaultNutrientLimit(nutrient),
                   limits.defaults);
}

LimitRange ratioLimit(const RationLimits& limits, int ratio) {
    // The same guard for ratios keeps the array access within 0..kRatioLimitCount-1.
    if (ratio < 0 || ratio >= kRatioLimitCount) return {};
    return resolve(limits.ratios[static_cast<std::size_t>(ratio)], defaultRatioLimit(ratio), limits.defaults);
}

}  // namespace mavrel
