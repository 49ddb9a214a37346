// The document, through which every window edits the design: one change per
// edit saying what changed; undo and redo of edits, a design read and a
// window's session; the main window's Edit menu pair.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "engine/calc.h"
#include "engine/ui/cowstrip.h"
#include "engine/ui/document.h"
#include "feeds/ui/rationgrids.h"
#include "platform/fileio.h"
#include "platform/ui/celleditor.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/grid.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmend.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/startup.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

// The sample designs name a member `slots`, which is a keyword macro of Qt.
#pragma push_macro("slots")
#undef slots
#include "tests/support/sampledata.h"
#pragma pop_macro("slots")

using namespace mavrel;
using namespace mavrel::ui;
using Change = Document::Change;
using Changes = Document::Changes;
using mavrel::sample::Ration;
using mavrel::test::ScriptedResponder;

namespace {

// The worked example (design 1) with feeds 1..7 of the sample list and the
// unit fields of a deleted feed left in slot 5, calculated.
void LoadWorkedExample(Model& m) {
    sample::PutWorkedExample(m);
    Recalculate(m);
}

// Results of a fresh calculation of the same cow and ration.
double FreshSupply(const Model& m, int nutrient) {
    auto fresh = std::make_unique<Model>();
    fresh->cow = m.cow;
    fresh->ration = m.ration;
    Recalculate(*fresh);
    return fresh->balance.at(nutrient, kSupply);
}

struct DocumentTest : ::testing::Test {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    Document doc{*m};
    std::vector<Changes> seen;
    int historyChanges = 0;

    void SetUp() override {
        LoadWorkedExample(*m);
        QObject::connect(&doc, &Document::changed, [this](Changes what) { seen.push_back(what); });
        QObject::connect(&doc, &Document::historyChanged, [this] { ++historyChanges; });
    }
    Changes last() const { return seen.empty() ? Changes() : seen.back(); }
};

}  // namespace

