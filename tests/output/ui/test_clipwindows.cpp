// The clip, sufficiency graph and auxiliary index table windows, driven as a
// user would: clicks, keys, menus, and dialogs answered by the responder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "engine/ui/document.h"
#include "output/auxtext.h"
#include "output/graphmodel.h"
#include "output/ui/frmclip.h"
#include "output/ui/frmgraph.h"
#include "output/ui/frmhojohyou.h"
#include "platform/codepage.h"
#include "platform/ui/grid.h"
#include "platform/ui/twips.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;

namespace {

// Q turns the UTF-8 literals into QString so that they can be compared with grid cells and dialog
// text.
QString Q(const char* s) { return QString::fromUtf8(s); }

// SetSlot fills ration slot i with pack size 1 and pack price 10, so each stored feed adds 10
// times its amount to the price row: hay 3 plus soybean meal 0.25 gives 3*10 + 0.25*10 = 32.5.
void SetSlot(Model& m, int i, const char* name, double amount) {
    m.ration[i].Name = name;
    m.ration[i].Amount = amount;
    m.ration[i].PackSize = 1;
    m.ration[i].PackPrice = 10;
}

// Each test gets a fresh model, a document bound to it, and a clip window whose parent is a bare
// widget standing in for the main window.
struct ClipFixture : ::testing::Test {
    // mainWindow is declared first, so it is destroyed last; clip is destroyed before it, and a
    // deleted child leaves its Qt parent, so the window is deleted only once.
    QWidget mainWindow;
    Model m;
    // Members are initialised in declaration order, so m must stay above doc, which takes it by
    // reference.
    Document doc{m};
    std::unique_ptr<FrmClip> clip;

    // The window is placed at 1500/900 twips with milk at 30. Balance row r gets requirement 10r,
    // supply 12r and sufficiency 120, so for example the seventh row reads 70 or 84 depending on
    // the kind shown.
    void SetUp() override {
        m.settings.Cl = 1500;
        m.settings.Ct = 900;
        m.cow.Milk = 30;
        for (int r = nDM; r <= nP; ++r) {
            m.balance.at(r, kRequirement) = 10 * r;
            m.balance.at(r, kSupply) = 12 * r;
            m.balance.at(r, kSufficiency) = 120;
        }
        // Slot i appears on lower-grid row i-1 with the label "0i)" and its name. Slots 1 and 2
        // therefore fill rows 0 and 1.
        SetSlot(m, 1, "乾草", 3);
        SetSlot(m, 2, "大豆粕", 0.25);
        // The window is built only after the model is filled, because it reads its place and the
        // clip option from the settings when it is constructed.
        clip = std::make_unique<FrmClip>(doc, &mainWindow);
    }

    // Column n of the lower grid, rows 0..19.
    QStringList amounts(int n) const {
        QStringList out;
        // Row r holds the amount that clip n stored for ration slot r+1. Column 0 holds the
        // labels.
        for (int r = 0; r < kSlotCount; ++r) out << clip->lowerGrid()->TextMatrix(r, n);
        return out;
    }
    // The upper grid's results start under the row of the designs.
    static constexpr int kFirstResult = 1;
    QString milk(int n) const { return clip->upperGrid()->TextMatrix(kFirstResult, n); }
    // The modifiers and button of this click alone decide whether slot n is stored or cleared.
    void release(int n, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(clip->slotButton(n), button, mods);
    }
};

}  // namespace

// ---- clip: storing and clearing --------------------------------------------------

