// The main window as a whole: start-up from the settings, tool windows of the
// View menu across minimise and restore, the quit sequence with its exit
// dialog, the feed-file commands, help and the about box. Every message box
// and file dialog is answered by the scripted responder; the two modal
// windows of this shell (exit dialog, about box) by a driver that fails the
// test when one appears unasked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <deque>
#include <functional>
#include <limits>
#include <memory>

#include "engine/ui/cowstrip.h"
#include "engine/ui/resultgrids.h"
#include "feeds/ui/rationgrids.h"
#include "output/exportsheet.h"
#include "output/xlsxexport.h"
#include "planning/lpsolver.h"
#include "planning/ui/frmmilksweep.h"
#include "planning/ui/frmmixer.h"
#include "platform/fileio.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/grid.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/twips.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmaboutmvs.h"
#include "shell/ui/frmend.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/mixerwindow.h"
#include "shell/ui/startup.h"
#include "shell/ui/sweepwindow.h"
#include "tests/support/process.h"
#include "tests/support/ui/modaldriver.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Reads the whole file. It returns an empty array when the file cannot be opened, so a missing
// file or a folder compares equal to an empty file; tests that care also check QFile::exists.
QByteArray Slurp(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

using mavrel::test::ModalDriver;

// Turns the dialog that the driver hands over into the exit dialog. It throws, naming the dialog's
// object name, so a different modal window is never driven as if it were the exit dialog.
FrmEnd& AsExitDialog(QDialog& d) {
    auto* e = qobject_cast<FrmEnd*>(&d);
    if (!e) throw std::runtime_error("not the exit dialog: " + d.objectName().toStdString());
    return *e;
}

// Records the documents the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object as the desktop's handler for file: URLs. QDesktopServices::openUrl
    // then calls open() with the URL instead of launching a viewer. The destructor removes the
    // handler again, so later tests reach the real desktop.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Each URL the desktop was asked to open, in the order of the requests.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// Each test gets its own temporary folder as the working folder and a fresh Model. The test
// creates the main window itself through StartUp, usually by way of a helper.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The working folder belongs to the whole process, so it is saved here and restored in
        // TearDown; otherwise later tests would resolve bare names inside a removed folder.
        oldCwd = QDir::currentPath();
        // Bare file names of a first run resolve against the working folder.
        QDir::setCurrent(dir.path());
        // A new Model per test; tests that start more than once replace it again before each
        // start.
        m = std::make_unique<Model>();
    }
    void TearDown() override {
        // The window is destroyed before the working folder is restored. The temporary folder
        // member is destroyed after TearDown, so it is removed last.
        main.reset();
        QDir::setCurrent(oldCwd);
    }

    // An absolute path in the test folder; the name is taken as UTF-8, so Japanese file names
    // work.
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The settings a first run would write; tests change only the fields they are about.
    static Settings Defaults() {
        Settings s;
        ApplyFirstRunValues(s);
        return s;
    }
    // Writes the settings to the file that SettingsPathFor gives for the test folder, the same
    // folder that is later handed to StartUp.
    void writeSettings(const Settings& s) {
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
    }
    // A feed file of n feeds; its bytes are returned.
    QByteArray writeFeeds(const QString& file, int n) {
        // Fills slots 1 to n of a scratch model, so the table counts from 1. The values vary with
        // i so the records differ: for i = 3, DM 83, CP 13, DCP 9, TDN 63, price 43. The formatted
        // bytes are returned so tests can compare the file later.
        Model src;
        for (int i = 1; i <= n; ++i) {
            FeedRecord& r = src.feeds[i];
            r.Name = "飼料" + std::to_string(i);
            r.Values[kDM] = 80 + i % 10;
            r.Values[kCP] = 10 + i % 7;
            r.Values[kDCP] = 6 + i % 5;
            r.Values[kTDN] = 60 + i % 9;
            r.Values[kPrice] = 40 + i;
        }
        std::string bytes = FormatFeedFile(src.feeds);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(SaveFile(file.toStdString(), bytes));
        return QByteArray::fromStdString(bytes);
    }
    // Counts the slots from 1 to kFeedCount whose record reports itself as used.
    int usedFeeds() const {
        int n = 0;
        for (int i = 1; i <= kFeedCount; ++i) n += m->feeds[i].used() ? 1 : 0;
        return n;
    }
    // Settings naming feeds.mvf in the test folder, which holds n feeds.
    QByteArray startWithFeeds(int n, int foodFileSave = 0) {
        Settings s = Defaults();
        s.FoodFile = path("feeds.mvf").toStdString();
        s.SekkeiFile = path("designs.mvp").toStdString();
        s.FoodFileSave = static_cast<std::int16_t>(foodFileSave);
        writeSettings(s);
        QByteArray bytes = writeFeeds(path("feeds.mvf"), n);
        main = StartUp(*m, dir.path(), dir.path());
        // EXPECT for the same reason as in writeFeeds: this helper returns a value.
        EXPECT_TRUE(main);
        return bytes;
    }

    // A start whose settings never placed a tool window, the main window at
    // the screen's top left.
    void startNeverPlaced() {
        Settings s = Defaults();
        s.FoodFile = path("feeds.mvf").toStdString();
        s.SekkeiFile = path("designs.mvp").toStdString();
        // The main window's place is 0, 0 in twips, and the tool-window places keep their
        // first-run values.
        s.Ml = s.Mt = 0;
        writeSettings(s);
        writeFeeds(path("feeds.mvf"), 1);
        main = StartUp(*m, dir.path(), dir.path());
    }

    QTemporaryDir dir;
    QString oldCwd;
    std::unique_ptr<Model> m;
    std::unique_ptr<FrmMain> main;
};

// True when any top-level widget is shown, including a splash or a message window left open.
bool AnyTopLevelVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

}  // namespace

// ------------------------------------------------------------------ start-up

