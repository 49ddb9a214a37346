// The mixer loading sheet window over a document, and the allowable milk
// beside the main window's result grids: the window shows the core's sheet,
// keeps its settings per design in the side file, refuses bad input with a
// message and keeps the last good value, follows the ration, and prints,
// previews and exports the sheet; the allowable milk follows every edit and
// its undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/allowable.h"
#include "engine/calc.h"
#include "engine/model.h"
#include "engine/resulttext.h"
#include "engine/ui/allowablepanel.h"
#include "engine/ui/document.h"
#include "engine/ui/resultgrids.h"
#include "output/ui/frmpreview.h"
#include "output/ui/frmprint.h"
#include "output/ui/printerport.h"
#include "output/ui/reportpdf.h"
#include "planning/mixer.h"
#include "planning/mixerreport.h"
#include "planning/mixersettings.h"
#include "planning/mixertable.h"
#include "planning/ui/frmmixer.h"
#include "planning/ui/planningwindows.h"
#include "platform/textsurface.h"
#include "platform/ui/grid.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/mixerwindow.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"
#include "tests/support/ui/textprinter.h"

namespace mavrel {
namespace {

using test::ScriptedResponder;

// Converts a UTF-8 literal so the Japanese texts in this file compare equal to the QString values
// the widgets hold.
QString U(const char* s) { return QString::fromUtf8(s); }

// Reads a whole file as bytes for comparison; a file that cannot be opened gives an empty array,
// so a missing file and an empty one compare alike.
QByteArray Slurp(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Builds one ration slot from its DM alone: CP is DM/6 and TDN is DM×0.7, so DM 30 gives CP 5 and
// TDN 21. The price per kg is not set directly but taken from PricePerKg over the pack size and
// pack price.
void SetSlot(RationSlot& s, const std::string& name, double dm, double amount, double packSize, double packPrice) {
    s.Name = name;
    s.Values[kDM] = dm;
    s.Values[kCP] = dm / 6;
    s.Values[kTDN] = dm * 0.7;
    s.Amount = amount;
    s.PackSize = packSize;
    s.PackPrice = packPrice;
    s.Values[kPrice] = PricePerKg(packSize, packPrice);
}

// Three feeds for a cow of 600 kg giving 30 kg of milk: 25 kg grass silage
// (30 % DM), 4 kg hay (88 %) and 10 kg concentrate (88 %).
RationTable ThreeFeeds() {
    // Only slots 1, 2 and 11 are filled. The order table lists them in that slot order, so later
    // tests find slot 11 in the third row before any row is moved.
    RationTable r;
    SetSlot(r[1], "グラスサイレージ", 30, 25, 1, 12);
    SetSlot(r[2], "乾草", 88, 4, 1, 60);
    SetSlot(r[11], "配合飼料", 88, 10, 20, 1000);
    return r;
}

CowState Cow() {
    CowState c;
    c.BW = 600;
    c.San = 3;
    c.Milk = 30;
    c.Fat = 3.8;
    c.DairyStage = kMidLateLactation;
    return c;
}

// Reads a row's cells as text, with an empty string where a cell has no item, so a blank cell
// matches an empty cell from the core.
std::vector<std::string> Row(const QTableWidget* t, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < t->columnCount(); ++c) {
        const QTableWidgetItem* item = t->item(row, c);
        cells.push_back(item ? item->text().toStdString() : std::string());
    }
    return cells;
}

// Every line of the window's tables against the core's sheet for the same
// inputs.
void ExpectTablesAre(const ui::FrmMixer& w, const MixerSheet& core) {
    // The sheet grid holds one row per core row plus a total row last, so three feeds give four
    // rows.
    const QTableWidget* sheet = w.grdSheet();
    ASSERT_EQ(sheet->rowCount(), static_cast<int>(core.rows.size()) + 1);
    for (std::size_t i = 0; i < core.rows.size(); ++i)
        EXPECT_EQ(Row(sheet, static_cast<int>(i)), mixerRowCells(core, i)) << "row " << i;
    EXPECT_EQ(Row(sheet, static_cast<int>(core.rows.size())), mixerTotalCells(core));
    const auto summary = mixerSummaryCells(core);
    ASSERT_EQ(w.grdSummary()->rowCount(), static_cast<int>(summary.size()));
    for (std::size_t i = 0; i < summary.size(); ++i)
        EXPECT_EQ(Row(w.grdSummary(), static_cast<int>(i)), summary[i]) << "summary " << i;
    // Each header is compared against kMixerColumns; the index is cast because the column counter
    // is an int.
    for (int c = 0; c < sheet->columnCount(); ++c)
        EXPECT_EQ(sheet->horizontalHeaderItem(c)->text().toStdString(), kMixerColumns[static_cast<std::size_t>(c)]);
}

// Each test gets a fresh temporary directory, a Model and a Document over it. The document holds
// the cow and the three feeds, and shows design 7 from a design file in that directory; the
// windows derive their settings side file from that file's path.
class MixerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Only the path is used here, to derive the side file through mixerSettingsPath; this code
        // never writes the design file itself.
        design = dir.filePath(QStringLiteral("designs.mvp")).toStdString();
        doc.setCow(Cow());
        doc.applyRation(ThreeFeeds());
        // The design is opened after the ration is applied, so recalculate runs over the cow and
        // the feeds.
        openDesign(7);
    }