TEST_F(ClipFixture, SlotButtonsStoreOrClearByModifier) {
    // No answers are scripted here; every dialog that appears is recorded, and the end of the test
    // checks that none did.
    ScriptedResponder dialogs;
    // Every slot is filled first, so the clear cases have something to remove and the neighbour
    // checks have 30 kg to find.
    for (int n = 1; n <= kClipSlots; ++n) release(n, Qt::LeftButton, Qt::NoModifier);
    for (int n = 1; n <= kClipSlots; ++n) ASSERT_EQ(milk(n), "30.0 kg") << n;

    struct Case {
        const char* what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        bool clears;
    };
    // Only Shift without Ctrl or Alt clears, with either mouse button. Adding Ctrl or Alt to Shift
    // turns the click back into a store.
    const Case cases[] = {
        {"Shift alone clears", Qt::LeftButton, Qt::ShiftModifier, true},
        {"Shift with the right button clears", Qt::RightButton, Qt::ShiftModifier, true},
        {"Ctrl+Shift stores", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, false},
        {"Alt+Shift stores", Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, false},
        {"Ctrl stores", Qt::LeftButton, Qt::ControlModifier, false},
        {"right button stores", Qt::RightButton, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        // The milk is bumped so that a store is told apart from a click that did nothing: a store
        // shows 31, an untouched slot still shows 30.
        m.cow.Milk = 31;  // a store shows the new milk yield
        release(3, c.button, c.mods);
        const QString expect = c.clears ? QString() : Q("31.0 kg");
        EXPECT_EQ(milk(3), expect) << c.what;
        // Row 0 is hay at 3, so it reads 3.0 after a store and blank after a clear.
        EXPECT_EQ(amounts(3)[0], c.clears ? QString() : Q("3.0")) << c.what;
        for (int n : {2, 4}) EXPECT_EQ(milk(n), "30.0 kg") << c.what;  // neighbours untouched
        EXPECT_EQ(amounts(2)[0], "3.0") << c.what;
        m.cow.Milk = 30;
        // Slot 3 is stored again at 30 kg so that every case starts from the same table.
        release(3, Qt::LeftButton, Qt::NoModifier);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// A confirmation appears only when a stored slot would replace a label that already names a feed
// with a different one.
TEST_F(ClipFixture, FeedCheckAsksOnlyWhenANamedLabelChanges) {
    {
        ScriptedResponder dialogs;  // no question: the labels were bare numbers
        release(1, Qt::LeftButton, Qt::NoModifier);
    }
    {
        ScriptedResponder dialogs;  // only adds a feed to an empty row: no question
        // Row 4 still has the bare label "05)", so storing a newly fed slot 5 asks nothing and
        // writes 1.5 into column 2.
        SetSlot(m, 5, "ふすま", 1.5);
        release(2, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(amounts(2)[4], "1.5");
    }
    // Slot 5 emptied where the labels name a feed: ask; No stores nothing.
    m.ration[5] = RationSlot{};
    m.cow.Milk = 25;
    {
        ScriptedResponder dialogs;
        // The responder matches a message by part of its text. Here it is the first line, while
        // the next block matches the same message by its second line.
        dialogs.expectMessage(Q("給与飼料の種類が異なります。"), Answer::No);
        release(2, Qt::LeftButton, Qt::NoModifier);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, Q("給与飼料の種類が異なります。\r\n読み込ますか？"));
        EXPECT_EQ(dialogs.shown()[0].title, Q("注意"));
        EXPECT_EQ(dialogs.shown()[0].buttons, Buttons::YesNo);
        EXPECT_EQ(dialogs.shown()[0].icon, Icon::Question);
        // Answering No stores nothing: slot 2 keeps 30 kg and the label keeps the name.
        EXPECT_EQ(milk(2), "30.0 kg");
        EXPECT_EQ(clip->lowerGrid()->TextMatrix(4, 0), Q("05)ふすま"));
    }
    {
        ScriptedResponder dialogs;
        dialogs.expectMessage(Q("読み込ますか？"), Answer::Yes);
        // Digit n typed on the lower grid stores slot n just as button n does. The Yes answer lets
        // the store through.
        QTest::keyClick(clip->lowerGrid(), Qt::Key_2);  // the keys 1..8 store too
        EXPECT_EQ(milk(2), "25.0 kg");
        // With no stored slot feeding slot 5 any more, the label falls back to the bare number.
        EXPECT_EQ(clip->lowerGrid()->TextMatrix(4, 0), Q("05)"));
        EXPECT_EQ(amounts(2)[4], "");
        EXPECT_EQ(amounts(1)[4], "");  // slot 1 never had it
    }
}

// The digit key works on the kind selector as well, storing slot 7.
TEST_F(ClipFixture, KeysAndKindSelector) {
    ScriptedResponder dialogs;
    QTest::keyClick(clip->kindSelector(), Qt::Key_7);
    EXPECT_EQ(milk(7), "30.0 kg");
    // The default kind is sufficiency, so the first result row of slot 7 shows the fixture's 120.
    EXPECT_EQ(clip->upperGrid()->TextMatrix(kFirstResult + 1, 7), "120.0");  // sufficiency shown first
    EXPECT_EQ(clip->upperGrid()->TextMatrix(kFirstResult + 9, 7), "32.5");   // 3*10 + 0.25*10 yen

    struct Case {
        int index;
        const char* dm;
        const char* ca;
    };
    // Index 0 shows requirement (DM 10.00, seventh row 70.0) and index 1 shows supply (12.00,
    // 84.0). Index 2 shows sufficiency at 120.0 in both rows. selectedKind is the one-based index.
    const Case cases[] = {{0, "10.00", "70.0"}, {1, "12.00", "84.0"}, {2, "120.0", "120.0"}};
    for (const Case& c : cases) {
        clip->kindSelector()->setCurrentIndex(c.index);
        EXPECT_EQ(clip->upperGrid()->TextMatrix(kFirstResult + 1, 7), Q(c.dm)) << c.index;
        EXPECT_EQ(clip->upperGrid()->TextMatrix(kFirstResult + 7, 7), Q(c.ca)) << c.index;
        EXPECT_EQ(clip->table().selectedKind, c.index + 1);
    }
    // Amounts keep one decimal unless more are needed (0.25), and slots with no feed stay blank
    // rather than showing zero.
    const QStringList a = amounts(7);
    EXPECT_EQ(a[0], "3.0");
    EXPECT_EQ(a[1], "0.25");
    EXPECT_EQ(a[2], "");
    EXPECT_EQ(clip->lowerGrid()->TextMatrix(0, 0), Q("01)乾草"));
    // Labels carry a two-digit number up to 20 even when the slot has no name.
    EXPECT_EQ(clip->lowerGrid()->TextMatrix(19, 0), Q("20)"));
    EXPECT_EQ(clip->upperGrid()->TextMatrix(kFirstResult + 9, 0), Q("価格"));
}

TEST_F(ClipFixture, ClearAllAsksFirst) {
    // Slot 11 gives row 10 a named label, so the clear can be seen resetting it to "11)".
    SetSlot(m, 11, "配合飼料", 6);
    release(4, Qt::LeftButton, Qt::NoModifier);
    {
        ScriptedResponder dialogs;
        dialogs.expectMessage(Q("全部クリアします。"), Answer::No);
        // The clear command and the clear tool run the same question. No keeps every stored slot.
        clip->command("clear")->trigger();
        EXPECT_EQ(milk(4), "30.0 kg");
        EXPECT_EQ(dialogs.shown().at(0).text, Q("全部クリアします。\r\nいいですか？"));
        EXPECT_EQ(dialogs.shown().at(0).title, Q("クリップ"));
    }
    {
        ScriptedResponder dialogs;
        dialogs.expectMessage(Q("全部クリアします。"), Answer::Yes);
        QTest::mouseClick(clip->tool(3), Qt::LeftButton);  // the clear tool
        EXPECT_EQ(milk(4), "");
        EXPECT_EQ(amounts(4)[10], "");
        EXPECT_EQ(clip->lowerGrid()->TextMatrix(10, 0), Q("11)"));
    }
}

// ---- clip: clipboard -------------------------------------------------------------

TEST_F(ClipFixture, ClipboardFollowsTheCheckBoxAndTheGrids) {
    // Slot 1 stores hay at 3 and slot 2 stores it at 4. With supply selected, DM reads 12.00 in
    // both slots.
    ScriptedResponder dialogs;
    release(1, Qt::LeftButton, Qt::NoModifier);
    m.ration[1].Amount = 4;
    release(2, Qt::LeftButton, Qt::NoModifier);
    clip->kindSelector()->setCurrentIndex(1);  // supply

    // gridLine joins every column of a grid row with tabs, the same shape the copy writes.
    auto gridLine = [](Grid* g, int r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        return cells.join(u'\t');
    };
    // Unchecked, the copy puts results before feeds; checked, it puts feeds first. The milk line
    // leads in both cases.
    for (bool amountsFirst : {false, true}) {
        clip->clipCheck()->setChecked(amountsFirst);
        QTest::mouseClick(clip->tool(2), Qt::LeftButton);  // the copy tool
        const QString text = QGuiApplication::clipboard()->text();
        // Lines are separated by a bare CR, so splitting on CR leaves one empty piece after the
        // final terminator.
        EXPECT_FALSE(text.contains(u'\n'));
        QStringList lines = text.split(u'\r');
        ASSERT_EQ(lines.takeLast(), QString());  // every line ends with CR
        // One milk line, nine result rows, one blank separator and two named feed rows make 13
        // lines.
        ASSERT_EQ(lines.size(), 1 + 9 + 1 + 2) << amountsFirst;

        QStringList expected{gridLine(clip->upperGrid(), kFirstResult)};
        QStringList results, feeds;
        for (int r = 1; r <= 9; ++r) results << gridLine(clip->upperGrid(), kFirstResult + r);
        for (int r = 0; r < 20; ++r) {
            // mid(3) drops the "01)" numbering, leaving only the feed name, and only rows with a
            // name are copied.
            const QString label = clip->lowerGrid()->TextMatrix(r, 0).mid(3).trimmed();
            if (label.isEmpty()) continue;  // rows without a name are not copied
            QStringList cells{label};
            for (int c = 1; c <= 8; ++c) cells << clip->lowerGrid()->TextMatrix(r, c);
            feeds << cells.join(u'\t');
        }
        expected << (amountsFirst ? feeds : results) << QString() << (amountsFirst ? results : feeds);
        EXPECT_EQ(lines, expected) << amountsFirst;
        EXPECT_TRUE(lines[0].startsWith(Q("\t30.0 kg\t30.0 kg\t")));
        EXPECT_EQ(lines[amountsFirst ? 1 : 11], Q("乾草\t3.0\t4.0\t\t\t\t\t\t"));
        EXPECT_EQ(lines[amountsFirst ? 4 : 1], Q("DM\t12.00\t12.00\t\t\t\t\t\t"));
    }
}

// The check box and settings.ClipOption follow each other both ways. A click writes 1 or 0,
// applyClipOption reads the setting back, and a new window reads it at construction.
TEST_F(ClipFixture, CheckBoxAndClipOption) {
    ScriptedResponder dialogs;
    EXPECT_FALSE(clip->clipCheck()->isChecked());
    QTest::mouseClick(clip->clipCheck(), Qt::LeftButton);
    EXPECT_EQ(m.settings.ClipOption, 1);
    QTest::mouseClick(clip->clipCheck(), Qt::LeftButton);
    EXPECT_EQ(m.settings.ClipOption, 0);
    m.settings.ClipOption = 1;  // as the settings dialog leaves it
    clip->applyClipOption();
    EXPECT_TRUE(clip->clipCheck()->isChecked());

    Model other;
    other.settings.ClipOption = 1;
    Document otherDoc(other);
    // A separate model and document show that the check state comes from that model's setting
    // alone. The kind selector opens on sufficiency.
    FrmClip fresh(otherDoc, &mainWindow);
    EXPECT_TRUE(fresh.clipCheck()->isChecked());
    EXPECT_EQ(fresh.kindSelector()->currentText(), Q("充足率"));
}

// ---- clip: files -----------------------------------------------------------------

TEST_F(ClipFixture, SaveAndOpenThroughTheDialogs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(Q("比較.mvc"));
    release(1, Qt::LeftButton, Qt::NoModifier);

    {
        ScriptedResponder dialogs;
        dialogs.expectSave(Q("クリップ保存"), std::nullopt);  // Cancel: nothing happens
        clip->command("save")->trigger();
        EXPECT_EQ(clip->windowTitle(), Q("クリップ"));
        // An empty directory shows the cancelled save wrote nothing.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
    {
        ScriptedResponder dialogs;
        dialogs.expectSave(Q("クリップ保存"), path);
        // Tool 1 runs the same save as the save command.
        QTest::mouseClick(clip->tool(1), Qt::LeftButton);
        const FileDialogSpec& spec = dialogs.shown().at(0).spec;
        EXPECT_EQ(spec.filter, Q("Clipファイル(MVC)|*.mvc|全てのファイル|*.*|"));
        EXPECT_EQ(spec.defaultExt, Q("MVC"));
        EXPECT_EQ(spec.fileName, Q("新規.MVC"));
        EXPECT_EQ(spec.flags, 0x806u);
        // After a successful save the caption is the title, five spaces, and the full path.
        EXPECT_EQ(clip->windowTitle(), Q("クリップ     ") + path);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file has a fixed count of CRLF lines and holds quoted labels in CP932. ToCp932's result
    // is dereferenced because this label can be encoded.
    EXPECT_EQ(bytes.count("\r\n"), kClipFileLines);
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(*ToCp932("\"01)乾草\"\r\n"))));

    // Another clip window opens it.
    Model other;
    Document otherDoc(other);
    // The reader starts from an empty model, so everything it then shows comes from the file.
    FrmClip reader(otherDoc, &mainWindow);
    {
        ScriptedResponder dialogs;
        dialogs.expectOpen(Q("クリップ読込"), path);
        reader.command("open")->trigger();
        const FileDialogSpec& spec = dialogs.shown().at(0).spec;
        EXPECT_EQ(spec.fileName, QString());
        EXPECT_EQ(spec.flags, 0x1806u);
        EXPECT_EQ(spec.filter, Q("Clipファイル(MVC)|*.mvc|全てのファイル|*.*|"));
    }
    EXPECT_EQ(reader.windowTitle(), Q("クリップ     ") + path);
    // Slot 1's soybean meal amount of 0.25 lands on row 1, and its milk on the first result row.
    EXPECT_EQ(reader.upperGrid()->TextMatrix(kFirstResult, 1), "30.0 kg");
    EXPECT_EQ(reader.lowerGrid()->TextMatrix(1, 1), "0.25");
    EXPECT_EQ(reader.lowerGrid()->TextMatrix(0, 0), Q("01)乾草"));
}

TEST_F(ClipFixture, TruncatedFileLeavesTheClipAsItWas) {
    QTemporaryDir dir;
    const QString good = dir.filePath(Q("good.mvc")), bad = dir.filePath(Q("bad.mvc"));
    {
        Model other;
        SetSlot(other, 1, "別の飼料", 9);
        other.cow.Milk = 44;
        ClipTable source;
        source.store(1, other);
        source.store(2, other);
        ASSERT_TRUE(WriteClipFile(QFile::encodeName(good).toStdString(), source));
        QFile in(good);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(all.left(all.size() * 2 / 3));
    }
    release(1, Qt::LeftButton, Qt::NoModifier);
    // The whole table is snapshotted as text so that the failed read can be shown to change
    // nothing at all.
    const std::string before = FormatClipText(clip->table().cells);

    {
        ScriptedResponder dialogs;
        // A failed read reports the error and then offers to clear everything. Answering No keeps
        // the slots, the labels and the plain caption.
        dialogs.expectOpen(QString(), bad)
            .expectMessage(Q("ファイル読込エラー"), Answer::Ok)
            .expectMessage(Q("全部クリアします。"), Answer::No);
        clip->command("open")->trigger();
        // Entry 0 is the open dialog, so entry 1 is the read error.
        EXPECT_EQ(dialogs.shown().at(1).title, Q("File Error"));
    }
    EXPECT_EQ(FormatClipText(clip->table().cells), before);
    EXPECT_EQ(milk(1), "30.0 kg");
    EXPECT_EQ(clip->lowerGrid()->TextMatrix(0, 0), Q("01)乾草"));
    EXPECT_EQ(clip->windowTitle(), Q("クリップ"));

    {
        ScriptedResponder dialogs;  // the user takes the offer to start afresh
        dialogs.expectOpen(QString(), bad)
            .expectMessage(Q("ファイル読込エラー"), Answer::Ok)
            .expectMessage(Q("全部クリアします。"), Answer::Yes);
        clip->command("open")->trigger();
    }
    // Answering Yes to the offer clears slot 1 and resets its label.
    EXPECT_EQ(milk(1), "");
    EXPECT_EQ(clip->lowerGrid()->TextMatrix(0, 0), Q("01)"));
}

TEST_F(ClipFixture, FailedSaveSaysSoAndKeepsTheCaption) {
    QTemporaryDir dir;
    const QString path = dir.filePath(Q("keep.mvc"));
    // Storing slot 1 records slot 3's name, which makes the save fail when it encodes that row.
    SetSlot(m, 3, "\xF0\x9F\x90\x84", 2);  // a name the file's code page cannot hold
    release(1, Qt::LeftButton, Qt::NoModifier);
    ScriptedResponder dialogs;
    dialogs.expectSave(QString(), path).expectMessage(Q("ファイル書込エラー"), Answer::Ok);
    clip->command("save")->trigger();
    EXPECT_EQ(dialogs.shown().at(1).title, Q("File Error"));
    EXPECT_EQ(clip->windowTitle(), Q("クリップ"));
    // A failed save leaves the caption unchanged and leaves no file at the chosen path.
    EXPECT_FALSE(QFile::exists(path));  // nothing half-written
}

TEST_F(ClipFixture, FileErrorsShowTheFileAndWhy) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(Q("bad.mvc"));
    {
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\"\x80\"\r\n");  // a byte that is no character, on line 1
    }
    const QString saved = dir.filePath(Q("saved.mvc"));
    SetSlot(m, 3, "\xF0\x9F\x90\x84", 2);  // a name the file's code page cannot hold
    release(1, Qt::LeftButton, Qt::NoModifier);
    ScriptedResponder dialogs;
    // One responder scripts the whole run: the open dialog, the read error, the refused clear, the
    // save dialog and the write error. Entries 1 and 4 are therefore the two error messages.
    dialogs.expectOpen(QString(), bad)
        .expectMessage(Q("ファイル読込エラー"), Answer::Ok)
        .expectMessage(Q("全部クリアします。"), Answer::No)
        .expectSave(QString(), saved)
        .expectMessage(Q("ファイル書込エラー"), Answer::Ok);
    clip->command("open")->trigger();
    clip->command("save")->trigger();
    const QString readError = dialogs.shown().at(1).text;
    EXPECT_TRUE(readError.contains(bad + Q(" の 1 行目"))) << readError.toStdString();
    const QString writeError = dialogs.shown().at(4).text;
    EXPECT_TRUE(writeError.contains(saved)) << writeError.toStdString();
    // The write error names the target file and the label of the row that could not be encoded.
    EXPECT_TRUE(writeError.contains(Q("03)\xF0\x9F\x90\x84"))) << writeError.toStdString();
}

// ---- clip: window ------------------------------------------------------------------

TEST_F(ClipFixture, OpensAtItsPlaceHidesOnCloseAndKeepsItsClips) {
    ScriptedResponder dialogs;
    // The first position comes from settings Cl and Ct in twips, converted to pixels.
    EXPECT_EQ(clip->pos(), QPoint(TwipsToPixelsX(1500), TwipsToPixelsY(900)));
    clip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clip.get()));
    release(6, Qt::LeftButton, Qt::NoModifier);

    int hidden = 0;
    // hiddenByUser fires once each time the user hides the window, whether by the close tool or by
    // the frame's close box.
    QObject::connect(clip.get(), &FrmClip::hiddenByUser, [&] { ++hidden; });
    clip->move(TwipsToPixelsX(3000), TwipsToPixelsY(600));
    QTest::mouseClick(clip->tool(4), Qt::LeftButton);  // the close tool
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(hidden, 1);
    // The place is stored back in twips. It is compared after a pixel round trip because the
    // conversions can round.
    EXPECT_FLOAT_EQ(m.settings.Cl, static_cast<float>(PixelsToTwipsX(TwipsToPixelsX(3000))));
    EXPECT_FLOAT_EQ(m.settings.Ct, static_cast<float>(PixelsToTwipsY(TwipsToPixelsY(600))));

    clip->show();
    clip->close();  // the frame's close box only hides too
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(hidden, 2);
    // Hiding does not clear anything: slot 6 still holds its clip.
    EXPECT_EQ(milk(6), "30.0 kg");
}

