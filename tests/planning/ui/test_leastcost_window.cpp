// The least-cost window on the main window: opened from the View menu and
// the toolbar, solving a small design, applying it as one undo step, numbers
// typed into its fields, the pre-solve checks, the nearest ration, the
// candidate commands and the limits files. Dialogs are answered by the
// scripted responder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>

// The planning records name members `slots`, a keyword macro of Qt; the
// suite declares no Qt slots (Qt's own headers use Q_SLOTS).
#undef slots

#include "engine/calc.h"
#include "engine/ui/document.h"
#include "planning/explain.h"
#include "planning/limitsfile.h"
#include "planning/ui/frmlccandidates.h"
#include "planning/ui/frmleastcost.h"
#include "planning/ui/lcfeedlist.h"
#include "planning/ui/lcgroups.h"
#include "planning/ui/lcproposed.h"
#include "planning/ui/lcranging.h"
#include "platform/numtext.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/toolwindows.h"
#include "tests/support/planningfixture.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::planning::Outcome;
using mavrel::test::ScriptedResponder;

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

namespace fx = mavrel::planning::fixture;

// Hay, corn silage, alfalfa, concentrate, soybean meal and the two minerals
// of the shared fixture; 5 kg of each as the current ration.
constexpr int kDesignSlots[] = {1, 2, 3, 11, 12, 19, 20};

struct LeastCostFixture : ::testing::Test {
    QTemporaryDir dir;
    Model m;
    std::unique_ptr<FrmMain> main;
    FrmLeastCost* w = nullptr;

    void SetUp() override {
        main = std::make_unique<FrmMain>(m, dir.path());
        main->load();
        const Model design = fx::fullModel();
        m.cow = design.cow;
        for (int i = 1; i <= kSlotCount; ++i) m.ration[i] = RationSlot{};
        for (int i : kDesignSlots) fx::put(m, i, fx::kFeeds[static_cast<std::size_t>(i - 1)], 5);
        m.DesignUnsaved = 0;
        main->recalculateAndRefresh();
        main->document().clearHistory();
        main->action("MnuLeastCost")->trigger();
        w = LeastCostWindow(*main);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override { main.reset(); }

    std::array<double, kSlotCount + 1> amounts() const {
        std::array<double, kSlotCount + 1> a{};
        for (int i = 1; i <= kSlotCount; ++i) a[static_cast<std::size_t>(i)] = m.ration[i].Amount;
        return a;
    }
    QString cell(QTableWidget* t, int row, int col) const { return t->item(row, col)->text(); }
    void type(QTableWidget* t, int row, int col, const char* text) { t->item(row, col)->setText(Q(text)); }
};

}  // namespace

TEST_F(LeastCostFixture, MenuAndToolbarOpenIt) {
    QAction* item = main->action("MnuLeastCost");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(w->windowTitle(), Q("最小費用設計"));
    auto* bar = main->findChild<QToolBar*>("TbrMain");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->actions().contains(item));

    // Closed by its item, made anew with the limits kept: the ration limits
    // in the settings, the slot limits for the run.
    type(w->GrdNutrients(), nCP - 1, FrmLeastCost::kColLimitMin, "105");
    type(w->GrdSlots(), 0, FrmLeastCost::kColMax, "8");
    item->trigger();
    EXPECT_EQ(LeastCostWindow(*main), nullptr);
    EXPECT_EQ(m.settings.LeastCost.nutrients[nCP].min, std::optional<double>(105.0));
    EXPECT_FALSE(m.settings.LeastCost.nutrients[nCP].max);  // the default end stays
    EXPECT_EQ(nutrientLimit(m.settings.LeastCost, nCP).max, 130.0);
    item->trigger();
    w = LeastCostWindow(*main);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cell(w->GrdNutrients(), nCP - 1, FrmLeastCost::kColLimitMin), Q("105"));
    EXPECT_EQ(cell(w->GrdSlots(), 0, FrmLeastCost::kColMax), Q("8"));
}

