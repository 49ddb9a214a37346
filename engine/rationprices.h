// Prices of the ration slots: each slot is bought in units of PackSize kg at
// PackPrice yen; the slot's price per kg is derived from those two.
#pragma once

#include <string>
#include <string_view>

#include "engine/model.h"

namespace mavrel {

// Slots 1..20 without a feed (DM not above 0) get PackSize and PackPrice 0,
// so that they show no price and cost nothing.
void ClearUnfedPackFields(RationTable& ration);

// Every slot 1..20 takes its price per kg from its pack fields (0 for a
// PackSize not above 0).
void TakeOverPackPrices(RationTable& ration);

// Cost per kg of the ration fed: daily cost over the total amount fed, 0
// while nothing is fed.
float CostPerKg(float dailyCost, float totalFed);

// Format of the cost per kg of the prices window; the cost per day is the
// figure every display shows (DailyCostFigure, engine/resulttext.h).
constexpr std::string_view kCostPerKgPattern = "#####0.0";

// "１日 : 500.0円" and "１kg : 50.0円".
std::string DailyCostText(float dailyCost);
std::string CostPerKgText(float costPerKg);

// A typed unit size or unit price passes the Enter check when its value is
// above 0 or it is exactly "0".
bool PackEntryAcceptable(const std::string& text);

}  // namespace mavrel