TEST_F(MainWindow, FirstRunWelcomeOkCreatesTheFilesAndCancelEndsBeforeAnyWindow) {
    // Cancel runs before OK. Both passes share one folder, and the OK pass creates the files that
    // the Cancel pass checks are absent.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ScriptedResponder r;
        r.expectMessage(U("MAVREL へようこそ"), ok ? Answer::Ok : Answer::Cancel);
        // No settings file exists in the folder, so StartUp takes the first-run path and shows the
        // welcome message.
        main = StartUp(*m, dir.path(), dir.path());
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_EQ(r.shown()[0].title, U("MVS Win"));
        EXPECT_EQ(r.shown()[0].buttons, Buttons::OkCancel);
        EXPECT_EQ(static_cast<bool>(main), ok);
        // The bare first-run names resolve against the working folder set in SetUp. All three
        // files appear only when the welcome is answered with OK.
        EXPECT_EQ(QFile::exists(path("mavrel.ini")), ok);
        EXPECT_EQ(QFile::exists(path("MvlFood.mvf")), ok);
        EXPECT_EQ(QFile::exists(path("MvlFeed.mvp")), ok);
        if (!ok) {
            EXPECT_FALSE(AnyTopLevelVisible());
            continue;
        }
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->windowTitle(), U("乳牛飼料計算"));
        // The first-run place is 1000 twips from the left and from the top, converted to pixels.
        EXPECT_EQ(main->pos(), QPoint(TwipsToPixelsX(1000), TwipsToPixelsY(1000)));
        // The new feed file is created empty.
        EXPECT_EQ(Slurp(path("MvlFood.mvf")).size(), 0);
        // No splash left behind: the main window is the only window shown.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != main.get()) {
                EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
            }
        }
        main.reset();
    }
}

TEST_F(MainWindow, StartsAtTheStoredPlaceWithTheCowAndFilledGrids) {
    Settings s = Defaults();
    s.FoodFile = path("feeds.mvf").toStdString();
    s.SekkeiFile = path("designs.mvp").toStdString();
    // The stored place is in twips; the window's position is compared after conversion to pixels.
    s.Ml = 2400;
    s.Mt = 1800;
    s.Cow.BW = 650;
    s.Cow.Milk = 32;
    s.UserName = "検査員";
    writeSettings(s);
    writeFeeds(path("feeds.mvf"), 7);
    ScriptedResponder r;
    main = StartUp(*m, dir.path(), dir.path());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->pos(), QPoint(TwipsToPixelsX(2400), TwipsToPixelsY(1800)));
    EXPECT_EQ(usedFeeds(), 7);
    EXPECT_EQ(m->DesignerName, "検査員");
    EXPECT_EQ(m->cow.BW, 650);
    EXPECT_EQ(main->cowStrip()->TxtBW()->text(), U("650"));
    EXPECT_EQ(main->cowStrip()->TxtMilk()->text(), U("32"));
    // The requirement column holds the calculated requirement, the price row 0.
    Grid* g = main->resultGrids()->GrdResult();
    EXPECT_TRUE(g->TextMatrix(1, 1).endsWith(U("kg")));
    EXPECT_GT(m->balance.at(nDM, kRequirement), 10);
    EXPECT_EQ(main->resultGrids()->GrdResult2()->TextMatrix(6, 1), U("0.0"));
    EXPECT_EQ(main->rationGrids()->grdKyuyo(2)->TextMatrix(0, 0), U("11"));
    // None of the View toggles or the nutritive-ratio item starts checked on a normal start.
    for (const char* item : {"MnuHojo", "MnuGraph", "MnuClip", "MnuNR"}) EXPECT_FALSE(main->action(item)->isChecked());
    // Loading the feed file does not mark the table as changed.
    EXPECT_EQ(m->FeedTableModified, 0);
}