// A stored slot is headed by the design the document shows: whole where the
// column can widen enough, else cut and whole in its tooltip.
TEST_F(ClipFixture, SlotsAreHeadedByTheDesignTheyCameFrom) {
    // Each store records the document's current design as a three-digit zero-padded number, a
    // space and the title. For example, 3 gives "003 三番" and an empty origin gives an empty
    // heading.
    ScriptedResponder dialogs;
    Grid* g = clip->upperGrid();
    const std::string longTitle = "泌乳初期高泌乳牛用飼料設計第二案";
    struct Case {
        int slot;
        DesignOrigin shown;
        std::string heading;  // as the exports write it
        bool whole;           // shown whole in the grid
    };
    const Case cases[] = {
        {1, {3, "三番", "book.mvp"}, "003 三番", true},
        {2, {12, longTitle, "book.mvp"}, "012 " + longTitle, false},
        {3, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // designWritten sets the design that the next store in this loop picks up.
        doc.designWritten(c.shown);
        release(c.slot, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(clip->table().from[static_cast<std::size_t>(c.slot)], c.heading);
        const QString full = QString::fromStdString(c.heading);
        const QString shown = g->TextMatrix(0, c.slot);
        if (c.whole) {
            EXPECT_EQ(shown, full);
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("012 "))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // A heading too long for its widened column ends in an ellipsis, and the tooltip keeps
            // it whole.
            EXPECT_EQ(g->item(0, c.slot)->toolTip(), full);
        }
        EXPECT_TRUE(g->TextFits(0, c.slot));
    }
    EXPECT_EQ(g->TextMatrix(0, 0), Q("設計"));
    // Clearing a slot empties its heading too.
    release(1, Qt::LeftButton, Qt::ShiftModifier);  // cleared: no design
    EXPECT_EQ(g->TextMatrix(0, 1), QString());
    EXPECT_EQ(clip->table().from[1], "");
}

TEST_F(ClipFixture, LayoutFollowsTheGridColumns) {
    // tx is the width of one pixel in twips, used as a one-pixel tolerance.
    const double tx = TwipsPerPixelX();
    // The labels' column is laid out 1440 wide, and wider where the hint over
    // it needs the room to end before slot button 1.
    EXPECT_GE(clip->upperGrid()->ColWidth(0), 1440);
    EXPECT_LT(clip->shiftLabel()->geometry().right(), clip->slotButton(1)->x());
    // Each slot column is 600 twips wide.
    EXPECT_EQ(clip->lowerGrid()->ColWidth(8), 600);
    EXPECT_EQ(clip->upperGrid()->Rows(), 11);
    EXPECT_EQ(clip->lowerGrid()->Rows(), 20);
    EXPECT_FALSE(clip->upperGrid()->InputEnabled());
    EXPECT_TRUE(clip->lowerGrid()->InputEnabled());
    // The width is the label column plus eight 600-twip slot columns plus nine one-pixel grid
    // lines. For example, 1440 + 4800 + 9*15 = 6375 when tx is 15.
    EXPECT_NEAR(clip->upperGrid()->Width(), clip->upperGrid()->ColWidth(0) + 8 * 600 + 9 * tx, tx);
    EXPECT_GT(clip->lowerGrid()->Width(), clip->upperGrid()->Width());
    for (int n = 1; n <= kClipSlots; ++n) {
        // Each slot button sits 50 twips inside its column, measured from the grid's left edge,
        // then converted to pixels.
        const int expected = TwipsToPixelsX(clip->upperGrid()->Left() + clip->upperGrid()->ColPos(n) + 50);
        EXPECT_EQ(clip->slotButton(n)->x(), expected) << n;
        EXPECT_EQ(clip->slotButton(n)->text(), QString::number(n));
    }
    // The lower grid never scrolls past the last ten rows.
    clip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clip.get()));
    // With 20 rows, going to the last row must leave row 10 or an earlier one at the top.
    clip->lowerGrid()->setCurrent(19, 1);
    EXPECT_LE(clip->lowerGrid()->TopRow(), 10);
}

