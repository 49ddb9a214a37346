// The window "乳量シミュレーション": it sweeps on a worker while it stays
// responsive, shows what the core computes in its charts and table, refuses
// bad boxes naming them, keeps the milk price, exports and prints, opens from
// the main window's View menu and follows its recalculations, and never
// touches the ration.
#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <memory>

#include "engine/ui/document.h"
#include "output/exportsheet.h"
#include "output/ui/printerport.h"
#include "planning/leastcost.h"
#include "planning/sweepsheet.h"
#include "planning/ui/frmmilksweep.h"
#include "planning/ui/lclimits.h"
#include "planning/ui/sweepcharts.h"
#include "platform/fileio.h"
#include "platform/numtext.h"
#include "platform/textsurface.h"
#include "platform/ui/entrybox.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/sweepwindow.h"
#include "tests/support/planningfixture.h"
#include "tests/support/ui/scriptedresponder.h"
#include "tests/support/ui/textprinter.h"

namespace mavrel {
namespace {

using planning::Sweep;
using planning::SweepPoint;
using planning::SweepStatus;
using test::ScriptedResponder;
using ui::FrmMilkSweep;

std::string Slurp(const QString& path) {
    const Result<std::string> bytes = ReadWholeFile(path.toStdString());
    EXPECT_TRUE(bytes) << bytes.message();
    return bytes ? *bytes : std::string();
}

QStringList SeriesNames(const QChart* chart) {
    QStringList names;
    for (const QAbstractSeries* s : chart->series()) names << s->name();
    return names;
}

QStringList AxisTitles(const QChart* chart) {
    QStringList titles;
    for (const QAbstractAxis* a : chart->axes()) titles << a->titleText();
    return titles;
}

// The worked cow (30 kg of milk) with twenty candidate feeds under limits on
// every nutrient and four ratios, kept as the least-cost window keeps them:
// 10 to 50 kg has yields with and without a ration.
struct MilkSweepWindow : ::testing::Test {
    std::unique_ptr<Model> m = std::make_unique<Model>(planning::fixture::fullModel());
    ui::Document doc{*m};
    QTemporaryDir dir;

    void SetUp() override {
        m->settings.LeastCost = planning::fixture::fullLimits();
        Recalculate(*m);
    }