    // The design book read design n of the test's design file.
    void openDesign(int n) {
        // Sets the shown design's number, title and file, then recalculates. The trailing spaces
        // in the title are deliberate: the PDF test expects the sheet's design as "007 試験設計 7",
        // with the number padded and the spaces gone.
        doc.windows().ShownDesign = n;
        doc.windows().ShownDesignTitle = "試験設計 " + std::to_string(n) + "  ";
        doc.windows().ShownDesignFile = design;
        doc.recalculate();
    }

    // The window is shown before it is returned, because some tests check that it is visible and
    // that it saves when it closes.
    std::unique_ptr<ui::FrmMixer> open() {
        auto w = std::make_unique<ui::FrmMixer>(doc);
        w->show();
        return w;
    }

    // Setting the text alone commits nothing; emitting editingFinished stands for the user leaving
    // the box, which is when the window takes the value.
    static void Type(QLineEdit* box, const char* text) {
        box->setText(U(text));
        emit box->editingFinished();
    }

    // Types DM today into the order table's row of `slot`.
    static void TypeDm(ui::FrmMixer& w, int slot, const char* text) {
        // Finds the row by the slot number in column 1, because the rows follow the feeding order
        // and not the slot order. A slot with no row fails the test rather than typing into the
        // wrong row.
        QTableWidget* t = w.grdOrder();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1)->text().toInt() == slot) {
                t->item(r, ui::FrmMixer::kDmTodayColumn)->setText(U(text));
                return;
            }
        ADD_FAILURE() << "no row for slot " << slot;
    }

    // Gives the feeding order as slot numbers, read from column 1 from top to bottom.
    static std::vector<int> Order(const ui::FrmMixer& w) {
        std::vector<int> order;
        for (int r = 0; r < w.grdOrder()->rowCount(); ++r) order.push_back(w.grdOrder()->item(r, 1)->text().toInt());
        return order;
    }

    // Members are built in declaration order, so model exists before doc, which refers to it, and
    // is destroyed after it.
    QTemporaryDir dir;
    std::string design;
    Model model;
    ui::Document doc{model};
};