TEST_F(ClipFixture, HintFollowsTheMouse) {
    clip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clip.get()));
    // The hints are listed in tool order: open, save, copy, clear, close.
    const char* hints[] = {"開く", "保存", "クリップ", "消去", "閉じる"};
    for (int i = 0; i < 5; ++i) {
        QTest::mouseMove(clip->tool(i));
        // An explicit move event is sent as well, so the hint does not depend on QTest's cursor
        // move reaching the tool.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), clip->tool(i)->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(clip->tool(i), &move);
        EXPECT_EQ(clip->hintLabel()->text(), Q(hints[i])) << i;
    }
    // A move over the central widget outside every tool empties the hint.
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), clip->centralWidget()->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(clip->centralWidget(), &away);
    EXPECT_EQ(clip->hintLabel()->text(), QString());
}

// ---- sufficiency graph ----------------------------------------------------------------

namespace {

// RgbOf splits a 0xRRGGBB constant into an opaque QRgb, which is what QImage::pixel returns for
// Format_RGB32.
QRgb RgbOf(std::uint32_t rgb) { return qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Pixel column in the middle of nutrient i's bar.
int BarColumn(int i, int width) { return GraphPixelX(100.0 * (i - 1) + 50, width); }

// Top row of the blue in a column, or -1.
int BlueTop(const QImage& img, int x) {
    // The scan runs from the top, and bars reach the bottom row, so the first blue pixel is the
    // bar's top.
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == RgbOf(kGraphBarColour)) return y;
    return -1;
}

}  // namespace

