// The mixer-wagon loading sheet: the current ration of one cow scaled to a
// batch for a group fed as one mix. Each feed's as-fed kilograms are corrected
// for today's dry matter (a wetter silage is fed heavier so the cow gets the
// same dry matter), raised by the allowance for refusals, multiplied out for
// the group and split into the fewest equal loads the mixer holds. Figures
// are kept at full precision; only the kilograms per load are rounded, to the
// step a wagon scale is read to, and the scale readings add up those rounded
// figures so the printed sheet sums exactly.
//
// A feed too small for the wagon scale (its load under kMixerApartSteps
// steps, where rounding to the step would err by more than 5 %) is weighed
// apart on a finer scale instead: its figure is never rounded away to 0.
//
// Pure functions over values: the model is only read.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

inline constexpr int kMixerMaxCows = 9999;
inline constexpr double kMixerMaxRefusalPercent = 20;
inline constexpr int kMixerMaxLoads = 99;
// A DM today that corrects a feed: 1 to 100 %.
inline constexpr double kMixerMinDmToday = 1;
// A load under this many kg is read to 0.1 kg, a heavier one to 1 kg.
inline constexpr double kMixerFineLoadKg = 1000;
// A feed whose load is under this many steps of the wagon scale is weighed
// apart, to 0.1 kg, or 0.01 kg under 1 kg (finer still while that shows 0).
inline constexpr double kMixerApartSteps = 10;

// What the sheet is for; kept per design (see planning/mixersettings.h).
struct MixerSettings {
    // Exactly one of the two: the number of cows, or the whole batch in kg as
    // fed. A new sheet is for one cow.
    std::optional<int> cows = 1;
    std::optional<double> batchKg;
    double refusalPercent = 0;         // added to every feed
    std::optional<double> capacityKg;  // kg as fed per load; none: one load
    // Ration slots in loading order; fed slots left out follow in ration order.
    std::vector<int> order;
};

// DM % today by ration slot (1..20); none: the feed's own DM. Never kept:
// it changes from day to day.
using DmToday = std::array<std::optional<double>, kSlotCount + 1>;

struct MixerRow {
    int slot = 0;
    std::string name;
    double dmTable = 0;  // DM % of the feed in the ration
    double dmToday = 0;  // DM % the feed is fed at today
    // Significant digits of the two DM texts: the table's DM is a single when
    // it came from a file, and so is today's when it was not given.
    int dmTableDigits = kDoubleDigits;
    int dmTodayDigits = kDoubleDigits;
    double kgPerCow = 0;        // as fed, corrected and with the allowance
    double kgPerLoadExact = 0;  // full precision
    // Weighed apart, not on the wagon scale: rounded to `decimals` and left
    // out of the scale readings.
    bool apart = false;
    int decimals = 1;      // of kgPerLoad: the sheet's step, or finer when apart
    double kgPerLoad = 0;  // rounded to the step (or the finer figure when apart)
    double scaleAfter =
        0;  // running total of the rounded wagon figures; for a feed weighed apart, the reading before it
    double dmKgPerLoad = 0;  // dry matter of the kg printed (kgPerLoad)
    double costPerLoad = 0;  // yen, of the exact kg
};

struct MixerSheet {
    std::vector<MixerRow> rows;  // in loading order
    int loads = 1;
    double cows = 0;     // cows the batch feeds (fractional for a batch weight)
    double batchKg = 0;  // the whole batch as fed
    double refusalPercent = 0;
    std::optional<double> capacityKg;
    double step = 0.1;          // kg the wagon scale is read to
    double kgPerCow = 0;        // sum of the rows
    double totalKgPerLoad = 0;  // sum of the rounded wagon figures: the last scale reading
    double apartKgPerLoad = 0;  // sum of the figures weighed apart
    double dmKgPerLoad = 0;     // sum of the rows' dry matter
    double costPerLoad = 0;     // yen, of the as-fed amounts loaded
    double costPerCow = 0;      // yen per cow and day
    // The dry matter a cow eats (the allowance left aside) and its share of
    // the DM requirement: the same as the uncorrected ration's, shown so the
    // user sees that the correction kept it.
    double dmKgPerCow = 0;
    double dmSufficiency = 0;
    // The design the sheet is for, as "001 計算例" (output/exportformat.h);
    // named by the caller, empty when the ration is no stored design.
    std::string design;

    double cowsPerLoad() const { return cows / loads; }
    bool anyApart() const;
};

// Decimals, at least `least`, that show a positive value as not 0 (up to 9).
int nonZeroDecimals(double value, int least);

// Slots 1..20 fed (amount above 0): `wanted` first in its order (slots not
// fed, out of range or repeated dropped), then the other fed slots in ration
// order. Restores a kept order against a ration that changed since.
std::vector<int> loadingOrder(const RationTable& ration, const std::vector<int>& wanted);

// The sheet's settings one by one, as the window's boxes and mavrel-calc's
// options give them.
enum class MixerValue { kCows, kBatchKg, kRefusal, kCapacity };

// The check of one value alone (cows 1..9999, a batch or capacity above 0, an
// allowance of 0..20 %): a kBadInput error naming the value.
Status checkMixerValue(MixerValue which, double value);

// The checks of the settings alone (not against a ration): exactly one of
// cows and batch, and checkMixerValue of each value given.
Status checkMixerSettings(const MixerSettings& settings);

// A batch weight against the ration's kg per cow (as fed, corrected, with the
// allowance): enough for 1 to 9999 cows. A kBadInput error naming the range.
Status checkBatchForCows(double batchKg, double kgPerCow);

// The check of a DM today for slot `slot` of `ration` (fed, 1 to 100 % unless
// it is the feed's own DM, and a table DM it can correct); a kBadInput error
// naming the feed.
Status checkDmToday(const RationTable& ration, int slot, double dmToday);

// The sheet for the recalculated model `m` (its DM requirement gives the
// sufficiency). Every unacceptable input is a kBadInput error with a Japanese
// message naming the value: no or both of cows and batch, cows outside
// 1..9999, a batch or capacity of 0 or below, a batch that feeds fewer than 1
// or more than 9999 cows, an allowance outside 0..20 %, a DM today below 1 or
// above 100 (or for a feed not fed), an order
// naming a slot that is not fed or naming one twice, a ration with no
// amounts, more than 99 loads.
Result<MixerSheet> buildMixerSheet(const Model& m, const MixerSettings& settings, const DmToday& dmToday = {});

}  // namespace mavrel
