// The File menu's feed-table import and exports, and the clip window's
// export: the import window's mapping and options reach what is imported,
// Cancel and bad files change nothing, the exported files are the bytes the
// core (and mavrel-calc) writes for the same design, and a failed write is
// told with the file and the reason, the old file kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/document.h"
#include "feeds/feedimport.h"
#include "feeds/ui/frmfeedimport.h"
#include "output/exportformat.h"
#include "output/ui/frmclip.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/ui/entrybox.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/startup.h"
#include "shell/ui/toolwindows.h"
#include "tests/support/files.h"
#include "tests/support/ui/dialoghelpers.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ModalDriver;
using mavrel::test::ScriptedResponder;
using mavrel::testutil::Slurp;
using mavrel::testutil::Spit;

namespace {

namespace fs = std::filesystem;

const fs::path kData = MAVREL_TEST_DATA;
const fs::path kGolden = kData / ".." / "golden" / "export";

QString U(const char* s) { return QString::fromUtf8(s); }

// The main window on copies of the sample feed and design files.
class ImportExportWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fs::copy_file(kData / "sample.mvf", file("feeds.mvf"));
        fs::copy_file(kData / "sample.mvp", file("designs.mvp"));
        Settings s;
        ApplyFirstRunValues(s);
        s.FoodFile = file("feeds.mvf");
        s.SekkeiFile = file("designs.mvp");
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
        main = StartUp(m, dir.path(), dir.path());
        ASSERT_TRUE(main);
        ASSERT_EQ(m.feeds[7].Name, "炭酸カルシウム");
    }
    void TearDown() override { main.reset(); }

    std::string file(const char* name) const { return dir.filePath(U(name)).toStdString(); }
    QString path(const char* name) const { return dir.filePath(U(name)); }

    // Design n read through the design book, as the user does.
    void readDesign(int n) {
        ModalDriver actions;
        actions.then([n](QDialog& d) {
            auto& book = dynamic_cast<FrmSekkei&>(d);
            book.TxtNumber()->setText(QString::number(n));
            book.CmdRead()->click();
        });
        main->action("MnuSekkei")->trigger();
    }

    // The import command on `csv`, the window handed to act.
    void import(const std::string& csv, const std::function<void(FrmFeedImport&)>& act) {
        Spit(file("table.csv"), csv);
        ScriptedResponder responder;
        responder.expectOpen(U("飼料の取り込み"), path("table.csv"));
        ModalDriver actions;
        actions.then([&](QDialog& d) { act(dynamic_cast<FrmFeedImport&>(d)); });
        main->action("MnuImportFeeds")->trigger();
    }

    QTemporaryDir dir;
    Model m;
    std::unique_ptr<FrmMain> main;
};

int FeedNamed(const Model& m, const std::string& name) {
    for (int i = 1; i <= kFeedCount; ++i)
        if (m.feeds[i].Name == name) return i;
    return 0;
}

void ChooseField(FrmFeedImport& w, int column, int field) {
    QComboBox* box = w.fieldBox(column);
    ASSERT_NE(box, nullptr) << column;
    box->setCurrentIndex(box->findData(field));
}

const char* const kUnknownHeadings =
    "品目,乾物,CP,分析CP,備考\n"
    "試験乾草,88,9.5,10.25,A\n"
    "試験サイレージ,30,2.1,2.75,B\n";

}  // namespace

TEST_F(ImportExportWindows, EntriesAreEnabled) {
    for (const char* name : {"MnuImportFeeds", "MnuExportFeeds", "MnuExportCsv", "MnuExportXlsx"}) {
        ASSERT_NE(main->action(name), nullptr) << name;
        EXPECT_TRUE(main->action(name)->isEnabled()) << name;
    }
    EXPECT_EQ(main->action("MnuImportFeeds")->text(), U("飼料の取り込み (CSV)(&I)..."));
    EXPECT_EQ(main->action("MnuExportCsv")->text(), U("CSV に書き出し(&C)"));
}