TEST_F(MixerWindow, TableIsTheCoreSheet) {
    ScriptedResponder guard;
    // Each case gives the entries to type and the settings and DM today those entries should
    // amount to. The core sheet built from the expected values must match the window's tables line
    // for line.
    const struct {
        const char* what;
        std::function<void(ui::FrmMixer&)> enter;
        MixerSettings settings;
        DmToday dm;
    } cases[] = {
        {"one cow, as designed", [](ui::FrmMixer&) {}, MixerSettings{}, {}},
        {"40 cows, wetter silage, 5 % refusals",
         [](ui::FrmMixer& w) {
             // These entries mirror the case's expected MixerSettings{40, nullopt, 5, nullopt, {}}
             // and DM today of 32 for slot 1.
             Type(w.txtCows(), "40");
             Type(w.txtRefusal(), "5");
             TypeDm(w, 1, "32");
         },
         MixerSettings{40, std::nullopt, 5, std::nullopt, {}},
         [] {
             DmToday d;
             d[1] = 32;
             return d;
         }()},
        {"split into loads of at most 500 kg, concentrate first",
         [](ui::FrmMixer& w) {
             Type(w.txtCows(), "40");
             Type(w.txtCapacity(), "500");
             // The rows are indexed from 0. Moving row 2 up turns 1,2,11 into 1,11,2, and moving
             // row 1 up then gives 11,1,2, which matches the case's order.
             w.moveRow(2, -1);
             w.moveRow(1, -1);
         },
         MixerSettings{40, std::nullopt, 0, 500, {11, 1, 2}},
         {}},
        {"a batch weight",
         [](ui::FrmMixer& w) {
             // With the batch option chosen, the expected settings leave the cow count unset and
             // carry the batch weight instead.
             w.optBatch()->setChecked(true);
             // The digits typed are full-width, and the expected settings read them as 2500.
             Type(w.txtBatch(), "２５００");
         },
         MixerSettings{std::nullopt, 2500, 0, std::nullopt, {}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the side file before each case keeps one case's saved settings from being read
        // back by the next.
        QFile::remove(QString::fromStdString(mixerSettingsPath(design)));
        auto w = open();
        c.enter(*w);
        // The core sheet is built straight from the model and the case's expected values, without
        // going through the window.
        const Result<MixerSheet> core = buildMixerSheet(model, c.settings, c.dm);
        ASSERT_TRUE(core) << core.message();
        ASSERT_TRUE(w->sheet());
        ExpectTablesAre(*w, *core);
        EXPECT_TRUE(w->lblMessage()->text().isEmpty());
    }
}

TEST_F(MixerWindow, SettingsAreKeptPerDesignAndReadBack) {
    ScriptedResponder guard;
    const QString side = QString::fromStdString(mixerSettingsPath(design));
    {
        auto w = open();
        // The label shows the path where the window keeps its settings.
        EXPECT_TRUE(w->lblKept()->text().contains(side));
        Type(w->txtCows(), "40");
        Type(w->txtRefusal(), "2.5");
        Type(w->txtCapacity(), "800");
        w->moveRow(1, -1);
        TypeDm(*w, 1, "35");
        // The file exists before the window closes, so each entry that is taken is written at
        // once.
        ASSERT_TRUE(QFile::exists(side));
    }
    {
        // Typed and not yet entered when the window closes: kept all the same.
        auto w = open();
        // The text is set without editingFinished; closing the window still takes and saves it.
        w->txtCapacity()->setText(U("900"));
        w->close();
    }
    EXPECT_EQ(loadMixerSettings(design, 7)->capacityKg, 900);
    {
        auto w = open();
        // The capacity is typed back to 800, so the checks below see a value that was entered the
        // usual way.
        Type(w->txtCapacity(), "800");
    }
    const Result<MixerSettings> kept = loadMixerSettings(design, 7);
    ASSERT_TRUE(kept) << kept.message();
    EXPECT_EQ(kept->cows, 40);
    EXPECT_EQ(kept->refusalPercent, 2.5);
    EXPECT_EQ(kept->capacityKg, 800);
    // Order 2,1,11 comes from moveRow(1, -1), which lifts slot 2 above slot 1.
    EXPECT_EQ(kept->order, (std::vector<int>{2, 1, 11}));

    // Opened again: the boxes and the order come back, DM today does not.
    auto w = open();
    EXPECT_EQ(w->txtCows()->text(), U("40"));
    EXPECT_EQ(w->txtRefusal()->text(), U("2.5"));
    EXPECT_EQ(w->txtCapacity()->text(), U("800"));
    EXPECT_EQ(Order(*w), (std::vector<int>{2, 1, 11}));
    // Row 1 is now slot 1. Its DM today is not kept, so the cell shows the feed's own DM, 30.0,
    // and dmToday holds nothing for it.
    EXPECT_EQ(w->grdOrder()->item(1, ui::FrmMixer::kDmTodayColumn)->text(), U("30.0"));
    EXPECT_FALSE(w->dmToday()[1]);

    // Another design has its own settings; this one's stay in the file.
    openDesign(8);
    EXPECT_EQ(w->txtCows()->text(), U("1"));
    EXPECT_EQ(w->txtCapacity()->text(), U(""));
    Type(w->txtCows(), "12");
    openDesign(7);
    EXPECT_EQ(w->txtCows()->text(), U("40"));
    // Both designs' settings sit in the one side file, each under its own design number.
    EXPECT_EQ(loadMixerSettings(design, 8)->cows, 12);
    EXPECT_EQ(loadMixerSettings(design, 7)->cows, 40);
}

TEST_F(MixerWindow, UnreadableSideFileIsReportedAndLeftAlone) {
    const QString side = QString::fromStdString(mixerSettingsPath(design));
    QFile f(side);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Content that is not JSON, so loading the settings fails.
    f.write("{not json");
    f.close();
    ScriptedResponder r;
    // The failure to read the file must be reported once, with a message answered OK.
    r.expectMessage(U("積込表の設定を読めませんでした"), ui::Answer::Ok);
    auto w = open();
    Type(w->txtCows(), "30");
    // The entry still takes effect in the window, but the file's bytes stay exactly as they were
    // and are not overwritten.
    EXPECT_EQ(w->settings().cows, 30);
    EXPECT_EQ(Slurp(side), QByteArray("{not json"));
}

TEST_F(MixerWindow, BadInputIsRefusedAndTheLastGoodValueStays) {
    const struct {
        const char* what;
        // The box accessor is a pointer to a member function, wrapped so that each case can pick
        // its box.
        std::function<QLineEdit*(ui::FrmMixer&)> box;
        const char* text;
        const char* message;
    } cases[] = {
        {"no cows", &ui::FrmMixer::txtCows, "0", "頭数は1～9999頭"},
        {"cows as words", &ui::FrmMixer::txtCows, "たくさん", "頭数には数値を入力してください"},
        {"blank cows", &ui::FrmMixer::txtCows, " ", "頭数を入力してください"},
        {"refusal over 20", &ui::FrmMixer::txtRefusal, "25", "残飼の見込みは0～20%"},
        {"zero capacity", &ui::FrmMixer::txtCapacity, "0", "ミキサー容量は0kgより大きい値"},
        {"more than 99 loads", &ui::FrmMixer::txtCapacity, "5", "積込回数が99回を超えます"},
    };
    const QString side = QString::fromStdString(mixerSettingsPath(design));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open();
        {
            // A valid baseline of 40 cows and 2000 kg is set first, under a responder that goes
            // out of scope before the baseline is captured.
            ScriptedResponder r;
            Type(w->txtCows(), "40");
            Type(w->txtCapacity(), "2000");
        }
        const QByteArray before = Slurp(side);
        const MixerSettings settings = w->settings();
        QLineEdit* box = c.box(*w);
        const QString good = box->text();
        ScriptedResponder r;
        r.expectMessage(U(c.message), ui::Answer::Ok);
        box->setText(U(c.text));
        // A refused entry makes commitEntry return false. The box goes back to its last good text,
        // and the settings, the file and the sheet all stay as they were.
        EXPECT_FALSE(w->commitEntry());
        EXPECT_EQ(box->text(), good);
        EXPECT_EQ(w->settings().cows, settings.cows);
        EXPECT_EQ(w->settings().capacityKg, settings.capacityKg);
        EXPECT_EQ(w->settings().refusalPercent, settings.refusalPercent);
        EXPECT_EQ(Slurp(side), before);
        ASSERT_TRUE(w->sheet());
    }

    // DM today out of range: the cell shows the feed's DM again.
    auto w = open();
    // The bad values are zero, over 100 and not a number. Row 1 is slot 2, the hay at 88 %, since
    // the rows are in design order.
    for (const char* text : {"0", "120", "x"}) {
        ScriptedResponder r;
        r.expectMessage(U("本日の乾物率"), ui::Answer::Ok);
        TypeDm(*w, 2, text);
        EXPECT_EQ(w->grdOrder()->item(1, ui::FrmMixer::kDmTodayColumn)->text(), U("88.0")) << text;
        EXPECT_FALSE(w->dmToday()[2]);
    }
}

TEST_F(MixerWindow, NoSheetIsPrintedForARationWithoutAmounts) {
    ScriptedResponder guard;
    // All slots are cleared in one edit; the single undo below brings every amount back.
    doc.clearAmounts(1, kSlotCount);
    auto w = open();
    EXPECT_FALSE(w->sheet());
    EXPECT_TRUE(w->lblMessage()->text().contains(U("給与量がないため")));
    EXPECT_EQ(w->grdSheet()->rowCount(), 0);
    // Each command is called through a pointer to member. Each one reports the same reason instead
    // of printing, saving or copying.
    for (const auto& command : {&ui::FrmMixer::printSheet, &ui::FrmMixer::saveCsv, &ui::FrmMixer::copySheet}) {
        ScriptedResponder r;
        r.expectMessage(U("給与量がないため"), ui::Answer::Ok);
        ((*w).*command)();
    }
    // The amounts back: the sheet follows.
    doc.undo();
    EXPECT_TRUE(w->sheet());
    EXPECT_TRUE(w->lblMessage()->text().isEmpty());
}

TEST_F(MixerWindow, FollowsTheRationAndItsUndo) {
    ScriptedResponder guard;
    auto w = open();
    Type(w->txtCows(), "40");
    TypeDm(*w, 1, "32");
    // Rebuilds the core sheet from the current model and the window's present settings each time
    // it is called, so it reflects the edits made since.
    const auto sheetNow = [&] { return buildMixerSheet(model, w->settings(), w->dmToday()); };

    doc.setAmount(2, 6);
    ASSERT_TRUE(w->sheet());
    // rows[1] is the hay, slot 2; its kg per cow follows the new amount of 6.
    EXPECT_DOUBLE_EQ(w->sheet()->rows[1].kgPerCow, 6.0);
    ExpectTablesAre(*w, *sheetNow());

    // The silage goes: its DM today goes with it, and the sheet still stands.
    doc.setAmount(1, 0);
    ASSERT_TRUE(w->sheet()) << w->problem();
    EXPECT_EQ(w->sheet()->rows.size(), 2u);
    EXPECT_FALSE(w->dmToday()[1]);

    // The two undos run in reverse: the silage amount comes back first, then the hay goes back to
    // 4.
    doc.undo();
    doc.undo();
    ASSERT_TRUE(w->sheet());
    EXPECT_EQ(w->sheet()->rows.size(), 3u);
    EXPECT_DOUBLE_EQ(w->sheet()->rows[1].kgPerCow, 4.0);
    ExpectTablesAre(*w, *sheetNow());
}

// The planning windows as the program gets them, from their module: each is
// made as a child window of the main window, and the module's loading sheet
// follows the program's own document.
TEST_F(MixerWindow, PlanningModuleMakesWindowsThatFollowTheDocument) {
    ScriptedResponder guard;
    // Loads the planning windows table by its file and entry name; on failure the message explains
    // why.
    const auto windows = LoadModuleTable<ui::PlanningWindowsTable>(ui::kPlanningWindowsFile, ui::kPlanningWindowsEntry);
    ASSERT_TRUE(windows) << windows.message();
    QWidget main;
    const struct {
        // Each entry is a factory that takes the document and the parent widget.
        QWidget* (*make)(ui::Document&, QWidget&);
        const char* name;
    } made[] = {{(*windows)->leastCost, "FrmLeastCost"},
                {(*windows)->mixer, "FrmMixer"},
                {(*windows)->milkSweep, "FrmMilkSweep"}};
    for (const auto& m : made) {
        // Deleting a child QWidget detaches it from its parent, so the unique_ptr can own each
        // window without a double delete when main goes.
        std::unique_ptr<QWidget> w((m.make)(doc, main));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(m.name));
        EXPECT_EQ(w->parentWidget(), &main);
        // A widget with a parent counts as a window only if it carries window flags, so this
        // checks that the window is separate while still owned by main.
        EXPECT_TRUE(w->isWindow()) << m.name;
    }

    std::unique_ptr<QWidget> mixer((*windows)->mixer(doc, main));
    mixer->show();
    // The order grid is found by its object name, as code outside the window would find it, rather
    // than through FrmMixer's accessors.
    const auto* order = mixer->findChild<QTableWidget*>(QStringLiteral("GrdOrder"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->rowCount(), 3);
    // The row count follows the amounts: 3 rows, then 2 with the silage at 0, then 3 again after
    // the undo.
    doc.setAmount(1, 0);
    EXPECT_EQ(order->rowCount(), 2);
    doc.undo();
    EXPECT_EQ(order->rowCount(), 3);
}

TEST_F(MixerWindow, PrintsPreviewsAndExportsTheSheet) {
    // The text printer is installed for this test's scope and records each printed document's
    // title and text.
    test::TextPrinter printer;
    ui::ScopedPrinter install(printer);
    auto w = open();
    {
        ScriptedResponder r;
        Type(w->txtCows(), "40");
    }
    ASSERT_TRUE(w->sheet());
    // A copy of the sheet is kept, because every output below is compared against it.
    const MixerSheet sheet = *w->sheet();
    TextSurface expected;
    // One owner is stored in the model before printing, and the dialog then types another; the
    // printout must carry the dialog's name.
    model.printHeader.Owner = "北牧場";

    // Print: the dialog takes the owner, the printer gets the sheet.
    {
        ScriptedResponder r;
        test::ModalDriver driver;
        QString caption;
        // ModalDriver hands each modal dialog, in the order they open, to the next handler; the
        // first dialog is the print dialog.
        driver.then([&caption](QDialog& d) {
            auto& p = dynamic_cast<ui::FrmPrint&>(d);
            caption = p.windowTitle();
            p.txtName()->setText(U("南牧場"));
            p.onPrint();
        });
        w->printSheet();
        EXPECT_EQ(caption, U("積込表印刷"));
    }
    ASSERT_EQ(printer.docs.size(), 1u);
    EXPECT_EQ(printer.docs[0].title, U("ミキサー積込表"));
    // The expected text is drawn after the print, so it sees the model as the print left it, at
    // the printer's font sizes.
    printMixerSheet(model, sheet, expected, kPrinterFontSizes);
    EXPECT_EQ(printer.docs[0].text, expected.text());
    EXPECT_NE(printer.docs[0].text.find("南牧場  様"), std::string::npos);

    // Preview draws the same page.
    {
        ScriptedResponder r;
        test::ModalDriver driver;
        std::string drawn;
        // The first handler asks the print dialog for a preview. The second reads what the preview
        // drew and closes it with reject.
        driver.then([](QDialog& d) { dynamic_cast<ui::FrmPrint&>(d).onPreview(); });
        driver.then([&drawn](QDialog& d) {
            auto& p = dynamic_cast<ui::FrmPreview&>(d);
            for (const auto& t : p.drawn()) drawn += t.text;
            p.reject();
        });
        w->printSheet();
        EXPECT_NE(drawn.find("ミキサー積込表"), std::string::npos);
        EXPECT_NE(drawn.find("グラスサイレージ"), std::string::npos);
    }
    // The document count is still one, so the preview printed nothing.
    EXPECT_EQ(printer.docs.size(), 1u);

    // CSV and PDF through the save dialog and the safe save; TSV on the clipboard.
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        ScriptedResponder r;
        test::ModalDriver driver;
        driver.then([](QDialog& d) { d.accept(); });  // the owner name, as last given
        // The save dialogs are expected in order: the CSV path first, then the PDF path.
        r.expectSave(U("CSV"), csv);
        r.expectSave(U("PDF"), pdf);
        w->saveCsv();
        w->savePdf();
    }
    EXPECT_EQ(Slurp(csv).toStdString(), mixerSheetCsv(sheet));
    // The PDF is checked only by its header; its content is checked in
    // PdfCarriesTheOwnerAndReadableLoadTables.
    EXPECT_TRUE(Slurp(pdf).startsWith("%PDF"));
    w->copySheet();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), mixerSheetTsv(sheet));
}

