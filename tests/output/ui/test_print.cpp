// The print dialog, the preview and the printer seam, on a fake printer that
// keeps every document as text lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

#include "engine/calc.h"
#include "engine/model.h"
#include "output/resultreport.h"
#include "output/ui/frmpreview.h"
#include "output/ui/frmprint.h"
#include "output/ui/printerport.h"
#include "platform/namecheck.h"
#include "platform/printsurface.h"
#include "platform/textsurface.h"
#include "platform/ui/paintersurface.h"
#include "platform/ui/twips.h"
#include "tests/support/files.h"
#include "tests/support/ui/scriptedresponder.h"
#include "tests/support/ui/textprinter.h"

namespace mavrel {
namespace {

using test::ScriptedResponder;

// Scans the lines in order and stops at the first one holding `text` anywhere, so an empty vector
// gives false.
bool Contains(const std::vector<std::string>& lines, std::string_view text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Each test starts from a model with a cow and a single hay slot, already recalculated. For the
// test's whole life, `ui::Printer()` is the text printer, installed through `install`.
class PrintWindows : public ::testing::Test {
protected:
    // `printer` is declared before `install`, so it is built before `install` takes it and
    // destroyed after `install` is gone; reordering the fields would hand `install` an unbuilt
    // printer.
    PrintWindows() : install(printer) {
        m.cow.BW = 600;
        m.cow.San = 2;
        m.cow.Milk = 30;
        m.cow.Fat = 3.8;
        m.cow.DairyStage = kMidLateLactation;
        m.cow.Nin = kNoPregnancy;
        m.DesignerName = "山田";
        // The ration is used from slot 1 upward, as the loops over 1..kSlotCount below show.
        RationSlot& hay = m.ration[1];
        hay.Name = "チモシー乾草";
        hay.Values[kDM] = 88;
        hay.Amount = 8;
        hay.PackSize = 1;
        hay.PackPrice = 60;
        // Without this, the reports would be drawn from derived values that do not reflect the cow
        // and feed set above.
        Recalculate(m);
        // A fixed main-window place lets tests compare dialog and preview positions against it.
        mainWindow.setGeometry(120, 80, 900, 700);
        // Clearing the remembered place makes every preview here open as the first one does,
        // covering the main window.
        ui::SetRememberedPreviewPlace({});
    }

    // Runs `act` on the modal window that opens next, once it is shown.
    template <typename W>
    void OnModal(std::function<void(W&)> act) {
        // A zero-delay timer runs only once an event loop turns, which is the modal window's own
        // loop after it shows. So OnModal must be called before the call that opens the window. A
        // failed ASSERT leaves only this lambda, not the test.
        QTimer::singleShot(0, [act] {
            W* w = qobject_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            act(*w);
        });
    }

    Model m;
    test::TextPrinter printer;
    ui::ScopedPrinter install;
    QWidget mainWindow;
};

// Formats the current date with a QDate pattern such as "yyyy" or "MM", for comparing with the
// dialog's boxes.
QString Today(const char* format) { return QDate::currentDate().toString(QString::fromLatin1(format)); }

// For both report kinds, the caption follows ReportKind and the date boxes show today. The owner
// box shows the stored owner, and the dialog sits 300 by 550 twips from the main window's corner.
TEST_F(PrintWindows, DialogShowsTodayAndTheOwnerTypedLastTime) {
    struct Case {
        std::int16_t kind;
        const char* caption;
    } cases[] = {{kResultReport, "結果印刷"}, {kCompositionReport, "成分印刷"}};
    // A stored date in the past makes the check that the boxes show today meaningful.
    m.printHeader = {"1999", "01", "02", "前の畜主"};
    for (const Case& c : cases) {
        m.ReportKind = c.kind;
        ui::FrmPrint dialog(m, &mainWindow);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.txtYear()->text(), Today("yyyy"));
        EXPECT_EQ(dialog.txtMonth()->text(), Today("MM"));
        EXPECT_EQ(dialog.txtDay()->text(), Today("dd"));
        EXPECT_EQ(dialog.txtName()->text().toStdString(), m.printHeader.Owner);
        EXPECT_EQ(dialog.pos(), mainWindow.pos() + QPoint(ui::TwipsToPixelsX(300), ui::TwipsToPixelsY(550)));
        dialog.show();
        dialog.txtName()->setText(QString::fromUtf8(c.caption) + "の畜主");
        dialog.txtYear()->setText("2030");
        QTest::keyClick(dialog.txtName(), Qt::Key_Escape);  // cancelled, owner kept all the same
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(m.printHeader.Owner, std::string(c.caption) + "の畜主");
        // Escape rejects the dialog, yet the typed owner reaches the model; the typed year of 2030
        // does not.
        EXPECT_EQ(m.printHeader.Year, "1999") << "the date is taken only by Print and Preview";
        EXPECT_EQ(m.PrintChoice, 0);
    }
}

// Non-digits are dropped as they are typed and the length is capped. "2a-0.b2 4" keeps 2,0,2,4 as
// "2024"; "123456" stops at four digits as "1234"; "x1y2z3" stops at two as "12".
TEST_F(PrintWindows, DateBoxesTakeDigitsAndBackspaceOnly) {
    ui::FrmPrint dialog(m, &mainWindow);
    dialog.show();
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* result;
    } cases[] = {
        {dialog.txtYear(), "2a-0.b2 4", "2024"},
        {dialog.txtYear(), "123456", "1234"},
        {dialog.txtMonth(), "x1y2z3", "12"},
        {dialog.txtDay(), "+5,", "5"},
    };
    for (const Case& c : cases) {
        c.box->clear();
        QTest::keyClicks(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.result)) << c.typed;
    }
    // The year box last held "1234" from the second case, with the cursor at the end, so Backspace
    // leaves "123".
    QTest::keyClick(dialog.txtYear(), Qt::Key_Backspace);
    EXPECT_EQ(dialog.txtYear()->text(), "123");
    // The owner box has no digit filter: letters, spaces and a dot all stay.
    dialog.txtName()->clear();
    QTest::keyClicks(dialog.txtName(), "Owner 1.5");
    EXPECT_EQ(dialog.txtName()->text(), "Owner 1.5");
}

