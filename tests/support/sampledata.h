// The sample design and feed files of tests/data, as data. The generator
// test writes them through the file code and compares with the committed
// files; the command-line tests read the committed files and expect this.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"

namespace mavrel::sample {

struct SampleFeed {
    std::string name;
    std::array<double, 12> values;  // DM .. NDF, price per kg
};

inline RationSlot Slot(const SampleFeed& f, double amount, double packSize, double packPrice) {
    RationSlot s;
    s.Name = f.name;
    for (int v = 0; v < 12; ++v) s.Values[static_cast<std::size_t>(v + 1)] = f.values[static_cast<std::size_t>(v)];
    s.Values[kPrice] = PricePerKg(packSize, packPrice);
    s.Amount = amount;
    s.PackSize = packSize;
    s.PackPrice = packPrice;
    return s;
}

// Feeds of sample.mvf, in file order (record 1 first).
inline std::vector<SampleFeed> Feeds() {
    return {
        {"チモシー乾草", {88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60, 60}},
        {"コーンサイレージ", {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15, 15}},
        {"アルファルファ乾草", {88, 17, 12, 52, 2.3, 1.89, 1.4, 0.25, 26, 32, 42, 70}},
        {"配合飼料(乳牛用)", {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20, 50}},
        {"大豆粕", {88, 45, 41, 76, 3.35, 2.75, 0.3, 0.6, 6, 9, 13, 80}},
        {"ビートパルプ(ペレット,輸入)", {88, 9, 5.5, 66, 2.9, 2.38, 0.7, 0.1, 17, 21, 40, 45}},
        {"炭酸カルシウム", {99, 0, 0, 0, 0, 0, 38, 0, 0, 0, 0, 30}},
    };
}

struct SampleDesign {
    int number;
    std::string title;
    CowState cow;
    std::vector<std::pair<int, RationSlot>> slots;  // ration slot number, contents
};

// A cow; parity, pregnancy, TMR and days after calving default to none.
inline CowState Cow(double bw, double san, double milk, double fat, int stage, int nin = 0, int fetus = 0, int tmr = 0,
                    int dafter = 0) {
    CowState c;
    c.BW = bw;
    c.San = san;
    c.Milk = milk;
    c.Fat = fat;
    c.DairyStage = static_cast<std::int16_t>(stage);
    c.Nin = static_cast<std::int16_t>(nin);
    c.Fetus = static_cast<std::int16_t>(fetus);
    c.TMR = static_cast<std::int16_t>(tmr);
    c.Dafter = static_cast<std::int16_t>(dafter);
    return c;
}

// Designs 1 to 4 of sample.mvp; every other design is empty. Design 1 is the
// worked example of the calculation, design 4 the same cow as a first-calf
// heifer on a TMR.
inline std::vector<SampleDesign> Designs() {
    const std::vector<SampleFeed> f = Feeds();
    const auto& hay = f[0];
    const auto& silage = f[1];
    const auto& alfalfa = f[2];
    const auto& concentrate = f[3];
    const auto& soybean = f[4];
    return {
        {1,
         "計算例 泌乳中～後期 乳量30kg",
         Cow(600, 3, 30, 3.8, kMidLateLactation, 0, 0, 0, 150),
         {{1, Slot(hay, 8, 1, 60)}, {2, Slot(silage, 20, 1, 15)}, {11, Slot(concentrate, 10, 20, 1000)}}},
        {2,
         "乾乳牛 分娩前3週 体重650kg",
         Cow(650, 3, 0, 3, kDry, 2, 0, 0, 0),
         {{1, Slot(hay, 8, 1, 60)}, {2, Slot(silage, 8, 1, 15)}, {11, Slot(concentrate, 2, 20, 1000)}}},
        {3,
         "泌乳初期 乳量35kg 分娩後75日",
         Cow(600, 3, 35, 3.5, kEarlyLactation, 0, 0, 0, 75),
         {{1, Slot(hay, 6, 1, 60)},
          {2, Slot(silage, 22, 1, 15)},
          {3, Slot(alfalfa, 3, 1, 70)},
          {11, Slot(concentrate, 11, 20, 1000)},
          {12, Slot(soybean, 1.5, 20, 1600)}}},
        {4,
         "初産 TMR 乳量30kg",
         Cow(600, 1, 30, 3.8, kMidLateLactation, 0, 0, 1, 150),
         {{1, Slot(hay, 8, 1, 60)}, {2, Slot(silage, 20, 1, 15)}, {11, Slot(concentrate, 10, 20, 1000)}}},
    };
}

// The ration table of a design: its slots, every other slot empty.
inline RationTable Ration(const SampleDesign& d) {
    RationTable r;
    for (const auto& [slot, contents] : d.slots) r[slot] = contents;
    return r;
}

// Design 1, the worked example, put into m: its cow and ration (every other
// slot emptied), the unit fields of a deleted feed left in slot 5, and the
// feeds of sample.mvf as feed list entries 1..7. Nothing is recalculated.
inline void PutWorkedExample(Model& m) {
    const SampleDesign d = Designs().front();
    m.cow = d.cow;
    m.ration = Ration(d);
    m.ration[5].PackSize = 30;
    m.ration[5].PackPrice = 900;
    const std::vector<SampleFeed> feeds = Feeds();
    for (std::size_t k = 0; k < feeds.size(); ++k) {
        FeedRecord& f = m.feeds[static_cast<int>(k + 1)];
        f.Name = feeds[k].name;
        for (int c = kDM; c <= kPrice; ++c) f.Values[c] = feeds[k].values[static_cast<std::size_t>(c - 1)];
    }
}

}  // namespace mavrel::sample
