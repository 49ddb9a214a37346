#include "engine/rationlimits.h"

#include "engine/model.h"
#include "engine/numtext.h"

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

LimitRange nutrientLimit(const RationLimits& limits, int nutrient) {
    if (nutrient < nDM || nutrient > nP) return {};
    if (const auto& given = limits.nutrients[static_cast<std::size_t>(nutrient)]) return *given;
    return limits.defaults ? defaultNutrientLimit(nutrient) : LimitRange{};
}

}  // namespace mavrel