// The owner box refuses what mavrel-calc's --owner refuses: one check.
TEST_F(PrintWindows, OwnerBoxRefusesWhatCannotHeadThePage) {
    ui::FrmPrint dialog(m, &mainWindow);
    dialog.show();
    QLineEdit* box = dialog.txtName();
    // The box's length cap is the shared printed-name limit.
    EXPECT_EQ(box->maxLength(), kPrintedNameMaxLength);
    struct Case {
        const char* pasted;
        const char* kept;
    } cases[] = {
        {"佐藤牧場", "佐藤牧場"},
        {"佐藤\n牧場", ""},
        {"佐藤\t牧場", ""},
        {"\x1b[2J", ""},
        {"北海道十勝郡浦幌町字共栄佐藤牧場株式会社様", "北海道十勝郡浦幌町字共栄佐藤牧場株式会社"},
    };
    // Text holding a newline, a tab or an escape character is refused whole, so the box stays
    // empty. An over-long name is cut at the cap, which here drops its final character.
    for (const Case& c : cases) {
        box->clear();
        box->insert(QString::fromUtf8(c.pasted));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept)) << c.pasted;
    }
}

// Each of the four boxes in turn takes Return. Every press counts as Print: PrintChoice becomes 1
// and the header is copied from the boxes exactly as typed.
TEST_F(PrintWindows, EnterPrintsFromEveryBoxAndTakesTheHeader) {
    for (int which = 0; which < 4; ++which) {
        // Header and choice are reset, and the dialog is rebuilt, so a pass cannot succeed on the
        // previous pass's result.
        m.printHeader = {};
        m.PrintChoice = 0;
        ui::FrmPrint dialog(m, &mainWindow);
        dialog.show();
        dialog.txtYear()->setText("2023");
        dialog.txtMonth()->setText("");
        dialog.txtDay()->setText("9");
        dialog.txtName()->setText("佐藤");
        QLineEdit* boxes[] = {dialog.txtYear(), dialog.txtMonth(), dialog.txtDay(), dialog.txtName()};
        QTest::keyClick(boxes[which], Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << which;
        EXPECT_FALSE(dialog.previewChosen());
        EXPECT_EQ(m.PrintChoice, 1);
        EXPECT_EQ(m.printHeader.Year, "2023");
        EXPECT_EQ(m.printHeader.Month, "") << "an empty box is printed as it is";
        EXPECT_EQ(m.printHeader.Day, "9");
        EXPECT_EQ(m.printHeader.Owner, "佐藤");
    }
}

// With no ready printer, each of Print, Preview and Enter shows the same message with only an OK
// button. The dialog stays open and neither the header nor PrintChoice changes.
TEST_F(PrintWindows, NoPrinterAndNoPdfKeepsTheDialogOpenAndChangesNothing) {
    printer.isReady = false;
    m.printHeader = {"2001", "02", "03", "元"};
    m.PrintChoice = 1;
    ui::FrmPrint dialog(m, &mainWindow);
    dialog.show();
    dialog.txtYear()->setText("2024");
    dialog.txtName()->setText("新");
    ScriptedResponder responder;
    // One expected message for each of the three actions below, answered in order.
    responder.expectMessage("プリンタが組み込まれていません。", ui::Answer::Ok)
        .expectMessage("プリンタが組み込まれていません。", ui::Answer::Ok)
        .expectMessage("プリンタが組み込まれていません。", ui::Answer::Ok);
    QTest::mouseClick(dialog.cmdPrint(), Qt::LeftButton);
    QTest::mouseClick(dialog.cmdPreview(), Qt::LeftButton);
    QTest::keyClick(dialog.txtDay(), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m.printHeader.Year, "2001");
    EXPECT_EQ(m.printHeader.Owner, "元");
    EXPECT_EQ(m.PrintChoice, 1);
    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].buttons, ui::Buttons::Ok);
    // Closing through the close box still stores the owner, but resets PrintChoice and sends
    // nothing to the printer.
    dialog.close();  // the close box: owner kept, nothing printed
    EXPECT_EQ(m.printHeader.Owner, "新");
    EXPECT_EQ(m.PrintChoice, 0);
    EXPECT_TRUE(printer.docs.empty());
}