// The program's icon gives every picture a plain icon of the same files
// gives, size by size and mode by mode, though it reads them only when asked.
TEST(ProgramIconTest, GivesThePicturesOfItsFiles) {
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    QIcon files;
    // A reference icon built straight from the resource files, one file per size.
    for (int size : sizes) files.addFile(QStringLiteral(":/mavrel/icons/mavrel-%1.png").arg(size), QSize(size, size));
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), files.availableSizes());
    EXPECT_EQ(icon.availableSizes().size(), std::size(sizes));
    // Sizes between and beyond those of the files (20, 40, 300) are asked for too, so the choice
    // of picture and its scaling are compared as well as exact sizes.
    for (int size : {16, 20, 32, 40, 256, 300})
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
            SCOPED_TRACE(std::to_string(size) + " mode " + std::to_string(mode));
            const QSize asked(size, size);
            EXPECT_EQ(icon.actualSize(asked, mode), files.actualSize(asked, mode));
            EXPECT_EQ(icon.pixmap(asked, mode).toImage(), files.pixmap(asked, mode).toImage());
        }
    // Every window's icon is the one icon, whose pictures are read once.
    EXPECT_EQ(ProgramIcon().cacheKey(), icon.cacheKey());
    // Both images are converted to premultiplied ARGB32, so only the pixels are compared and not
    // the stored format.
    EXPECT_EQ(
        icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        QImage(QStringLiteral(":/mavrel/icons/mavrel-32.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The splash picture (drawn by resources/drawart.cpp, its rows unfiltered)
// reads as the picture drawn at twice the splash's size.
TEST(ProgramPictures, SplashReadsAtItsDrawnSize) {
    const QImage splash(QStringLiteral(":/mavrel/splash.png"));
    ASSERT_FALSE(splash.isNull());
    // The expected size is 398 by 198 pixels.
    EXPECT_EQ(splash.size(), QSize(398, 198));
    EXPECT_EQ(splash.pixelColor(200, 190), QColor(0xFF, 0xFF, 0xC0));  // the background
}

// The solver and the workbook writer wait for their first use: neither the
// start nor the least-cost window loads their libraries.
TEST_F(MainWindow, SolverAndWorkbookLibrariesWaitForTheirFirstUse) {
    // Asks the process whether a library by this name has been loaded.
    const auto loaded = [](const char* file) { return testutil::LoadedInThisProcess(file); };
    ScriptedResponder r;
    startWithFeeds(5);
    ASSERT_TRUE(main && main->isVisible());
    // Opening the least-cost window is still not a first use: no solver or workbook library may be
    // loaded after it.
    main->action("MnuLeastCost")->trigger();
    for (const char* file : {"mavrel-solver.so", "libClp", "libCbc", "mavrel-workbook.so", "libxlsxwriter"})
        EXPECT_FALSE(loaded(file)) << file;

    // A one-column problem: minimise x with x from 0 up, under one row that holds x with
    // coefficient 1 between 2 and infinity. The optimum is x = 2, so the objective is 2.
    planning::LpProblem lp;
    lp.cost = {1};
    lp.colLower = {0};
    lp.colUpper = {std::numeric_limits<double>::infinity()};
    lp.rows = {{{{0, 1.0}}, 2, std::numeric_limits<double>::infinity()}};
    const planning::LpSolution solved = planning::solveLp(lp);
    EXPECT_EQ(solved.status, planning::LpStatus::kOptimal);
    EXPECT_EQ(solved.objective, 2);
    // The first solve loads the solver libraries but not the workbook writer.
    EXPECT_TRUE(loaded("mavrel-solver.so"));
    EXPECT_TRUE(loaded("libClp"));
    EXPECT_FALSE(loaded("libxlsxwriter"));

    // A one-sheet, one-cell workbook; rendering it is the writer's first use.
    ExportSheet sheet;
    sheet.name = "設計";
    sheet.rows = {{ExportCell::Text("乳牛")}};
    EXPECT_TRUE(RenderWorkbook(std::span<const ExportSheet>(&sheet, 1)));
    EXPECT_TRUE(loaded("libxlsxwriter"));
}

TEST_F(MainWindow, MissingOrUnreadableFeedFileIsReportedAndGivesAnEmptyList) {
    // A folder carrying a feed-file name: the path exists but cannot be read as a file.
    QDir(dir.path()).mkdir(U("afolder.mvf"));
    QFile cut(path("cut.mvf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray("\"\x94\x5f", 3));  // a record that ends after its name
    cut.close();
    // Three kinds of failure: the file is missing, the name is a folder, or a record is cut short.
    for (const char* name : {"missing.mvf", "afolder.mvf", "cut.mvf"}) {
        SCOPED_TRACE(name);
        // For the missing file and the folder this is empty, because Slurp cannot open them.
        const QByteArray before = Slurp(path(name));
        m = std::make_unique<Model>();
        Settings s = Defaults();
        s.FoodFile = path(name).toStdString();
        s.SekkeiFile = path("designs.mvp").toStdString();
        writeSettings(s);
        {
            ScriptedResponder r;
            // The message is matched on the file name; the full path and the icon are checked
            // below.
            r.expectMessage(U(name), Answer::Ok);
            main = StartUp(*m, dir.path(), dir.path());
            ASSERT_TRUE(main);
            ASSERT_EQ(r.shown().size(), 1u);
            EXPECT_TRUE(r.shown()[0].text.contains(path(name))) << r.shown()[0].text.toStdString();
            EXPECT_EQ(r.shown()[0].icon, Icon::Exclamation);
        }
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(usedFeeds(), 0);
        // The unreadable file stays the active feed file, so a later save targets the name the
        // user configured.
        EXPECT_EQ(m->ActiveFeedFile, path(name).toStdString());
        // Quitting with automatic saving on must leave the file as it was.
        QSignalSpy ended(main.get(), &FrmMain::programEnded);
        ScriptedResponder quiet;
        EXPECT_TRUE(main->quit());
        EXPECT_EQ(ended.count(), 1);
        // The missing file is still missing after quitting: the automatic save did not create it.
        EXPECT_EQ(QFile::exists(path(name)), std::string(name) != "missing.mvf");
        EXPECT_EQ(Slurp(path(name)), before);
        main.reset();
    }
}

// ------------------------------------------------------------------ tool windows

TEST_F(MainWindow, ToolWindowsFollowTheirItemsAndTheMainWindowsState) {
    startWithFeeds(3);
    // The real tool windows are installed with the main window.
    for (const char* item : {"MnuHojo", "MnuGraph", "MnuClip"}) EXPECT_TRUE(main->action(item)->isEnabled()) << item;
    main->activateWindow();
    // Keyboard shortcuts reach the window only while it is active, so the test waits for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // The View shortcuts switch them on, even with the focus in a cow field.
    main->cowStrip()->TxtBW()->setFocus();
    // Ctrl+G and Ctrl+L are pressed while a cow field holds the focus; they open the graph and the
    // clip, which are looked up next.
    QTest::keyClick(main.get(), Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(main.get(), Qt::Key_L, Qt::ControlModifier);
    // QPointer turns null if the window is deleted, so later checks can tell closed from hidden.
    QPointer<QWidget> graph = main->toolWindow("MnuGraph");
    QPointer<QWidget> clip = main->toolWindow("MnuClip");
    ASSERT_TRUE(graph && clip);
    EXPECT_TRUE(main->action("MnuGraph")->isChecked());
    EXPECT_TRUE(graph->isVisible() && clip->isVisible());

    // Minimising the main window hides both tool windows, and restoring it shows them again.
    main->showMinimized();
    EXPECT_FALSE(graph->isVisible());
    EXPECT_FALSE(clip->isVisible());
    main->showNormal();
    EXPECT_TRUE(graph->isVisible());
    EXPECT_TRUE(clip->isVisible());

    // Closed by the user while the main window is minimised: it stays closed.
    main->showMinimized();
    graph->close();
    // Delivers pending deleteLater calls, so a window that deletes itself on close is really gone
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->action("MnuGraph")->isChecked());
    main->showNormal();
    // Either deleted or merely hidden; both count as staying closed.
    EXPECT_TRUE(graph.isNull() || !graph->isVisible());
    EXPECT_TRUE(clip->isVisible());

    // Unchecking the clip only hides it: the same window comes back.
    QWidget* sameClip = clip.data();
    main->action("MnuClip")->trigger();
    EXPECT_FALSE(clip->isVisible());
    main->action("MnuClip")->trigger();
    EXPECT_EQ(main->toolWindow("MnuClip"), sameClip);
    EXPECT_TRUE(sameClip->isVisible());

    // Unchecking the graph closes it; checking again makes a new one.
    main->action("MnuGraph")->trigger();
    EXPECT_TRUE(main->action("MnuGraph")->isChecked());
    EXPECT_NE(main->toolWindow("MnuGraph"), nullptr);
    // The new graph is a different object from the one the user closed.
    EXPECT_NE(main->toolWindow("MnuGraph"), graph.data());
    main->action("MnuGraph")->trigger();
    // Lets the graph's deletion happen, so toolWindow reports none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->toolWindow("MnuGraph"), nullptr);

    // The end sequence closes the hidden clip too.
    main->action("MnuClip")->trigger();
    bool clipClosed = false;
    // Flags a Close event on the clip. It returns false, so the event still goes on to the window.
    struct CloseSpy : QObject {
        bool* flag;
        explicit CloseSpy(bool* f) : flag(f) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Close) *flag = true;
            return false;
        }
    } spy(&clipClosed);
    sameClip->installEventFilter(&spy);
    ScriptedResponder quiet;
    EXPECT_TRUE(main->quit());
    EXPECT_TRUE(clipClosed);
}

TEST_F(MainWindow, RefreshHooksRunAfterEveryResultRefresh) {
    startWithFeeds(2);
    int runs = 0;
    double requirementSeen = -1;
    main->addRefreshHook([&] {
        ++runs;
        // The balance is read inside the hook, so the value records what the hook saw at the
        // moment it ran.
        requirementSeen = m->balance.at(nDM, kRequirement);
    });
    QLineEdit* bw = main->cowStrip()->TxtBW();
    bw->setFocus();
    bw->selectAll();
    // Typing 700 and pressing Return commits the body weight and triggers a result refresh.
    QTest::keyClicks(bw, "700");
    QTest::keyClick(bw, Qt::Key_Return);
    EXPECT_GT(runs, 0);
    EXPECT_EQ(m->cow.BW, 700);
    // The hook saw the recomputed requirement, so it runs after the balance is updated, not
    // before.
    EXPECT_DOUBLE_EQ(requirementSeen, m->balance.at(nDM, kRequirement));
}

TEST_F(MainWindow, NutritiveRatioSwitchByShortcut) {
    startWithFeeds(2);
    // The ration is set directly in the model; refreshRationGrids then shows it without any
    // command.
    m->ration[1].Name = "乾草";
    m->ration[1].Values[kDM] = 88;
    m->ration[1].Values[kDCP] = 10;
    m->ration[1].Values[kTDN] = 70;
    main->refreshRationGrids();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(m->ShowNutritiveRatio, 1);
    // The bracketed 06.0 matches the nutritive ratio (TDN − DCP) / DCP = (70 − 10) / 10 = 6.0,
    // shown before the name.
    EXPECT_EQ(main->rationGrids()->grdKyuyo(1)->TextMatrix(0, 1), U("[06.0] 乾草"));
    QTest::keyClick(main.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(m->ShowNutritiveRatio, 0);
    EXPECT_EQ(main->rationGrids()->grdKyuyo(1)->TextMatrix(0, 1), U("乾草"));
}

// ------------------------------------------------------------------ quit

TEST_F(MainWindow, QuitOverBothFlagsAndTheSavingOption) {
    // One quit situation: feed table changed or not, design unsaved or not, the saving option, and
    // the answer in the exit dialog.
    struct Case {
        int modified, design, foodFileSave;
        bool okInDialog;
    };
    // 2 × 2 × 2 × 2 gives 16 cases, each on a fresh start.
    std::vector<Case> cases;
    for (int mod = 0; mod <= 1; ++mod)
        for (int des = 0; des <= 1; ++des)
            for (int save = 0; save <= 1; ++save)
                for (bool ok : {true, false}) cases.push_back({mod, des, save, ok});
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modified " << c.modified << " design " << c.design << " FoodFileSave "
                                        << c.foodFileSave << (c.okInDialog ? " OK" : " Cancel"));
        m = std::make_unique<Model>();
        const QByteArray original = startWithFeeds(4, c.foodFileSave);
        ASSERT_TRUE(main);
        // A fifth feed is added in memory, and the change flag is set as the feed editor would set
        // it.
        if (c.modified) {
            m->feeds[5].Name = "追加飼料";
            m->feeds[5].Values[kDM] = 90;
            m->FeedTableModified = 1;
        }
        m->DesignUnsaved = static_cast<std::int16_t>(c.design);
        // The bytes the feed file would hold if the in-memory table were saved.
        const QByteArray inMemory = QByteArray::fromStdString(FormatFeedFile(m->feeds));
        // Each case moves the window by a different offset, (10, 20) and then (11, 20) and so on,
        // so a stored place left over from an earlier case cannot pass.
        main->move(main->pos() + QPoint(10 + n, 20));
        const QPoint placed = main->pos();
        ++n;

        const bool autoSave = c.foodFileSave == 0;
        const bool feedQuestion = !autoSave && c.modified;
        // The exit dialog appears only for a feed question or an unsaved design. With automatic
        // saving on, a changed table alone quits without a dialog.
        const bool dialog = feedQuestion || c.design;
        ModalDriver driver;
        if (dialog) {
            driver.then([&](QDialog& d) {
                FrmEnd& e = AsExitDialog(d);
                // The two option buttons (save, or quit without saving) are shown only when the
                // feed table is in question.
                EXPECT_EQ(e.optEnd(1)->isVisible(), feedQuestion);
                EXPECT_EQ(e.optEnd(0)->isVisible(), feedQuestion);
                if (feedQuestion) {
                    EXPECT_TRUE(e.optEnd(1)->isChecked());
                    EXPECT_EQ(e.lblEnd()->text(), U("次の方法で終了してもよろしいですか？"));
                } else {
                    EXPECT_EQ(e.lblEnd()->text(), U("設計内容を保存していません。"));
                    EXPECT_EQ(e.lblHidden()->text(), U("このまま終了してもよろしいですか？"));
                }
                // Return answers OK and Escape answers Cancel, as the user's keys would.
                QTest::keyClick(&d, c.okInDialog ? Qt::Key_Return : Qt::Key_Escape);
            });
        }
        QSignalSpy ended(main.get(), &FrmMain::programEnded);
        ScriptedResponder r;
        // Half the cases quit by the close box, half by the menu.
        if (n % 2)
            main->close();
        else
            main->action("MnuQuite")->trigger();

        const bool ends = !dialog || c.okInDialog;
        EXPECT_EQ(driver.seen(), dialog ? 1 : 0);
        EXPECT_EQ(ended.count(), ends ? 1 : 0);
        EXPECT_EQ(main->hasEnded(), ends);
        EXPECT_TRUE(main->isVisible());  // the window never closes by itself
        const bool savedInDialog = feedQuestion && c.okInDialog;
        // The file holds the in-memory table after an automatic save or a save chosen in the
        // dialog; otherwise it holds the original bytes.
        EXPECT_EQ(Slurp(path("feeds.mvf")), autoSave || savedInDialog ? inMemory : original);
        if (ends) {
            // The settings are read back from the file, so the check covers what the quit actually
            // wrote.
            const Result<Settings> read = ReadSettingsFile(m->SettingsFilePath, Settings{});
            ASSERT_TRUE(read) << read.message();
            const Settings& back = *read;
            // Within 1 twip, because converting pixels to twips rounds.
            EXPECT_NEAR(back.Ml, PixelsToTwipsX(placed.x()), 1);
            EXPECT_NEAR(back.Mt, PixelsToTwipsY(placed.y()), 1);
        } else {
            EXPECT_EQ(m->DesignUnsaved, c.design);
            // A cancelled quit keeps both flags, except that the automatic save has already
            // written the table and cleared its flag.
            EXPECT_EQ(m->FeedTableModified, autoSave ? 0 : c.modified);
        }
        main.reset();
    }
}