// Both DM columns of the order table show a DM alike: "30.0" beside "30.0",
// not beside "30"; a DM today typed shows in the same form.
TEST_F(MixerWindow, DmColumnsShowOneFormat) {
    ScriptedResponder guard;
    RationTable ration = ThreeFeeds();
    // The float literal brings float rounding into the field, yet the expected text is 88.1, so
    // the display must not show that rounding.
    ration[2].Values[kDM] = 88.1f;  // as a feed file holds it
    ration[2].Single.set(kDM);
    // 87.25 is expected in full while 30 shows as "30.0": the shown form has at least one decimal
    // and as many as the value needs.
    ration[11].Values[kDM] = 87.25;
    doc.applyRation(ration);
    auto w = open();
    const QTableWidget* t = w->grdOrder();
    const std::vector<QString> expected = {U("30.0"), U("88.1"), U("87.25")};
    ASSERT_EQ(t->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        // Column 3 is the feed's DM and kDmTodayColumn is today's DM; the lower sheet has the
        // feed's DM in its column 3 as well.
        EXPECT_EQ(t->item(r, 3)->text(), expected[static_cast<std::size_t>(r)]) << r;
        EXPECT_EQ(t->item(r, ui::FrmMixer::kDmTodayColumn)->text(), expected[static_cast<std::size_t>(r)]) << r;
        // The lower table shows them the same way.
        EXPECT_EQ(w->grdSheet()->item(r, 3)->text(), expected[static_cast<std::size_t>(r)]) << r;
    }
    TypeDm(*w, 1, "32");
    EXPECT_EQ(t->item(0, ui::FrmMixer::kDmTodayColumn)->text(), U("32.0"));
    // The typed DM today shows in column 4 of the lower sheet.
    EXPECT_EQ(w->grdSheet()->item(0, 4)->text(), U("32.0"));
}

