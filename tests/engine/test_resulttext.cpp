// Cell texts of the result grids.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/calc.h"
#include "engine/model.h"
#include "engine/resulttext.h"

namespace mavrel {
namespace {

struct BalanceCase {
    int row, col;
    double value;
    const char* text;
};

// Value written into the model field behind the cell, text as the grid shows it.
class BalanceCellTest : public ::testing::TestWithParam<BalanceCase> {};

void Store(Model& m, int row, int col, double v) {
    if (col <= kSufficiency)
        m.balance.at(row, col) = v;
    else
        m.summary[static_cast<std::size_t>(row + 2)] = v;
}

TEST_P(BalanceCellTest, FormatsValueWithDecimalsAndSuffix) {
    const BalanceCase& c = GetParam();
    Model m;
    Store(m, c.row, c.col, c.value);
    EXPECT_EQ(BalanceCellText(m, c.row, c.col), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BalanceCellTest,
    ::testing::Values(BalanceCase{nDM, kRequirement, 20.358, "20.36kg"}, BalanceCase{nCP, kSupply, 2780, "2780.0 g "},
                      BalanceCase{nDE, kRequirement, 64.12, "64.12Mcal"},
                      BalanceCase{nDM, kSufficiency, 102.37, "102.4%"}, BalanceCase{nCP, 4, 13.34, "13.3%  "},
                      BalanceCase{nCP, kRequirement, 2921.174, "2921.2 g "},
                      // Units of the remaining rows.
                      BalanceCase{nDCP, kRequirement, 1869.2, "1869.2 g "}, BalanceCase{nTDN, kSupply, 14.3, "14.30kg"},
                      BalanceCase{nME, kSupply, 51.72, "51.72Mcal"}, BalanceCase{nCa, kRequirement, 125.51, "125.5 g "},
                      BalanceCase{nP, kSupply, 82.7, "82.7 g "}, BalanceCase{nP, kSufficiency, 110.12, "110.1%"},
                      BalanceCase{nDE, 4, 3.023, "3.0/kg"}, BalanceCase{nME, 4, 2.48, "2.5/kg"},
                      BalanceCase{nTDN, 4, 68.62, "68.6%  "}, BalanceCase{nP, 4, 0.397, "0.4%  "},
                      // Exact binary halves round away from zero (not to even).
                      BalanceCase{nDM, kSupply, 20.125, "20.13kg"}, BalanceCase{nCa, kSupply, 0.25, "0.3 g "},
                      BalanceCase{nTDN, kSufficiency, 98.25, "98.3%"}, BalanceCase{nCa, 4, 0.45, "0.5%  "},
                      // Below one keeps its leading zero; large values keep every digit.
                      BalanceCase{nDE, kSupply, 0.004, "0.00Mcal"},
                      BalanceCase{nCP, kRequirement, 123456.78, "123456.8 g "}));

// Every value cell shows its own model field: each field gets a distinct
// value, so a swapped row, column or summary element shows up.
TEST(BalanceCellText, EachCellReadsItsOwnField) {
    Model m;
    for (int r = nDM; r <= nP; ++r) {
        for (int c = kRequirement; c <= kSufficiency; ++c) m.balance.at(r, c) = 100 * r + 10 * c;
        m.summary[static_cast<std::size_t>(r + 2)] = 100 * r + 40;
    }
    for (int r = nDM; r <= nP; ++r)
        for (int c = kRequirement; c <= 4; ++c) {
            const std::string text = BalanceCellText(m, r, c);
            if (r == nDM && c == 4) {
                EXPECT_EQ(text, "");
                continue;
            }
            char want[32];
            std::snprintf(want, sizeof want, "%d.", 100 * r + 10 * c);
            EXPECT_EQ(text.rfind(want, 0), 0u) << "row " << r << " col " << c << ": " << text;
        }
}

TEST(BalanceCellText, FixedCellsAndOutsideTheGrid) {
    Model m;
    const char* rows[] = {"", " D M", " C P", " DCP", " TDN", " D E", " M E", " Ca", "  P"};
    const char* cols[] = {"", "  要求量", "  給与量", "  充足率", "  DM含量"};
    for (int r = 0; r < kBalanceRows; ++r) EXPECT_EQ(BalanceCellText(m, r, 0), rows[r]);
    for (int c = 0; c < kBalanceColumns; ++c) EXPECT_EQ(BalanceCellText(m, 0, c), cols[c]);
    for (auto [r, c] : {std::pair{-1, 1}, {9, 1}, {1, -1}, {1, 5}, {100, 100}})
        EXPECT_EQ(BalanceCellText(m, r, c), "") << r << "," << c;
}

struct SummaryCase {
    int row;
    std::size_t element;
    double value;
    const char* label;
    const char* text;
};

class SummaryCellTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryCellTest, ShowsItsElement) {
    const SummaryCase& c = GetParam();
    Model m;
    // Fill every element with something else first, so reading a wrong
    // element cannot pass by accident.
    for (std::size_t i = 0; i < m.summary.size(); ++i) m.summary[i] = 900 + static_cast<double>(i);
    m.summary[c.element] = c.value;
    EXPECT_EQ(SummaryCellText(m, c.row), c.text);
    EXPECT_EQ(kSummaryRowLabels[static_cast<std::size_t>(c.row)], c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SummaryCellTest,
    ::testing::Values(SummaryCase{0, 1, 6.371, " N  R", "6.37 "}, SummaryCase{1, 2, 3.473, "D M/BW", "3.47%"},
                      SummaryCase{2, 3, 57.77, "LDM/DM", "57.77%"}, SummaryCase{3, 11, 21.113, "C F/DM", "21.11%"},
                      SummaryCase{4, 12, 27.2552, "ADF/DM", "27.26%"}, SummaryCase{5, 13, 47.024, "NDF/DM", "47.02%"},
                      SummaryCase{6, 0, 1280, " 価 格", "1280.0"}, SummaryCase{6, 0, 0.25, " 価 格", "0.3"}));

TEST(SummaryCellText, OutsideTheGridIsEmpty) {
    Model m;
    EXPECT_EQ(SummaryCellText(m, -1), "");
    EXPECT_EQ(SummaryCellText(m, 7), "");
}

// A recalculated cow with nothing fed: every supply and content cell shows
// zero with its decimals and suffix, the requirement does not.
TEST(ResultTexts, EmptyRation) {
    Model m;
    m.cow.BW = 600;
    m.cow.San = 3;
    m.cow.Milk = 30;
    m.cow.Fat = 3.8;
    m.cow.DairyStage = kMidLateLactation;
    Recalculate(m);

    const char* supply[] = {"", "0.00kg", "0.0 g ", "0.0 g ", "0.00kg", "0.00Mcal", "0.00Mcal", "0.0 g ", "0.0 g "};
    const char* content[] = {"", "", "0.0%  ", "0.0%  ", "0.0%  ", "0.0/kg", "0.0/kg", "0.0%  ", "0.0%  "};
    for (int r = nDM; r <= nP; ++r) {
        EXPECT_EQ(BalanceCellText(m, r, kSupply), supply[r]) << r;
        EXPECT_EQ(BalanceCellText(m, r, kSufficiency), "0.0%") << r;
        EXPECT_EQ(BalanceCellText(m, r, 4), content[r]) << r;
        EXPECT_NE(BalanceCellText(m, r, kRequirement).substr(0, 2), "0.") << r;
    }
    const char* summary[] = {"0.00 ", "0.00%", "0.00%", "0.00%", "0.00%", "0.00%", "0.0"};
    for (int r = 0; r < kSummaryRows; ++r) EXPECT_EQ(SummaryCellText(m, r), summary[r]) << r;
    // The requirement of this cow: 2921.17 g of CP, all digits shown.
    EXPECT_EQ(BalanceCellText(m, nCP, kRequirement), "2921.2 g ");
    EXPECT_EQ(BalanceCellText(m, nDM, kRequirement), "20.36kg");
    EXPECT_EQ(BalanceCellText(m, nDE, kRequirement), "64.12Mcal");
}

}  // namespace
}  // namespace mavrel