TEST_F(DocumentTest, EachEditEmitsExactlyOneChangeSayingWhatChanged) {
    const Changes feeds = Change::Feeds | Change::Prices;  // a feed in or out moves its price too
    struct Case {
        const char* what;
        int unsavedBefore;
        std::function<void(Document&)> edit;
        Changes expected;
        int unsavedAfter;
    };
    const Case cases[] = {
        {"amount", 0, [](Document& d) { d.setAmount(1, 9); }, Change::Feeds | Change::Unsaved | Change::Results, 1},
        {"the same amount again", 0, [](Document& d) { d.setAmount(1, 8); }, Change::Unsaved | Change::Results, 1},
        {"0 on an empty slot", 0, [](Document& d) { d.setAmount(4, 0); }, Change::Results, 0},
        {"feed in", 0, [](Document& d) { d.putFeed(5, 4); }, feeds | Change::Unsaved | Change::Results, 1},
        {"feed out, prices kept", 1, [](Document& d) { d.removeFeed(2); }, feeds | Change::Results, 1},
        {"slot emptied", 0, [](Document& d) { d.emptySlot(11); }, feeds | Change::Unsaved | Change::Results, 1},
        {"amounts cleared", 0, [](Document& d) { d.clearAmounts(11, 20); },
         Change::Feeds | Change::Unsaved | Change::Results, 1},
        {"every feed out", 0, [](Document& d) { d.removeAllFeeds(); }, feeds | Change::Unsaved | Change::Results, 1},
        {"ration emptied", 0, [](Document& d) { d.emptyRation(); }, feeds | Change::Unsaved | Change::Results, 1},
        {"feed moved", 0, [](Document& d) { d.moveFeed(2, 12); }, feeds | Change::Unsaved | Change::Results, 1},
        {"cow", 0,
         [](Document& d) {
             CowState c = d.model().cow;
             c.Milk = 35;
             d.setCow(c);
         },
         Change::Cow | Change::Unsaved | Change::Results, 1},
        {"design read over an unsaved design", 1,
         [](Document& d) {
             const auto design = sample::Designs()[2];
             d.readDesign(design.cow, Ration(design), {3, "三番", "book.mvp"});
         },
         Change::Cow | feeds | Change::Unsaved | Change::Results | Change::Origin, 0},
        {"whole ration", 0,
         [](Document& d) {
             RationTable r = d.model().ration;
             r[2].Amount = 25;
             d.applyRation(r);
         },
         Change::Feeds | Change::Unsaved | Change::Results, 1},
        {"amounts at once", 0,
         [](Document& d) {
             RationAmounts a{};
             a[1] = 9;
             a[2] = 20;
             a[11] = 10;
             d.applyAmounts(a);
         },
         Change::Feeds | Change::Unsaved | Change::Results, 1},
        {"unit price", 0, [](Document& d) { d.setPackFields(11, 20, 1100); }, Change::Prices | Change::Unsaved, 1},
        {"unfed unit fields dropped", 0, [](Document& d) { d.dropUnfedPackFields(); }, Change::Prices, 0},
        {"prices per kg taken over", 0,
         [](Document& d) {
             d.setPackFields(1, 1, 47.25);
             d.takeOverPrices();
         },
         Change::Prices | Change::Results, 1},
        {"design written", 1,
         [](Document& d) {
             d.designWritten({4, "四番", "book.mvp"});
         },
         Change::Unsaved | Change::Origin, 0},
        {"design written as the one shown", 1, [](Document& d) { d.designWritten(d.origin()); }, Change::Unsaved, 0},
        {"recalculation alone", 1, [](Document& d) { d.recalculate(); }, Change::Results, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadWorkedExample(*m);
        m->DesignUnsaved = static_cast<std::int16_t>(c.unsavedBefore);
        seen.clear();
        c.edit(doc);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(last(), c.expected) << "got " << last().toInt();
        EXPECT_EQ(m->DesignUnsaved, c.unsavedAfter);
        EXPECT_DOUBLE_EQ(m->balance.at(nDM, kSupply), FreshSupply(*m, nDM));
        if (std::string(c.what) != "prices per kg taken over") {
            EXPECT_EQ(seen.size(), 1u);
        }
    }
}

TEST_F(DocumentTest, PricingShowsTheResultsOnlyOnTakingOverAndNeverRecalculates) {
    const double marker = 12345.5;  // a requirement no calculation would leave
    m->balance.at(nCP, kRequirement) = marker;
    doc.setPackFields(11, 20, 2000);
    // Priced afresh at once: 8 kg at 60, 20 kg at 15 and 10 kg at 2000 per 20 kg.
    EXPECT_EQ(m->summary[0], 8 * 60 + 20 * 15 + 10 * 100);
    doc.takeOverPrices();
    EXPECT_EQ(m->ration[11].Values[kPrice], 100);
    EXPECT_EQ(m->balance.at(nCP, kRequirement), marker);
    EXPECT_FALSE(seen[0].testFlag(Change::Results));
    EXPECT_TRUE(seen[1].testFlag(Change::Results));
}

TEST_F(DocumentTest, FailedEditsChangeNothingAndSayNothing) {
    const DesignSnapshot before = TakeSnapshot(*m);
    EXPECT_FALSE(doc.setAmount(21, 3));
    EXPECT_FALSE(doc.putFeed(8, 3));  // no such feed
    EXPECT_FALSE(doc.putFeed(1, 0));
    EXPECT_FALSE(doc.removeFeed(0));
    EXPECT_FALSE(doc.emptySlot(-1));
    EXPECT_FALSE(doc.moveFeed(1, 21));
    EXPECT_FALSE(doc.setPackFields(21, 1, 1));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(DifferingParts(before, *m), 0u);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(DocumentTest, EditsAndADesignReadUndoneAndRedone) {
    ASSERT_FALSE(doc.canUndo());
    const DesignSnapshot start = TakeSnapshot(*m);
    doc.setAmount(1, 9);
    doc.putFeed(5, 12);
    doc.setAmount(4, 0);  // changes nothing: no step
    const DesignSnapshot edited = TakeSnapshot(*m);
    const auto design = sample::Designs()[1];  // a dry cow
    doc.readDesign(design.cow, Ration(design), {2, "乾乳", "book.mvp"});
    ASSERT_EQ(m->DesignUnsaved, 0);
    ASSERT_EQ(doc.windows().ShownDesign, 2);
    doc.removeFeed(1);
    ASSERT_EQ(m->DesignUnsaved, 1);
    EXPECT_TRUE(doc.canUndo());
    EXPECT_FALSE(doc.canRedo());

    seen.clear();
    ASSERT_TRUE(doc.undo());  // the removal
    EXPECT_EQ(m->ration[1].Name, "チモシー乾草");
    EXPECT_EQ(m->DesignUnsaved, 0) << "the design as read was saved";
    EXPECT_EQ(last(), Change::Feeds | Change::Prices | Change::Unsaved | Change::Results);
    ASSERT_TRUE(doc.undo());  // the read
    EXPECT_EQ(DifferingParts(edited, *m), 0u);
    EXPECT_EQ(m->DesignUnsaved, 1);
    EXPECT_TRUE(last().testFlag(Change::Cow));
    EXPECT_DOUBLE_EQ(m->balance.at(nTDN, kSupply), FreshSupply(*m, nTDN)) << "recalculated";
    EXPECT_TRUE(last().testFlag(Change::Origin));
    EXPECT_EQ(doc.windows().ShownDesign, 0);
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(DifferingParts(start, *m), unsigned{kUnsavedPart});
    EXPECT_EQ(m->DesignUnsaved, 1) << "the start is not the design read last";
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(seen.size(), 4u) << "one change per undo";

    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(DifferingParts(edited, *m), 0u);
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(m->cow.DairyStage, kDry);
    EXPECT_EQ(m->ration[12].Name, "");
    EXPECT_EQ(m->DesignUnsaved, 0);
    EXPECT_EQ(doc.windows().ShownDesign, 2);
    EXPECT_TRUE(doc.canRedo());

    // A new edit drops what could be redone.
    doc.setAmount(2, 3);
    EXPECT_FALSE(doc.canRedo());
    EXPECT_FALSE(doc.redo());
    doc.clearHistory();
    EXPECT_FALSE(doc.canUndo());
}

TEST_F(DocumentTest, AStepMakesSeveralEditsOneUndoStep) {
    const DesignSnapshot start = TakeSnapshot(*m);
    {
        EditStep step(doc);
        doc.dropUnfedPackFields();
        doc.setPackFields(11, 20, 1100);
        doc.setPackFields(1, 2, 60);
        doc.takeOverPrices();
        EXPECT_FALSE(doc.canUndo()) << "recorded when the step ends";
    }
    EXPECT_EQ(seen.size(), 4u);
    ASSERT_TRUE(doc.canUndo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(DifferingParts(start, *m), 0u);
    EXPECT_EQ(m->ration[5].PackSize, 30);
    EXPECT_FALSE(doc.canUndo());

    // A step that changed nothing records nothing.
    {
        EditStep step(doc);
        doc.setAmount(4, 0);
    }
    EXPECT_FALSE(doc.canUndo());
}

// A window that applies its own rules while it shows a change (the cow
// strip's lactation stage rules) edits during the change: that belongs to the
// change being shown, not a step of its own.
TEST(DocumentWithTheCowStrip, RulesAppliedWhileShowingAReadDesignBelongToTheRead) {
    auto m = std::make_unique<Model>();
    m->cow = sample::Designs()[1].cow;  // dry, three weeks before calving
    Document doc(*m);
    QWidget form;
    auto* strip = new CowStrip(doc, &form);
    strip->ShowCowState();
    doc.clearHistory();
    const CowState dry = m->cow;

    // A lactating cow stored with a pregnancy stage, as old files hold it.
    CowState stored = sample::Designs()[0].cow;
    stored.Nin = 2;
    stored.Fetus = 1;
    doc.readDesign(stored, RationTable{}, {1, "一番", "book.mvp"});
    EXPECT_EQ(m->cow.Nin, 0) << "the stage rules ran as the strip showed the cow";
    EXPECT_EQ(m->DesignUnsaved, 0) << "and they are not the user's work";
    EXPECT_EQ(m->cow.Fetus, 0);
    EXPECT_EQ(strip->cmbDairyStage()->currentIndex(), kMidLateLactation);
    EXPECT_EQ(strip->TxtMilk()->text(), "30");

    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.canUndo()) << "the read and its rules were one step";
    EXPECT_TRUE(m->cow == dry);
    EXPECT_EQ(strip->cmbDairyStage()->currentIndex(), kDry);
    EXPECT_EQ(strip->cmbNinsin()->currentIndex(), dry.Nin);
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(m->cow.Milk, 30);
    EXPECT_EQ(m->cow.Nin, 0);
}

// ------------------------------------------------------------------ the main window's Edit menu

namespace {

class EditMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings s;
        ApplyFirstRunValues(s);
        s.FoodFile = path("feeds.mvf").toStdString();
        s.SekkeiFile = path("designs.mvp").toStdString();
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
        Model src;
        LoadWorkedExample(src);
        ASSERT_TRUE(SaveFile(s.FoodFile, FormatFeedFile(src.feeds)));
        src.ActiveDesignFile = s.SekkeiFile;
        ASSERT_TRUE(CreateEmptyDesignFile(src.ActiveDesignFile).ok());
        for (const auto& [n, title] : {std::pair{3, "三番"}, std::pair{1, "一番"}}) {
            const auto design = sample::Designs()[static_cast<std::size_t>(n - 1)];
            src.cow = design.cow;
            src.ration = Ration(design);
            ASSERT_TRUE(WriteDesign(src, n, title).ok());
        }

        main = StartUp(m, dir.path(), dir.path());
        ASSERT_TRUE(main);
        ASSERT_TRUE(mavrel::test::ShowActive(*main));
    }
    void TearDown() override { main.reset(); }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QAction* undo() const { return main->action("MnuUndo"); }
    QAction* redo() const { return main->action("MnuRedo"); }
    Grid& grid(int i) const { return *main->rationGrids()->grdKyuyo(i); }
    QString caption() const { return main->windowTitle(); }

    // 読込 (write false) or 書込 of design n in the design book opened from
    // the File menu; the book is closed afterwards whatever the answer.
    void useBook(int n, bool write, const char* title = "") {
        mavrel::test::ModalDriver actions;
        actions.then([n, write, title](QDialog& d) {
            auto& book = dynamic_cast<FrmSekkei&>(d);
            book.TxtNumber()->setText(QString::number(n));
            book.TxtName()->setText(QString::fromUtf8(title));
            (write ? book.CmdWright() : book.CmdRead())->click();
            if (book.isVisible()) book.CmdCancel()->click();
        });
        main->action("MnuSekkei")->trigger();
    }
    // Quitting asks about the unsaved design; Cancel keeps the program.
    void quitAndCancel() {
        mavrel::test::ModalDriver actions;
        actions.then([](QDialog& d) {
            auto* end = qobject_cast<FrmEnd*>(&d);
            ASSERT_TRUE(end) << d.objectName().toStdString();
            EXPECT_EQ(end->lblEnd()->text(), QStringLiteral("設計内容を保存していません。"));
            d.reject();
        });
        EXPECT_FALSE(main->quit());
    }
    // Types text into a field of the cow strip and commits it with Enter.
    void typeCow(QLineEdit* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTemporaryDir dir;
    Model m;
    std::unique_ptr<FrmMain> main;
};

}  // namespace

TEST_F(EditMenu, UndoAndRedoHeadTheEditMenuAndFollowTheHistory) {
    ASSERT_TRUE(undo() && redo());
    const QList<QAction*> items = main->menu("MnuEdit")->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0], undo());
    EXPECT_EQ(items[1], redo());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(undo()->text(), QStringLiteral("元に戻す"));
    EXPECT_EQ(redo()->text(), QStringLiteral("やり直し"));
    EXPECT_EQ(undo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_FALSE(undo()->isEnabled()) << "nothing to undo after the start";
    EXPECT_FALSE(redo()->isEnabled());

    main->document().putFeed(1, 1);
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    undo()->trigger();
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_TRUE(redo()->isEnabled());
    redo()->trigger();
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
}