    // Runs the window's sweep and waits for it.
    static void Swept(FrmMilkSweep& w) {
        QSignalSpy shown(&w, &FrmMilkSweep::sweepShown);
        ASSERT_TRUE(w.run());
        ASSERT_TRUE(shown.wait(20000));
        ASSERT_TRUE(w.sweep().has_value()) << w.statusLabel()->text().toStdString();
    }
};

TEST_F(MilkSweepWindow, SweepsOnAWorkerAndShowsWhatTheCoreComputes) {
    const RationTable before = m->ration;
    FrmMilkSweep w(doc, nullptr);
    w.show();
    EXPECT_EQ(w.windowTitle(), "乳量シミュレーション");
    EXPECT_EQ(w.fromBox()->text(), "10");
    EXPECT_EQ(w.toBox()->text(), "50");
    EXPECT_EQ(w.stepBox()->text(), "1");
    EXPECT_FALSE(w.csvButton()->isEnabled());

    // run() hands the work to a worker and returns at once.
    QSignalSpy shown(&w, &FrmMilkSweep::sweepShown);
    ASSERT_TRUE(w.run());
    EXPECT_TRUE(w.busy());
    EXPECT_EQ(w.statusLabel()->text(), "計算中…");
    EXPECT_FALSE(w.sweep().has_value());
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_FALSE(w.busy());

    ASSERT_TRUE(w.sweep().has_value());
    const Sweep& s = *w.sweep();
    ASSERT_EQ(s.points.size(), 41u);
    EXPECT_EQ(s.currentMilk, 30);
    // Each yield is a separate least-cost solve of the model at that yield.
    int without = 0;
    for (const SweepPoint& p : s.points) {
        Model at = *m;
        at.cow.Milk = p.milk;
        const Result<planning::Solution> alone =
            planning::solveLeastCost(planning::makeProblem(at, m->settings.LeastCost, {}));
        ASSERT_TRUE(alone.ok());
        EXPECT_EQ(p.status == SweepStatus::kOptimal, alone->outcome == planning::Outcome::kOptimal) << p.milk;
        if (p.status == SweepStatus::kOptimal) {
            EXPECT_NEAR(p.cost, alone->cost, 1e-7 * alone->cost) << p.milk;
        }
        without += p.status == SweepStatus::kOptimal ? 0 : 1;
    }
    ASSERT_GT(without, 0);
    EXPECT_NE(w.statusLabel()->text().indexOf(QStringLiteral("最小費用の飼料がない乳量が %1 点").arg(without)), -1)
        << w.statusLabel()->text().toStdString();

    // The table holds the texts of the core's sheet.
    const ExportSheet sheet = SweepSheet(s, m->ration);
    QTableWidget* t = w.table();
    ASSERT_EQ(t->rowCount(), 41);
    ASSERT_EQ(t->columnCount(), static_cast<int>(sheet.rows.front().size()));
    for (int c = 0; c < t->columnCount(); ++c)
        EXPECT_EQ(t->horizontalHeaderItem(c)->text().toStdString(), ExportCellText(sheet.rows[0][c]));
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            EXPECT_EQ(t->item(r, c)->text().toStdString(), ExportCellText(sheet.rows[r + 1][c])) << r << "," << c;
    EXPECT_EQ(t->item(40, kSweepCost)->text(), "解なし");
    EXPECT_TRUE(t->item(20, kSweepMilk)->font().bold());  // 30 kg, the cow's own yield
    EXPECT_FALSE(t->item(19, kSweepMilk)->font().bold());

    // The charts: a line per nutrient, the 100 % line and the cow's yield;
    // axes with their units.
    const QChart* sufficiency = w.sufficiencyView()->chart();
    const QStringList names = SeriesNames(sufficiency);
    for (const char* n : {"DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P", "100%", "現在の乳量"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    EXPECT_TRUE(AxisTitles(sufficiency).contains("乳量 (kg/日)"));
    EXPECT_TRUE(AxisTitles(sufficiency).contains("充足率 (%)"));
    const auto* tdn = qobject_cast<const QLineSeries*>(sufficiency->series().at(nTDN - 1));
    ASSERT_NE(tdn, nullptr);
    ASSERT_EQ(tdn->count(), 41);
    EXPECT_EQ(tdn->at(20), QPointF(30, s.points[20].sufficiency[nTDN]));

    const QChart* cost = w.costView()->chart();
    EXPECT_TRUE(AxisTitles(cost).contains("飼料費・乳代－飼料費 (円/日)"));
    EXPECT_TRUE(AxisTitles(cost).contains("乳量1kgあたり飼料費・限界飼料費 (円/kg)"));
    int costPoints = 0, marked = 0;
    for (const QAbstractSeries* series : cost->series()) {
        if (series->name() == ui::kCostSeriesName) costPoints += qobject_cast<const QLineSeries*>(series)->count();
        if (series->name() == ui::kNoRationSeriesName) marked += qobject_cast<const QScatterSeries*>(series)->count();
    }
    EXPECT_EQ(costPoints, 41 - without);
    EXPECT_EQ(marked, without);

    // Hovering a line shows the figures of the nearest yield.
    emit const_cast<QLineSeries*>(tdn)->hovered(QPointF(30.3, 98), true);
    EXPECT_EQ(w.hoverLabel()->text().toStdString(), SweepPointText(s, 20));
    EXPECT_TRUE(w.hoverLabel()->text().startsWith("30 kg/日 (現在)"));
    EXPECT_NE(w.hoverLabel()->text().indexOf("最小飼料費"), -1);
    EXPECT_NE(w.hoverText(49.8).indexOf("解なし"), -1);

    // Only read: the ration and its flag are as they were.
    for (int i = 1; i <= kSlotCount; ++i) EXPECT_EQ(m->ration[i].Amount, before[i].Amount);
    EXPECT_EQ(m->DesignUnsaved, 0);
}

// A wrong box: a message naming it, the box selected, no chart and no table.
TEST_F(MilkSweepWindow, BadBoxesAreRefusedNamingTheBox) {
    FrmMilkSweep w(doc, nullptr);
    w.show();
    Swept(w);
    struct Case {
        const char* from;
        const char* to;
        const char* step;
        const char* price;
        int box;  // 0 from, 1 to, 2 step, 3 price
        const char* message;
    };
    const Case cases[] = {
        {"30", "30", "1", "", 1, "終了乳量 30 kg が開始乳量 30 kg より大きくありません"},
        {"40", "20", "1", "", 1, "終了乳量 20 kg が開始乳量 40 kg より大きくありません"},
        {"10", "50", "0", "", 2, "刻み 0 kg が 0 以下です"},
        {"10", "50", "0.1", "", 2, "200 点を超えます"},
        {"10", "150", "1", "", 1, "終了乳量 150 kg が大きすぎます"},
        {"", "50", "1", "", 0, "開始乳量を数で入れてください"},
        {"10", "50", ".", "", 2, "刻みを数で入れてください"},
        {"10", "50", "1", "-1", 3, "乳価 -1 円/kg が負です"},
        {"10", "50", "1", "1e308", 3, "乳価 1e+308 円/kg が大きすぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui::EntryBox* boxes[] = {w.fromBox(), w.toBox(), w.stepBox(), w.priceBox()};
        boxes[0]->setText(QString::fromUtf8(c.from));
        boxes[1]->setText(QString::fromUtf8(c.to));
        boxes[2]->setText(QString::fromUtf8(c.step));
        boxes[3]->setText(QString::fromUtf8(c.price));
        ScriptedResponder responder;
        responder.expectMessage(QString::fromUtf8(c.message), ui::Answer::Ok);
        EXPECT_FALSE(w.run());
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, "注意");
        EXPECT_FALSE(w.sweep().has_value());
        EXPECT_EQ(w.table()->rowCount(), 0);
        EXPECT_TRUE(w.sufficiencyView()->chart()->series().isEmpty());
        EXPECT_FALSE(w.csvButton()->isEnabled());
        EXPECT_EQ(boxes[c.box]->selectedText(), boxes[c.box]->text());
    }
    // A recalculation of the main window with a wrong box stays silent.
    ScriptedResponder silent;
    w.refresh();
    EXPECT_TRUE(silent.shown().empty());
}

// The price typed is kept in the settings (and so in the settings file) and
// shown by the next window; an empty box is no price and no income figure.
TEST_F(MilkSweepWindow, MilkPriceIsKeptInTheSettings) {
    {
        FrmMilkSweep w(doc, nullptr);
        EXPECT_EQ(w.priceBox()->text(), "");
        w.priceBox()->setText("98.5");
        Swept(w);
        EXPECT_EQ(m->settings.MilkPrice, 98.5);
        EXPECT_EQ(w.sweep()->milkPrice, 98.5);
        const SweepPoint& at30 = w.sweep()->points[20];
        ASSERT_EQ(at30.status, SweepStatus::kOptimal);
        EXPECT_NEAR(*at30.incomeOverFeedCost, 30 * 98.5 - at30.cost, 1e-9);
        EXPECT_EQ(w.table()->item(20, kSweepIncome)->text().toStdString(),
                  FormatPattern(*at30.incomeOverFeedCost, "0.0"));
    }
    FrmMilkSweep again(doc, nullptr);
    EXPECT_EQ(again.priceBox()->text(), "98.5");
    again.priceBox()->clear();
    Swept(again);
    EXPECT_FALSE(m->settings.MilkPrice);
    EXPECT_FALSE(again.sweep()->points[20].incomeOverFeedCost);
    EXPECT_EQ(again.table()->item(20, kSweepIncome)->text(), "");

    // A sweep after an edit of the design uses the price typed, and keeps it.
    again.priceBox()->setText("101");
    QSignalSpy shown(&again, &FrmMilkSweep::sweepShown);
    doc.recalculate();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_EQ(again.sweep()->milkPrice, 101);
    EXPECT_EQ(m->settings.MilkPrice, 101);
}

// Limits beyond their scale in the settings file once aborted the process in
// the solver as soon as the window opened, at every start: the settings
// reader drops them, and limits that reach the sweep some other way are
// refused in the status line.
TEST_F(MilkSweepWindow, OpensWithLimitsBeyondTheirScaleStored) {
    const RationLimits kept = m->settings.LeastCost;
    m->settings = ParseSettings(
        "[Least cost]\r\nLcTDNMin=1e101\r\nLcNRMax=1e300\r\n[Milk sweep]\r\nSwMilkPrice=1e308\r\n", m->settings);
    EXPECT_EQ(nutrientLimit(m->settings.LeastCost, nTDN), nutrientLimit(kept, nTDN));
    EXPECT_EQ(m->settings.LeastCost.ratios, kept.ratios);
    EXPECT_FALSE(m->settings.MilkPrice);
    {
        FrmMilkSweep w(doc, nullptr);
        w.show();
        EXPECT_EQ(w.priceBox()->text(), "");
        Swept(w);
    }

    m->settings.LeastCost.nutrients[nTDN] = LimitRange{1e101, std::nullopt};
    FrmMilkSweep w(doc, nullptr);
    w.show();
    QSignalSpy shown(&w, &FrmMilkSweep::sweepShown);
    ASSERT_TRUE(w.run());
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_FALSE(w.sweep().has_value());
    EXPECT_TRUE(w.statusLabel()->text().contains(QString::fromUtf8("TDN の下限 1e+101% は範囲外です")))
        << w.statusLabel()->text().toStdString();
}

TEST_F(MilkSweepWindow, ExportsAndPrint) {
    m->DesignerName = "山田";
    m->printHeader.Owner = "佐藤";
    FrmMilkSweep w(doc, nullptr);
    w.show();
    w.priceBox()->setText("100");
    Swept(w);

    const QString png = dir.filePath("sweep.png");
    const QString csv = dir.filePath("sweep.csv");
    {
        ScriptedResponder responder;
        responder.expectSave("グラフ画像保存", png)
            .expectSave("表をCSV保存", csv)
            .expectSave("表をCSV保存", std::nullopt);
        EXPECT_TRUE(w.exportPng());
        EXPECT_TRUE(w.exportCsv());
        EXPECT_FALSE(w.exportCsv());  // cancelled: nothing written
        ASSERT_EQ(responder.shown().size(), 3u);
        EXPECT_EQ(responder.shown()[0].spec.filter, "PNG画像(PNG)|*.png|全てのファイル|*.*|");
        EXPECT_EQ(responder.shown()[1].spec.filter, "CSVファイル(CSV)|*.csv|全てのファイル|*.*|");
        EXPECT_EQ(responder.shown()[1].spec.defaultExt, "CSV");
    }
    const std::string image = Slurp(png);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const QImage read(png);
    EXPECT_FALSE(read.isNull());
    EXPECT_GT(read.height(), 400);
    EXPECT_EQ(Slurp(csv), FormatExportCsv(SweepSheet(*w.sweep(), m->ration)));

    test::TextPrinter printer;
    ui::ScopedPrinter install(printer);
    EXPECT_TRUE(w.print());
    ASSERT_EQ(printer.docs.size(), 1u);
    EXPECT_EQ(printer.docs[0].title, "乳量シミュレーション");
    const std::string& page = printer.docs[0].text;
    EXPECT_NE(page.find("乳量シミュレーション"), std::string::npos);
    EXPECT_NE(page.find("佐藤  様"), std::string::npos) << page;
    EXPECT_NE(page.find("設計:山田"), std::string::npos) << page;
    EXPECT_NE(page.find("乳価 100 円/kg"), std::string::npos) << page;
    EXPECT_NE(page.find("\n *   30 "), std::string::npos) << page;
    EXPECT_NE(page.find("最小費用の飼料がない乳量:"), std::string::npos) << page;
}

// The least costs follow the least-cost limits: after a change of them the
// window sweeps again with the new ones, slot and group limits included.
TEST_F(MilkSweepWindow, FollowsTheLeastCostLimits) {
    FrmMilkSweep w(doc, nullptr);
    w.show();
    Swept(w);
    const double before = w.sweep()->points[20].cost;  // 30 kg

    m->settings.LeastCost.nutrients[nTDN] = LimitRange{104.0, 110.0};
    ui::LeastCostLimits& limits = ui::LeastCostLimits::of(doc);
    limits.groups() = {{"濃厚", {11, 12}, std::nullopt, 8.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    QSignalSpy shown(&w, &FrmMilkSweep::sweepShown);
    limits.notifyChanged();
    EXPECT_TRUE(w.busy());
    ASSERT_TRUE(shown.wait(20000));
    Model at = *m;
    const Result<planning::Solution> alone = planning::solveLeastCost(
        planning::makeProblem(at, m->settings.LeastCost, limits.slotLimits(), limits.groups()));
    ASSERT_TRUE(alone.ok());
    const SweepPoint& p = w.sweep()->points[20];
    ASSERT_EQ(p.status == SweepStatus::kOptimal, alone->outcome == planning::Outcome::kOptimal);
    if (p.status == SweepStatus::kOptimal) {
        EXPECT_NEAR(p.cost, alone->cost, 1e-7 * alone->cost);
        EXPECT_NE(p.cost, before);
    }
}

// Every nutrient's line has a colour and dash of its own, the legends give
// whole names, and an exported chart is titled with the design, the limits
// and the milk price.
TEST_F(MilkSweepWindow, ChartsCanBeReadAndExportsAreTitled) {
    FrmMilkSweep w(doc, nullptr);
    w.show();
    w.priceBox()->setText("100");
    Swept(w);
    std::vector<std::pair<QString, int>> styles;
    for (const QAbstractSeries* series : w.sufficiencyView()->chart()->series()) {
        const auto* line = qobject_cast<const QLineSeries*>(series);
        if (!line || series->name().size() > 3) continue;  // the nutrients, not 100% or the yield
        styles.emplace_back(line->pen().color().name(), static_cast<int>(line->pen().style()));
    }
    ASSERT_GE(styles.size(), 8u);
    for (std::size_t a = 0; a < styles.size(); ++a)
        for (std::size_t b = a + 1; b < styles.size(); ++b) EXPECT_NE(styles[a], styles[b]) << a << " " << b;
    for (const char* name : {"DM", "TDN", "DE", "ME", "100%", "現在の乳量"})
        EXPECT_TRUE(w.sufficiencyLegend()->text().contains(QString::fromUtf8(name))) << name;
    for (const char* name :
         {ui::kCostSeriesName, ui::kIncomeSeriesName, ui::kPerKgMilkSeriesName, ui::kMarginalSeriesName})
        EXPECT_TRUE(w.costLegend()->text().contains(QString::fromUtf8(name))) << name;

    const QStringList title = w.pngTitle();
    ASSERT_EQ(title.size(), 3);
    EXPECT_TRUE(title[1].startsWith("制限: DM 90～105%")) << title[1].toStdString();
    EXPECT_TRUE(title[1].contains("NDF/DM 30～40%")) << title[1].toStdString();
    EXPECT_EQ(title[2], "乳価 100 円/kg");
}

// The View menu's entry opens one window, which sweeps at once and again
// after every calculation of the main window.
TEST(MilkSweepMenu, OpensFromTheMainWindowAndFollowsIt) {
    ScriptedResponder guard{false};
    QTemporaryDir dir;
    auto m = std::make_unique<Model>();
    auto main = std::make_unique<ui::FrmMain>(*m, dir.path());
    main->load();
    const Model worked = planning::fixture::fullModel();
    m->cow = worked.cow;
    m->ration = worked.ration;
    main->recalculateAndRefresh();

    QAction* item = main->action("MnuMilkSweep");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), "乳量シミュレーション(&M)");
    EXPECT_EQ(ui::MilkSweepWindow(*main), nullptr);
    item->trigger();
    FrmMilkSweep* w = ui::MilkSweepWindow(*main);
    ASSERT_NE(w, nullptr);
    QSignalSpy shown(w, &FrmMilkSweep::sweepShown);
    ASSERT_TRUE(shown.wait(20000));
    ASSERT_TRUE(w->sweep().has_value());
    EXPECT_EQ(w->sweep()->currentMilk, 30);
    item->trigger();
    EXPECT_EQ(main->findChildren<FrmMilkSweep*>().size(), 1);

    m->cow.Milk = 25;
    main->recalculateAndRefresh();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_EQ(w->sweep()->currentMilk, 25);
    EXPECT_EQ(m->DesignUnsaved, 0);

    // An edit through the document: the sufficiencies follow the new amount.
    int fed = 1;
    while (fed <= kSlotCount && !(m->ration[fed].Amount > 0)) ++fed;
    ASSERT_LE(fed, kSlotCount);
    const double before = w->sweep()->points[0].sufficiency[nDM];
    ASSERT_TRUE(main->document().setAmount(fed, m->ration[fed].Amount * 2));
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_GT(w->sweep()->points[0].sufficiency[nDM], before);
}

}  // namespace
}  // namespace mavrel
