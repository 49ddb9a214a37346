// The three tool windows on the main window: switched by the View items,
// following every recalculation and keeping their places.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "output/auxtext.h"
#include "output/graphmodel.h"
#include "output/ui/frmclip.h"
#include "output/ui/frmgraph.h"
#include "output/ui/frmhojohyou.h"
#include "platform/ui/grid.h"
#include "platform/ui/twips.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/toolwindows.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// Top row of the bar colour in the middle of nutrient i's bar, or -1.
int BarTop(const QImage& img, int i) {
    // Nutrient i's bar spans graph units 100*(i-1) to 100*i; the probe column is its middle, e.g.
    // i = 3 gives 250, turned into a pixel column by GraphPixelX.
    const int x = GraphPixelX(100.0 * (i - 1) + 50, img.width());
    // kGraphBarColour is split as 0xRRGGBB into red, green and blue bytes so it compares with
    // QImage pixels.
    const QRgb blue = qRgb((kGraphBarColour >> 16) & 0xFF, (kGraphBarColour >> 8) & 0xFF, kGraphBarColour & 0xFF);
    // Scanning from the top makes the first match the bar's highest pixel; -1 means the column
    // holds no pixel of that colour.
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == blue) return y;
    return -1;
}

// DCP is set to 60 % of CP and the remaining values are fixed, so only DM, CP, TDN and the amount
// differ between feeds.
void Feed(Model& m, int slot, double dm, double cp, double tdn, double amount) {
    RationSlot& s = m.ration[slot];
    s.Name = "飼料" + std::to_string(slot);
    s.Values[kDM] = dm;
    s.Values[kCP] = cp;
    s.Values[kDCP] = cp * 0.6;
    s.Values[kTDN] = tdn;
    s.Values[kDE] = 2.5;
    s.Values[kME] = 2.0;
    s.Values[kCa] = 0.5;
    s.Values[kP] = 0.3;
    s.Amount = amount;
    s.PackSize = 1;
    s.PackPrice = 30;
}

struct ToolWindowsFixture : ::testing::Test {
    QTemporaryDir dir;
    Model m;
    std::unique_ptr<FrmMain> main;

    void SetUp() override {
        m.settings.Cow.BW = 600;
        m.settings.Cow.Milk = 30;
        m.settings.Cow.Fat = 3.5;
        m.settings.Cow.DairyStage = 2;
        // Each window gets its own left and top in twips, so a window opened at another window's
        // place fails the position check.
        m.settings.Gl = 1200, m.settings.Gt = 300;
        m.settings.Kl = 4800, m.settings.Kt = 600;
        m.settings.Cl = 2400, m.settings.Ct = 900;
        main = std::make_unique<FrmMain>(m, dir.path());
        InstallToolWindows(*main, m);
        InstallToolWindows(*main, m);  // a second install changes nothing
        main->load();
    }
    void TearDown() override { main.reset(); }

    QAction* item(const char* name) const { return main->action(name); }
};

}  // namespace

TEST_F(ToolWindowsFixture, ViewItemsOpenTheWindowsAtTheirPlaces) {
    ScriptedResponder dialogs;
    struct Case {
        const char* item;
        // Member pointers select which pair of Settings fields holds the item's left and top.
        float Settings::*left;
        float Settings::*top;
    };
    const Case cases[] = {{"MnuGraph", &Settings::Gl, &Settings::Gt},
                          {"MnuHojo", &Settings::Kl, &Settings::Kt},
                          {"MnuClip", &Settings::Cl, &Settings::Ct}};
    for (const Case& c : cases) {
        ASSERT_TRUE(item(c.item)->isEnabled()) << c.item;
        item(c.item)->trigger();
        QWidget* w = main->toolWindow(c.item);
        ASSERT_TRUE(w) << c.item;
        EXPECT_TRUE(w->isVisible()) << c.item;
        // Opening places the window at its stored twips converted to pixels.
        EXPECT_EQ(w->pos(), QPoint(TwipsToPixelsX(m.settings.*c.left), TwipsToPixelsY(m.settings.*c.top))) << c.item;
    }
    EXPECT_TRUE(GraphWindow(*main) && HojohyouWindow(*main) && ClipWindow(*main));

    // Moved, closed by the item and opened again: a new graph and table, at
    // the places they had.
    for (const Case& c : {cases[0], cases[1]}) {
        QWidget* w = main->toolWindow(c.item);
        w->move(TwipsToPixelsX(3000), TwipsToPixelsY(1500));
        item(c.item)->trigger();
        // The graph and table windows are gone after the item closes them, unlike the clip window
        // in the third test.
        EXPECT_EQ(main->toolWindow(c.item), nullptr) << c.item;
        // Closing saves the position back in twips; the expected value goes through pixels and
        // back because the conversion can round, so 3000 need not return as 3000.
        EXPECT_FLOAT_EQ(m.settings.*c.left, static_cast<float>(PixelsToTwipsX(TwipsToPixelsX(3000)))) << c.item;
        item(c.item)->trigger();
        ASSERT_TRUE(main->toolWindow(c.item));
        EXPECT_EQ(main->toolWindow(c.item)->pos(), QPoint(TwipsToPixelsX(3000), TwipsToPixelsY(1500))) << c.item;
    }
}