// The sheet names its design; PDF保存 asks for the owner's name as 印刷 does,
// with the last one given filled in, and keeps it; the loads' tables reach
// the PDF whole, at the wagon's size.
TEST_F(MixerWindow, PdfCarriesTheOwnerAndReadableLoadTables) {
    auto w = open();
    {
        ScriptedResponder r;
        Type(w->txtCows(), "40");
        Type(w->txtCapacity(), "1000");
    }
    ASSERT_TRUE(w->sheet());
    // The design label pads the number to three digits and drops the title's trailing spaces.
    EXPECT_EQ(w->sheet()->design, "007 試験設計 7");
    EXPECT_EQ(w->sheet()->loads, 2);
    // The owner is left empty, and the year 2020 is replaced by the current year when the PDF is
    // saved (checked below).
    model.printHeader = {"2020", "01", "02", ""};

    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QString offered;
    {
        // Too long a name is refused and asked again; the one taken is kept.
        ScriptedResponder r;
        // A 21-character answer is refused with a message and the question is asked again. The
        // second answer is taken and then the PDF path is asked for.
        r.expectMessage(U("20 文字までです"), ui::Answer::Ok);
        r.expectSave(U("PDF"), pdf);
        test::ModalDriver driver;
        driver.then([&offered](QDialog& d) {
            auto& in = dynamic_cast<QInputDialog&>(d);
            offered = in.textValue();
            in.setTextValue(QString(21, QChar(u'牧')));
            in.accept();
        });
        driver.then([](QDialog& d) {
            dynamic_cast<QInputDialog&>(d).setTextValue(U("北牧場"));
            d.accept();
        });
        w->savePdf();
    }
    // Nothing is offered the first time, because the stored owner was empty.
    EXPECT_EQ(offered, U(""));
    EXPECT_TRUE(Slurp(pdf).startsWith("%PDF"));
    EXPECT_EQ(model.printHeader.Owner, "北牧場");
    EXPECT_EQ(model.printHeader.Year, QDate::currentDate().toString(QStringLiteral("yyyy")).toStdString());

    // Next time the name is offered; a cancel writes nothing.
    QFile::remove(pdf);
    {
        ScriptedResponder r;
        test::ModalDriver driver;
        // The second save offers the name kept from the first. Rejecting the dialog cancels the
        // save, so no file appears.
        driver.then([&offered](QDialog& d) {
            offered = dynamic_cast<QInputDialog&>(d).textValue();
            d.reject();
        });
        w->savePdf();
    }
    EXPECT_EQ(offered, U("北牧場"));
    EXPECT_FALSE(QFile::exists(pdf));

    // The page as the PDF draws it: the owner in the head, and every load's
    // table with its tick boxes at 12 pt at least, none cut at the right.
    std::vector<ui::DrawnText> drawn;
    // The page is built directly from a copy of the sheet and rendered with the default layout,
    // collecting every drawn text with its point size.
    const ui::ReportPage page{U("ミキサー積込表"),
                              [this, sheet = *w->sheet()](PrintSurface& s, const ReportFontSizes& sizes) {
                                  printMixerSheet(model, sheet, s, sizes);
                              }};
    const Result<QByteArray> bytes = ui::ReportPdfBytes(page, ui::DefaultReportPageLayout(), &drawn);
    ASSERT_TRUE(bytes) << bytes.message();
    ASSERT_FALSE(bytes->isEmpty());
    int boxes = 0, titles = 0;
    bool owner = false;
    for (const ui::DrawnText& d : drawn) {
        owner = owner || d.text.find("北牧場") != std::string::npos;
        // rfind with position 0 is a starts-with test; only the tick boxes and the load titles are
        // counted and checked for size.
        if (d.text == "□" || d.text.rfind("積込 ", 0) == 0) {
            EXPECT_GE(d.points, 12.0f) << d.text;
            // The conditional picks which counter to increment.
            ++(d.text == "□" ? boxes : titles);
        }
    }
    EXPECT_TRUE(owner);
    EXPECT_EQ(titles, 2);
    // Two loads times three feeds gives six boxes.
    EXPECT_EQ(boxes, 2 * 3) << "a box for each feed of each load";
}

