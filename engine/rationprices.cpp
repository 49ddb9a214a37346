/*
 * Keeps each slot's price per kg in step with its unit fields, and formats the cost figures of the
 * prices window.
 */
#include "engine/rationprices.h"

#include "engine/calc.h"
#include "engine/resulttext.h"
#include "platform/numtext.h"

namespace mavrel {

void ClearUnfedPackFields(RationTable& ration) {
    for (int s = 1; s <= kSlotCount; ++s) {
        RationSlot& slot = ration[s];
        // Fed slots keep their unit fields; the Single marks are reset with the zeroed values.
        if (slot.Values[kDM] > 0) continue;
        slot.PackSize = 0;
        slot.PackPrice = 0;
        slot.Single.reset(kPackSizeColumn);
        slot.Single.reset(kPackPriceColumn);
    }
}

void TakeOverPackPrices(RationTable& ration) {
    for (int s = 1; s <= kSlotCount; ++s) {
        RationSlot& slot = ration[s];
        slot.Values[kPrice] = PricePerKg(slot.PackSize, slot.PackPrice);
        slot.Single.reset(kPrice);
    }
}

// For example, 500 yen a day over 10 kg fed gives 50; a total of 0 or below gives 0 instead of
// dividing.
float CostPerKg(float dailyCost, float totalFed) { return totalFed > 0 ? dailyCost / totalFed : 0.0f; }

std::string DailyCostText(float dailyCost) { return "１日 : " + DailyCostFigure(dailyCost) + "円"; }

std::string CostPerKgText(float costPerKg) { return "１kg : " + FormatPattern(costPerKg, kCostPerKgPattern) + "円"; }

bool PackEntryAcceptable(const std::string& text) { return text == "0" || NumericValue(text) > 0; }

}  // namespace mavrel