// RunPrintCommand opens the dialog modally, and the queued handler types an owner and presses
// Print inside it. Each kind yields one document carrying its own title and not the other
// report's.
TEST_F(PrintWindows, MenuEntryPrintsTheChosenReportInPrinterSizes) {
    struct Case {
        std::int16_t kind;
        const char* title;
        const char* other;
    } cases[] = {{kResultReport, "乳牛飼料計算", "給与飼料成分"}, {kCompositionReport, "給与飼料成分", "乳牛飼料計算"}};
    for (const Case& c : cases) {
        printer.docs.clear();
        OnModal<ui::FrmPrint>([](ui::FrmPrint& d) {
            d.txtName()->setText("佐藤");
            QTest::mouseClick(d.cmdPrint(), Qt::LeftButton);
        });
        ui::RunPrintCommand(m, &mainWindow, c.kind);
        ASSERT_EQ(printer.docs.size(), 1u);
        const test::TextPrinter::Doc& doc = printer.docs[0];
        EXPECT_EQ(doc.title, QString::fromUtf8(c.title));
        EXPECT_TRUE(Contains(doc.lines, c.title));
        EXPECT_FALSE(Contains(doc.lines, c.other));
        // The first printed line carries the owner followed by two spaces and the honorific.
        EXPECT_NE(doc.lines.at(0).find("佐藤  様"), std::string::npos);
        // The printer sizes start the document at 9.75 points, and 13 points appears among them.
        EXPECT_EQ(doc.sizes.front(), 9.75f);
        EXPECT_NE(std::find(doc.sizes.begin(), doc.sizes.end(), 13.0f), doc.sizes.end());
        // The command records which report it was asked for in the model.
        EXPECT_EQ(m.ReportKind, c.kind);
    }
    // Closed with the close box after that print: nothing more is printed.
    printer.docs.clear();
    // After a print, a dialog closed through the close box prints nothing and leaves PrintChoice
    // at 0.
    OnModal<ui::FrmPrint>([](ui::FrmPrint& d) { d.close(); });
    ui::RunPrintCommand(m, &mainWindow, kResultReport);
    EXPECT_TRUE(printer.docs.empty());
    EXPECT_EQ(m.PrintChoice, 0);
}