// ---- on the main window -----------------------------------------------------------

class MainWindowParts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The main window is built over the model and the temporary directory and loaded before
        // its document gets the cow and the ration.
        main = std::make_unique<ui::FrmMain>(model, dir.path());
        main->load();
        main->document().setCow(Cow());
        main->document().applyRation(ThreeFeeds());
    }
    void TearDown() override { main.reset(); }

    std::vector<QString> panelTexts() const {
        std::vector<QString> texts;
        ui::Grid* g = main->allowablePanel()->GrdAllowable();
        // Rows 1 to kBalanceRows−1 of column 1; row 0 holds the heading.
        for (int r = 1; r < kBalanceRows; ++r) texts.push_back(g->TextMatrix(r, 1));
        return texts;
    }
    std::vector<QString> coreTexts() const {
        const Result<AllowableMilk> a = allowableMilk(model);
        EXPECT_TRUE(a) << a.message();
        std::vector<QString> texts;
        // The core's marked cell text for each row, for comparison with the panel's text.
        for (int r = 1; r < kBalanceRows; ++r) texts.push_back(QString::fromStdString(allowableMilkMarkedCell(*a, r)));
        return texts;
    }

    test::ScriptedResponder guard{false};
    QTemporaryDir dir;
    Model model;
    std::unique_ptr<ui::FrmMain> main;
};

