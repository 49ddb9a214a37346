// The design book driven through its controls against a design file in a
// temporary folder: write, read and delete, the click rules, the number
// check, the list position and what a failing file leaves in the list.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>

#include "engine/ui/document.h"
#include "platform/ui/entrybox.h"
#include "shell/designfile.h"
#include "shell/ui/frmsekkei.h"
#include "tests/support/design.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;
using mavrel::test::ShowActive;

namespace {

// Turns a UTF-8 literal into a QString; the Japanese literals in these tests rely on it.
QString U(const char* s) { return QString::fromUtf8(s); }

// Writes beyond `limit` bytes of any file fail (EFBIG) while it lives, as on
// a full disk; reading is untouched.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first because a write past RLIMIT_FSIZE otherwise raises it, and its
    // default action ends the process; with it ignored, the write fails with EFBIG instead. Only
    // the soft limit changes, the old limits are kept for the destructor, and ok() reports whether
    // setrlimit took.
    explicit FileSizeLimit(rlim_t limit) {
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit now = old_;
        now.rlim_cur = limit;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &now) == 0;
    }
    // Restores the limit before the handler, so no write between the two can pass the low limit
    // while the default action is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, old_handler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    sighandler_t old_handler_;
    bool ok_ = false;
};

// Fills every cow field with fixed values; only the body weight varies, so a design read back is
// told apart by BW.
CowState SomeCow(double bw) {
    CowState c;
    c.BW = bw;
    c.San = 2;
    c.Milk = 28;
    c.Fat = 3.75;
    c.DG = 0.5f;
    c.DairyStage = kMidLateLactation;
    c.Nin = kNoPregnancy;
    c.Fetus = 0;
    c.TMR = 1;
    c.Dafter = 0;
    return c;
}

class DesignBook : public ::testing::Test {
protected:
    // The design file is created empty before each test so the book lists every number without a
    // title; FollowDesignCaption ties the document to the main window, whose title the tests
    // expect to change after a write or a read.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        m.ActiveDesignFile = dir.filePath("designs.mvp").toStdString();
        ASSERT_TRUE(CreateEmptyDesignFile(m.ActiveDesignFile).ok());
        mainWindow.setWindowTitle(U("乳牛飼料計算"));
        FollowDesignCaption(doc, mainWindow);
    }

    // Stores design n straight into the file, behind the window's back.
    void storeDesign(int n, const char* title, double bw) {
        // A separate model writes, so m, the document and any open book see the design only once
        // they read the file.
        Model src;
        src.ActiveDesignFile = m.ActiveDesignFile;
        src.cow = SomeCow(bw);
        src.ration[1].Name = "乾草";
        src.ration[1].Values[kDM] = 85;
        src.ration[1].Amount = 6;
        src.ration[1].PackSize = 20;
        src.ration[1].PackPrice = 1000;
        ASSERT_TRUE(WriteDesign(src, n, title).ok());
    }
    // Reads the titles straight from the file, index n-1 for design n, with trailing blanks
    // trimmed; a failed read records a test failure and yields an empty title.
    std::string fileTitle(int n) const {
        const Result<DesignTitles> titles = ListDesignTitles(m.ActiveDesignFile);
        EXPECT_TRUE(titles) << titles.message();
        return titles ? TrimTrailingBlanks((*titles)[static_cast<std::size_t>(n - 1)]) : std::string();
    }
    // An ASSERT inside this void helper leaves only the helper, so the calling test goes on after
    // a failed show.
    void open() {
        book = std::make_unique<FrmSekkei>(doc, &mainWindow);
        ASSERT_TRUE(ShowActive(*book));
    }
    // Clears the box and types key by key, so the box's own input filter applies as it would to a
    // user; an empty text leaves the box empty.
    void typeNumber(const char* text) {
        book->TxtNumber()->setFocus();
        book->TxtNumber()->selectAll();
        QTest::keyClick(book->TxtNumber(), Qt::Key_Backspace);
        QTest::keyClicks(book->TxtNumber(), U(text));
    }
    void setTitle(const char* text) { book->TxtName()->setText(U(text)); }
    QString entry(int n) const { return book->LstSekkei()->item(n - 1)->text(); }
    // A click on design n's entry with the given keys held.
    void clickEntry(int n, Qt::KeyboardModifiers mods) {
        QListWidget* list = book->LstSekkei();
        list->scrollToItem(list->item(n - 1));
        const QPoint at = list->visualItemRect(list->item(n - 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, at);
    }

    QTemporaryDir dir;
    QWidget mainWindow;
    Model m;
    Document doc{m};
    std::unique_ptr<FrmSekkei> book;
};

}  // namespace