TEST_F(PrintWindows, PreviewFromTheDialogDrawsTheReportAndPrintsFromThere) {
    bool previewSeen = false;
    // The preview handler is queued inside the dialog's handler, before Preview is clicked, so it
    // is waiting when the preview's own modal loop starts.
    OnModal<ui::FrmPrint>([&](ui::FrmPrint& d) {
        OnModal<ui::FrmPreview>([&](ui::FrmPreview& p) {
            previewSeen = true;
            EXPECT_EQ(p.windowTitle(), "Preview");
            bool title = false;
            for (const ui::DrawnText& t : p.drawn())
                if (t.text == "乳牛飼料計算") {
                    title = true;
                    EXPECT_TRUE(t.bold);
                    // The preview opens at 60%, so the title's 13 points are drawn at 7.8.
                    EXPECT_FLOAT_EQ(t.points, 13 * 0.6f);
                    EXPECT_EQ(t.line, 3);
                }
            EXPECT_TRUE(title);
            // Opening the preview prints nothing; only its Print button does.
            EXPECT_TRUE(printer.docs.empty());
            QTest::mouseClick(p.cmdPrint(), Qt::LeftButton);
            EXPECT_EQ(printer.docs.size(), 1u);
            EXPECT_TRUE(p.isVisible()) << "the preview stays open after printing";
            QTest::mouseClick(p.cmdClose(), Qt::LeftButton);
        });
        QTest::mouseClick(d.cmdPreview(), Qt::LeftButton);
    });
    ui::RunPrintCommand(m, &mainWindow, kResultReport);
    EXPECT_TRUE(previewSeen);
    EXPECT_EQ(m.PrintChoice, 0);
    ASSERT_EQ(printer.docs.size(), 1u);
    // Printing from the preview uses the printer sizes, not the preview's scaled ones.
    EXPECT_EQ(printer.docs[0].sizes.front(), 9.75f);
}

// Zoom moves through 0.6, 0.75 and 1. The buttons do nothing past either end, while a click on the
// picture cycles and wraps from 100% back to 60%.
TEST_F(PrintWindows, ZoomStepsAndButtons) {
    ui::FrmPreview p(m, &mainWindow);
    struct Step {
        std::function<void()> act;
        double zoom;
        const char* label;
    } steps[] = {
        {[] {}, 0.6, "60%"},
        {[&] { QTest::mouseClick(p.cmdZoomOut(), Qt::LeftButton); }, 0.6, "60%"},
        {[&] { p.zoomIn(); }, 0.75, "75%"},
        {[&] { p.zoomIn(); }, 1, "100%"},
        {[&] { p.zoomIn(); }, 1, "100%"},
        {[&] { p.zoomOut(); }, 0.75, "75%"},
        {[&] { p.zoomOut(); }, 0.6, "60%"},
        {[&] { QTest::mouseClick(p.picture(), Qt::LeftButton); }, 0.75, "75%"},
        {[&] { QTest::mouseClick(p.picture(), Qt::LeftButton); }, 1, "100%"},
        {[&] { QTest::mouseClick(p.picture(), Qt::LeftButton); }, 0.6, "60%"},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        s.act();
        // Each step is checked after its action, so the first, empty step checks the opening zoom.
        EXPECT_DOUBLE_EQ(p.zoom(), s.zoom);
        EXPECT_EQ(p.zoomLabel()->text(), s.label);
        EXPECT_EQ(p.cmdZoomIn()->isEnabled(), s.zoom < 1);
        EXPECT_EQ(p.cmdZoomOut()->isEnabled(), s.zoom > 0.6);
        // The picture is the page at the zoom, and the report is drawn on it
        // in the preview's sizes.
        EXPECT_EQ(p.picture()->size(), QSize(ui::TwipsToPixelsX(s.zoom * printer.page.width()),
                                             ui::TwipsToPixelsY(s.zoom * printer.page.height())));
        EXPECT_EQ(p.image().size(), p.picture()->size());
        ASSERT_FALSE(p.drawn().empty());
        // The first drawn text is body text at 10 points times the zoom, for example 7.5 at 75%.
        EXPECT_FLOAT_EQ(p.drawn().front().points, static_cast<float>(10 * s.zoom));
    }
}

