// Requirement and supply calculation.
#pragma once

#include "engine/model.h"

namespace mavrel {

// Rewrites NutrientBalance, AuxiliaryIndices, RationSummary and MixComposition
// from CowState and RationTable slots 1..20.
void Recalculate(Model& m);

// Prices the ration per day (single precision) and stores it in summary[0].
float ComputeDailyCost(Model& m);

// Price per kg taken over from the pack fields: 10*price/size rounded half to
// even, divided by 10; 0 when size <= 0.
double PricePerKg(double packSize, double packPrice);

}  // namespace mavrel
