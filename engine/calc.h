// Requirement and supply calculation.
#pragma once

#include "engine/model.h"

namespace mavrel {

// Rewrites NutrientBalance, AuxiliaryIndices, RationSummary and MixComposition
// from CowState and RationTable slots 1..20.
void Recalculate(Model& m);

// Prices the ration per day (single precision) and stores it in summary[0].
float ComputeDailyCost(Model& m);

// Dry-matter intake factor of the week of early lactation (stage 1, days
// 0 to 75 after calving); 1 otherwise.
double WeekFactor(std::int16_t dairyStage, std::int16_t dafter);

// Price per kg taken over from the pack fields: 10*price/size rounded half to
// even, divided by 10; 0 when size <= 0.
double PricePerKg(double packSize, double packPrice);

}  // namespace mavrel