// Every item of the File menu is reached by its own access key.
TEST_F(ImportExportWindows, EveryFileMenuItemHasItsOwnAccessKey) {
    QStringList keys;
    for (QAction* a : main->menu("MnuFile")->actions()) {
        if (a->isSeparator()) continue;
        const QString text = a->text();
        const qsizetype at = text.indexOf(u'&');
        ASSERT_TRUE(at >= 0 && at + 1 < text.size()) << text.toStdString();
        const QString key = text.mid(at + 1, 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << text.toStdString() << " repeats " << key.toStdString();
        keys << key;
    }
    EXPECT_GE(keys.size(), 11);
}

// No column is known as the name: nothing can be taken until the user maps
// it; then a second CP column mapped by hand replaces the automatic one.
TEST_F(ImportExportWindows, AChangedMappingImportsTheChosenColumns) {
    const FeedTable before = m.feeds;
    QString refusal, report;
    QStringList ignored;
    import(kUnknownHeadings, [&](FrmFeedImport& w) {
        EXPECT_EQ(w.fileLabel()->text(), path("table.csv"));
    ASSERT_EQ(w.mappingTable()->rowCount(), 5);
    EXPECT_EQ(w.mappingTable()->item(3, 0)->text(), U("分析CP"));
    EXPECT_EQ(w.mappingTable()->item(3, 2)->text(), U("10.25"));
    EXPECT_EQ(w.fieldBox(2)->currentData().toInt(), kCP);
    EXPECT_FALSE(w.plan());
    EXPECT_FALSE(w.okButton()->isEnabled());
    refusal = w.reportText()->toPlainText();

    ChooseField(w, 0, kImportName);
    ChooseField(w, 3, kCP);
    EXPECT_EQ(w.fieldBox(2)->currentData().toInt(), -1);  // CP left the first column
    ASSERT_TRUE(w.plan());
    EXPECT_TRUE(w.okButton()->isEnabled());
    report = w.reportText()->toPlainText();
    ASSERT_EQ(w.previewTable()->rowCount(), 2);
    // Columns: line, number, action, name, DM, CP, ...
    EXPECT_EQ(w.previewTable()->item(0, 1)->text(), U("008"));
    EXPECT_EQ(w.previewTable()->item(0, 2)->text(), U("追加"));
    EXPECT_EQ(w.previewTable()->item(0, 3)->text(), U("試験乾草"));
    EXPECT_EQ(w.previewTable()->item(0, 5)->text(), U("10.25"));
    w.okButton()->click();
});
EXPECT_TRUE(refusal.contains(U("飼料名の列がありません"))) << refusal.toStdString();
EXPECT_TRUE(report.contains(U("追加 2 件"))) << report.toStdString();
EXPECT_TRUE(report.contains(U("使わない列: 「CP」 「備考」"))) << report.toStdString();

const int hay = FeedNamed(m, "試験乾草");
const int silage = FeedNamed(m, "試験サイレージ");
ASSERT_EQ(hay, 8);
ASSERT_EQ(silage, 9);
EXPECT_FLOAT_EQ(static_cast<float>(m.feeds[hay].Values[kCP]), 10.25f);
EXPECT_FLOAT_EQ(static_cast<float>(m.feeds[silage].Values[kCP]), 2.75f);
EXPECT_FLOAT_EQ(static_cast<float>(m.feeds[silage].Values[kDM]), 30.0f);
for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(m.feeds[i].Name, before[i].Name) << i;
    EXPECT_EQ(m.feeds[i].Values, before[i].Values) << i;
}
// Marked changed as the feed editor's changes are: saved by the feed
// commands or the quit sequence, never lost silently.
EXPECT_EQ(m.FeedTableModified, 1);
EXPECT_TRUE(main->feedList().mayAutoSave());
}

// The basis and the same-name choice of the window reach the plan: values
// per dry matter brought to the file's basis, a listed feed replaced in place.
TEST_F(ImportExportWindows, BasisAndSameNameChoicesAreApplied) {
    import("飼料名,DM,CP,Ca\n大豆粕,90,50,0.4\n", [](FrmFeedImport& w) {
        ASSERT_TRUE(w.plan());
    EXPECT_EQ(w.previewTable()->item(0, 2)->text(), U("追加"));
    w.basisBox()->setCurrentIndex(w.basisBox()->findData(int(ValueBasis::kDryMatter)));
    w.sameNameBox()->setCurrentIndex(w.sameNameBox()->findData(int(SameNamePolicy::kReplace)));
    ASSERT_TRUE(w.plan());
    EXPECT_EQ(w.previewTable()->item(0, 1)->text(), U("005"));
    EXPECT_EQ(w.previewTable()->item(0, 2)->text(), U("置換"));
    EXPECT_EQ(w.previewTable()->item(0, 5)->text(), U("45"));
    w.okButton()->click();
});
EXPECT_EQ(FeedNamed(m, "大豆粕"), 5);
EXPECT_EQ(m.feeds[8].Name, "");
EXPECT_FLOAT_EQ(static_cast<float>(m.feeds[5].Values[kCP]), 45.0f);  // 50 % of DM at 90 % DM
EXPECT_FLOAT_EQ(static_cast<float>(m.feeds[5].Values[kCa]), 0.4f);   // Ca stays per DM
EXPECT_EQ(m.FeedTableModified, 1);
}