// Each case sets a window size and a number of zoom-in steps, then checks which scroll bars show
// and how far they reach.
TEST_F(PrintWindows, ScrollBarsAppearWhenThePictureOutgrowsTheFrame) {
    // Twips per pixel, used to turn the frame's pixel size into twips for comparing with the bar
    // ranges.
    const double tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
    struct Case {
        QSize window;  // pixels
        int zoomSteps;
        bool vertical, horizontal;
    } cases[] = {
        {{1000, 1000}, 0, false, false}, {{1000, 1000}, 2, true, false}, {{600, 900}, 2, true, true},
        {{600, 1400}, 2, false, true},   {{300, 300}, 0, true, true},
    };
    for (const Case& c : cases) {
        // The trace key packs the case as width × 10000 + height + steps, for example 600, 900 and
        // 2 giving 6000902.
        SCOPED_TRACE(c.window.width() * 10000 + c.window.height() + c.zoomSteps);
        ui::FrmPreview p(m, &mainWindow);
        p.show();
        p.resize(c.window);
        QCoreApplication::processEvents();
        ASSERT_EQ(p.size(), c.window);
        // Zoom is applied after resizing, so the bars must react to a zoom change, not only to a
        // resize.
        for (int i = 0; i < c.zoomSteps; ++i) p.zoomIn();
        EXPECT_EQ(p.verticalBar()->isVisibleTo(&p), c.vertical);
        EXPECT_EQ(p.horizontalBar()->isVisibleTo(&p), c.horizontal);
        // The tool strip spans the full window width and stands 400 twips tall at the top.
        EXPECT_EQ(p.toolStrip()->geometry(), ui::TwipsRect(0, 0, std::round(c.window.width() * tx), 400));
        // A 100-twip border above and left of the picture at value 0.
        EXPECT_EQ(p.picture()->pos(), QPoint(ui::TwipsToPixelsX(100), ui::TwipsToPixelsY(100)));
        const double frameHeight = std::round(p.frame()->height() * ty);
        const double frameWidth = std::round(p.frame()->width() * tx);
        if (c.vertical) {
            QScrollBar* v = p.verticalBar();
            EXPECT_EQ(v->value(), 0);
            EXPECT_EQ(v->minimum(), 0);
            // The bar ranges in twips over the zoomed page, less the frame height, plus 250: the
            // 100-twip top border and the 150 twips shown below the page.
            EXPECT_EQ(v->maximum(), std::lround(p.zoom() * printer.page.height() - frameHeight + 250));
            EXPECT_EQ(v->pageStep(), frameHeight);
            // A single step is 5% of the range, rounded; a range of 3000 gives 150.
            EXPECT_EQ(v->singleStep(), std::lround(v->maximum() * 0.05));
            v->setValue(v->maximum());
            // Scrolling by the value moves the picture up by the same number of twips from its
            // 100-twip border.
            EXPECT_EQ(p.picture()->y(), ui::TwipsToPixelsY(100 - v->maximum()));
            // 150 twips of the frame show below the page at the end.
            EXPECT_NEAR((p.frame()->height() - p.picture()->geometry().bottom() - 1) * ty, 150, 2 * ty);
        } else {
            // With no vertical bar, the zoomed page fits in the window height less the 400-twip
            // strip and the 100-twip border.
            EXPECT_LE(p.zoom() * printer.page.height(), std::round(c.window.height() * ty) - 400 - 100);
        }
        if (c.horizontal) {
            QScrollBar* h = p.horizontalBar();
            EXPECT_EQ(h->maximum(), std::lround(p.zoom() * printer.page.width() - frameWidth + 250));
            h->setValue(300);
            // A horizontal value of 300 puts the picture's left edge at 100 − 300 = −200 twips.
            EXPECT_EQ(p.picture()->x(), ui::TwipsToPixelsX(100 - 300));
        }
        // The frame leaves room for the bars that are shown.
        EXPECT_EQ(p.frame()->width() + (c.vertical ? p.verticalBar()->width() : 0), c.window.width());
    }
}

// The first preview takes the main window's place and size. Once moved, resized and closed with
// Escape, the next preview opens where that one was left.
TEST_F(PrintWindows, PreviewReopensWhereItWasLeft) {
    {
        ui::FrmPreview p(m, &mainWindow);
        EXPECT_EQ(p.pos(), mainWindow.pos()) << "the first preview covers the main window";
        EXPECT_EQ(p.size(), mainWindow.size());
        p.show();
        p.move(40, 30);
        p.resize(640, 480);
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
    }
    ui::FrmPreview again(m, &mainWindow);
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_EQ(again.size(), QSize(640, 480));
    // Closes the second preview without opening it.
    again.reject();

    // A remembered size too small to use falls back to the main window's.
    ui::SetRememberedPreviewPlace({0, 0, 1500, 900});
    ui::FrmPreview small(m, &mainWindow);
    EXPECT_EQ(small.pos(), mainWindow.pos());
    EXPECT_EQ(small.size(), mainWindow.size());
}