TEST_F(EditMenu, CtrlZAndCtrlYTakeBackAnAmountTypedInTheGrid) {
    ASSERT_TRUE(main->document().putFeed(1, 1));
    grid(1).setCurrent(0, 2);
    grid(1).setFocus();
    QTest::keyClick(&grid(1), '7');
    QTest::keyClick(main->rationGrids()->txtKyuyo(), Qt::Key_Return);
    ASSERT_EQ(m.ration[1].Amount, 7);
    const double fed = m.balance.at(nDM, kSupply);
    ASSERT_GT(fed, 0);

    QTest::keyClick(&grid(1), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.ration[1].Amount, 0);
    EXPECT_EQ(grid(1).TextMatrix(0, 2), QString());
    EXPECT_EQ(grid(1).TextMatrix(0, 1), QStringLiteral("チモシー乾草"));
    EXPECT_EQ(m.balance.at(nDM, kSupply), 0);

    QTest::keyClick(&grid(1), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(m.ration[1].Amount, 7);
    EXPECT_EQ(grid(1).TextMatrix(0, 2), QStringLiteral("7.0"));
    EXPECT_EQ(m.balance.at(nDM, kSupply), fed);

    // Twice back: the feed goes too, and the design is as saved again.
    QTest::keyClick(&grid(1), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&grid(1), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m.ration[1].Name.empty());
    EXPECT_EQ(grid(1).TextMatrix(0, 1), QString());
    EXPECT_EQ(m.DesignUnsaved, 0);
}

TEST_F(EditMenu, ADesignReadFromTheBookIsTakenBackFromACowField) {
    const CowState before = m.cow;
    mavrel::test::ModalDriver actions;
    actions.then([](QDialog& d) {
        auto& book = dynamic_cast<FrmSekkei&>(d);
        book.TxtNumber()->setText("3");
        book.CmdRead()->click();
    });
    main->action("MnuSekkei")->trigger();
    ASSERT_EQ(m.cow.Milk, 35);
    ASSERT_EQ(main->cowStrip()->TxtMilk()->text(), "35");
    ASSERT_EQ(TrimTrailingBlanks(m.ration[12].Name), "大豆粕");  // names come padded from the file

    // The menu's shortcut wins over the field's own undo.
    ASSERT_TRUE(mavrel::test::ShowActive(*main));
    ASSERT_TRUE(undo()->isEnabled());
    QLineEdit* bw = main->cowStrip()->TxtBW();
    bw->setFocus();
    QTest::keyClick(bw, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m.cow == before);
    EXPECT_EQ(main->cowStrip()->TxtMilk()->text(), QString::number(before.Milk));
    EXPECT_TRUE(m.ration[12].Name.empty());
    EXPECT_EQ(grid(2).TextMatrix(1, 1), QString());

    QTest::keyClick(bw, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(m.cow.Milk, 35);
    EXPECT_EQ(main->cowStrip()->TxtMilk()->text(), "35");
    EXPECT_TRUE(grid(2).TextMatrix(1, 1).startsWith(QStringLiteral("大豆粕")));
}

// The unsaved mark follows the history: a step taken back after a write shows
// a design that is in no file; stepping forward again reaches the one written.
TEST_F(EditMenu, UndoAfterAWriteLeavesTheDesignUnsaved) {
    ScriptedResponder responder;
    useBook(3, false);
    ASSERT_EQ(m.DesignUnsaved, 0);
    ASSERT_TRUE(main->document().setAmount(12, 3.5f));
    ASSERT_EQ(m.DesignUnsaved, 1);
    responder.expectMessage(QStringLiteral("更新してもいいですか？"), Answer::Ok);
    useBook(3, true, "三番");
    ASSERT_EQ(m.DesignUnsaved, 0);

    undo()->trigger();
    EXPECT_NE(m.ration[12].Amount, 3.5f);
    EXPECT_EQ(m.DesignUnsaved, 1) << "the design as read is not what design 3 holds now";
    quitAndCancel();
    redo()->trigger();
    EXPECT_EQ(m.ration[12].Amount, 3.5f);
    EXPECT_EQ(m.DesignUnsaved, 0) << "back at the design as written";

    // Edits off the design as read take the written one out of reach: the
    // step at its place in the history is another design.
    undo()->trigger();
    ASSERT_TRUE(main->document().setAmount(1, 2));
    ASSERT_TRUE(main->document().setAmount(1, 3));
    EXPECT_FALSE(main->document().canRedo());
    undo()->trigger();
    EXPECT_EQ(m.ration[1].Amount, 2);
    EXPECT_EQ(m.DesignUnsaved, 1);
}

// A cow typed in counts as much as a ration: reading another design asks
// first, quitting warns, and taking the typing back leaves the design saved.
TEST_F(EditMenu, ACowTypedInMarksTheDesignUnsaved) {
    ScriptedResponder responder;
    useBook(3, false);
    ASSERT_EQ(m.DesignUnsaved, 0);
    ASSERT_TRUE(mavrel::test::ShowActive(*main));
    CowStrip& strip = *main->cowStrip();
    typeCow(strip.TxtBW(), "640");
    typeCow(strip.TxtMilk(), "41");
    ASSERT_EQ(m.cow.BW, 640);
    ASSERT_EQ(m.cow.Milk, 41);
    EXPECT_EQ(m.DesignUnsaved, 1);

    responder.expectMessage(QStringLiteral("設計内容を保存していません。読み込むと失われます。"), Answer::No);
    useBook(1, false);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(m.cow.BW, 640) << "No keeps the cow typed in";
    quitAndCancel();

    responder.expectMessage(QStringLiteral("設計内容を保存していません。"), Answer::Yes);
    useBook(1, false);
    EXPECT_EQ(m.cow.BW, sample::Designs()[0].cow.BW);
    EXPECT_EQ(m.DesignUnsaved, 0);
    undo()->trigger();
    undo()->trigger();
    undo()->trigger();
    EXPECT_EQ(m.cow.BW, sample::Designs()[2].cow.BW);
    EXPECT_EQ(m.DesignUnsaved, 1) << "design 3 as read, but design 1 was read last";
}

// The design a state came from goes with it through undo and redo: the
// caption, and the number the exports and the loading sheet go by.
TEST_F(EditMenu, UndoOfADesignReadBringsBackItsCaption) {
    ScriptedResponder responder;
    const QString start = caption();
    useBook(3, false);
    const QString three = DesignCaption(3, "三番");
    ASSERT_EQ(caption(), three);
    ASSERT_TRUE(main->document().setAmount(12, 3.5f));
    responder.expectMessage(QStringLiteral("設計内容を保存していません。"), Answer::Yes);
    useBook(1, false);
    ASSERT_EQ(caption(), DesignCaption(1, "一番"));

    undo()->trigger();
    EXPECT_EQ(m.ration[12].Amount, 3.5f);
    EXPECT_EQ(caption(), three);
    EXPECT_EQ(main->document().windows().ShownDesign, 3);
    EXPECT_EQ(TrimTrailingBlanks(main->document().windows().ShownDesignTitle), "三番");
    redo()->trigger();
    EXPECT_EQ(caption(), DesignCaption(1, "一番"));
    EXPECT_EQ(main->document().windows().ShownDesign, 1);

    // A write names the design at once, and what was read before it stays
    // with its own step.
    ASSERT_TRUE(main->document().setAmount(2, 1.5f));
    useBook(7, true, "七番");
    EXPECT_EQ(caption(), DesignCaption(7, "七番"));
    undo()->trigger();
    EXPECT_EQ(caption(), DesignCaption(1, "一番"));
    redo()->trigger();
    EXPECT_EQ(caption(), DesignCaption(7, "七番"));
    EXPECT_EQ(main->document().windows().ShownDesign, 7);

    while (main->document().canUndo()) undo()->trigger();
    EXPECT_EQ(caption(), start);
    EXPECT_EQ(main->document().windows().ShownDesign, 0);
}