// An entry is the number padded to three digits, a blank and the title without trailing blanks;
// the caption puts the unpadded number in parentheses after the main title. StoredDesignTitle cuts
// a long title to what the record holds and drops trailing blanks.
TEST(DesignBookTexts, EntriesCaptionsAndStoredTitles) {
    struct Case {
        int n;
        const char* title;
        const char* entry;
        const char* caption;
    };
    const Case cases[] = {
        {5, "乳牛A", "005 乳牛A", "乳牛飼料計算     ( 5) 乳牛A"},
        {7, "乳牛A   ", "007 乳牛A", "乳牛飼料計算     ( 7) 乳牛A"},
        {8, "", "008 ", "乳牛飼料計算     ( 8) "},
        {123, "x y", "123 x y", "乳牛飼料計算     ( 123) x y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(DesignListEntry(c.n, c.title), U(c.entry));
        EXPECT_EQ(DesignCaption(c.n, c.title), U(c.caption));
    }
    // 32 double-byte characters: the record keeps 17 of them.
    const std::string full = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみ";
    EXPECT_EQ(StoredDesignTitle(full), "あいうえおかきくけこさしすせそたち");
    EXPECT_EQ(StoredDesignTitle("abc  "), "abc");
}

// A write asks only when the target already has a title; Cancel leaves the file, the entry, the
// caption and the unsaved flag as they were, and every write leaves the book open with the written
// entry selected. Design 300 shows the last number is writable.
TEST_F(DesignBook, WritesAskOnlyOverATitledDesignAndRoundTrip) {
    ScriptedResponder responder;
    storeDesign(9, "旧九番", 500);
    struct Case {
        int n;
        const char* title;
        bool asks;
        Answer answer;
        bool written;
    };
    const Case cases[] = {
        {5, "乳牛A", false, Answer::Ok, true},       // empty design: no question
        {9, "新九番", true, Answer::Cancel, false},  // titled: Cancel keeps it
        {9, "新九番", true, Answer::Ok, true},
        {300, "末尾の牛", false, Answer::Ok, true},
    };
    m.cow = SomeCow(640);
    m.ration[3].Name = "配合飼料";
    m.ration[3].Values[kTDN] = 72.5;
    m.ration[3].Amount = 4.5;
    m.ration[3].PackSize = 20;
    m.ration[3].PackPrice = 1000;
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string before = fileTitle(c.n);
        const QString captionBefore = mainWindow.windowTitle();
        // Set before each write so that a successful write's reset to 0 is visible.
        m.DesignUnsaved = 1;
        if (c.asks) responder.expectMessage(U("更新してもいいですか？"), c.answer);
        typeNumber(std::to_string(c.n).c_str());
        setTitle(c.title);
        // The count before the click tells whether this click asked.
        const std::size_t shown = responder.shown().size();
        QTest::mouseClick(book->CmdWright(), Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), shown + (c.asks ? 1 : 0));
        if (c.asks) {
            const auto& q = responder.shown().back();
            EXPECT_EQ(q.title, U("注意"));
            EXPECT_EQ(q.buttons, Buttons::OkCancel);
            EXPECT_EQ(q.icon, Icon::Question);
        }
        EXPECT_TRUE(book->isVisible());  // writing leaves the book open
        EXPECT_EQ(book->LstSekkei()->currentRow(), c.n - 1);
        if (c.written) {
            EXPECT_EQ(fileTitle(c.n), c.title);
            EXPECT_EQ(entry(c.n), DesignListEntry(c.n, c.title));
            EXPECT_EQ(mainWindow.windowTitle(), DesignCaption(c.n, c.title));
            EXPECT_EQ(m.DesignUnsaved, 0);
        } else {
            EXPECT_EQ(fileTitle(c.n), before);
            EXPECT_EQ(entry(c.n), DesignListEntry(c.n, before));
            EXPECT_EQ(mainWindow.windowTitle(), captionBefore);
            EXPECT_EQ(m.DesignUnsaved, 1);
        }
    }

    // Reading design 5 back in a new book brings back the cow and the ration.
    book.reset();
    // A copy of the model as written, taken before the cow and ration are replaced so that the
    // read shows.
    const Model written = m;
    m.cow = SomeCow(450);
    m.ration = RationTable{};
    m.DesignUnsaved = 1;
    open();
    typeNumber("5");
    // The model is unsaved, so the read asks first; Yes lets it go on.
    responder.expectMessage(U("設計内容を保存していません。"), Answer::Yes);
    QTest::mouseClick(book->CmdRead(), Qt::LeftButton);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(book->result(), QDialog::Accepted);
    EXPECT_EQ(mainWindow.windowTitle(), U("乳牛飼料計算     ( 5) 乳牛A"));
    EXPECT_EQ(m.DesignUnsaved, 0);
    EXPECT_EQ(m.cow.BW, written.cow.BW);
    EXPECT_EQ(m.cow.Milk, written.cow.Milk);
    // Fat comes back through a single-precision field, so the expectation narrows the written
    // value the same way.
    EXPECT_EQ(m.cow.Fat, static_cast<float>(written.cow.Fat));
    EXPECT_EQ(m.cow.TMR, written.cow.TMR);
    EXPECT_EQ(TrimTrailingBlanks(m.ration[3].Name), "配合飼料");
    EXPECT_EQ(m.ration[3].Amount, 4.5);
    // Pack price 1000 over pack size 20 gives the 50 the row read back is expected to carry.
    EXPECT_EQ(m.ration[3].Values[kPrice], 50);
    // Design 5 was written from m, whose only row is 3, so row 1 comes back empty.
    EXPECT_FALSE(m.ration[1].used());
}

