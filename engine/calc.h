// Requirement and supply calculation.
#pragma once

#include <array>

#include "engine/model.h"

namespace mavrel {

// Rewrites NutrientBalance, AuxiliaryIndices, RationSummary and MixComposition
// from CowState and RationTable slots 1..20.
void Recalculate(Model& m);

// Daily requirement of one cow, by Nutrient row (1..8; [0] unused).
using NutrientAmounts = std::array<double, 9>;

// The requirement Recalculate stores for `cow` (ME in single precision),
// without touching a model: what-if searches call it at trial yields. Only
// meaningful for a cow that cowIsUsable accepts.
NutrientAmounts cowRequirement(const CowState& cow);

// Whether the calculation can use the cow (body weight above 0, finite
// figures); Recalculate clears the results of any other cow.
bool cowIsUsable(const CowState& cow);

// Prices the ration per day (single precision) and stores it in summary[0].
float ComputeDailyCost(Model& m);

// Dry-matter intake factor of the week of early lactation (stage 1, days
// 0 to 75 after calving); 1 otherwise.
double WeekFactor(std::int16_t dairyStage, std::int16_t dafter);

// Price per kg taken over from the pack fields: 10*price/size rounded half to
// even, divided by 10; 0 when size <= 0.
double PricePerKg(double packSize, double packPrice);

}  // namespace mavrel