// Setup on the preview calls the printer's setup once, and the picture, image and drawn report
// follow the new page shape.
TEST_F(PrintWindows, PrinterSetupToLandscapeRedrawsOnAWidePicture) {
    m.ReportKind = kCompositionReport;
    ui::FrmPreview p(m, &mainWindow);
    ASSERT_GT(p.picture()->height(), p.picture()->width());
    QTest::mouseClick(p.cmdSetup(), Qt::LeftButton);
    EXPECT_EQ(printer.setups, 1);
    EXPECT_GT(p.picture()->width(), p.picture()->height());
    EXPECT_EQ(p.image().size(), p.picture()->size());
    bool title = false;
    for (const ui::DrawnText& t : p.drawn()) title = title || t.text == "給与飼料成分";
    EXPECT_TRUE(title);
}

// The report is printed onto a text surface with the printer sizes. Every non-blank body-sized
// piece drawn in the preview must then equal the same columns on the same line there.
TEST_F(PrintWindows, PreviewColumnsMatchTheTextSurface) {
    ui::FrmPreview p(m, &mainWindow);
    TextSurface text;
    PrintReport(m, text, kPrinterFontSizes);
    const std::vector<std::string> lines = text.lines();
    ASSERT_FALSE(p.drawn().empty());
    for (const ui::DrawnText& t : p.drawn()) {
        // Cells are counted in the body size; the title has its own.
        if (t.text.find_first_not_of(' ') == std::string::npos || t.points != p.drawn().front().points) continue;
        ASSERT_LT(static_cast<std::size_t>(t.line), lines.size());
        EXPECT_EQ(
            TextSurface::Columns(lines[static_cast<std::size_t>(t.line)], t.column, t.column + CellCount(t.text) - 1),
            t.text)
            << t.line << ":" << t.column;
    }
}

// Long feed names on a landscape page: the report closes up its lines or goes
// on to a second page, and a name stops at the page's right edge; nothing is
// drawn outside the page.
TEST_F(PrintWindows, ALandscapePageHoldsTheWholeReport) {
    // Swapping the text printer's width and height makes its page landscape.
    printer.page.transpose();
    // The vertical logical DPI turns point sizes into pixels for the edge checks.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    struct Case {
        const char* what;
        std::int16_t kind;
        int feeds;         // in slots 1.. and 11.., half each
        int pages;         // the preview shows
        bool closedUp;     // one page only because the lines stand closer
        const char* last;  // the report's last item
    } cases[] = {
        {"result, twelve long names", kResultReport, 12, 1, true, "DCP/W"},
        {"result, twenty long names", kResultReport, 20, 2, false, "DCP/W"},
        {"composition, twenty long names", kCompositionReport, 20, 2, false, "( Ca,P : DM %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every slot is emptied, so feeds from the previous case do not carry over.
        for (int i = 1; i <= kSlotCount; ++i) m.ration[i] = RationSlot{};
        for (int f = 0; f < c.feeds; ++f) {
            // Even feeds fill slots 1, 2, 3…, odd ones 11, 12, 13…: f = 0, 1, 2, 3 go to 1, 11, 2,
            // 12. Twelve feeds fill slots 1–6 and 11–16.
            const int slot = f % 2 == 0 ? 1 + f / 2 : 11 + f / 2;
            RationSlot& s = m.ration[slot];
            s.Name = "飼料" + std::to_string(slot) + std::string(90, 'N');
            for (int k = kDM; k <= kNDF; ++k) s.Values[static_cast<std::size_t>(k)] = 10 + k;
            s.Amount = slot;
            s.PackSize = 1;
            s.PackPrice = 10;
        }
        Recalculate(m);
        m.ReportKind = c.kind;
        ui::FrmPreview p(m, &mainWindow);
        // One page in pixels at the preview's opening zoom of 0.6.
        const QSize page(ui::TwipsToPixelsX(0.6 * printer.page.width()),
                         ui::TwipsToPixelsY(0.6 * printer.page.height()));
        ASSERT_EQ(p.pageCount(), c.pages);
        // Pages are stacked down the image with equal gaps. The gap comes from what is left of the
        // height: two pages of 600 in an image of 1220 give a gap of 20.
        const int gap = c.pages > 1 ? (p.image().height() - c.pages * page.height()) / (c.pages - 1) : 0;
        EXPECT_GE(gap, 0);
        EXPECT_EQ(p.image().size(), QSize(page.width(), c.pages * page.height() + (c.pages - 1) * gap));
        EXPECT_EQ(p.image().size(), p.picture()->size());
        bool last = false;
        int lines = 0;
        for (const ui::DrawnText& t : p.drawn()) {
            SCOPED_TRACE(t.text);
            // One em in pixels: at 96 DPI, 6 points is 8 pixels. The bottom of each line must stay
            // within the page.
            const double em = t.points * dpi / 72;
            EXPECT_LE(t.at.y() + em, page.height()) << "line " << t.line << " of page " << t.page;
            // Width is estimated at half an em per cell, with one pixel of slack.
            EXPECT_LE(t.at.x() + CellCount(t.text) * em / 2, page.width() + 1) << "cut at the right edge";
            // rfind at 0 tests whether the text starts with the report's last item.
            last = last || (t.page == c.pages - 1 && t.text.rfind(c.last, 0) == 0);
            // The first page's line count is its highest line index plus one.
            if (t.page == 0) lines = std::max(lines, t.line + 1);
        }
        EXPECT_TRUE(last) << "the end of the report is on the last page";
        // When one page was reached only by closing up the lines, those lines at the body font's
        // normal spacing, 10 × 0.6 points, must overrun the page.
        if (c.closedUp) {
            QFont body(ui::PainterSurface::ResolveFamily(QString::fromUtf8(kReportFontName)));
            body.setPointSizeF(10 * 0.6);
            EXPECT_GT(lines * QFontMetricsF(body, &p.image()).lineSpacing(), page.height())
                << "at the normal step the lines would not have fitted";
        }
    }
}

