// The two result grids of the main window after a calculation.
#include "tests/support/ui/mainpartshost.h"

#include "engine/resulttext.h"
#include "platform/ui/twips.h"

using mavrel::test::MainPartsHost;
namespace ui = mavrel::ui;

namespace {

// Reads a cell through the grid's TextMatrix, so each expectation compares the exact string the
// grid holds, including its leading and trailing blanks.
QString Text(ui::Grid* g, int r, int c) { return g->TextMatrix(r, c); }

// No RefreshResults is called here, so these texts are the ones the grids already hold when
// MainPartsHost hands them out.
TEST(ResultGrids, WorkedExampleTexts) {
    MainPartsHost h;
    ui::Grid* g = h.results->GrdResult();
    ui::Grid* g2 = h.results->GrdResult2();
    // Figures of the worked example, as the user reads them.
    const struct {
        int row, col;
        const char* text;
    } balance[] = {
        {1, 1, "20.36kg"},   {1, 2, "20.84kg"},   {1, 3, "102.4%"},    {1, 4, ""},          {2, 1, "2921.2 g "},
        {2, 2, "2780.0 g "}, {2, 3, "95.2%"},     {2, 4, "13.3%  "},   {3, 2, "1940.0 g "}, {4, 2, "14.30kg"},
        {5, 1, "64.12Mcal"}, {5, 2, "63.00Mcal"}, {6, 2, "51.72Mcal"}, {7, 2, "122.4 g "},  {8, 2, "82.7 g "},
        {8, 3, "110.1%"},    {4, 4, "68.6%  "},   {7, 4, "0.6%  "},    {0, 1, "  要求量"},  {0, 4, "  DM含量"},
        {1, 0, " D M"},      {8, 0, "  P"},       {0, 0, ""},
    };
    // The streamed row and column name the failing cell; blanks such as the two after "13.3%"
    // belong to the format and must match exactly.
    for (const auto& c : balance) EXPECT_EQ(Text(g, c.row, c.col), QString::fromUtf8(c.text)) << c.row << "," << c.col;
    const struct {
        int row;
        const char* label;
        const char* text;
    } summary[] = {
        {0, " N  R", "6.37 "},
        {1, "D M/BW", "3.47%"},
        {2, "LDM/DM", "57.77%"},
        {6, " 価 格", "1280.0"},
    };
    // Each summary row is checked twice: its label in column 0 and its figure in column 1.
    for (const auto& c : summary) {
        EXPECT_EQ(Text(g2, c.row, 0), QString::fromUtf8(c.label)) << c.row;
        EXPECT_EQ(Text(g2, c.row, 1), QString::fromUtf8(c.text)) << c.row;
    }
}

// The expected texts come from BalanceCellText and SummaryCellText on the same model, so any cell
// placed in the wrong row or column, or formatted apart from those functions, fails here.
TEST(ResultGrids, EveryCellFollowsTheModel) {
    // Each cell sits where its figure belongs, for several cows and rations.
    const struct {
        int stage, nin;
        double milk;
        bool ration;
    } cases[] = {{2, 0, 30, true}, {0, 2, 0, true}, {1, 0, 35, false}};
    for (const auto& c : cases) {
        MainPartsHost h;
        // Only the milk, stage and nin arguments vary between cases; the other arguments stay as
        // written.
        h.model.cow = mavrel::sample::Cow(640, 2, c.milk, 3.6, c.stage, c.nin, 0, 0, 30);
        // The loop starts at slot 1, so slot 0 of the ration is left as it was.
        if (!c.ration)
            for (int s = 1; s <= mavrel::kSlotCount; ++s) h.model.ration[s] = mavrel::RationSlot{};
        // RefreshResults only shows what the model holds (see PriceRowWithoutRecalculation), so
        // Recalculate has to run first or the grids would show the host's earlier figures.
        mavrel::Recalculate(h.model);
        h.results->RefreshResults();
        for (int r = 0; r < mavrel::kBalanceRows; ++r)
            for (int col = 0; col < mavrel::kBalanceColumns; ++col)
                EXPECT_EQ(Text(h.results->GrdResult(), r, col),
                          QString::fromStdString(mavrel::BalanceCellText(h.model, r, col)))
                    << r << "," << col;
        // Only column 1 is compared; the labels in column 0 are covered by WorkedExampleTexts.
        for (int r = 0; r < mavrel::kSummaryRows; ++r)
            EXPECT_EQ(Text(h.results->GrdResult2(), r, 1), QString::fromStdString(mavrel::SummaryCellText(h.model, r)));
    }
}

// With every slot from 1 to kSlotCount emptied, the figures are zero but keep their units and
// padding, such as the trailing blank of "0.0 g ".
TEST(ResultGrids, EmptyRationShowsZerosWithUnits) {
    MainPartsHost h;
    for (int s = 1; s <= mavrel::kSlotCount; ++s) h.model.ration[s] = mavrel::RationSlot{};
    mavrel::Recalculate(h.model);
    h.results->RefreshResults();
    const struct {
        int row, col;
        const char* text;
    } cases[] = {
        {1, 2, "0.00kg"}, {2, 2, "0.0 g "}, {5, 2, "0.00Mcal"}, {8, 2, "0.0 g "},
        {1, 3, "0.0%"},   {6, 3, "0.0%"},   {2, 4, "0.0%  "},   {5, 4, "0.0/kg"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(h.results->GrdResult(), c.row, c.col), QString::fromUtf8(c.text));
    EXPECT_EQ(Text(h.results->GrdResult2(), 6, 1), QStringLiteral("0.0"));
}

TEST(ResultGrids, PriceRowWithoutRecalculation) {
    // Closing the prices window refreshes with only the daily cost changed.
    MainPartsHost h;
    // Row 6 of the second grid shows summary[0] with one decimal, so 987.25 appears as "987.3"; no
    // Recalculate runs, so only this cell is expected to change.
    h.model.summary[0] = 987.25f;
    h.results->RefreshResults();
    EXPECT_EQ(Text(h.results->GrdResult2(), 6, 1), QStringLiteral("987.3"));
}

TEST(ResultGrids, LayoutAndCurrentCell) {
    MainPartsHost h;
    ui::Grid* g = h.results->GrdResult();
    ui::Grid* g2 = h.results->GrdResult2();
    // Neither grid takes input from the user.
    EXPECT_FALSE(g->InputEnabled());
    EXPECT_FALSE(g2->InputEnabled());
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g2->FixedRows(), 0);
    // Positions are given in twips and converted per axis, X for left and Y for top.
    EXPECT_EQ(g->pos(), QPoint(ui::TwipsToPixelsX(120), ui::TwipsToPixelsY(1020)));
    EXPECT_EQ(g2->pos(), QPoint(ui::TwipsToPixelsX(6120), ui::TwipsToPixelsY(1020)));
    // The width is 5500 twips, the sum of the column widths checked below (700 + 4 × 1200), plus
    // six pixels expressed in twips; the height is nine times row 0's height plus ten pixels.
    EXPECT_EQ(g->width(), ui::TwipsToPixelsX(5500 + 6 * ui::TwipsPerPixelX()));
    EXPECT_EQ(g->height(), ui::TwipsToPixelsY(9 * g->RowHeight(0) + 10 * ui::TwipsPerPixelY()));
    EXPECT_EQ(g2->width(), ui::TwipsToPixelsX(1650 + 3 * ui::TwipsPerPixelX()));
    const int widths[] = {700, 1200, 1200, 1200, 1200};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g->ColWidth(c), widths[c]);
    // Column 0 holds the labels and its alignment is not checked.
    for (int c = 1; c < 5; ++c) EXPECT_EQ(g->ColAlignment(c), ui::kAlignRight);
    EXPECT_EQ(g2->ColAlignment(1), ui::kAlignRight);

    // Current cells are moved away from (0, 0) first, so that the reset done by RefreshResults can
    // be seen.
    g->setCurrent(3, 2);
    g2->setCurrent(4, 1);
    int refreshed = 0;
    // The counter shows that one refresh emits the refreshed signal exactly once.
    QObject::connect(h.results, &ui::ResultGrids::refreshed, [&] { ++refreshed; });
    h.results->RefreshResults();
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(g->Col(), 0);
    EXPECT_EQ(g2->Row(), 0);
    EXPECT_EQ(g2->Col(), 0);
    EXPECT_EQ(refreshed, 1);
}

}  // namespace
