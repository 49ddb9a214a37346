// Requirement and supply calculation.
//
// Recalculate rewrites every result from the cow and the ration. The pieces it
// is built from (what a feed supplies, what a slot costs, how each figure of
// the whole ration divides its sums) are public so that the least-cost
// optimiser builds its constraints from the very same arithmetic instead of a
// copy of it.
#pragma once

#include <array>

#include "engine/model.h"

namespace mavrel {

// Sums over a ration in the units of the balance: DM, TDN, CF, ADF and NDF in
// kg, CP, DCP, Ca and P in g, DE and ME in Mcal. Indexed by FeedColumn
// kDM..kNDF; [0] is unused.
using SupplySums = std::array<double, kNDF + 1>;

// Figures of RationSummary 1..13 (element 0 is the daily cost).
enum SummaryFigure : int {
    kFigureNR = 1,
    kFigureDMBW,
    kFigureLDMDM,
    kFigureCPDM,
    kFigureDCPDM,
    kFigureTDNDM,
    kFigureDEDM,
    kFigureMEDM,
    kFigureCaDM,
    kFigurePDM,
    kFigureCFDM,
    kFigureADFDM,
    kFigureNDFDM,
    // Figures beyond RationSummary: limits of the least cost use them.
    kFigureNDFBW,  // NDF intake in % of body weight
};

// A figure as numerator / denominator; value() is 0 when the denominator is
// not above 0 (nothing fed), as the result grids show it.
struct Fraction {
    double numerator = 0;
    double denominator = 0;
    double value() const;
};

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

// What `amount` kg of fresh feed with values x (FeedValues 1..11) supplies.
// Recalculate adds it up over the slots; at amount 1 it is the per-kg supply
// the optimiser's constraints are made of. The sum is linear in the amount.
SupplySums feedSupply(const FeedValues& x, double amount);

// Whether Recalculate counts the slot: a slot with a value or amount that is
// not finite (only a foreign file holds one) counts as empty.
bool slotUsable(const RationSlot& s);

// kBasal for slots 1..10, kProduction for 11..20.
RationPart slotPart(int slot);

// Cost per day of `amount` kg of the slot's feed: amount x PackPrice /
// PackSize, 0 when PackSize is not above 0. ComputeDailyCost sums it over the
// slots; at amount 1 it is the price per kg the optimiser minimises.
double slotDailyCost(const RationSlot& s, double amount);

// Figure `figure` of RationSummary from the sums of the whole ration, the DM
// of its basal part and the body weight. Numerator and denominator are affine
// in the sums, so a limit on the figure is a linear constraint.
Fraction summaryFraction(int figure, const SupplySums& sums, double basalDM, double bw);

// The sums of a ration's supply over its usable slots, as Recalculate adds
// them up, and the DM of its basal part (slots 1..10).
struct RationSums {
    SupplySums sums{};
    double basalDM = 0;
};
RationSums rationSums(const RationTable& ration);

// Figure `figure` of a ration for a cow of body weight `bw`: the summary
// figures as Recalculate stores them, and the figures beyond them.
double rationFigure(const RationTable& ration, int figure, double bw);

// Dry-matter intake factor of the week of early lactation (stage 1, days
// 0 to 75 after calving); 1 otherwise.
double WeekFactor(std::int16_t dairyStage, std::int16_t dafter);

// Price per kg taken over from the pack fields: 10*price/size rounded half to
// even, divided by 10; 0 when size <= 0.
double PricePerKg(double packSize, double packPrice);

}  // namespace mavrel