TEST_F(ToolWindowsFixture, GraphAndTableFollowEveryRecalculation) {
    ScriptedResponder dialogs;
    item("MnuGraph")->trigger();
    item("MnuHojo")->trigger();
    FrmGraph* graph = GraphWindow(*main);
    FrmHojohyou* table = HojohyouWindow(*main);
    ASSERT_TRUE(graph && table);
    // With no feed no nutrient has a bar, so no column shows the bar colour.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(BarTop(graph->picture(), i), -1) << i;  // empty ration
    EXPECT_EQ(table->grid()->TextMatrix(1, 1), Q("0.00( 7.5- 9.5)"));

    // Feeds in slots 1 and 11 give every nutrient a positive sufficiency, checked below.
    Feed(m, 1, 88, 10, 60, 8);
    Feed(m, 11, 88, 18, 75, 6);
    main->recalculateAndRefresh();
    const QImage& img = graph->picture();
    for (int i = nDM; i <= nP; ++i) {
        const double s = m.balance.at(i, kSufficiency);
        ASSERT_GT(s, 0) << i;
        // Bars are drawn up to at most 200 % sufficiency, so the expected top is the pixel row of
        // min(s, 200).
        EXPECT_EQ(BarTop(img, i), GraphPixelY(std::min(s, 200.0), img.height())) << i;
    }
    // Rows 1 to 4 and columns 1 to 3 of the table must match AuxCellText for the same cell of
    // m.aux.
    for (int r = 1; r <= 4; ++r)
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(table->grid()->TextMatrix(r, p), QString::fromStdString(AuxCellText(m.aux, r, p))) << r << p;
    EXPECT_NE(table->grid()->TextMatrix(1, 1), Q("0.00( 7.5- 9.5)"));

    // A table opened later shows the latest calculation at once.
    item("MnuHojo")->trigger();
    // Closing and reopening builds a new table, which has to fill itself from m.aux without
    // another recalculation.
    item("MnuHojo")->trigger();
    ASSERT_TRUE(HojohyouWindow(*main));
    EXPECT_EQ(HojohyouWindow(*main)->grid()->TextMatrix(4, 3), QString::fromStdString(AuxCellText(m.aux, 4, 3)));
}

TEST_F(ToolWindowsFixture, ClipKeepsItsClipsAndItsCloseToolClearsTheItem) {
    ScriptedResponder dialogs;
    item("MnuClip")->trigger();
    // QPointer becomes null if the window is deleted, so the later equality checks also catch a
    // clip window that was really destroyed.
    QPointer<FrmClip> clip = ClipWindow(*main);
    ASSERT_TRUE(clip);
    Feed(m, 1, 88, 10, 60, 8);
    main->recalculateAndRefresh();
    clip->storeSlot(4);
    const QString stored = clip->upperGrid()->TextMatrix(1, 4);
    EXPECT_FALSE(stored.isEmpty());

    item("MnuClip")->trigger();  // hidden, not closed
    EXPECT_FALSE(clip->isVisible());
    item("MnuClip")->trigger();
    // The same object comes back, so the clip stored in slot 4 survives hiding.
    EXPECT_EQ(ClipWindow(*main), clip.data());
    EXPECT_EQ(clip->upperGrid()->TextMatrix(1, 4), stored);

    clip->move(TwipsToPixelsX(4500), TwipsToPixelsY(2100));
    // The window's own close command must act like the View item: hide, uncheck the item and save
    // Cl.
    clip->command("close")->trigger();
    EXPECT_FALSE(clip->isVisible());
    EXPECT_FALSE(item("MnuClip")->isChecked());
    EXPECT_FLOAT_EQ(m.settings.Cl, static_cast<float>(PixelsToTwipsX(TwipsToPixelsX(4500))));
    item("MnuClip")->trigger();
    EXPECT_EQ(ClipWindow(*main), clip.data());
    EXPECT_EQ(clip->upperGrid()->TextMatrix(1, 4), stored);

    // The settings dialog changed the option: the shown clip follows.
    m.settings.ClipOption = 1;
    // The option reaches the shown clip window only through this call, which sets its check box
    // from ClipOption 1.
    ApplyClipOptionAfterSettings(*main);
    EXPECT_TRUE(clip->clipCheck()->isChecked());
}