TEST_F(MainWindowParts, AllowableMilkFollowsAnAmountEditAndItsUndo) {
    const std::vector<QString> before = panelTexts();
    EXPECT_EQ(before, coreTexts());
    // Exactly one row carries the '*' mark.
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const QString& t) { return t.endsWith('*'); }), 1);
    ui::Grid* g = main->allowablePanel()->GrdAllowable();
    EXPECT_EQ(g->TextMatrix(0, 1), U("許容乳量"));
    // The panel's row labels match the main result grid's.
    EXPECT_EQ(g->TextMatrix(nTDN, 0), main->resultGrids()->GrdResult()->TextMatrix(nTDN, 0));

    // Raising the concentrate to 14 must change the figures, which must still agree with the core.
    main->document().setAmount(11, 14);
    const std::vector<QString> more = panelTexts();
    EXPECT_EQ(more, coreTexts());
    EXPECT_NE(more, before);

    main->document().undo();
    EXPECT_EQ(panelTexts(), before);
    main->document().redo();
    EXPECT_EQ(panelTexts(), more);

    // A cow the calculation cannot use: no figures, and the reason in the tip.
    CowState bad = Cow();
    // A body weight of 0 leaves every cell empty and puts the reason in the grid's tooltip.
    bad.BW = 0;
    main->document().setCow(bad);
    for (const QString& t : panelTexts()) EXPECT_TRUE(t.isEmpty()) << t.toStdString();
    EXPECT_TRUE(g->toolTip().contains(U("許容乳量")));
}

TEST_F(MainWindowParts, MenuOpensOneLoadingSheetWindow) {
    QAction* item = main->action("MnuMixer");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    // No loading sheet window exists before the menu item is used.
    EXPECT_EQ(ui::MixerWindow(*main), nullptr);
    item->trigger();
    ui::FrmMixer* w = ui::MixerWindow(*main);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), U("ミキサー積込表"));
    ASSERT_TRUE(w->sheet());
    EXPECT_EQ(w->sheet()->rows.size(), 3u);
    // Triggering the item a second time does not make a second window.
    item->trigger();
    EXPECT_EQ(main->findChildren<ui::FrmMixer*>().size(), 1);

    // An edit on the main window reaches the open sheet.
    main->document().setAmount(2, 6);
    EXPECT_DOUBLE_EQ(w->sheet()->rows[1].kgPerCow, 6.0);

    QPointer<ui::FrmMixer> watched(w);
    w->close();
    // Closing leads to a deferred delete; flushing the DeferredDelete events lets the QPointer
    // show that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
}  // namespace mavrel