TEST_F(MainWindow, QuitWithoutSavingChoiceLeavesTheFile) {
    // Saving option 1, so quitting asks about the changed table instead of saving it.
    const QByteArray original = startWithFeeds(3, 1);
    m->feeds[4].Name = "追加";
    m->feeds[4].Values[kDM] = 50;
    m->FeedTableModified = 1;
    ModalDriver driver;
    driver.then([](QDialog& d) {
        FrmEnd& e = AsExitDialog(d);
        // Option 0 is quitting without saving.
        QTest::mouseClick(e.optEnd(0), Qt::LeftButton);
        QTest::mouseClick(e.cmdOk(), Qt::LeftButton);
    });
    ScriptedResponder r;
    EXPECT_TRUE(main->quit());
    EXPECT_EQ(Slurp(path("feeds.mvf")), original);
}

TEST_F(MainWindow, FailedWriteOnQuitIsReportedAndTheProgramStaysUntilTheUserDecides) {
    QDir(dir.path()).mkdir(U("sub"));
    Settings s = Defaults();
    s.FoodFile = path("sub/feeds.mvf").toStdString();
    s.SekkeiFile = path("designs.mvp").toStdString();
    writeSettings(s);
    writeFeeds(path("sub/feeds.mvf"), 3);
    main = StartUp(*m, dir.path(), dir.path());
    ASSERT_TRUE(main);
    QDir(path("sub")).removeRecursively();  // every write now fails

    QSignalSpy ended(main.get(), &FrmMain::programEnded);
    {
        // The first step answers OK with the save choice, which fails again. The second step finds
        // the dialog still open and cancels.
        ModalDriver driver;
        driver.then([](QDialog& d) {
            // Saving again fails again: the dialog stays for another choice.
            QTest::mouseClick(AsExitDialog(d).cmdOk(), Qt::LeftButton);
        });
        driver.then([](QDialog& d) {
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(AsExitDialog(d).cmdCancel(), Qt::LeftButton);
        });
        ScriptedResponder r;
        r.expectMessage(U("feeds.mvf"), Answer::Ok);  // automatic save failed
        r.expectMessage(U("feeds.mvf"), Answer::Ok);  // save chosen in the dialog failed
        EXPECT_FALSE(main->quit());
        // Both failure messages were shown; none of the expected answers is left over.
        EXPECT_EQ(r.pending(), 0u);
    }
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(main->hasEnded());
    {
        ModalDriver driver;
        driver.then([](QDialog& d) {
            FrmEnd& e = AsExitDialog(d);
            // The second quit chooses to leave without saving. The automatic save fails again
            // first, hence the one message expected below.
            e.optEnd(0)->setChecked(true);
            QTest::mouseClick(e.cmdOk(), Qt::LeftButton);
        });
        ScriptedResponder r;
        r.expectMessage(U("feeds.mvf"), Answer::Ok);
        EXPECT_TRUE(main->quit());
    }
    EXPECT_EQ(ended.count(), 1);
    // Nothing recreated the removed folder while trying to save.
    EXPECT_FALSE(QFile::exists(path("sub/feeds.mvf")));
}

