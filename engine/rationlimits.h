// Limits an adviser sets on the whole ration for the least-cost formulation:
// a plain record, kept in Settings (and so in the settings file) and in
// limits files. The optimiser in planning/ reads it; nothing here solves.
// Included by engine/model.h, so it depends on nothing of the model.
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

// Figures of the whole ration that can be limited, in the order of the
// limits file. Each is a RationSummary figure (kRatioFigure).
enum RatioLimit : int {
    kRatioNR,
    kRatioLDMDM,
    kRatioCPDM,
    kRatioTDNDM,
    kRatioCFDM,
    kRatioADFDM,
    kRatioNDFDM,
    kRatioDMBW,
};
constexpr int kRatioLimitCount = 8;

// Keys of the limits file; the nutrient keys are indexed by Nutrient (nDM 1
// to nP 8).
constexpr std::array<std::string_view, 9> kNutrientKeys = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
constexpr std::array<std::string_view, kRatioLimitCount> kRatioKeys = {"NR",    "LDM_DM", "CP_DM",  "TDN_DM",
                                                                       "CF_DM", "ADF_DM", "NDF_DM", "DM_BW"};
// Names in messages, as the result grids write them.
constexpr std::array<std::string_view, kRatioLimitCount> kRatioNames = {"NR",    "LDM/DM", "CP/DM",  "TDN/DM",
                                                                        "CF/DM", "ADF/DM", "NDF/DM", "DM/BW"};
// The SummaryFigure (engine/calc.h) each limit applies to.
constexpr std::array<int, kRatioLimitCount> kRatioFigure = {1, 3, 4, 6, 11, 12, 13, 2};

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
});
static_assert(kRatioLimitScales.size() == kRatioLimitCount, "every ratio limit needs its scale");
// A slot's min, max and minimum if used, kg fresh per day.
inline constexpr LimitScale kSlotKgScale{0, 1000};
// At most this many feeds fed.
inline constexpr LimitScale kMaxFeedsScale{1, 20};

// "0 から 1000" with the unit after each end ("0% から 1000%").
std::string limitScaleText(const LimitScale& scale, std::string_view unit = {});

// Limits on the whole ration.
struct RationLimits {
    // % of the cow's requirement, indexed by Nutrient; an empty entry is a nutrient
    // not given, which takes its default limits while `defaults` is on.
    std::array<std::optional<LimitRange>, 9> nutrients;
    std::array<LimitRange, kRatioLimitCount> ratios;  // in the figure's unit
    std::optional<int> maxFeeds;                      // at most this many feeds fed
    bool defaults = true;
    bool operator==(const RationLimits&) const = default;
};

// The default nutrient limits: DM 90 to 105, CP 100 to 130, DCP from 100,
// TDN 100 to 110, Ca 100 to 200, P 100 to 150 % of the requirement; DE and
// ME none.
LimitRange defaultNutrientLimit(int nutrient);

// The limit that applies to a nutrient: the given one, else the default while
// `defaults` is on, else none.
LimitRange nutrientLimit(const RationLimits& limits, int nutrient);

}  // namespace mavrel