// No key fills both boxes, Shift only the number, Ctrl only the title, and Shift with Ctrl or Alt
// neither; the number is copied padded to three digits.
TEST_F(DesignBook, ClickRulesFillTheBoxesByTheKeysHeld) {
    ScriptedResponder responder;
    storeDesign(7, "七番", 600);
    struct Case {
        const char* keys;
        Qt::KeyboardModifiers mods;
        const char* number;
        const char* title;
    };
    const Case cases[] = {
        {"none", Qt::NoModifier, "007", "七番"},    {"Shift", Qt::ShiftModifier, "007", "old"},
        {"Ctrl", Qt::ControlModifier, "9", "七番"}, {"Shift+Ctrl", Qt::ShiftModifier | Qt::ControlModifier, "9", "old"},
        {"Alt", Qt::AltModifier, "9", "old"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The selection is cleared each round so the check below shows that the click itself
        // selected the entry.
        book->LstSekkei()->clearSelection();
        book->TxtNumber()->setText("9");
        book->TxtName()->setText("old");
        clickEntry(7, c.mods);
        EXPECT_EQ(book->TxtNumber()->text(), U(c.number));
        EXPECT_EQ(book->TxtName()->text(), U(c.title));
        // Whatever the keys, the clicked entry is the selected one (a Ctrl
        // click never deselects it).
        ASSERT_EQ(book->LstSekkei()->selectedItems().size(), 1);
        EXPECT_EQ(book->LstSekkei()->selectedItems().front()->text(), U("007 七番"));
    }
    // A second Ctrl click on the selected entry keeps it selected.
    clickEntry(7, Qt::ControlModifier);
    EXPECT_EQ(book->LstSekkei()->selectedItems().size(), 1);

    // Enter in the list copies both.
    book->TxtNumber()->setText("9");
    book->TxtName()->setText("old");
    book->LstSekkei()->setFocus();
    QTest::keyClick(book->LstSekkei(), Qt::Key_Return);
    EXPECT_EQ(book->TxtNumber()->text(), "007");
    EXPECT_EQ(book->TxtName()->text(), U("七番"));
    EXPECT_TRUE(book->isVisible());

    // The number box lets only digits through.
    typeNumber("1a2.");
    EXPECT_EQ(book->TxtNumber()->text(), "12");
}

// While Shift or Ctrl alone is held, the label of the box a click would fill is underlined; with
// the other key also held, or with any other key, neither is, and every release clears both.
TEST_F(DesignBook, ShiftAndCtrlAloneUnderlineTheBoxTheClickFills) {
    ScriptedResponder responder;
    open();
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool number, title;
    };
    const Case cases[] = {
        {"Shift", Qt::Key_Shift, Qt::NoModifier, true, false},
        {"Ctrl", Qt::Key_Control, Qt::NoModifier, false, true},
        {"Ctrl with Shift held", Qt::Key_Control, Qt::ShiftModifier, false, false},
        {"Shift with Ctrl held", Qt::Key_Shift, Qt::ControlModifier, false, false},
        {"a letter", Qt::Key_A, Qt::NoModifier, false, false},
    };
    QWidget* focus = book->LstSekkei();
    focus->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QTest::keyPress(focus, c.key, c.mods);
        EXPECT_EQ(book->LblNumber()->font().underline(), c.number);
        EXPECT_EQ(book->LblTitle()->font().underline(), c.title);
        QTest::keyRelease(focus, c.key, c.mods);
        EXPECT_FALSE(book->LblNumber()->font().underline());
        EXPECT_FALSE(book->LblTitle()->font().underline());
    }
}