// ------------------------------------------------------------------ feed-file commands

TEST_F(MainWindow, FeedFileCommandsAskFirstAndEndSilentlyOnCancel) {
    enum Command { New, Change };
    struct Case {
        Command command;
        bool modified;
        Answer question;  // when modified
        bool chooseFile;  // false: Cancel in the file dialog
        bool expectSwitch;
    };
    // Eight cases: for each command, an unchanged table with a file chosen or the dialog
    // cancelled, and a changed table answered No or Yes.
    const std::vector<Case> cases = {
        {New, false, Answer::Yes, true, true},    {New, false, Answer::Yes, false, false},
        {New, true, Answer::No, true, false},     {New, true, Answer::Yes, true, true},
        {Change, false, Answer::Yes, true, true}, {Change, false, Answer::Yes, false, false},
        {Change, true, Answer::No, true, false},  {Change, true, Answer::Yes, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.command == New ? "new" : "change") << " modified " << c.modified
                                        << " file " << c.chooseFile);
        m = std::make_unique<Model>();
        startWithFeeds(5);
        ASSERT_TRUE(main);
        // A new target per case (target0.mvf, target1.mvf, …), so an earlier case's result cannot
        // satisfy this one.
        const QString target = path(("target" + std::to_string(n++) + ".mvf").c_str());
        // The target already holds two feeds. New must empty it, Change must read it, and a case
        // that does not switch must leave it untouched.
        const QByteArray targetBytes = writeFeeds(target, 2);
        if (c.modified) m->FeedTableModified = 1;
        m->ration[1].Name = "給与中";  // the ration never changes with the feed file
        m->ration[1].Values[kDM] = 50;
        m->ration[1].Amount = 3;
        m->FeedTableModified = c.modified ? 1 : 0;
        {
            ScriptedResponder r;
            if (c.modified) r.expectMessage(U("飼料成分の変更を記憶してません."), c.question);
            // The file dialog is skipped only when the question about the changed table is
            // answered No.
            const bool dialogShown = !c.modified || c.question == Answer::Yes;
            const std::optional<QString> chosen = c.chooseFile ? std::optional<QString>(target) : std::nullopt;
            if (dialogShown) {
                if (c.command == New) {
                    r.expectSave(U("新規飼料成分ファイル作成"), chosen);
                    // The target exists: the dialog asks before replacing it.
                    if (c.chooseFile) r.expectMessage(U("既に存在します"), Answer::Yes);
                } else {
                    r.expectOpen(U("飼料成分ファイル読込"), chosen);
                }
            }
            main->action(c.command == New ? "MnuNewFoodFIle" : "MnuChangeFoodFile")->trigger();
            EXPECT_EQ(r.pending(), 0u);
            if (c.modified) {
                EXPECT_EQ(r.shown()[0].title, U("確認"));
                EXPECT_EQ(r.shown()[0].buttons, Buttons::YesNo);
            }
            if (dialogShown) {
                // When the question came first, the file dialog is the second thing shown.
                const auto& spec = r.shown()[c.modified ? 1 : 0].spec;
                EXPECT_EQ(spec.filter, U("飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|"));
                EXPECT_EQ(spec.defaultExt, U("MVF"));
                if (c.command == New) {
                    // New proposes 新規.MVF and asks before replacing a file; Change proposes the
                    // current file and accepts only an existing one.
                    EXPECT_EQ(spec.fileName, U("新規.MVF"));
                    EXPECT_TRUE(spec.flags & OFN_OVERWRITEPROMPT);
                } else {
                    EXPECT_EQ(spec.fileName, path("feeds.mvf"));
                    EXPECT_TRUE(spec.flags & OFN_FILEMUSTEXIST);
                }
            }
        }
        if (c.expectSwitch) {
            EXPECT_EQ(m->ActiveFeedFile, target.toStdString());
            // New leaves an empty list and an empty file. Change reads the two feeds and leaves
            // the file's length as written.
            EXPECT_EQ(usedFeeds(), c.command == New ? 0 : 2);
            EXPECT_EQ(Slurp(target).size(), c.command == New ? 0 : targetBytes.size());
            EXPECT_EQ(m->FeedTableModified, 0);
            EXPECT_TRUE(main->feedList().fromActiveFile());
        } else {
            EXPECT_EQ(m->ActiveFeedFile, path("feeds.mvf").toStdString());
            EXPECT_EQ(usedFeeds(), 5);
            EXPECT_EQ(Slurp(target), targetBytes);
            EXPECT_EQ(m->FeedTableModified, c.modified ? 1 : 0);
        }
        EXPECT_EQ(m->ration[1].Name, "給与中");
        // Switching changes the active file only, not the feed file named in the settings.
        EXPECT_EQ(m->settings.FoodFile, path("feeds.mvf").toStdString());
        // The flag is cleared so the quit that ends each case asks no question.
        m->FeedTableModified = 0;
        ScriptedResponder quiet;
        main->quit();
        main.reset();
    }
}