// Cancel in the file dialog or in the window, after any change of mapping,
// leaves the feed list and its state exactly as they were.
TEST_F(ImportExportWindows, CancelChangesNothing) {
    const std::string before = FormatFeedFile(m.feeds);
    {
        ScriptedResponder responder;
        responder.expectOpen(U("飼料の取り込み"), std::nullopt);
        ModalDriver none;
        main->action("MnuImportFeeds")->trigger();
    }
    import(kUnknownHeadings, [](FrmFeedImport& w) {
        ChooseField(w, 0, kImportName);
    ASSERT_TRUE(w.okButton()->isEnabled());
    w.cancelButton()->click();
});
EXPECT_EQ(FormatFeedFile(m.feeds), before);
EXPECT_EQ(m.FeedTableModified, 0);
EXPECT_EQ(Slurp(file("feeds.mvf")), Slurp((kData / "sample.mvf").string()));
}

// Files that cannot be read are told in Japanese, naming the file, and no
// window opens; rows that cannot be taken are listed while the rest imports.
TEST_F(ImportExportWindows, BadFilesAreToldAndChangeNothing) {
    const std::string before = FormatFeedFile(m.feeds);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "ファイルが空です。"},
        {"a workbook", std::string("PK\x03\x04\x14\0\0\0", 8), "テキストファイルではありません"},
        {"unclosed quote", "飼料名,DM\n\"乾草,88\n", "table.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(file("table.csv"), c.bytes);
        ScriptedResponder responder;
        responder.expectOpen(U("飼料の取り込み"), path("table.csv"));
        responder.expectMessage(U(c.message), Answer::Ok);
        ModalDriver none;
        main->action("MnuImportFeeds")->trigger();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_TRUE(responder.shown()[1].text.contains(path("table.csv")));
        EXPECT_EQ(responder.shown()[1].icon, Icon::Exclamation);
    }
    EXPECT_EQ(FormatFeedFile(m.feeds), before);
    EXPECT_EQ(m.FeedTableModified, 0);

    QString report;
    import("飼料名,DM,CP\n乾草A,88,\"12,5\"\n乾草B,88,9\n,50,1\n", [&](FrmFeedImport& w) {
        report = w.reportText()->toPlainText();
    ASSERT_TRUE(w.okButton()->isEnabled());
    w.okButton()->click();
});
EXPECT_TRUE(report.contains(U("2 行目 「乾草A」 不採用: CP が数値ではありません"))) << report.toStdString();
EXPECT_TRUE(report.contains(U("4 行目 「」 不採用: 飼料名がありません"))) << report.toStdString();
EXPECT_EQ(FeedNamed(m, "乾草A"), 0);
EXPECT_EQ(FeedNamed(m, "乾草B"), 8);
}

// An encoding chosen by hand reads the file again; one the file cannot be
// read in is told, and the file stays as it was read.
TEST_F(ImportExportWindows, AnEncodingChosenByHandReadsTheFileAgain) {
    const std::optional<std::string> cp932 = ToCp932("飼料名,DM\n乾草,88\n");
    ASSERT_TRUE(cp932);
    import(*cp932, [](FrmFeedImport& w) {
        ASSERT_TRUE(w.plan());
    EXPECT_EQ(w.plan()->encoding, TextEncoding::kCp932);
    QComboBox* box = w.encodingBox();
    {
        ScriptedResponder responder;
        responder.expectMessage(U("取り込めません"), Answer::Ok);
        box->setCurrentIndex(box->findData(int(TextEncoding::kUtf8)));
    }
    EXPECT_EQ(box->currentData().toInt(), int(TextEncoding::kAuto));
    ASSERT_TRUE(w.plan());
    EXPECT_EQ(w.previewTable()->item(0, 3)->text(), U("乾草"));
    box->setCurrentIndex(box->findData(int(TextEncoding::kCp932)));
    ASSERT_TRUE(w.plan());
    EXPECT_EQ(w.plan()->encoding, TextEncoding::kCp932);
    w.okButton()->click();
});
EXPECT_EQ(FeedNamed(m, "乾草"), 8);
}