// Delete works on the typed number, not the clicked entry: the question's title is No.005 while
// entry 7 is selected. It asks only when the selected entry has a title; with nothing selected or
// an untitled entry nothing is asked or deleted. A deletion leaves the caption, the unsaved flag
// and other designs alone.
TEST_F(DesignBook, DeleteAsksUnderTheNumberAndLooksAtTheSelectedEntry) {
    struct Case {
        const char* what;
        int selected;  // entry clicked with Ctrl; 0 none
        bool asks;
        Answer answer;
        bool deleted;
    };
    const Case cases[] = {
        {"Ctrl click on 7, OK", 7, true, Answer::Ok, true},
        {"Ctrl click on 7, Cancel", 7, true, Answer::Cancel, false},
        {"Ctrl click on the empty 8", 8, false, Answer::Ok, false},
        {"nothing selected", 0, false, Answer::Ok, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedResponder responder;
        // Designs are stored again each round, as the round before may have deleted 5.
        storeDesign(5, "五番", 610);
        storeDesign(7, "七番", 620);
        storeDesign(8, "", 630);  // written, but an empty design by its title
        m.cow = SomeCow(555);
        m.DesignUnsaved = 1;
        mainWindow.setWindowTitle(U("乳牛飼料計算     ( 5) 五番"));
        open();
        typeNumber("5");
        // A Ctrl click fills only the title, so the typed number 5 stays, as the next line checks.
        if (c.selected) clickEntry(c.selected, Qt::ControlModifier);
        EXPECT_EQ(book->TxtNumber()->text(), "5");
        if (c.asks) responder.expectMessage(U("削除してもいいですか？"), c.answer);
        QTest::mouseClick(book->CmdDel(), Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(responder.shown().back().title, U("No.005"));
            EXPECT_EQ(responder.shown().back().buttons, Buttons::OkCancel);
            EXPECT_EQ(responder.shown().back().icon, Icon::Question);
        }
        if (c.deleted) {
            EXPECT_EQ(fileTitle(5), "");
            EXPECT_EQ(entry(5), "005");
            // The deleted header keeps the cow of the moment of deletion.
            Model back;
            back.ActiveDesignFile = m.ActiveDesignFile;
            // Reads design 5 into a fresh model to show what the deleted header holds.
            ASSERT_TRUE(testutil::ApplyStoredDesign(back, 5));
            EXPECT_EQ(back.cow.BW, 555);
            EXPECT_FALSE(back.ration[1].used());
        } else {
            EXPECT_EQ(fileTitle(5), "五番");
            EXPECT_EQ(entry(5), U("005 五番"));
        }
        EXPECT_EQ(fileTitle(7), "七番");
        EXPECT_EQ(m.DesignUnsaved, 1);
        EXPECT_EQ(mainWindow.windowTitle(), U("乳牛飼料計算     ( 5) 五番"));
        book.reset();
    }
}

// Numbers outside 1 to 300, empty or zero are refused with a warning whose wording differs by
// command, NO for read and write and No for delete. The book stays open with the number box
// focused and its whole text selected, and neither the file nor the caption changes.
TEST_F(DesignBook, BadNumbersAreRefusedWithTheWordingOfTheCommand) {
    storeDesign(1, "一番", 600);
    struct Case {
        const char* command;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"read", "", "設計書NOが不適切です。"},      {"read", "0", "設計書NOが不適切です。"},
        {"write", "301", "設計書NOが不適切です。"},  {"write", "000", "設計書NOが不適切です。"},
        {"delete", "999", "設計書Noが不適切です。"}, {"delete", "", "設計書Noが不適切です。"},
    };
    ScriptedResponder guard;
    open();
    clickEntry(1, Qt::NoModifier);  // a titled entry selected: delete would go on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " '" + c.typed + "'");
        ScriptedResponder responder;
        responder.expectMessage(U(c.message), Answer::Ok);
        typeNumber(c.typed);
        book->TxtName()->setText("x");
        // Picks the button named by the case.
        QPushButton* button = std::string(c.command) == "read"    ? book->CmdRead()
                              : std::string(c.command) == "write" ? book->CmdWright()
                                                                  : book->CmdDel();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown().front().text, U(c.message));
        EXPECT_EQ(responder.shown().front().title, U("注意 !"));
        EXPECT_EQ(responder.shown().front().icon, Icon::Exclamation);
        EXPECT_EQ(responder.shown().front().buttons, Buttons::Ok);
        EXPECT_TRUE(book->isVisible());
        EXPECT_TRUE(book->TxtNumber()->hasFocus());
        EXPECT_EQ(book->TxtNumber()->selectedText(), book->TxtNumber()->text());
        EXPECT_EQ(fileTitle(1), "一番");
        EXPECT_EQ(mainWindow.windowTitle(), U("乳牛飼料計算"));
    }
}