// Eight nutrients each get one case. Sufficiency of 200 or more fills the bar to row 0, zero or
// below draws no bar, and the graph is checked at three sizes, odd ones included.
TEST(GraphWindow, BarsFromSufficiencyOnTheImage) {
    struct Case {
        double sufficiency;
        const char* expect;  // "dark": ends on the 100 % line, "full", "none", "mid": 50 % line
    };
    const Case cases[] = {{100, "dark"}, {250, "full"}, {0, "none"},    {50, "mid"},
                          {200, "full"}, {-10, "none"}, {150, "upper"}, {100, "dark"}};
    NutrientBalance b;
    for (int i = 1; i <= 8; ++i) b.at(i, kSufficiency) = cases[i - 1].sufficiency;

    for (QSize size : {QSize(241, 111), QSize(400, 200), QSize(161, 75)}) {
        QImage img(size, QImage::Format_RGB32);
        DrawSufficiencyGraph(img, b);
        const int h = img.height();
        // The dark line marks 100 %, and light lines mark 50 % and 150 %.
        const int dark = GraphPixelY(100, h), mid = GraphPixelY(50, h), upper = GraphPixelY(150, h);
        // The lines run across the whole width, outside the bars too.
        for (int x : {0, img.width() - 1}) {
            EXPECT_EQ(img.pixel(x, dark), RgbOf(kGraphDarkLine));
            EXPECT_EQ(img.pixel(x, mid), RgbOf(kGraphLightLine));
            EXPECT_EQ(img.pixel(x, upper), RgbOf(kGraphLightLine));
            // The row just above the dark line is background at both edges.
            EXPECT_EQ(img.pixel(x, dark - 1), RgbOf(kGraphBackground));
        }
        for (int i = 1; i <= 8; ++i) {
            const int x = BarColumn(i, img.width());
            const int top = BlueTop(img, x);
            const std::string e = cases[i - 1].expect;
            if (e == "none") {
                EXPECT_EQ(top, -1) << i;
                // Without a bar, the dark line still crosses that nutrient's column.
                EXPECT_EQ(img.pixel(x, dark), RgbOf(kGraphDarkLine)) << i;
                continue;
            }
            // 100 tops at the dark line, 200 or more at row 0, 50 at the light line, and 150 at
            // the upper light line.
            const int expectTop = e == "dark" ? dark : e == "full" ? 0 : e == "mid" ? mid : upper;
            EXPECT_EQ(top, expectTop) << i << " " << size.width();
            EXPECT_EQ(img.pixel(x, h - 1), RgbOf(kGraphBarColour)) << i;  // down to the bottom
            // Between the bars: no blue.
            EXPECT_NE(img.pixel(GraphPixelX(100.0 * (i - 1) + 10, img.width()), h - 1), RgbOf(kGraphBarColour));
        }
    }
}