TEST_F(MainWindow, ChangeToAnUnreadableFileIsReportedAndKeepsTheList) {
    startWithFeeds(5);
    QFile cut(path("notafile.mvf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("\"abc\",1,2");  // a record cut short
    cut.close();
    {
        ScriptedResponder r;
        r.expectOpen(QString(), path("notafile.mvf"));
        r.expectMessage(U("notafile.mvf"), Answer::Ok);
        main->action("MnuChangeFoodFile")->trigger();
    }
    // A file that cannot be read leaves both the active file and the loaded list as they were.
    EXPECT_EQ(m->ActiveFeedFile, path("feeds.mvf").toStdString());
    EXPECT_EQ(usedFeeds(), 5);
}

TEST_F(MainWindow, SaveCommandWritesOnOkOnly) {
    // Cancel runs before OK, each pass on its own start. The file must still hold the original
    // bytes after Cancel.
    for (Answer a : {Answer::Cancel, Answer::Ok}) {
        SCOPED_TRACE(a == Answer::Ok ? "OK" : "Cancel");
        m = std::make_unique<Model>();
        const QByteArray original = startWithFeeds(3);
        m->feeds[2].Name = "改名";
        m->FeedTableModified = 1;
        const QByteArray inMemory = QByteArray::fromStdString(FormatFeedFile(m->feeds));
        {
            ScriptedResponder r;
            r.expectMessage(U("飼料成分ファイルを更新します。"), a);
            main->action("MnuWriteFood")->trigger();
            ASSERT_EQ(r.shown().size(), 1u);
            EXPECT_EQ(r.shown()[0].title, U("成分ファイル更新"));
            EXPECT_EQ(r.shown()[0].buttons, Buttons::OkCancel);
        }
        EXPECT_EQ(Slurp(path("feeds.mvf")), a == Answer::Ok ? inMemory : original);
        EXPECT_EQ(m->FeedTableModified, a == Answer::Ok ? 0 : 1);
        m->FeedTableModified = 0;
        // With the table unmarked and the saving option 1, quitting asks nothing and writes no
        // feed file.
        m->settings.FoodFileSave = 1;
        ScriptedResponder quiet;
        main->quit();
        main.reset();
    }
}

// ------------------------------------------------------------------ help and about

TEST_F(MainWindow, HelpOpensTheDocumentsAsFilesAndReportsAMissingOne) {
    startWithFeeds(1);
    // Installed after start-up, so only the Help openings are recorded.
    UrlRecorder urls;
    {
        ScriptedResponder r;
        // With no help files in the folder, Help reports the missing document by name and opens
        // nothing.
        r.expectMessage(U("mavrel.html"), Answer::Ok);
        main->action("MnuHelp")->trigger();
        EXPECT_TRUE(urls.opened.isEmpty());
    }
    for (const char* name : {"mavrel.html", "mvl.html"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    ScriptedResponder r;
    main->action("MnuHelp")->trigger();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F1);
    // Exactly two documents were opened, recorded in the order the two requests were made.
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened[0], QUrl::fromLocalFile(path("mavrel.html")));
    EXPECT_EQ(urls.opened[1], QUrl::fromLocalFile(path("mvl.html")));
}

TEST_F(MainWindow, AboutBoxClosesOnEnterEscOrAClickOnItsPicture) {
    startWithFeeds(1);
    enum How { Enter, Esc, Click };
    for (How how : {Enter, Esc, Click}) {
        SCOPED_TRACE(static_cast<int>(how));
        ModalDriver driver;
        bool framedWhilePressed = false;
        driver.then([&](QDialog& d) {
            auto& about = dynamic_cast<FrmAboutMvs&>(d);
            EXPECT_EQ(about.windowTitle(), U("About MVS WIN32"));
            if (how == Click) {
                // The press and the release are sent separately, so the picture's frame can be
                // checked while the button is still down.
                QTest::mousePress(about.imgOk(), Qt::LeftButton);
                framedWhilePressed = about.imgOk()->frameShape() == QFrame::Box;
                QTest::mouseRelease(about.imgOk(), Qt::LeftButton);
            } else {
                QTest::keyClick(&about, how == Enter ? Qt::Key_Return : Qt::Key_Escape);
            }
        });
        main->action("MnuAbout")->trigger();
        // Exactly one modal window appeared in each pass, and it was the about box.
        EXPECT_EQ(driver.seen(), 1);
        if (how == Click) {
            EXPECT_TRUE(framedWhilePressed);
        }
    }
}

TEST_F(MainWindow, AboutBoxShowsTheVersionAndTheLicences) {
    startWithFeeds(1);
    ModalDriver driver;
    QString version, licences;
    QPointer<FrmAboutMvs> about;
    // Each step only posts the next click: a modal window opened inside a
    // driver step would wait for a driver that cannot run again.
    driver
        .then([&](QDialog& d) {
            about = &dynamic_cast<FrmAboutMvs&>(d);
            version = about->findChild<QLabel*>("Lbl1")->text();
            // Posted with the box as context: Qt drops the call if the box is destroyed before it
            // runs.
            QTimer::singleShot(0, about, [&] { QTest::mouseClick(about->cmdLicence(), Qt::LeftButton); });
        })
        .then([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), "FrmLicence");
            licences = d.findChild<QPlainTextEdit*>("TxtLicence")->toPlainText();
            // Closes the licence window so control returns to the about box.
            d.reject();
            // Enter still closes the box after its button was used.
            QTimer::singleShot(0, about, [&] { QTest::keyClick(about, Qt::Key_Return); });
        });
    main->action("MnuAbout")->trigger();
    EXPECT_EQ(driver.seen(), 2);
    EXPECT_EQ(version, U("Version ") + U(MAVREL_VERSION));
    for (const char* mention : {"MIT License", "LGPL-3.0", "Eclipse Public License 1.0", "COIN-OR CLP and CBC",
                                "libxlsxwriter", "nlohmann/json", "CLI11", "Unicode License"})
        EXPECT_TRUE(licences.contains(U(mention))) << mention;
}