// The scroll value at the bottom is measured first; SekkeiTop then opens the list with that entry
// at the top, and a value past the bottom, such as 290, shows the bottom.
TEST_F(DesignBook, OpensAtSekkeiTopAndStoresTheListPositionOnEveryClose) {
    ScriptedResponder responder;
    open();
    // The farthest the list scrolls: entry 300 at the bottom.
    QListWidget* full = book->LstSekkei();
    const int lastTop = full->verticalScrollBar()->maximum();
    full->verticalScrollBar()->setValue(lastTop);
    EXPECT_TRUE(full->viewport()->rect().contains(full->visualItemRect(full->item(kDesignCount - 1))));
    EXPECT_GT(lastTop, 250);
    book.reset();

    struct Case {
        int top;
        int shown;  // index of the first visible entry
    };
    const Case cases[] = {{0, 0}, {37, 37}, {lastTop, lastTop}, {290, std::min(290, lastTop)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        m.settings.SekkeiTop = static_cast<std::int16_t>(c.top);
        open();
        EXPECT_EQ(book->firstVisibleEntry(), c.shown);
        QListWidget* list = book->LstSekkei();
        EXPECT_EQ(list->indexAt(QPoint(2, 2)).row(), c.shown);
        // The entry at the top-left corner starts with its number padded to three digits, one
        // above its index.
        EXPECT_EQ(list->itemAt(QPoint(2, 2))->text().left(3), QStringLiteral("%1").arg(c.shown + 1, 3, 10, QChar('0')));
        book.reset();
    }

    // Every way of closing keeps where the list stood.
    struct Close {
        const char* how;
        std::function<void(FrmSekkei&)> close;
    };
    const Close closes[] = {
        {"Cancel", [](FrmSekkei& b) { QTest::mouseClick(b.CmdCancel(), Qt::LeftButton); }},
        {"Esc in the list", [](FrmSekkei& b) { QTest::keyClick(b.LstSekkei(), Qt::Key_Escape); }},
        {"Esc in the title", [](FrmSekkei& b) { QTest::keyClick(b.TxtName(), Qt::Key_Escape); }},
        {"close box", [](FrmSekkei& b) { b.close(); }},
    };
    // The position grows by 11 each round so a value left from the round before cannot pass the
    // check.
    int top = 100;
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        // Reset so the stored value can only come from this close.
        m.settings.SekkeiTop = 0;
        open();
        book->LstSekkei()->verticalScrollBar()->setValue(top);
        c.close(*book);
        EXPECT_FALSE(book->isVisible());
        EXPECT_EQ(m.settings.SekkeiTop, top);
        book.reset();
        top += 11;
    }
}