// A table per dry matter read as fresh is questioned above the preview; the
// fields taken as 0 are noted on their rows; the tables take the room a
// larger window gives, the preview's names most of its width.
TEST_F(ImportExportWindows, DryMatterValuesAreQuestionedAndZerosNoted) {
    import("飼料名,DM,CP,TDN\nグラスサイレージ,31.7,14.2,70.3\n乾草,88,tr,50\n", [](FrmFeedImport& w) {
        ASSERT_TRUE(w.plan());
    const QString warning = w.basisWarningLabel()->text();
    EXPECT_TRUE(w.basisWarningLabel()->isVisibleTo(&w));
    EXPECT_TRUE(warning.contains(U("グラスサイレージ"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(U("乾物あたりの値ではありませんか？"))) << warning.toStdString();
    EXPECT_LT(w.basisWarningLabel()->geometry().bottom(), w.previewTable()->geometry().top());
    const QTableWidget* preview = w.previewTable();
    const int notes = preview->columnCount() - 1;
    EXPECT_EQ(preview->horizontalHeaderItem(notes)->text(), U("注記"));
    EXPECT_TRUE(preview->item(0, notes)->text().contains(U("TDN 70.3 が DM 31.7 を超えています")));
    EXPECT_EQ(preview->item(1, notes)->text(), U("CP: 「tr」のため 0"));

    w.basisBox()->setCurrentIndex(w.basisBox()->findData(int(ValueBasis::kDryMatter)));
    EXPECT_FALSE(w.basisWarningLabel()->isVisibleTo(&w));

    w.resize(960, 680);
    QCoreApplication::processEvents();
    const QSize mapping = w.mappingTable()->size();
    const int heading = w.mappingTable()->columnWidth(0);
    const int name = preview->columnWidth(3), dm = preview->columnWidth(4);
    w.resize(1360, 980);
    QCoreApplication::processEvents();
    EXPECT_GT(w.mappingTable()->width(), mapping.width() + 100);
    EXPECT_GT(w.mappingTable()->height(), mapping.height() + 50);
    EXPECT_GT(w.mappingTable()->columnWidth(0), heading + 50) << "the headings take part of the width";
    EXPECT_GE(preview->columnWidth(3), name + 200) << "the name column takes the width";
    EXPECT_EQ(preview->columnWidth(4), dm);
    w.reject();
});
}

// A name of a megabyte in the first row is refused, and the mapping shows
// the start of it: a cell with all of it would hold the window for minutes.
TEST_F(ImportExportWindows, AFirstValueOfAMegabyteIsShownCut) {
    import("飼料名,DM\n" + std::string(1 << 20, 'X') + ",88\n乾草,88\n", [](FrmFeedImport& w) {
        ASSERT_TRUE(w.plan());
    ASSERT_EQ(w.mappingTable()->rowCount(), 2);
    const QString shown = w.mappingTable()->item(0, 2)->text();
    EXPECT_TRUE(shown.startsWith(QString(34, 'X'))) << shown.left(50).toStdString();
    EXPECT_LT(shown.size(), 100);
    EXPECT_EQ(w.mappingTable()->item(1, 2)->text(), U("88"));
    EXPECT_TRUE(w.reportText()->toPlainText().contains(U("飼料名は 34 文字までです (1048576 文字)")));
    EXPECT_EQ(w.plan()->taken.size(), 1u);
    w.reject();
});
}

// Every export of the windows writes the bytes the core writes for the same
// contents: the golden files mavrel-calc's feeds --csv and balance --csv
// print for the sample files.
TEST_F(ImportExportWindows, CsvExportsAreTheCoreFiles) {
    struct Case {
        const char* item;
        int design;  // read through the design book first; 0 none
        const char* golden;
        const char* dialogTitle;
    };
    const Case cases[] = {
        {"MnuExportFeeds", 0, "feed-list", "飼料リストの書き出し"},
        {"MnuExportCsv", 1, "design-1", "設計の書き出し"},
        {"MnuExportCsv", 4, "design-4-tmr", "設計の書き出し"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (c.design != 0) readDesign(c.design);
        const QString out = path("out.csv");
        QFile::remove(out);
        ScriptedResponder responder;
        responder.expectSave(U(c.dialogTitle), out);
        main->action(c.item)->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].spec.filter, U("CSVファイル(CSV)|*.csv|全てのファイル|*.*|"));
        EXPECT_EQ(Slurp(out.toStdString()), Slurp((kGolden / c.golden / "expected.csv").string()));
    }
}

// The clip window's comparison, with designs 1 and 2 stored in slots 1 and 3.
TEST_F(ImportExportWindows, ClipComparisonExportIsTheCoreFile) {
    main->action("MnuClip")->trigger();
    FrmClip* clip = ClipWindow(*main);
    ASSERT_NE(clip, nullptr);
    ScriptedResponder responder;
    readDesign(1);
    clip->storeSlot(1);
    readDesign(2);
    if (clip->table().feedsDiffer(m.ration)) responder.expectMessage(U("給与飼料の種類が異なります"), Answer::Yes);
    clip->storeSlot(3);
    responder.expectSave(U("比較の書き出し"), path("比較.csv"));
    ASSERT_NE(clip->command("export"), nullptr);
    clip->command("export")->trigger();
    EXPECT_EQ(Slurp(file("比較.csv")), Slurp((kGolden / "clip-two-designs" / "expected.csv").string()));
}

// The workbook holds the design's sheet as the core renders it, and the
// clip's comparison once the clip holds rations.
TEST_F(ImportExportWindows, WorkbookHoldsTheDesignAndTheComparison) {
    auto sheets = [this](const std::string& book) {
        const std::string listing = file("listing");
        std::system(("unzip -p '" + book + "' xl/workbook.xml >'" + listing + "'").c_str());
        return Slurp(listing);
    };
    auto sheet1 = [this](const std::string& book) {
        const std::string listing = file("sheet1");
        std::system(
            ("unzip -p '" + book + "' xl/worksheets/sheet1.xml xl/sharedStrings.xml >'" + listing + "'").c_str());
        return Slurp(listing);
    };
    readDesign(2);
    ScriptedResponder responder;
    responder.expectSave(U("設計の書き出し"), path("a.xlsx"));
    main->action("MnuExportXlsx")->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].spec.filter, U("Excelブック(XLSX)|*.xlsx|全てのファイル|*.*|"));
    const std::string first = sheets(file("a.xlsx"));
    EXPECT_NE(first.find("<sheet name=\"設計\""), std::string::npos) << first;
    EXPECT_EQ(first.find("<sheet name=\"比較\""), std::string::npos) << first;

    // The core's workbook of the same design, titled as the caption names it.
    const Result<StoredDesign> stored = ReadStoredDesign(file("designs.mvp"), 2);
    ASSERT_TRUE(stored) << stored.message();
    const std::string core = file("core.xlsx");
    ASSERT_TRUE(XlsxExportFormat().write(core, ExportContent::kDesign,
                                         {.design = &m, .designTitle = ExportDesignTitle(2, stored->title)}));
    EXPECT_EQ(sheet1(file("a.xlsx")), sheet1(core));

    main->action("MnuClip")->trigger();
    ClipWindow(*main)->storeSlot(2);
    responder.expectSave(U("設計の書き出し"), path("b.xlsx"));
    main->action("MnuExportXlsx")->trigger();
    const std::string second = sheets(file("b.xlsx"));
    EXPECT_NE(second.find("<sheet name=\"設計\""), std::string::npos) << second;
    EXPECT_NE(second.find("<sheet name=\"比較\""), std::string::npos) << second;
}