TEST_F(LeastCostFixture, SolveApplyMeetsTheLimitsAndUndoRestores) {
    const auto before = amounts();
    ASSERT_TRUE(w->solve());
    ASSERT_TRUE(w->solution());
    const planning::Solution s = *w->solution();
    ASSERT_EQ(s.outcome, Outcome::kOptimal);
    EXPECT_EQ(amounts(), before);  // solving writes nothing

    // New amounts beside the current ones, and the cost figures.
    for (int i : kDesignSlots) {
        EXPECT_EQ(cell(w->GrdSlots(), i - 1, FrmLeastCost::kColCurrent), Q("5.00"));
        EXPECT_EQ(cell(w->GrdSlots(), i - 1, FrmLeastCost::kColNew),
                  Q(FormatPattern(s.applied[static_cast<std::size_t>(i)], "0.00")));
    }
    const planning::CostFigures c = planning::costFigures(*w->problem(), s);
    EXPECT_TRUE(w->LblCost()->text().contains(Q(FormatPattern(c.after, "0.0") + " 円")));
    EXPECT_TRUE(w->LblCost()->text().contains(Q("DM 1 kg あたり")));
    // Why: the binding limits with their prices, and the ranges.
    ASSERT_FALSE(s.shadowPrices.empty());
    const QString why = w->TxtResult()->toPlainText();
    EXPECT_TRUE(why.contains(Q(planning::shadowPriceText(s.shadowPrices.front()))));
    EXPECT_TRUE(why.contains(Q("価格の範囲")));

    QTest::mouseClick(w->CmdApply(), Qt::LeftButton);
    for (int i = 1; i <= kSlotCount; ++i) EXPECT_EQ(m.ration[i].Amount, s.applied[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(m.DesignUnsaved, 1);
    EXPECT_FALSE(w->CmdApply()->isEnabled());
    // The main window's sufficiencies (the result grid's figures) meet every
    // limit within the grid's rounding.
    for (int n = nDM; n <= nP; ++n) {
        const LimitRange r = nutrientLimit(m.settings.LeastCost, n);
        const double suff = m.balance.at(n, kSufficiency);
        if (r.min) {
            EXPECT_GE(suff, *r.min - 0.05) << n;
        }
        if (r.max) {
            EXPECT_LE(suff, *r.max + 0.05) << n;
        }
    }

    // One undo step takes every amount back, and the result goes with it.
    main->action("MnuUndo")->trigger();
    EXPECT_EQ(amounts(), before);
    EXPECT_FALSE(w->solution());
    EXPECT_FALSE(w->CmdApply()->isEnabled());
    EXPECT_FALSE(main->document().canUndo());
}

TEST_F(LeastCostFixture, CtrlZInTheWindowUndoesTheApply) {
    const auto before = amounts();
    ASSERT_TRUE(w->solve());
    ASSERT_TRUE(w->apply());
    ASSERT_NE(amounts(), before);
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->GrdSlots(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(amounts(), before);
    QTest::keyClick(w->GrdSlots(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(amounts(), before);
}

TEST_F(LeastCostFixture, AnEditElsewhereDropsTheResult) {
    ASSERT_TRUE(w->solve());
    main->document().setAmount(1, 7);
    EXPECT_FALSE(w->solution());
    EXPECT_FALSE(w->apply());
    EXPECT_EQ(m.ration[1].Amount, 7.0);
}

TEST_F(LeastCostFixture, BadNumbersAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        QTableWidget* (FrmLeastCost::*table)() const;
        int row, col;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"letters in a nutrient min", &FrmLeastCost::GrdNutrients, nTDN - 1, FrmLeastCost::kColLimitMin, "abc",
         "TDN の下限に入れた「abc」は数ではありません"},
        {"negative ratio", &FrmLeastCost::GrdRatios, kRatioNDFDM, FrmLeastCost::kColLimitMax, "-3",
         "NDF/DM の上限に負の数「-3」"},
        {"two points in a slot max", &FrmLeastCost::GrdSlots, 1, FrmLeastCost::kColMax, "1..2",
         "スロット 02 の上限に入れた「1..2」は数ではありません"},
        {"text after a number", &FrmLeastCost::GrdSlots, 0, FrmLeastCost::kColMinIfUsed, "3kg",
         "スロット 01 の使うなら最低に入れた「3kg」"},
        // Once passed on to the solver, which aborted the program on 計算.
        {"nutrient min beyond its scale", &FrmLeastCost::GrdNutrients, nTDN - 1, FrmLeastCost::kColLimitMin, "1e101",
         "TDN の下限に入れた「1e101」は範囲外です。0 から 1000 までの数"},
        {"DM/BW beyond its scale", &FrmLeastCost::GrdRatios, kRatioDMBW, FrmLeastCost::kColLimitMax, "10.5",
         "DM/BW の上限に入れた「10.5」は範囲外です。0 から 10 までの数"},
        {"slot max beyond its scale", &FrmLeastCost::GrdSlots, 1, FrmLeastCost::kColMax, "1e300",
         "スロット 02 の上限に入れた「1e300」は範囲外です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RationLimits limits = m.settings.LeastCost;
        QTableWidget* t = (w->*c.table)();
        const QString shown = cell(t, c.row, c.col);
        {
            ScriptedResponder r;
            r.expectMessage(Q(c.message), Answer::Ok);
            type(t, c.row, c.col, c.typed);
        }
        EXPECT_EQ(cell(t, c.row, c.col), shown);
        EXPECT_EQ(m.settings.LeastCost, limits);
    }
    // The slot limits kept their defaults: the solve uses no bound.
    ASSERT_TRUE(w->solve());
    EXPECT_FALSE(w->problem()->slots[2].limit.maxKg);

    // The number of feeds: a whole number from 1.
    for (const char* typed : {"0", "2.5", "x"}) {
        SCOPED_TRACE(typed);
        ScriptedResponder r;
        r.expectMessage(Q("飼料数の上限"), Answer::Ok);
        w->TxtMaxFeeds()->setText(Q(typed));
        emit w->TxtMaxFeeds()->editingFinished();
        EXPECT_EQ(w->TxtMaxFeeds()->text(), QString());
        EXPECT_FALSE(m.settings.LeastCost.maxFeeds);
    }
    w->TxtMaxFeeds()->setText(Q("4"));
    emit w->TxtMaxFeeds()->editingFinished();
    EXPECT_EQ(m.settings.LeastCost.maxFeeds, 4);
}

TEST_F(LeastCostFixture, ChecksNameTheFieldAndStopTheSolve) {
    type(w->GrdNutrients(), nTDN - 1, FrmLeastCost::kColLimitMin, "120");
    const auto before = amounts();
    {
        ScriptedResponder r;
        r.expectMessage(Q("TDN の下限 120% が上限 110% を超えています"), Answer::Ok);
        EXPECT_FALSE(w->solve());
    }
    EXPECT_FALSE(w->solution());
    EXPECT_EQ(amounts(), before);
    EXPECT_EQ(w->GrdNutrients()->currentRow(), nTDN - 1);
    EXPECT_TRUE(w->TxtResult()->toPlainText().contains(Q("TDN の下限 120%")));

    // Every slot fixed: nothing left to choose.
    type(w->GrdNutrients(), nTDN - 1, FrmLeastCost::kColLimitMin, "100");
    for (int i : kDesignSlots) {
        auto* mode = static_cast<QComboBox*>(w->GrdSlots()->cellWidget(i - 1, FrmLeastCost::kColMode));
        mode->setCurrentIndex(1);
        emit mode->activated(1);
    }
    ScriptedResponder r;
    r.expectMessage(Q("量を決める候補の飼料がありません"), Answer::Ok);
    EXPECT_FALSE(w->solve());
}

TEST_F(LeastCostFixture, ASolverRefusalIsReportedAndTheRationStays) {
    // Two feeds of at least 2 kg each, but at most one feed: the feed limits
    // contradict each other, which no nearest ration can mend.
    type(w->GrdSlots(), 0, FrmLeastCost::kColMin, "2");
    type(w->GrdSlots(), 1, FrmLeastCost::kColMin, "2");
    w->TxtMaxFeeds()->setText(Q("1"));
    emit w->TxtMaxFeeds()->editingFinished();
    const auto before = amounts();
    ScriptedResponder r;
    r.expectMessage(Q("同時に満たす給与量がありません"), Answer::Ok);
    EXPECT_FALSE(w->solve());
    EXPECT_FALSE(w->solution());
    EXPECT_FALSE(w->CmdApply()->isEnabled());
    EXPECT_EQ(amounts(), before);
    EXPECT_FALSE(main->document().canUndo());
    EXPECT_TRUE(w->TxtResult()->toPlainText().contains(Q("給与量は変えていません")));
}

TEST_F(LeastCostFixture, InfeasibleShowsTheNearestRationAndItsMisses) {
    // At most 1 kg of each feed: far too little dry matter.
    for (int i : kDesignSlots) type(w->GrdSlots(), i - 1, FrmLeastCost::kColMax, "1");
    ASSERT_TRUE(w->solve());
    const planning::Solution s = *w->solution();
    ASSERT_EQ(s.outcome, Outcome::kNearest);
    ASSERT_FALSE(s.violations.empty());
    const QString text = w->TxtResult()->toPlainText();
    EXPECT_TRUE(text.contains(Q("満たせない制限")));
    for (const planning::Violation& v : s.violations) EXPECT_TRUE(text.contains(Q(planning::violationText(v))));
    EXPECT_TRUE(text.contains(Q("DM ")) && text.contains(Q("不足")));

    ASSERT_TRUE(w->apply());
    for (int i : kDesignSlots) EXPECT_LE(m.ration[i].Amount, 1.0 + 1e-9);
    EXPECT_EQ(m.ration[1].Amount, s.applied[1]);
}

TEST_F(LeastCostFixture, CandidatesJoinAndUnusedOnesLeave) {
    for (int k = 1; k <= 4; ++k) {
        m.feeds[k].Name = fx::kFeeds[static_cast<std::size_t>(k + 3)].name;
        for (int v = 0; v < 11; ++v)
            m.feeds[k].Values[static_cast<std::size_t>(v + 1)] =
                fx::kFeeds[static_cast<std::size_t>(k + 3)].values[static_cast<std::size_t>(v)];
        m.feeds[k].Values[kPrice] = fx::kFeeds[static_cast<std::size_t>(k + 3)].price;
    }

    // The dialog lists the feed list and gives back the pick.
    {
        FrmLcCandidates dlg(m, w);
        ASSERT_EQ(dlg.LstFeeds()->count(), 4);
        EXPECT_FALSE(dlg.CmdOk()->isEnabled());
        dlg.LstFeeds()->item(1)->setSelected(true);
        dlg.LstFeeds()->item(3)->setSelected(true);
        dlg.OptProduction()->setChecked(true);
        const CandidatePick p = dlg.pick();
        EXPECT_EQ(p.part, kProduction);
        EXPECT_EQ(p.feeds, (std::vector<int>{2, 4}));
    }

    // Too many for the production side (slots 13..18 free): nothing changes.
    {
        ScriptedResponder r;
        r.expectMessage(Q("空きスロットは 6 つ"), Answer::Ok);
        EXPECT_FALSE(w->addCandidates({kProduction, {1, 2, 3, 4, 1, 2, 3}}));
        EXPECT_FALSE(m.ration[13].used());
        EXPECT_FALSE(main->document().canUndo());
    }
    // 候補追加: all four on the basal side (slots 4..7), through the dialog.
    {
        mavrel::test::ModalDriver driver;
        driver.then([](QDialog& d) {
            auto* dlg = qobject_cast<FrmLcCandidates*>(&d);
            ASSERT_NE(dlg, nullptr);
            for (int row = 0; row < dlg->LstFeeds()->count(); ++row) dlg->LstFeeds()->item(row)->setSelected(true);
            dlg->OptBasal()->setChecked(true);
            dlg->CmdOk()->click();
        });
        QTest::mouseClick(w->CmdAdd(), Qt::LeftButton);
        EXPECT_EQ(driver.seen(), 1);
    }
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(m.ration[k + 3].Name, m.feeds[k].Name);
        EXPECT_EQ(m.ration[k + 3].Amount, 0.0);
        EXPECT_EQ(cell(w->GrdSlots(), k + 2, FrmLeastCost::kColName), Q(m.feeds[k].Name));
    }
    main->action("MnuUndo")->trigger();  // one step for all four
    EXPECT_FALSE(m.ration[4].used());
    EXPECT_FALSE(m.ration[7].used());
    main->action("MnuRedo")->trigger();
    ASSERT_TRUE(m.ration[7].used());

    ASSERT_TRUE(w->solve());
    ASSERT_TRUE(w->apply());
    const std::vector<int> unused = planning::unusedCandidates(*w->problem(), *w->solution());
    ASSERT_FALSE(unused.empty());
    const int removed = w->removeUnused();
    EXPECT_EQ(removed, static_cast<int>(unused.size()));
    for (int slot : unused) EXPECT_FALSE(m.ration[slot].used()) << slot;
    main->action("MnuUndo")->trigger();
    for (int slot : unused) EXPECT_TRUE(m.ration[slot].used()) << slot;
}

// A cell means what it shows: cleared, it goes back to the default (grey);
// "なし" or "-" removes the limit, and the result then says the minimum is
// missing.
TEST_F(LeastCostFixture, ALimitCellMeansWhatItShows) {
    QTableWidget* t = w->GrdNutrients();
    const int cp = nCP - 1;
    const QBrush grey = w->palette().placeholderText();
    EXPECT_EQ(cell(t, cp, FrmLeastCost::kColLimitMin), Q("100"));
    EXPECT_EQ(t->item(cp, FrmLeastCost::kColLimitMin)->foreground(), grey);
    type(t, cp, FrmLeastCost::kColLimitMin, "105");
    EXPECT_NE(t->item(cp, FrmLeastCost::kColLimitMin)->foreground(), grey);
    type(t, cp, FrmLeastCost::kColLimitMin, "");
    EXPECT_EQ(cell(t, cp, FrmLeastCost::kColLimitMin), Q("100"));
    EXPECT_EQ(t->item(cp, FrmLeastCost::kColLimitMin)->foreground(), grey);
    EXPECT_EQ(nutrientLimit(m.settings.LeastCost, nCP).min, 100.0);
    ASSERT_TRUE(w->solve());
    EXPECT_FALSE(w->TxtResult()->toPlainText().contains(Q("下限がありません")));

    for (const char* removed : {"なし", "-"}) {
        SCOPED_TRACE(removed);
        type(t, cp, FrmLeastCost::kColLimitMin, removed);
        EXPECT_EQ(cell(t, cp, FrmLeastCost::kColLimitMin), Q("なし"));
        EXPECT_FALSE(nutrientLimit(m.settings.LeastCost, nCP).min);
        ASSERT_TRUE(w->solve());
        EXPECT_TRUE(w->TxtResult()->toPlainText().contains(Q("\nCP に下限がありません。")));
    }
    // The ratio defaults show grey too, NDF/BW among them.
    EXPECT_EQ(cell(w->GrdRatios(), kRatioNDFDM, FrmLeastCost::kColLimitMin), Q("30"));
    EXPECT_EQ(cell(w->GrdRatios(), kRatioNDFDM, FrmLeastCost::kColLimitMax), Q("40"));
    EXPECT_EQ(cell(w->GrdRatios(), kRatioNDFBW, FrmLeastCost::kColLimitMax), Q("1.3"));
    EXPECT_EQ(w->GrdRatios()->item(kRatioNDFBW, FrmLeastCost::kColLimitMax)->foreground(), grey);
}

// Before 適用 the proposed ration's figures stand beside the current ones;
// the feeds of the feed list that would pay are listed and join in one step.
TEST_F(LeastCostFixture, ProposedRationAndFeedsThatWouldPay) {
    for (int k = 1; k <= 20; ++k) {
        const fx::Feed& f = fx::kFeeds[static_cast<std::size_t>(k - 1)];
        m.feeds[k].Name = f.name;
        for (int v = 0; v < 11; ++v)
            m.feeds[k].Values[static_cast<std::size_t>(v + 1)] = f.values[static_cast<std::size_t>(v)];
        m.feeds[k].Values[kPrice] = f.price;
    }
    ASSERT_TRUE(w->solve());
    const planning::Solution s = *w->solution();
    const planning::RationFigures next = planning::rationFigures(*w->problem(), s.applied);
    const planning::RationFigures now = planning::rationFigures(*w->problem(), planning::currentAmounts(*w->problem()));
    LcProposedTable* t = w->Proposed();
    EXPECT_EQ(cell(t, nTDN - 1, LcProposedTable::kColProposedPct), Q(FormatPattern(next.sufficiency[nTDN], "0.0")));
    EXPECT_EQ(cell(t, nTDN - 1, LcProposedTable::kColCurrentPct), Q(FormatPattern(now.sufficiency[nTDN], "0.0")));
    EXPECT_EQ(cell(t, static_cast<int>(nP) + static_cast<int>(kRatioNDFBW), LcProposedTable::kColProposed),
              Q(FormatPattern(next.ratios[kRatioNDFBW], "0.00")));
    EXPECT_EQ(cell(t, nP + kRatioLimitCount, LcProposedTable::kColProposed), Q(FormatPattern(next.cost, "0.0")));

    const std::vector<planning::FeedEntryPrice> prices =
        planning::feedListEntryPrices(*w->problem(), s, m.feeds, w->FeedList()->side());
    int paying = 0;
    for (const planning::FeedEntryPrice& e : prices) paying += e.pays() ? 1 : 0;
    ASSERT_GT(paying, 0);
    QListWidget* list = w->FeedList()->LstPaying();
    ASSERT_EQ(list->count(), paying);
    list->item(0)->setSelected(true);
    const int feed = list->item(0)->data(Qt::UserRole).toInt();
    EXPECT_EQ(feed, prices.front().number);
    w->FeedList()->CmdAddPaying()->click();
    EXPECT_EQ(m.ration[13].Name, m.feeds[feed].Name);  // the first free production slot
    EXPECT_FALSE(w->solution());                       // the ration changed
    main->action("MnuUndo")->trigger();
    EXPECT_FALSE(m.ration[13].used());
}

// A group in the window's table holds in the result, and one over a slot
// without a feed is refused naming it.
TEST_F(LeastCostFixture, GroupsOfFeeds) {
    LcGroupsEditor* g = w->Groups();
    g->CmdAddGroup()->click();
    ASSERT_EQ(g->GrdGroups()->rowCount(), 1);
    type(g->GrdGroups(), 0, LcGroupsEditor::kColName, "濃厚");
    type(g->GrdGroups(), 0, LcGroupsEditor::kColSlots, "11-12");
    type(g->GrdGroups(), 0, LcGroupsEditor::kColMaxKg, "6");
    ASSERT_TRUE(w->solve());
    const planning::Solution s = *w->solution();
    EXPECT_LE(s.amounts[11] + s.amounts[12], 6 + 1e-7);
    if (s.outcome == Outcome::kOptimal) {
        bool keyed = false;
        for (const planning::ShadowPrice& sp : s.shadowPrices)
            keyed = keyed || planning::limitKey(*w->problem(), sp.limit) == "group:濃厚.max";
        EXPECT_TRUE(keyed);
    }
    type(g->GrdGroups(), 0, LcGroupsEditor::kColSlots, "11, 13");
    ScriptedResponder r;
    r.expectMessage(Q("群「濃厚」 のスロット 13 に飼料がありません"), Answer::Ok);
    EXPECT_FALSE(w->solve());
}

// パラメトリック: TDN.min from 100 to 104 by 2, three rows and a chart.
TEST_F(LeastCostFixture, RangingTab) {
    LcRangingTab* tab = w->Ranging();
    tab->CboKey()->setCurrentText(Q("TDN.min"));
    tab->TxtFrom()->setText(Q("100"));
    tab->TxtTo()->setText(Q("104"));
    tab->TxtStep()->setText(Q("2"));
    ASSERT_TRUE(tab->run());
    ASSERT_EQ(tab->rows().size(), 3u);
    EXPECT_EQ(tab->GrdRows()->rowCount(), 3);
    EXPECT_EQ(tab->GrdRows()->item(2, 0)->text(), Q("104"));
    EXPECT_EQ(tab->GrdRows()->item(2, 2)->text(), Q(FormatPattern(tab->rows()[2].cost, "0.0")));
    EXPECT_FALSE(tab->Chart()->chart()->series().isEmpty());
    ScriptedResponder r;
    r.expectMessage(Q("変える値「XYZ」"), Answer::Ok);
    tab->CboKey()->setCurrentText(Q("XYZ"));
    EXPECT_FALSE(tab->run());
}

// 候補追加 marks the feeds the ration holds and skips them unless asked.
TEST_F(LeastCostFixture, CandidatesAlreadyFedAreMarkedAndSkipped) {
    const fx::Feed& hay = fx::kFeeds[0];  // in slot 01
    const fx::Feed& straw = fx::kFeeds[4];
    for (const auto& [k, f] : {std::pair{1, &hay}, std::pair{2, &straw}}) {
        m.feeds[k].Name = f->name;
        for (int v = 0; v < 11; ++v)
            m.feeds[k].Values[static_cast<std::size_t>(v + 1)] = f->values[static_cast<std::size_t>(v)];
    }
    {
        FrmLcCandidates dlg(m, w);
        ASSERT_EQ(dlg.LstFeeds()->count(), 2);
        EXPECT_TRUE(dlg.LstFeeds()->item(0)->text().endsWith(Q("(給与中)")));
        EXPECT_FALSE(dlg.LstFeeds()->item(1)->text().contains(Q("給与中")));
        EXPECT_FALSE(dlg.ChkIncludeFed()->isChecked());
    }
    // Both picked: only the straw goes in.
    EXPECT_TRUE(w->addCandidates({kBasal, {1, 2}}));
    EXPECT_EQ(m.ration[4].Name, straw.name);
    EXPECT_FALSE(m.ration[5].used());
    // The hay alone: nothing to add, and a message says why.
    {
        ScriptedResponder r;
        r.expectMessage(Q("すでに給与しています"), Answer::Ok);
        EXPECT_FALSE(w->addCandidates({kBasal, {1}}));
        EXPECT_FALSE(m.ration[5].used());
    }
    // Asked for, it goes in a second time.
    EXPECT_TRUE(w->addCandidates({kBasal, {1}, true}));
    EXPECT_EQ(m.ration[5].Name, hay.name);
}

TEST_F(LeastCostFixture, LimitsFilesRoundTripAndABadOneChangesNothing) {
    type(w->GrdRatios(), kRatioNDFDM, FrmLeastCost::kColLimitMin, "30");
    type(w->GrdSlots(), 1, FrmLeastCost::kColMax, "6");
    const QString path = dir.filePath(Q("limits.json"));
    {
        ScriptedResponder r;
        r.expectSave(QString(), path);
        ASSERT_TRUE(w->saveLimits());
    }
    const RationLimits saved = m.settings.LeastCost;
    type(w->GrdRatios(), kRatioNDFDM, FrmLeastCost::kColLimitMin, "");
    type(w->GrdSlots(), 1, FrmLeastCost::kColMax, "");

    // A damaged file, then one with an unknown key: a message, nothing changed.
    struct Bad {
        const char* bytes;
        const char* message;
    };
    const Bad bad[] = {{"{\"nutrients\": {\"TDN\": {\"min\": 100,", "limits-bad.json"},
                       {"{\"nutrients\": {\"TDM\": {\"min\": 100}}}", "TDM"},
                       {"{\"ratios\": {\"NR\": {\"min\": 6, \"max\": 4}}}", "NR"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.bytes);
        const QString badPath = dir.filePath(Q("limits-bad.json"));
        QFile f(badPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b.bytes);
        f.close();
        const RationLimits limits = m.settings.LeastCost;
        ScriptedResponder r;
        r.expectOpen(QString(), badPath);
        r.expectMessage(Q(b.message), Answer::Ok);
        EXPECT_FALSE(w->loadLimits());
        EXPECT_TRUE(r.shown().back().text.contains(Q("制限は元のままです")));
        EXPECT_EQ(m.settings.LeastCost, limits);
        EXPECT_EQ(cell(w->GrdSlots(), 1, FrmLeastCost::kColMax), QString());
    }

    ScriptedResponder r;
    r.expectOpen(QString(), path);
    ASSERT_TRUE(w->loadLimits());
    // The file gives a limit whole: the ends apply as they did.
    for (int n = nDM; n <= nP; ++n) EXPECT_EQ(nutrientLimit(m.settings.LeastCost, n), nutrientLimit(saved, n)) << n;
    for (int k = 0; k < kRatioLimitCount; ++k)
        EXPECT_EQ(ratioLimit(m.settings.LeastCost, k), ratioLimit(saved, k)) << k;
    EXPECT_EQ(cell(w->GrdRatios(), kRatioNDFDM, FrmLeastCost::kColLimitMin), Q("30"));
    EXPECT_EQ(cell(w->GrdSlots(), 1, FrmLeastCost::kColMax), Q("6"));
}