TEST_F(MainWindow, CtrlXQuitsEvenFromACowField) {
    startWithFeeds(1);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QLineEdit* bw = main->cowStrip()->TxtBW();
    bw->setFocus();
    bw->selectAll();
    const QString before = bw->text();
    QSignalSpy ended(main.get(), &FrmMain::programEnded);
    ScriptedResponder r;
    // Sent to whatever widget has the focus, which is the body-weight box, so a line edit's own
    // Ctrl+X binding for cut would get the first chance.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(bw->text(), before);  // not cut
}

// ------------------------------------------------------------------ habits

TEST_F(MainWindow, CommandsSeeACowValueTypedButNotCommitted) {
    startWithFeeds(1);
    struct Way {
        const char* name;
        std::function<void(FrmMain&)> run;
    };
    const Way ways[] = {
        {"shortcut", [](FrmMain&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier); }},
        {"menu item", [](FrmMain& w) { w.action("MnuNR")->trigger(); }},
    };
    // 31 for the first way and 32 for the second, each checked to differ from the cow's current
    // milk so that a commit can be seen.
    int milk = 31;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QLineEdit* box = main->cowStrip()->TxtMilk();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(milk));
        ASSERT_NE(m->cow.Milk, milk);
        way.run(*main);
        // The command committed the typed value, and the box kept the focus.
        EXPECT_EQ(m->cow.Milk, milk);
        EXPECT_TRUE(box->hasFocus());
        ++milk;
    }
    // Switching to another window commits nothing.
    QLineEdit* box = main->cowStrip()->TxtBW();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("640"));
    // Activating another window takes the focus away; the typed 640 must stay uncommitted.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_NE(m->cow.BW, 640);
}

TEST_F(MainWindow, HelpTheDesktopCannotOpenIsReportedByName) {
    startWithFeeds(1);
    QFile f(path("mavrel.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
    f.close();
    ScriptedResponder r;
    // The desktop is made to refuse every document, so the failure message must name the existing
    // file.
    r.desktopOpensNothing().expectMessage(U("「") + path("mavrel.html") + U("」を開けませんでした"), Answer::Ok);
    main->action("MnuHelp")->trigger();
    EXPECT_EQ(r.pending(), 0u);
}

namespace {

// Wholly on the area, or (larger than it) with its top left corner on it.
bool OnArea(const QRect& frame, const QRect& area) {
    // When the frame is larger than the area, only its top-left corner can be placed on the area.
    // For example, on a 1920-wide area starting at 0, 0, a 2000-wide frame must start at 0, 0.
    if (frame.width() > area.width() || frame.height() > area.height()) return frame.topLeft() == area.topLeft();
    return area.contains(frame);
}

}  // namespace

TEST_F(MainWindow, PlacesStoredOffTheScreenComeBackOntoIt) {
    Settings s = Defaults();
    s.FoodFile = path("feeds.mvf").toStdString();
    s.SekkeiFile = path("designs.mvp").toStdString();
    s.Ml = 60000;  // a second monitor's place, far right
    s.Mt = 30000;
    // The graph is stored far to the left, the nutrient table far down and to the right, and the
    // clip above the screen, going by the settings fields that ToolWindowCases pairs with each
    // item.
    s.Gl = -40000;
    s.Gt = 500;
    s.Kl = 90000;
    s.Kt = 90000;
    s.Cl = 1000;
    s.Ct = -20000;
    writeSettings(s);
    writeFeeds(path("feeds.mvf"), 2);
    ScriptedResponder r;
    main = StartUp(*m, dir.path(), dir.path());
    ASSERT_TRUE(main);
    const QRect area = main->screen()->availableGeometry();
    EXPECT_TRUE(OnArea(main->frameGeometry(), area)) << main->frameGeometry().x() << "," << main->frameGeometry().y();
    for (const char* item : {"MnuGraph", "MnuHojo", "MnuClip"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        QWidget* w = main->toolWindow(item);
        ASSERT_TRUE(w);
        EXPECT_TRUE(OnArea(w->frameGeometry(), area)) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    }
    // Quitting stores the places on the screen.
    ASSERT_TRUE(main->quit());
    // Quitting stores the places brought back onto the screen, not the stored ones: the main
    // window's left is below 60000 and the clip's top is no longer negative.
    EXPECT_LT(m->settings.Ml, 60000);
    EXPECT_GE(m->settings.Ct, 0);
}

TEST_F(MainWindow, ToolWindowsFirstOpenBesideTheMainWindow) {
    ScriptedResponder r;
    startNeverPlaced();
    ASSERT_TRUE(main);
    const QRect area = main->screen()->availableGeometry();
    int withRoom = 0;
    for (const char* item : {"MnuGraph", "MnuHojo", "MnuClip"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        QWidget* w = main->toolWindow(item);
        ASSERT_TRUE(w);
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(OnArea(frame, area));
        // Over none of the main window where the screen leaves room beside it.
        const QRect mf = main->frameGeometry();
        // There is room when the screen leaves at least the tool window's width to the right or to
        // the left of the main window, or its height below it.
        const bool room = area.right() - mf.right() >= frame.width() || mf.left() - area.left() >= frame.width() ||
                          area.bottom() - mf.bottom() >= frame.height();
        if (!room) continue;
        ++withRoom;
        EXPECT_FALSE(frame.intersects(mf));
    }
    // Guards against a screen so small that the check above was skipped for every window.
    EXPECT_GT(withRoom, 0) << "the test screen is too small to tell";
}

namespace {

// Each tool window: the menu item that opens it, how to find it once open
// and its place (left, top) in the settings.
struct ToolWindowCase {
    const char* item;
    std::function<QWidget*(const FrmMain&)> window;
    // Pointers to the two settings fields, in twips, that hold the window's left and top.
    std::function<std::pair<float*, float*>(Settings&)> place;
};

std::vector<ToolWindowCase> ToolWindowCases() {
    using Place = std::pair<float*, float*>;
    // Most tool windows are found through FrmMain::toolWindow by their item name; the mixer and
    // the milk sweep have their own lookup functions.
    auto viewItem = [](const char* item) { return [item](const FrmMain& w) { return w.toolWindow(item); }; };
    return {
        {"MnuGraph", viewItem("MnuGraph"),
         [](Settings& t) {
             return Place{&t.Gl, &t.Gt};
         }},
        {"MnuHojo", viewItem("MnuHojo"),
         [](Settings& t) {
             return Place{&t.Kl, &t.Kt};
         }},
        {"MnuClip", viewItem("MnuClip"),
         [](Settings& t) {
             return Place{&t.Cl, &t.Ct};
         }},
        {"MnuLeastCost", viewItem("MnuLeastCost"),
         [](Settings& t) {
             return Place{&t.LeastCostPlace.left, &t.LeastCostPlace.top};
         }},
        {"MnuMixer", [](const FrmMain& w) -> QWidget* { return MixerWindow(w); },
         [](Settings& t) {
             return Place{&t.MixerPlace.left, &t.MixerPlace.top};
         }},
        {"MnuMilkSweep", [](const FrmMain& w) -> QWidget* { return MilkSweepWindow(w); },
         [](Settings& t) {
             return Place{&t.MilkSweepPlace.left, &t.MilkSweepPlace.top};
         }},
    };
}

// Opens the case's window from its menu item; null when none opened.
QWidget* OpenToolWindow(FrmMain& main, const ToolWindowCase& t) {
    main.action(t.item)->trigger();
    return t.window(main);
}

// The place a case keeps in the settings, in pixels.
QPoint KeptPlace(const ToolWindowCase& t, Settings& s) {
    // Converts the twips kept in the settings to pixels, so the result compares with a widget
    // position.
    const auto [left, top] = t.place(s);
    return {TwipsToPixelsX(*left), TwipsToPixelsY(*top)};
}

}  // namespace

// On a first start every tool window opens where the one rule puts it:
// beside the main window, clear of the tool windows opened before it; the
// settings keep that place for it, and quitting writes them.
TEST_F(MainWindow, EveryToolWindowFirstOpensByTheOneRuleAndKeepsItsPlace) {
    ScriptedResponder r;
    startNeverPlaced();
    ASSERT_TRUE(main);
    const std::vector<ToolWindowCase> tools = ToolWindowCases();
    const QRect area = main->screen()->availableGeometry();
    const QRect mainFrame = main->frameGeometry();
    // The frames opened so far. ToolWindowPlace is given them, so each new window is placed clear
    // of the earlier ones.
    QList<QRect> open;
    for (const ToolWindowCase& t : tools) {
        SCOPED_TRACE(t.item);
        const QWidget* w = OpenToolWindow(*main, t);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible());
        const QRect frame = w->frameGeometry();
        // The place is compared with the placement rule computed from the same inputs.
        EXPECT_EQ(frame.topLeft(), ToolWindowPlace(frame.size(), mainFrame, open, area));
        EXPECT_EQ(KeptPlace(t, m->settings), w->pos());
        open << frame;
    }
    // The test screen has room beside the main window for the graph and the
    // table: neither covers it or the other.
    EXPECT_FALSE(open[0].intersects(mainFrame));
    EXPECT_FALSE(open[1].intersects(mainFrame));
    EXPECT_FALSE(open[0].intersects(open[1]));

    // A copy taken before quitting, compared with what is read back from the written file.
    Settings placed = m->settings;
    ASSERT_TRUE(main->quit());
    Result<Settings> read = ReadSettingsFile(m->SettingsFilePath, Settings{});
    ASSERT_TRUE(read) << read.message();
    Settings& back = *read;
    for (const ToolWindowCase& t : tools) EXPECT_EQ(KeptPlace(t, back), KeptPlace(t, placed)) << t.item;
}

// A tool window the user moved reopens there on the next start, each at its
// own place.
TEST_F(MainWindow, EveryToolWindowReopensWhereItWasLeft) {
    const std::vector<ToolWindowCase> tools = ToolWindowCases();
    // A distinct spot per window: (20, 30) for the first and (40, 60) for the third.
    auto spot = [](std::size_t i) { return QPoint(20 + 10 * static_cast<int>(i), 30 + 15 * static_cast<int>(i)); };
    startWithFeeds(1);
    ASSERT_TRUE(main);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(tools[i].item);
        QWidget* w = OpenToolWindow(*main, tools[i]);
        ASSERT_TRUE(w);
        w->move(spot(i));
        // Moving a window updates its place in the settings at once, not only on quit.
        EXPECT_EQ(KeptPlace(tools[i], m->settings), spot(i));
    }
    {
        ScriptedResponder quiet;
        ASSERT_TRUE(main->quit());
    }
    main.reset();

    // A new model and a second start from the settings file that the quit wrote.
    m = std::make_unique<Model>();
    ScriptedResponder r;
    main = StartUp(*m, dir.path(), dir.path());
    ASSERT_TRUE(main);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(tools[i].item);
        const QWidget* w = OpenToolWindow(*main, tools[i]);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->pos(), spot(i));
    }
}