// The graph window takes its place from Gl and Gt and has a picture box fixed at 3615 by 1665
// twips.
TEST(GraphWindow, RedrawsFromTheModelAndKeepsItsPlace) {
    QWidget mainWindow;
    Model m;
    m.settings.Gl = 2400;
    m.settings.Gt = 1200;
    Document doc(m);
    // The window is created with new and parented to mainWindow.
    auto* g = new FrmGraph(doc, &mainWindow);
    EXPECT_EQ(g->windowTitle(), Q("充足率グラフ"));
    EXPECT_EQ(g->pos(), QPoint(TwipsToPixelsX(2400), TwipsToPixelsY(1200)));
    EXPECT_EQ(g->pictureBox()->size(), QSize(TwipsToPixelsX(3615), TwipsToPixelsY(1665)));

    // An empty model has zero sufficiency everywhere, so no column has blue.
    g->draw();  // an empty ration: only the three lines
    const QImage& empty = g->picture();
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(BlueTop(empty, BarColumn(i, empty.width())), -1);

    // Only TDN is raised, so only its bar is drawn, reaching the 100 % line.
    m.balance.at(nTDN, kSufficiency) = 100;
    g->draw();
    const QImage& one = g->picture();
    const int x = BarColumn(nTDN, one.width());
    EXPECT_EQ(BlueTop(one, x), GraphPixelY(100, one.height()));
    EXPECT_EQ(BlueTop(one, BarColumn(nDM, one.width())), -1);

    bool closed = false;
    QObject::connect(g, &FrmGraph::closed, [&] { closed = true; });
    g->show();
    g->move(TwipsToPixelsX(600), TwipsToPixelsY(300));
    g->close();  // unloads; the place is kept in the settings
    EXPECT_TRUE(closed);
    // Closing writes the window's place back to Gl and Gt in twips.
    EXPECT_FLOAT_EQ(m.settings.Gl, static_cast<float>(PixelsToTwipsX(TwipsToPixelsX(600))));
    EXPECT_FLOAT_EQ(m.settings.Gt, static_cast<float>(PixelsToTwipsY(TwipsToPixelsY(300))));
}