// ---- the PDF file standing in for a missing printer ------------------------

TEST(PdfStandIn, ThePrinterOfAMachineWithoutPrintersIsAPdfFile) {
    // Without the fixture, the installed printer is the system printer. It writes PDF exactly when
    // the machine lists no printers, and it is ready either way.
    auto* system = dynamic_cast<ui::SystemPrinter*>(&ui::Printer());
    ASSERT_NE(system, nullptr) << "no test printer is installed here";
    EXPECT_EQ(system->printsToPdf(), QPrinterInfo::availablePrinterNames().isEmpty());
    EXPECT_TRUE(system->ready());
    EXPECT_GT(system->pageTwips().width(), 0);
    test::TextPrinter fake;
    {
        // A scoped install swaps the printer for the block and puts the system printer back when
        // the block ends.
        ui::ScopedPrinter install(fake);
        EXPECT_EQ(&ui::Printer(), &fake);
    }
    EXPECT_EQ(&ui::Printer(), system);
}

TEST(PdfStandIn, PrintAsksForTheFileAndWritesTheReport) {
    // The printer built with true writes a PDF file after the save dialog, as this test expects.
    ui::SystemPrinter pdf(true);
    ui::ScopedPrinter install(pdf);
    ASSERT_TRUE(pdf.ready());
    const QSizeF page = pdf.pageTwips();
    EXPECT_GT(page.height(), page.width()) << "A4 portrait";
    // A4 width is 210 mm, or about 11906 twips. Less two 12 mm margins of about 680 twips each,
    // about 10545 twips remain for the page width.
    EXPECT_NEAR(page.width() + 2 * 12 / 25.4 * 1440, 210 / 25.4 * 1440, 10);

    QTemporaryDir dir;
    const QString path = dir.filePath("結果.pdf");
    Model m;
    m.cow.BW = 600;
    m.DesignerName = "山田";
    m.ReportKind = kResultReport;
    {
        ScriptedResponder responder;
        // The scripted save dialog answers with the temporary path. Its recorded spec shows the
        // title, the default file name, the PDF extension and the overwrite prompt flag.
        responder.expectSave("乳牛飼料計算", path);
        EXPECT_TRUE(ui::PrintReportOnPrinter(m, nullptr));
        ASSERT_EQ(responder.shown().size(), 1u);
        const ui::FileDialogSpec& spec = responder.shown()[0].spec;
        EXPECT_EQ(spec.title, "乳牛飼料計算");
        EXPECT_EQ(spec.fileName, "新規.PDF");
        EXPECT_EQ(spec.defaultExt, "PDF");
        EXPECT_TRUE(spec.flags & ui::OFN_OVERWRITEPROMPT);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The written file must begin with the PDF header bytes.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();
    // The text check runs only where pdftotext is installed, with a 30-second limit on the run.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (!pdftotext.isEmpty()) {
        QProcess run;
        run.start(pdftotext, {path, "-"});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        EXPECT_TRUE(text.contains("乳牛飼料計算")) << text.toStdString();
        EXPECT_TRUE(text.contains("設計:山田")) << text.toStdString();
    }

    // Cancel in the save dialog prints nothing.
    const QString other = dir.filePath("other.pdf");
    ScriptedResponder responder;
    // Cancelling the save dialog makes the print return false. The directory still holds only the
    // first file.
    responder.expectSave("", std::nullopt);
    EXPECT_FALSE(ui::PrintReportOnPrinter(m, nullptr));
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// The stand-in wrote its PDF in place: a full disk left a broken file where
// the old one was, and a read-only file was overwritten. Now a failure is
// shown with its reason and the old file stays whole.
TEST(PdfStandIn, AFailedSaveIsShownAndLeavesTheOldFile) {
    // In each case an old file is first written at the target path. The print is then pushed to
    // fail by a read-only mode or a 4096-byte file size limit, and the error must name the path
    // and the reason.
    ui::SystemPrinter pdf(true);
    ui::ScopedPrinter install(pdf);
    QTemporaryDir dir;
    const QString path = dir.filePath("結果.pdf");
    Model m;
    m.cow.BW = 600;
    m.ReportKind = kResultReport;
    struct Case {
        const char* what;
        bool readOnly;
        rlim_t sizeLimit;  // 0: none; else a stand-in for a full disk
        const char* reason;
    };
    const Case cases[] = {
        {"read-only file", true, 0, "読み取り専用のファイルです"},
        {"full disk", false, 4096, "ディスクの空きがありません"},
    };
    const QByteArray old = "old contents\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the previous case's file, which may be read-only, lets each case start from
        // freshly written old contents.
        QFile::remove(path);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        if (c.readOnly) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        ScriptedResponder responder;
        // The save dialog returns the existing path, the overwrite question is answered Yes, and
        // then the write error is acknowledged.
        responder.expectSave("乳牛飼料計算", path)
            .expectMessage("上書きしますか", ui::Answer::Yes)
            .expectMessage("ファイルに書き込めません", ui::Answer::Ok);
        {
            // The limit exists only when the case sets one. It ends at the close of the block,
            // before the file is read back.
            std::optional<testutil::FileSizeLimit> limit;
            if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
            ui::PrintReportOnPrinter(m, nullptr);
        }
        ASSERT_EQ(responder.shown().size(), 3u);
        const QString message = responder.shown()[2].text;
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        // Exactly one file remains, so the failed write left nothing beside the old one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
    }
}