TEST_F(MainWindow, TooltipsGiveRangesUnitsAndCutNames) {
    startWithFeeds(1);
    CowStrip* strip = main->cowStrip();
    // Enter takes a body weight up to 800 kg, leaving the box 700.
    const std::pair<QLineEdit*, const char*> ranges[] = {{strip->TxtBW(), "体重 150–800 kg (移動時 700 まで)"},
                                                         {strip->TxtSanreki(), "産歴 1–24 産"},
                                                         {strip->TxtMilk(), "乳量 0–70 kg"},
                                                         {strip->TxtFat(), "乳脂率 0–5 %"},
                                                         {strip->txtAfter(), "分娩後 0–100 日"}};
    for (const auto& [box, range] : ranges) EXPECT_EQ(box->toolTip(), U(range));
    Grid* summary = main->resultGrids()->GrdResult2();
    // The price row of the summary grid gives its unit, yen per day.
    EXPECT_EQ(summary->item(6, 1)->toolTip(), U("円/日"));

    const std::string longName = "ルーサンヘイキューブ配合飼料特選ロールベールサイレージ二番草";
    m->ration[1].Name = longName;
    m->ration[1].Values[kDM] = 88;
    main->refreshRationGrids();
    Grid* g = main->rationGrids()->grdKyuyo(1);
    // Guards that the long name really overflows its column; otherwise the tooltip check would
    // prove nothing.
    ASSERT_FALSE(g->TextFits(0, 1)) << g->TextMatrix(0, 1).toStdString() << " " << g->TextPixels(0, 1) << " > "
                                    << g->columnWidth(1);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const QPoint at = g->visualRect(g->model()->index(0, 1)).center();
    // A tooltip help event at the cell's centre, sent to the viewport the way the mouse would send
    // it.
    QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
    QApplication::sendEvent(g->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), U(longName.c_str()));
    // Hidden so the tooltip does not stay on screen into later tests.
    QToolTip::hideText();
}

#include "test_mainwindow.moc"