// A write that fails says so with the file and the reason; a file already
// there keeps its old contents and no temporary file is left.
TEST_F(ImportExportWindows, AFailedWriteIsToldAndLosesNothing) {
    const std::string target = file("old.csv");
    const struct {
        const char* what;
        bool readOnly;
        rlim_t sizeLimit;
    } cases[] = {
        {"read-only file", true, RLIM_INFINITY},
        {"disk full", false, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        Spit(target, "old contents\n");
        if (c.readOnly) fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const int entries = testutil::EntryCount(dir.path().toStdString());
        ScriptedResponder responder;
        responder.expectSave(U("飼料リストの書き出し"), path("old.csv"));
        responder.expectMessage(U("上書きしますか"), Answer::Yes);
        responder.expectMessage(U("書き出せませんでした"), Answer::Ok);
        {
            testutil::FileSizeLimit limit(c.sizeLimit);
            main->action("MnuExportFeeds")->trigger();
        }
        ASSERT_EQ(responder.shown().size(), 3u);
        const QString told = responder.shown()[2].text;
        EXPECT_TRUE(told.contains(path("old.csv"))) << told.toStdString();
        EXPECT_TRUE(told.contains(U("("))) << told.toStdString();  // the reason
        EXPECT_EQ(Slurp(target), "old contents\n");
        EXPECT_EQ(testutil::EntryCount(dir.path().toStdString()), entries);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    }
}