// The single click comes before the double click, as with a real mouse; the double click reads
// design 12 and closes the book.
TEST_F(DesignBook, DoubleClickReadsTheDesignOfTheClickedEntry) {
    ScriptedResponder responder;
    storeDesign(12, "十二番", 612);
    open();
    QListWidget* list = book->LstSekkei();
    list->scrollToItem(list->item(11));
    const QPoint at = list->visualItemRect(list->item(11)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(m.cow.BW, 612);
    EXPECT_EQ(mainWindow.windowTitle(), U("乳牛飼料計算     ( 12) 十二番"));
}

// An unsaved design is not replaced without asking, by 読込 or a double click.
TEST_F(DesignBook, ReadingOverAnUnsavedDesignAsksFirst) {
    storeDesign(12, "十二番", 612);
    // An answer of Ok marks a case where no question is expected, since Ok is not among the Yes/No
    // buttons.
    const struct {
        const char* what;
        bool unsaved;
        bool doubleClick;
        Answer answer;  // Ok: no question expected
        bool read;
    } cases[] = {
        {"saved: no question", false, false, Answer::Ok, true},
        {"unsaved, No keeps it", true, false, Answer::No, false},
        {"unsaved, Yes reads", true, false, Answer::Yes, true},
        {"double click, No keeps it", true, true, Answer::No, false},
        {"double click, Yes reads", true, true, Answer::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedResponder responder;
        m.cow = SomeCow(450);
        m.ration = RationTable{};
        m.ration[4].Name = "ヘイキューブ";
        m.ration[4].Values[kDM] = 88;
        m.DesignUnsaved = c.unsaved ? 1 : 0;
        const bool asks = c.answer != Answer::Ok;
        if (asks)
            responder.expectMessage(U("設計内容を保存していません。読み込むと失われます。よろしいですか？"), c.answer);
        open();
        if (c.doubleClick) {
            QListWidget* list = book->LstSekkei();
            list->scrollToItem(list->item(11));
            const QPoint at = list->visualItemRect(list->item(11)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            typeNumber("12");
            QTest::mouseClick(book->CmdRead(), Qt::LeftButton);
        }
        ASSERT_EQ(responder.shown().size(), asks ? 1u : 0u);
        if (asks) {
            const auto& q = responder.shown().front();
            EXPECT_EQ(q.title, U("確認"));
            EXPECT_EQ(q.buttons, Buttons::YesNo);
            EXPECT_EQ(q.icon, Icon::Question);
        }
        // Only a read closes the book; No leaves the cow, row 4 and the unsaved flag as they were.
        EXPECT_EQ(book->isVisible(), !c.read);
        EXPECT_EQ(m.cow.BW, c.read ? 612 : 450);
        EXPECT_EQ(m.ration[4].used(), !c.read);
        EXPECT_EQ(m.DesignUnsaved, c.read ? 0 : 1);
        book.reset();
    }
}

// A double click on an entry without a design reads nothing: the cow and the
// ration stay, and no question is asked.
TEST_F(DesignBook, DoubleClickOnAnEmptyEntryKeepsTheDesign) {
    ScriptedResponder responder;
    storeDesign(12, "十二番", 612);
    m.cow = SomeCow(450);
    m.ration[4].Name = "ヘイキューブ";
    m.ration[4].Values[kDM] = 88;
    // Both unsaved states are tried, since an unsaved design would otherwise ask before reading.
    for (int unsaved : {0, 1}) {
        SCOPED_TRACE(unsaved);
        m.DesignUnsaved = static_cast<std::int16_t>(unsaved);
        open();
        QListWidget* list = book->LstSekkei();
        list->scrollToItem(list->item(12));
        const QPoint at = list->visualItemRect(list->item(12)).center();  // design 13, never written
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(responder.shown().empty());
        EXPECT_TRUE(book->isVisible());
        EXPECT_EQ(m.cow.BW, 450);
        EXPECT_EQ(TrimTrailingBlanks(m.ration[4].Name), "ヘイキューブ");
        EXPECT_EQ(m.DesignUnsaved, unsaved);
        // The double click added no step to the document's undo history.
        EXPECT_FALSE(doc.canUndo());
        book.reset();
    }
}

// A design read is one edit of the document: undo brings back what it replaced.
TEST_F(DesignBook, UndoTakesBackADesignRead) {
    ScriptedResponder responder;
    storeDesign(12, "十二番", 612);
    m.cow = SomeCow(450);
    m.ration[4].Name = "ヘイキューブ";
    m.ration[4].Values[kDM] = 88;
    m.DesignUnsaved = 1;
    const CowState cowBefore = m.cow;
    responder.expectMessage(U("設計内容を保存していません。"), Answer::Yes);
    open();
    typeNumber("12");
    QTest::mouseClick(book->CmdRead(), Qt::LeftButton);
    ASSERT_EQ(m.cow.BW, 612);
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(m.cow == cowBefore);
    EXPECT_EQ(TrimTrailingBlanks(m.ration[4].Name), "ヘイキューブ");
    EXPECT_FALSE(m.ration[1].used());
    EXPECT_EQ(m.DesignUnsaved, 1);
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(m.cow.BW, 612);
    EXPECT_EQ(m.DesignUnsaved, 0);
}

// A file that takes no more bytes (a full disk): the failure is shown and the
// list shows what the file holds afterwards.
TEST_F(DesignBook, FailedWritesAndDeletesShowAFileErrorAndTheFilesOwnTitle) {
    storeDesign(5, "旧五番", 605);
    // The offset of design 5's header record: a limit there lets no byte of it be written, and one
    // record more lets the header in but not the rows, which the book is expected to undo so the
    // old title stays.
    const rlim_t header5 = static_cast<rlim_t>(DesignRecordOffset(DesignHeaderRecord(5)));
    struct Case {
        const char* what;
        bool write;
        rlim_t limit;
        const char* fileHolds;
    };
    const Case cases[] = {
        {"write, nothing reaches the file", true, header5, "旧五番"},
        {"write, room for the header but not the rows: undone", true, header5 + kDesignRecordSize, "旧五番"},
        {"delete, nothing reaches the file", false, header5, "旧五番"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedResponder responder;
        storeDesign(5, "旧五番", 605);
        m.DesignUnsaved = 1;
        open();
        typeNumber("5");
        setTitle("新五番");
        // Shift fills only the number box, so the new title stays typed while entry 5 becomes the
        // selected one that a delete needs.
        clickEntry(5, Qt::ShiftModifier);  // selects entry 5 for the delete
        responder.expectMessage(U(c.write ? "更新してもいいですか？" : "削除してもいいですか？"), Answer::Ok);
        responder.expectMessage(U("ファイルエラーです。"), Answer::Ok);
        {
            // The limit holds only for the click; leaving the block lifts it before the checks and
            // before the next round stores designs again.
            FileSizeLimit full(c.limit);
            ASSERT_TRUE(full.ok());
            QTest::mouseClick(c.write ? book->CmdWright() : book->CmdDel(), Qt::LeftButton);
        }
        // The confirmation and then the file error were shown; the entry shows what the file
        // holds, and the caption and unsaved flag stay.
        ASSERT_EQ(responder.shown().size(), 2u);
        const auto& error = responder.shown().back();
        EXPECT_TRUE(error.text.startsWith(U("ファイルエラーです。")));
        EXPECT_EQ(error.title, U("Mvs Win"));
        EXPECT_EQ(error.icon, Icon::None);
        EXPECT_EQ(error.buttons, Buttons::Ok);
        EXPECT_EQ(fileTitle(5), c.fileHolds);
        EXPECT_EQ(entry(5), DesignListEntry(5, c.fileHolds));
        EXPECT_EQ(mainWindow.windowTitle(), U("乳牛飼料計算"));
        EXPECT_EQ(m.DesignUnsaved, 1);
        EXPECT_TRUE(book->isVisible());
        book.reset();
    }
}

TEST_F(DesignBook, UnreadableFileIsReportedOnReadAndOnOpening) {
    storeDesign(3, "三番", 603);
    {
        ScriptedResponder responder;
        open();
        // The file goes away behind the book; its folder with it.
        m.ActiveDesignFile = dir.filePath("gone/designs.mvp").toStdString();
        responder.expectMessage(U("ファイルエラーです。"), Answer::Ok);
        typeNumber("3");
        const CowState before = m.cow;
        QTest::mouseClick(book->CmdRead(), Qt::LeftButton);
        EXPECT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown().back().title, U("Mvs Win"));
        EXPECT_TRUE(book->isVisible());
        EXPECT_EQ(m.cow.BW, before.BW);
        book.reset();
    }
    ScriptedResponder responder;
    // Opening on the missing file reports the error but still lists every number, each without a
    // title.
    responder.expectMessage(U("ファイルエラーです。"), Answer::Ok);
    open();
    EXPECT_EQ(book->LstSekkei()->count(), kDesignCount);
    EXPECT_EQ(entry(3), "003 ");
}

// The title box refuses characters the design file cannot hold: the Hangul character is dropped,
// the kanji and the A are kept, and the written title is what was typed.
TEST_F(DesignBook, TitlesTheFileCannotHoldAreNotTyped) {
    ScriptedResponder responder;
    open();
    book->TxtName()->setFocus();
    // Key_unknown with a text sends each character as typed text with no key of its own.
    for (const QString& ch : {U("牛"), U("한"), U("A")})
        QTest::sendKeyEvent(QTest::Click, book->TxtName(), Qt::Key_unknown, ch, Qt::NoModifier);
    EXPECT_EQ(book->TxtName()->text(), U("牛A"));
    typeNumber("4");
    QTest::mouseClick(book->CmdWright(), Qt::LeftButton);
    EXPECT_EQ(fileTitle(4), "牛A");
}
