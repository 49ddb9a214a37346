// The platform layer: twips, the grid control, the floating cell editor, the
// dialog seam and the application set-up, on the offscreen platform.
#include "platform/appsetup.h"
#include "platform/celleditor.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/twips.h"
#include "scripted_responder.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ui = mavrel::ui;
using mavrel::test::DialogKind;
using mavrel::test::ScriptedResponder;

namespace {

// ---------------------------------------------------------------- twips

TEST(Twips, ScreenScaleFollowsLogicalDpi) {
    // A twip is 1/1440 inch, so twips per pixel is 1440 divided by the logical DPI: 15 at 96 DPI,
    // 10 at 144 DPI.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(ui::TwipsPerPixelX(), 1440.0 / screen->logicalDotsPerInchX());
    EXPECT_DOUBLE_EQ(ui::TwipsPerPixelY(), 1440.0 / screen->logicalDotsPerInchY());
}

TEST(Twips, ConversionRoundsToNearestPixel) {
    struct Case { double twips, tpp; int pixels; };
    const Case cases[] = {
        {240, 15, 16}, {4108, 15, 274}, {7.5, 15, 1}, {7.4, 15, 0},
        {-7.5, 15, -1}, {240, 12, 20}, {500, 15, 33}, {3200, 15, 213}, {0, 15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::TwipsToPixels(c.twips, c.tpp), c.pixels) << c.twips << " twips at " << c.tpp;
    }
    // The reverse is a plain product with nothing to round for whole pixels: 16 × 15 and 20 × 12
    // are both 240.
    EXPECT_DOUBLE_EQ(ui::PixelsToTwips(16, 15), 240);
    EXPECT_DOUBLE_EQ(ui::PixelsToTwips(20, 12), 240);
}

TEST(Twips, At96DpiFifteenTwipsPerPixel) {
    // Only a 96 DPI screen has exactly 15 twips per pixel, so any other screen skips this test
    // instead of failing it.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchX() != 96)
        GTEST_SKIP() << "screen is not at 96 DPI";
    EXPECT_EQ(ui::TwipsPerPixelX(), 15);
    // 4108 + 60 = 4168 twips is 277.87 pixels, which rounds to 278.
    EXPECT_EQ(ui::TwipsToPixelsX(4108 + 4 * 15), 278);
    EXPECT_EQ(ui::PixelsToTwipsY(11), 165);
    // 120 / 15 = 8, 3360 / 15 = 224, 4108 / 15 = 273.87 → 274 and 2500 / 15 = 166.67 → 167.
    EXPECT_EQ(ui::TwipsRect(120, 3360, 4108, 2500), QRect(8, 224, 274, 167));
}

// ---------------------------------------------------------------- dialog seam

TEST(DialogSeam, ScriptedAnswersAndRecordsEveryBox) {
    ScriptedResponder script;
    // The first expectation matches the text of the first box, and the second matches the title of
    // the second; the empty third accepts whatever box comes next.
    script.expectMessage(QStringLiteral("削除していいですか"), ui::Answer::Cancel)
        .expectMessage(QStringLiteral("確認"), ui::Answer::Yes)
        .expectMessage(QString(), ui::Answer::Ok);

    // MessageBox takes the text before the title, as the recorded title below shows.
    EXPECT_EQ(ui::MessageBox(nullptr, QStringLiteral("削除していいですか?"), QStringLiteral("(05)  乾草"),
                             ui::Buttons::OkCancel, ui::Icon::Question),
              ui::Answer::Cancel);
    EXPECT_EQ(ui::MessageBox(nullptr, QStringLiteral("保存しますか?"), QStringLiteral("確認"),
                             ui::Buttons::YesNo, ui::Icon::Question),
              ui::Answer::Yes);
    EXPECT_EQ(ui::MessageBox(nullptr, QStringLiteral("ようこそ")), ui::Answer::Ok);

    // All three boxes are recorded, each with the buttons and icon it was given, and none was
    // unexpected.
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_TRUE(script.unexpected().empty());
    const auto& first = script.shown()[0];
    EXPECT_EQ(first.title, QStringLiteral("(05)  乾草"));
    EXPECT_EQ(first.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(first.icon, ui::Icon::Question);
    // A box given no title shows the application's name.
    EXPECT_EQ(script.shown()[2].title, QStringLiteral("MAVREL"));
    // A box called with its text only has no icon, and Ok answers it.
    EXPECT_EQ(script.shown()[2].icon, ui::Icon::None);
}

// Static: EXPECT_NONFATAL_FAILURE's statement cannot see locals.
ui::Answer g_answer;
std::size_t g_unexpected;

TEST(DialogSeam, UnexpectedDialogFailsTheTestAndDeclines) {
    struct Case { ui::Buttons buttons; ui::Answer declining; };
    const Case cases[] = {
        {ui::Buttons::Ok, ui::Answer::Ok},
        {ui::Buttons::OkCancel, ui::Answer::Cancel},
        {ui::Buttons::YesNo, ui::Answer::No},
    };
    for (const Case& c : cases) {
        // Static for the same reason as the globals above: the macro's statement cannot use the
        // loop's locals.
        static ui::Buttons buttons;
        buttons = c.buttons;
        // The responder is built and destroyed inside the statement, so its failure is caught
        // there. With nothing queued, the box gets the declining answer for its buttons and adds
        // one unexpected entry.
        EXPECT_NONFATAL_FAILURE(
            {
                ScriptedResponder script;
                g_answer = ui::MessageBox(nullptr, QStringLiteral("全削除します"), QStringLiteral("全削除"),
                                          buttons, ui::Icon::Question);
                g_unexpected = script.unexpected().size();
            },
            "unexpected message box");
        EXPECT_EQ(g_answer, c.declining);
        EXPECT_EQ(g_unexpected, 1u);
    }
}

TEST(DialogSeam, WrongDialogLeftoverAndImpossibleAnswerAreFailures) {
    // Expected a different box: reported, and the expectation stays unmet.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder script(false);
            script.expectMessage(QStringLiteral("上書き"), ui::Answer::Yes);
            g_answer = ui::MessageBox(nullptr, QStringLiteral("不正な値を入力しました。"),
                                      QStringLiteral("注意"), ui::Buttons::Ok, ui::Icon::None);
        },
        "expected message box");
    // The mismatched Ok box is declined, and for an Ok box that means Ok.
    EXPECT_EQ(g_answer, ui::Answer::Ok);
    // A file expectation never met fails in the destructor, whose message contains "never shown".
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder script;
            script.expectOpen(QStringLiteral("開く"), QStringLiteral("/tmp/x.mvf"));
        },
        "never shown");
    // The box matches through its title but offers no Yes, so the expectation is consumed and
    // reported as an answer not offered.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder script;
            script.expectMessage(QStringLiteral("削除"), ui::Answer::Yes);
            g_answer = ui::MessageBox(nullptr, QStringLiteral("削除していいですか?"), QStringLiteral("削除"),
                                      ui::Buttons::OkCancel, ui::Icon::Question);
        },
        "answer not offered");
    // Declined instead, and for an OkCancel box that means Cancel.
    EXPECT_EQ(g_answer, ui::Answer::Cancel);
}

