// The least-cost problems shared by the planning tests and the benchmarks:
// the worked cow (BW 600, 30 kg of 3.8 % milk) with 20 candidate feeds,
// limits on all eight nutrients and on four ratio figures; and the feeds and
// limits the small problems worked by hand are made of.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/model.h"
#include "engine/rationlimits.h"

namespace mavrel::planning::fixture {

struct Feed {
    const char* name;
    std::array<double, 11> values;  // DM .. NDF (% fresh; Ca and P % of DM)
    double price;                   // yen per kg
};

// Slots 1 to 10 forages, 11 to 20 concentrates and minerals.
constexpr std::array<Feed, 20> kFeeds = {{
    {"チモシー乾草", {88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60}, 60},
    {"コーンサイレージ", {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15}, 15},
    {"アルファルファ乾草", {88, 17, 12, 52, 2.3, 1.89, 1.4, 0.25, 26, 32, 42}, 70},
    {"グラスサイレージ", {35, 4.5, 2.8, 22, 0.97, 0.8, 0.5, 0.3, 11, 13, 21}, 18},
    {"稲わら", {88, 4.5, 1.2, 38, 1.68, 1.38, 0.3, 0.1, 30, 40, 62}, 25},
    {"オーチャード乾草", {88, 9, 5, 50, 2.2, 1.8, 0.45, 0.3, 28, 33, 58}, 55},
    {"スーダン乾草", {88, 7, 3.8, 46, 2.03, 1.66, 0.5, 0.25, 29, 35, 61}, 50},
    {"えん麦乾草", {88, 7.5, 4.2, 48, 2.1, 1.73, 0.3, 0.22, 27, 33, 57}, 58},
    {"ヘイキューブ", {88, 16, 11, 50, 2.2, 1.8, 1.3, 0.22, 27, 33, 44}, 62},
    {"ビートパルプ", {88, 9, 5.5, 66, 2.9, 2.38, 0.7, 0.1, 17, 21, 40}, 45},
    {"配合飼料(乳牛用)", {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20}, 50},
    {"大豆粕", {88, 45, 41, 76, 3.35, 2.75, 0.3, 0.6, 6, 9, 13}, 80},
    {"圧ぺんとうもろこし", {86, 8, 6.5, 80, 3.5, 2.9, 0.03, 0.3, 2, 3, 9}, 42},
    {"圧ぺん大麦", {88, 11, 8.5, 74, 3.26, 2.67, 0.05, 0.35, 5, 6, 18}, 48},
    {"ふすま", {88, 15, 11.5, 64, 2.8, 2.3, 0.1, 1.0, 9, 12, 40}, 40},
    {"綿実", {91, 21, 15, 86, 3.8, 3.1, 0.15, 0.6, 22, 30, 42}, 65},
    {"なたね粕", {88, 36, 30, 66, 2.9, 2.38, 0.7, 1.1, 12, 18, 26}, 55},
    {"加熱大豆", {88, 36, 30, 90, 4.0, 3.3, 0.25, 0.55, 5, 8, 12}, 95},
    {"炭酸カルシウム", {99, 0, 0, 0, 0, 0, 38, 0, 0, 0, 0}, 30},
    {"リン酸カルシウム", {98, 0, 0, 0, 0, 0, 24, 18, 0, 0, 0}, 120},
}};

inline void put(Model& m, int slot, const Feed& f, double amount) {
    RationSlot& s = m.ration[slot];
    s.Name = f.name;
    for (int k = 0; k < 11; ++k) s.Values[static_cast<std::size_t>(k + 1)] = f.values[static_cast<std::size_t>(k)];
    s.Values[kPrice] = f.price;
    s.Amount = amount;
    s.PackSize = 1;
    s.PackPrice = f.price;
}

inline Model fullModel() {
    Model m;
    m.cow.BW = 600;
    m.cow.San = 3;
    m.cow.Milk = 30;
    m.cow.Fat = 3.8;
    m.cow.DairyStage = kMidLateLactation;
    for (int i = 1; i <= kSlotCount; ++i) put(m, i, kFeeds[static_cast<std::size_t>(i - 1)], 1);
    return m;
}

// Every nutrient limited (the defaults, DE and ME 100 to 115 %) and NR,
// LDM/DM, NDF/DM and DM/BW; NDF/BW not.
inline RationLimits fullLimits() {
    RationLimits l;
    l.nutrients[nDE] = LimitRange{100.0, 115.0};
    l.nutrients[nME] = LimitRange{100.0, 115.0};
    l.ratios[kRatioNR] = {4.0, 6.5};
    l.ratios[kRatioLDMDM] = {45.0, std::nullopt};
    l.ratios[kRatioNDFDM] = {30.0, 40.0};
    l.ratios[kRatioDMBW] = {std::nullopt, 3.6};
    l.ratios[kRatioNDFBW] = {std::nullopt, std::nullopt};
    return l;
}

// A feed of the small problems: values DM .. NDF (% of fresh matter; Ca and
// P % of DM) and the price per kg; put() names it after its slot.
struct Priced {
    std::array<double, 11> values;
    double price;
};

inline constexpr Priced kHay{{88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60}, 20};
inline constexpr Priced kConcentrate{{88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20}, 50};
inline constexpr Priced kSoybean{{88, 45, 41, 76, 3.35, 2.75, 0.3, 0.6, 6, 9, 13}, 70};
inline constexpr Priced kSilage{{25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15}, 15};
inline constexpr Priced kAlfalfa{{88, 17, 12, 52, 2.3, 1.89, 1.4, 0.25, 26, 32, 42}, 70};
inline constexpr Priced kBeetPulp{{88, 9, 5.5, 66, 2.9, 2.38, 0.7, 0.1, 17, 21, 40}, 45};
inline constexpr Priced kLimestone{{99, 0, 0, 0, 0, 0, 38, 0, 0, 0, 0}, 30};

// The feed in `slot` as "feed <slot>", bought by the kilogram.
inline void put(Model& m, int slot, const Priced& f, double amount = 0) {
    RationSlot& s = m.ration[slot];
    s.Name = "feed " + std::to_string(slot);
    for (int k = 0; k < 11; ++k) s.Values[static_cast<std::size_t>(k + 1)] = f.values[static_cast<std::size_t>(k)];
    s.Values[kPrice] = f.price;
    s.Amount = amount;
    s.PackSize = 1;
    s.PackPrice = f.price;
}

// BW 600, parity 3, 30 kg of 3.8 % milk, mid to late lactation: TDN 14.540
// kg, CP 2921.17 g, DM 20.358 kg; an empty ration.
inline Model workedCow() {
    Model m;
    m.cow.BW = 600;
    m.cow.San = 3;
    m.cow.Milk = 30;
    m.cow.Fat = 3.8;
    m.cow.DairyStage = kMidLateLactation;
    return m;
}

// Limits on the nutrients given and nothing else (no defaults).
inline RationLimits only(std::initializer_list<std::pair<int, LimitRange>> nutrients) {
    RationLimits l;
    l.defaults = false;
    for (const auto& [n, r] : nutrients) l.nutrients[static_cast<std::size_t>(n)] = r;
    return l;
}

}  // namespace mavrel::planning::fixture