// A report that needs two landscape pages prints on two sheets.
TEST(PdfStandIn, ALongReportGoesOnToASecondSheet) {
    // Every slot is given a long name and a dry-matter value, so the composition report grows.
    // Portrait must give one sheet and landscape two.
    ui::SystemPrinter pdf(true);
    ui::ScopedPrinter install(pdf);
    QTemporaryDir dir;
    Model m;
    m.cow.BW = 600;
    m.ReportKind = kCompositionReport;
    for (int i = 1; i <= kSlotCount; ++i) {
        m.ration[i].Name = "飼料" + std::to_string(i) + std::string(60, 'N');
        m.ration[i].Values[kDM] = 88;
    }
    // Sheets in the file: page objects, not the page tree.
    auto sheets = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return -1;
        const QByteArray bytes = file.readAll();
        return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                                bytes.count("/Type /Page/") + bytes.count("/Type /Page>"));
    };
    struct Case {
        QPageLayout::Orientation orientation;
        const char* file;
        int sheets;
    } cases[] = {{QPageLayout::Portrait, "portrait.pdf", 1}, {QPageLayout::Landscape, "landscape.pdf", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The orientation is set on the underlying QPrinter before each print, so the report is
        // laid out for that page shape.
        pdf.printer().setPageOrientation(c.orientation);
        ScriptedResponder responder;
        responder.expectSave("給与飼料成分", dir.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(ui::PrintReportOnPrinter(m, nullptr));
        EXPECT_EQ(sheets(dir.filePath(QString::fromLatin1(c.file))), c.sheets);
    }
}

}  // namespace
}  // namespace mavrel