TEST(DialogSeam, NestedRespondersRestoreThePreviousOne) {
    // No responder is installed between tests; each ScriptedResponder installs itself, and leaving
    // its scope must bring back the one before it.
    EXPECT_EQ(ui::CurrentResponder(), nullptr);
    {
        ScriptedResponder outer;
        {
            ScriptedResponder inner;
            EXPECT_EQ(ui::CurrentResponder(), &inner);
        }
        EXPECT_EQ(ui::CurrentResponder(), &outer);
    }
    EXPECT_EQ(ui::CurrentResponder(), nullptr);
}

TEST(DialogSeam, WindowsFilterBecomesQtNameFilters) {
    struct Case { QString windows; QStringList qt; };
    // A Windows filter is description and pattern pairs split by |. Each pair becomes "description
    // (patterns)", *.* becomes *, and patterns split by "; " are joined by a space. A trailing |,
    // a lone | or an empty string adds no filter.
    const Case cases[] = {
        {QStringLiteral("飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|"),
         {QStringLiteral("飼料成分ファイル(MVF) (*.mvf)"), QStringLiteral("全てのファイル (*)")}},
        {QStringLiteral("設計ファイル(MVP)|*.mvp"), {QStringLiteral("設計ファイル(MVP) (*.mvp)")}},
        {QStringLiteral("表|*.a; *.b|"), {QStringLiteral("表 (*.a *.b)")}},
        {QString(), {}},
        {QStringLiteral("|"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::QtNameFilters(c.windows), c.qt) << c.windows.toStdString();
}

TEST(DialogSeam, DefaultExtensionOnlyWhenTheNameHasNone) {
    struct Case { QString path, ext, result; };
    // An extension is added only when the last part of the path has none: the dot in a.b belongs
    // to a folder, so feeds still gets .MVP. A leading dot on the extension is not doubled, an
    // empty extension adds nothing, and a path ending in / is left alone.
    const Case cases[] = {
        {QStringLiteral("/d/新規"), QStringLiteral("MVF"), QStringLiteral("/d/新規.MVF")},
        {QStringLiteral("/d/feeds.txt"), QStringLiteral("MVF"), QStringLiteral("/d/feeds.txt")},
        {QStringLiteral("/d/a.b/feeds"), QStringLiteral("MVP"), QStringLiteral("/d/a.b/feeds.MVP")},
        {QStringLiteral("feeds"), QStringLiteral(".mvc"), QStringLiteral("feeds.mvc")},
        {QStringLiteral("feeds"), QString(), QStringLiteral("feeds")},
        {QStringLiteral("/d/"), QStringLiteral("MVF"), QStringLiteral("/d/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::WithDefaultExtension(c.path, c.ext), c.result) << c.path.toStdString();
}

class FileDialogs : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, which the fixture's QTemporaryDir removes when it
    // is destroyed.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Opening for writing is enough to create an empty file.
    void touch(const QString& name) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A save dialog for design files with the given OFN flags; its default extension MVP is what
    // the tests below expect to see appended.
    ui::FileDialogSpec spec(unsigned flags) const {
        ui::FileDialogSpec s;
        s.title = QStringLiteral("設計ファイルの保存");
        s.filter = QStringLiteral("設計ファイル(MVP)|*.mvp|全てのファイル|*.*|");
        s.defaultExt = QStringLiteral("MVP");
        s.fileName = QStringLiteral("新規.MVP");
        s.flags = flags;
        return s;
    }
    QTemporaryDir dir;
};

// The name ration is typed without an extension and becomes ration.MVP, which exists. The
// overwrite question answered No shows the save dialog again, and the second question answered Yes
// returns that name.
TEST_F(FileDialogs, SaveAppendsExtensionAndAsksBeforeOverwritingTheFinalName) {
    touch(QStringLiteral("ration.MVP"));
    // Typed without extension: the existing file is the one with it.
    ScriptedResponder script;
    script.expectSave(QStringLiteral("保存"), path(QStringLiteral("ration")))
        .expectMessage(QStringLiteral("既に存在します"), ui::Answer::No)
        .expectSave(QStringLiteral("保存"), path(QStringLiteral("ration")))
        .expectMessage(QStringLiteral("既に存在します"), ui::Answer::Yes);
    const auto chosen = ui::SaveFileDialog(nullptr, spec(ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, path(QStringLiteral("ration.MVP")));
    ASSERT_EQ(script.shown().size(), 4u);
    // The overwrite question is a Yes/No box titled like the save dialog it came from.
    EXPECT_EQ(script.shown()[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("設計ファイルの保存"));
    // Asked again with the name typed before.
    EXPECT_EQ(script.shown()[2].spec.fileName, path(QStringLiteral("ration.MVP")));
}

TEST_F(FileDialogs, OverwriteQuestionOnlyWithItsFlagAndForExistingFiles) {
    touch(QStringLiteral("old.MVP"));
    struct Case { QString typed; unsigned flags; bool asks; };
    // The question comes only with OFN_OVERWRITEPROMPT, and only for a file that exists once the
    // extension is added; each result carries .MVP.
    const Case cases[] = {
        {QStringLiteral("old"), ui::OFN_OVERWRITEPROMPT, true},
        {QStringLiteral("old"), 0, false},
        {QStringLiteral("new"), ui::OFN_OVERWRITEPROMPT, false},
    };
    for (const Case& c : cases) {
        ScriptedResponder script;
        script.expectSave(QString(), path(c.typed));
        if (c.asks) script.expectMessage(QStringLiteral("上書き"), ui::Answer::Yes);
        const auto chosen = ui::SaveFileDialog(nullptr, spec(c.flags));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, path(c.typed + QStringLiteral(".MVP")));
    }
}

TEST_F(FileDialogs, CancelEndsSilently) {
    ScriptedResponder script;
    // Expectations with no path answer as cancelled dialogs, and nothing else follows either of
    // them.
    script.expectOpen(QString(), std::nullopt).expectSave(QString(), std::nullopt);
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, spec(ui::OFN_FILEMUSTEXIST)));
    EXPECT_FALSE(ui::SaveFileDialog(nullptr, spec(ui::OFN_OVERWRITEPROMPT)));
    EXPECT_EQ(script.shown().size(), 2u);
}

TEST_F(FileDialogs, OpenRequiresAnExistingFileOnlyWhenFlagged) {
    touch(QStringLiteral("feeds.MVF"));
    ScriptedResponder script;
    // missing.MVF does not exist, so with OFN_FILEMUSTEXIST the user is told and asked again;
    // feeds is then completed to the existing feeds.MVF.
    script.expectOpen(QString(), path(QStringLiteral("missing")))
        .expectMessage(QStringLiteral("見つかりません"), ui::Answer::Ok)
        .expectOpen(QString(), path(QStringLiteral("feeds")));
    auto s = spec(ui::OFN_FILEMUSTEXIST | ui::OFN_PATHMUSTEXIST);
    s.defaultExt = QStringLiteral("MVF");
    EXPECT_EQ(ui::OpenFileDialog(nullptr, s), path(QStringLiteral("feeds.MVF")));

    // Without the flag a new name is returned as it is (with its extension).
    script.expectOpen(QString(), path(QStringLiteral("brand-new")));
    // With no flags, the name is accepted even though no such file exists.
    s.flags = 0;
    EXPECT_EQ(ui::OpenFileDialog(nullptr, s), path(QStringLiteral("brand-new.MVF")));

    // A folder that does not exist is refused with its own message.
    script.expectOpen(QString(), path(QStringLiteral("nowhere/feeds")))
        .expectMessage(QStringLiteral("パスが存在しません"), ui::Answer::Ok)
        .expectOpen(QString(), std::nullopt);
    // With OFN_PATHMUSTEXIST only, the folder that does not exist is reported; cancelling the
    // dialog shown again then returns nothing.
    s.flags = ui::OFN_PATHMUSTEXIST;
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, s));
}

// ---------------------------------------------------------------- application set-up

TEST(AppSetUp, NameAndJapaneseButtonTexts) {
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("MAVREL"));
    QMessageBox box;
    // The button texts are checked with contains, so an accelerator or other mark around the word
    // does not fail the test.
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
}

TEST(AppSetUp, FormFontIsFixedPitchWithDoubleWidthKana) {
    // At each size and in both weights, two full-width kana must be as wide as four Latin letters,
    // and every half-width character one cell, so that text laid out in columns lines up.
    for (const double points : {9.0, 9.75, 12.0}) {
        for (const bool bold : {false, true}) {
            const QFont font = ui::FormFont(points, bold);
            const QFontInfo info(font);
            EXPECT_EQ(info.family(), QStringLiteral("IPAGothic")) << points;
            const QFontMetrics fm(font);
            EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("ああ")), fm.horizontalAdvance(QStringLiteral("AAAA")))
                << points << (bold ? " bold" : "");
            // One cell per half-width character (fontconfig rates the font
            // "dual", so QFontInfo does not call it fixed pitch).
            EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("1")), fm.horizontalAdvance(QStringLiteral("W")));
            // Two narrow characters against two wide ones: in one cell per character, both pairs
            // take two cells.
            EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("i.")), fm.horizontalAdvance(QStringLiteral("MM")));
        }
    }
    // A widget asking for the family by name gets the same font.
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(ui::kFormFontFamily))).family(), QStringLiteral("IPAGothic"));
}

}  // namespace