// ---- auxiliary index table -------------------------------------------------------------

TEST(HojohyouWindow, FillsTheTableAndKeepsItsPlace) {
    QWidget mainWindow;
    Model m;
    m.settings.Kl = 900;
    m.settings.Kt = 4500;
    // Grid cell (r, p) shows aux.at(p, r) with two decimals, followed by a range padded to a fixed
    // width.
    m.aux.at(kProduction, kDCPW) = 13.1;
    m.aux.at(kBasal, kTDNBW) = 1.02;
    Document doc(m);
    auto* t = new FrmHojohyou(doc, &mainWindow);
    Grid* g = t->grid();
    EXPECT_EQ(t->windowTitle(), Q("補助表"));
    EXPECT_EQ(t->pos(), QPoint(TwipsToPixelsX(900), TwipsToPixelsY(4500)));
    EXPECT_EQ(g->TextMatrix(4, 2), Q("13.10(12.8-13.8)"));
    EXPECT_EQ(g->TextMatrix(3, 1), Q("1.02( 0.9- 1.1)"));
    // A cell that was never set still shows 0.00 with its range.
    EXPECT_EQ(g->TextMatrix(1, 1), Q("0.00( 7.5- 9.5)"));
    EXPECT_EQ(g->TextMatrix(0, 3), Q("     合  計"));
    EXPECT_EQ(g->TextMatrix(4, 0), Q("DCP/ W"));
    // The label column is 700 twips wide and the total column 1800, numbers are right-aligned, and
    // the grid accepts no input.
    EXPECT_EQ(g->ColWidth(0), 700);
    EXPECT_EQ(g->ColWidth(3), 1800);
    EXPECT_EQ(g->ColAlignment(2), kAlignRight);
    EXPECT_FALSE(g->InputEnabled());

    // Every cell follows the next calculation.
    for (int r = 1; r <= 4; ++r)
        for (int p = 1; p <= 3; ++p) m.aux.at(p, r) = r * 1.5 + p;
    // The current cell is moved away first so that the test can show fill returns it to (0,0).
    g->setCurrent(2, 2);
    t->fill();
    for (int r = 1; r <= 4; ++r)
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(g->TextMatrix(r, p), QString::fromStdString(AuxCellText(m.aux, r, p))) << r << p;
    EXPECT_EQ(g->TextMatrix(1, 1), Q("2.50( 7.5- 9.5)"));
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(g->Col(), 0);

    t->show();
    t->move(TwipsToPixelsX(150), TwipsToPixelsY(3000));
    // Closing stores the place in Kl and Kt in twips, after the same pixel round trip as the other
    // windows.
    t->close();
    EXPECT_FLOAT_EQ(m.settings.Kl, static_cast<float>(PixelsToTwipsX(TwipsToPixelsX(150))));
    EXPECT_FLOAT_EQ(m.settings.Kt, static_cast<float>(PixelsToTwipsY(TwipsToPixelsY(3000))));
}
