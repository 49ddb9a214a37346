// Limits an adviser sets on the whole ration for the least-cost formulation:
// a plain record, kept in Settings (and so in the settings file) and in
// limits files. The optimiser in planning/ reads it; nothing here solves.
// Included by engine/model.h, so it depends on nothing of the model.
//
// Adding a ratio: a RatioLimit value before kRatioLimitCount, its key, name
// and figure in the tables below, its default (if any) in defaultRatioLimit;
// the limits file, the settings file, the window and the optimiser take it
// from the tables.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mavrel {

// A range with either end optional.
struct LimitRange {
    std::optional<double> min;
    std::optional<double> max;
    bool operator==(const LimitRange&) const = default;
};

// A limit as the adviser left it, end by end. An end not set follows the
// default limits (while they are on); a set end holds a number, or none: the
// limit removed on purpose, which no default brings back.
struct LimitSetting {
    std::optional<std::optional<double>> min, max;

    LimitSetting() = default;
    // Both ends set; a missing one is none (a range given as a whole, as the
    // limits file gives it).
    LimitSetting(std::optional<double> lo, std::optional<double> hi) : min(std::in_place, lo), max(std::in_place, hi) {}
    LimitSetting(const LimitRange& r) : LimitSetting(r.min, r.max) {}  // NOLINT: a range is a setting

    bool anySet() const { return min.has_value() || max.has_value(); }
    bool operator==(const LimitSetting&) const = default;
};

// Figures of the whole ration that can be limited, in the order of the
// limits file. Each is a figure of summaryFraction (kRatioFigure).
enum RatioLimit : int {
    kRatioNR,
    kRatioLDMDM,
    kRatioCPDM,
    kRatioTDNDM,
    kRatioCFDM,
    kRatioADFDM,
    kRatioNDFDM,
    kRatioDMBW,
    kRatioNDFBW,
};
constexpr int kRatioLimitCount = 9;

// Keys of the limits file; the nutrient keys are indexed by Nutrient (nDM 1
// to nP 8).
constexpr std::array<std::string_view, 9> kNutrientKeys = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
constexpr std::array<std::string_view, kRatioLimitCount> kRatioKeys = {"NR",     "LDM_DM", "CP_DM", "TDN_DM", "CF_DM",
                                                                       "ADF_DM", "NDF_DM", "DM_BW", "NDF_BW"};
// Names in messages, as the result grids write them.
constexpr std::array<std::string_view, kRatioLimitCount> kRatioNames = {"NR",     "LDM/DM", "CP/DM", "TDN/DM", "CF/DM",
                                                                        "ADF/DM", "NDF/DM", "DM/BW", "NDF/BW"};
// The SummaryFigure (engine/calc.h) each limit applies to.
constexpr std::array<int, kRatioLimitCount> kRatioFigure = {1, 3, 4, 6, 11, 12, 13, 2, 14};

// What a limit may be set to, in its own unit. A value outside is refused
// wherever a limit enters (the least-cost window's boxes, limits files, the
// settings file) and by the checks before a solve, so the solver only ever
// sees bounds of the size a ration has.
struct LimitScale {
    double low = 0;
    double high = 0;
    bool holds(double v) const { return v >= low && v <= high; }  // false for NaN
};
// Nutrient limits, % of the requirement.
inline constexpr LimitScale kNutrientLimitScale{0, 1000};
// Ratio limits by RatioLimit: NR as the figure, the /DM figures in % of DM,
// DM/BW in % of the body weight.
inline constexpr auto kRatioLimitScales = std::to_array<LimitScale>({
    {0, 100},   // NR
    {0, 1000},  // LDM/DM
    {0, 1000},  // CP/DM
    {0, 1000},  // TDN/DM
    {0, 1000},  // CF/DM
    {0, 1000},  // ADF/DM
    {0, 1000},  // NDF/DM
    {0, 10},    // DM/BW
    {0, 10},    // NDF/BW
});
static_assert(kRatioLimitScales.size() == kRatioLimitCount, "every ratio limit needs its scale");
// A slot's min, max and minimum if used, kg fresh per day.
inline constexpr LimitScale kSlotKgScale{0, 1000};
// A group's share of the ration's dry matter, %.
inline constexpr LimitScale kGroupPercentScale{0, 100};
// At most this many feeds fed.
inline constexpr LimitScale kMaxFeedsScale{1, 20};

// "0 から 1000" with the unit after each end ("0% から 1000%").
std::string limitScaleText(const LimitScale& scale, std::string_view unit = {});

// Limits on the whole ration.
struct RationLimits {
    // % of the cow's requirement, indexed by Nutrient.
    std::array<LimitSetting, 9> nutrients;
    std::array<LimitSetting, kRatioLimitCount> ratios;  // in the figure's unit
    std::optional<int> maxFeeds;                        // at most this many feeds fed
    bool defaults = true;                               // ends not set take the default limits
    bool operator==(const RationLimits&) const = default;
};

// The default nutrient limits: DM 90 to 105, CP 100 to 130, DCP from 100,
// TDN 100 to 110, Ca 100 to 200, P 100 to 150 % of the requirement; DE and
// ME none.
LimitRange defaultNutrientLimit(int nutrient);

// The default ratio limits: NDF/DM 30 to 40 %, LDM/DM from 40 %, NDF/BW up
// to 1.3 % of the body weight; the others none.
LimitRange defaultRatioLimit(int ratio);

// The limits that apply: each end as set, an end not set the default while
// `defaults` is on, else none.
LimitRange nutrientLimit(const RationLimits& limits, int nutrient);
LimitRange ratioLimit(const RationLimits& limits, int ratio);

// An end as it applies: `set` when set, else the default end while the
// defaults are on.
std::optional<double> effectiveEnd(const std::optional<std::optional<double>>& set,
                                   const std::optional<double>& defaultEnd, bool defaults);

// Nutrients whose minimum keeps the cow fed: with no minimum on one of
// them a least-cost result says so.
constexpr std::array<int, 5> kEssentialMinimums = {1, 2, 4, 7, 8};  // DM, CP, TDN, Ca, P

}  // namespace mavrel
