/*
 * Builds and runs the main window. The constructor creates the form's parts around one shared
 * Document, builds the menus, then lets the dialog, window, print and import modules attach to
 * items by object name; every item first commits the cow strip's pending entry. load() runs once
 * to restore the position, make the stored files active, read the feed list and lay out and fill
 * the grids, keeping start-up failures for reportStartProblems. Tool windows registered by menu
 * name are made on first use, follow their checkable items and hide while the window is minimised.
 * Closing goes through quit(), which runs the quit sequence and, when the program ends, closes the
 * tool windows and saves the position.
 */
#include "shell/ui/frmmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QWindowStateChangeEvent>
#include <utility>

#include "engine/calc.h"
#include "engine/ui/allowablepanel.h"
#include "engine/ui/cowstrip.h"
#include "engine/ui/document.h"
#include "engine/ui/resultgrids.h"
#include "feeds/ui/rationgrids.h"
#include "feeds/ui/rationwindows.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/twips.h"
#include "shell/settingsfile.h"
#include "shell/ui/dialogwiring.h"
#include "shell/ui/frmaboutmvs.h"
#include "shell/ui/frmend.h"
#include "shell/ui/frmini.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/importexportmenu.h"
#include "shell/ui/mixerwindow.h"
#include "shell/ui/printmenu.h"
#include "shell/ui/rationmenu.h"
#include "shell/ui/sweepwindow.h"
#include "shell/ui/toolwindows.h"

namespace mavrel::ui {

namespace {

// Pairs of caption and pattern separated by "|", as FileDialogSpec takes them.
const char* const kFeedFilter = "飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|";
const char* const kWarningTitle = "注意";

// Leaves 120 twips of margin right of the allowable panel's right edge.
constexpr double kFormWidthTwips = AllowablePanel::kLeftTwips + AllowablePanel::kWidthTwips + 120;

// Tool windows in the order the end sequence closes them.
const char* const kToolItems[] = {"MnuGraph", "MnuHojo", "MnuClip", "MnuLeastCost"};

}  // namespace

// Title, system menu, minimise and close hints only, so the window has no maximise button.
FrmMain::FrmMain(Model& m, const QString& programDir, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_(m),
      programDir_(programDir),
      helpFolders_{toUtf8String(programDir)},
      feeds_(m) {
    setObjectName("FrmMain");
    setWindowTitle(DesignCaption(0, {}));
    setWindowIcon(ProgramIcon());
    setFont(FormFont());

    // The form: the window's twips size is that of the area under the menu
    // bar; the frame belongs to the window manager.
    form_ = new QWidget(this);
    form_->setObjectName("form");
    // Wide enough for the allowable milk beside the result grids.
    form_->setFixedSize(TwipsToPixelsX(kFormWidthTwips), TwipsToPixelsY(6060));
    setCentralWidget(form_);
    // After the form, so that it goes after the parts that hold it.
    document_ = new Document(m_, this);

    // An etched line under the menu bar.
    for (int i = 0; i < 2; ++i) {
        // Two 1-pixel lines, the second 15 twips lower, both 90 twips wider than the form; load()
        // colours the first dark and the second light.
        lines_[i] = new QFrame(form_);
        lines_[i]->setObjectName(QStringLiteral("LineSikiri%1").arg(i));
        lines_[i]->setGeometry(0, TwipsToPixelsY(15 * i), TwipsToPixelsX(kFormWidthTwips + 90), 1);
        lines_[i]->setAutoFillBackground(true);
    }

    // All four parts are children of the form; the strip and the ration grids work through the
    // Document, the result grids and the allowable panel through the model.
    strip_ = new CowStrip(*document_, form_);
    results_ = new ResultGrids(m_, form_);
    allowable_ = new AllowablePanel(m_, form_);
    ration_ = new RationGrids(*document_, form_);
    connect(document_, &Document::changed, this, [this](Document::Changes what) {
        // The load fills the grids once it has laid them out.
        if (what.testFlag(Document::Change::Results) && !loading_) refreshResults();
    });
    // Hooks run in the order they were added, after each refresh of the result grids.
    connect(results_, &ResultGrids::refreshed, this, [this] {
        for (auto& hook : refreshHooks_) hook();
    });

    // After the parts, since addItem connects every item to strip_; before the Connect and Install
    // calls, which find their items by name.
    buildMenus();
    connect(document_, &Document::historyChanged, this, &FrmMain::followHistory);
    ConnectCowAndFeedDialogs(*this);
    ConnectRationWindows(*this);
    ConnectDesignBook(*this);
    ConnectSettingsDialog(*this, m_);
    InstallToolWindows(*this, m_);
    InstallPrintMenu(*this, m_);
    InstallImportExportMenu(*this, m_);
    InstallMixerWindow(*this);
    InstallMilkSweepWindow(*this);
    // The window then takes its size from the fixed-size form plus the menu bar and toolbar and
    // cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Menu shortcuts win over the editing keys of the form's fields (Ctrl+X
    // quits rather than cuts, as the menu says).
    for (QWidget* w : form_->findChildren<QWidget*>()) w->installEventFilter(this);

    // The slots run in connection order: the pending entry is committed before the help opens.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, strip_, &CowStrip::commitPendingEntry);
    connect(f1, &QShortcut::activated, this, &FrmMain::showContextHelp);
}

FrmMain::~FrmMain() = default;

// The item is found later by name through action(); a second item with the same name replaces the
// first in the table.
QAction* FrmMain::addItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key, bool enabled) {
    QAction* a = menu->addAction(toQString(caption));
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setEnabled(enabled);
    // Connected before any command: the command sees a value typed but not
    // yet committed.
    connect(a, &QAction::triggered, strip_, &CowStrip::commitPendingEntry);
    actions_.insert(QString::fromLatin1(name), a);
    return a;
}

// The submenu is registered both as a menu and, through its menu action, as an item under the same
// name.
QMenu* FrmMain::addSubMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* sub = parent->addMenu(toQString(caption));
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    menus_.insert(QString::fromLatin1(name), sub);
    actions_.insert(QString::fromLatin1(name), sub->menuAction());
    return sub;
}

void FrmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    // Top-level menus go into menus_ only, so action() does not find them.
    auto top = [&](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(toQString(caption));
        menu->setObjectName(name);
        menus_.insert(QString::fromLatin1(name), menu);
        return menu;
    };

    // Entries marked false open windows that are not there yet.
    QMenu* file = top("MnuFile", "ファイル(&F)");
    addItem(file, "MnuSekkei", "給与設計書(&O)", QKeySequence(Qt::CTRL | Qt::Key_O), false);
    addItem(file, "MnuTMR", "自家配合として登録(&J)", {}, false);
    file->addSeparator()->setObjectName("MnuBar1");
    QAction* writeFood = addItem(file, "MnuWriteFood", "飼料成分ファイル更新(&S)");
    QMenu* newFile = addSubMenu(file, "MnuNewFile", "ファイル新規作成(&N)");
    QAction* newFood = addItem(newFile, "MnuNewFoodFIle", "新規飼料成分ファイル(&E)");
    addItem(newFile, "MnuNewSekkeiFile", "新規設計ファイル(&S)", {}, false);
    QMenu* changeFile = addSubMenu(file, "MnuChangeFile", "ファイル変更(&H)");
    QAction* changeFood = addItem(changeFile, "MnuChangeFoodFile", "飼料成分ファイル(&E)");
    addItem(changeFile, "MnuChangeSekkeiFile", "設計ファイル(&S)", {}, false);
    QMenu* print = addSubMenu(file, "MnuPrint", "印 刷(&P)");
    addItem(print, "MnuPrintResult", "計算結果", {}, false);
    addItem(print, "MnuPrintSeibun", "給与飼料成分", {}, false);
    file->addSeparator()->setObjectName("MnuBar3");
    addItem(file, "MnuImportFeeds", "飼料の取り込み (CSV)(&I)...", {}, false);
    addItem(file, "MnuExportFeeds", "飼料リストを CSV に書き出し(&L)", {}, false);
    addItem(file, "MnuExportCsv", "CSV に書き出し(&C)", {}, false);
    addItem(file, "MnuExportXlsx", "Excel ブックに書き出し(&E)", {}, false);
    file->addSeparator()->setObjectName("MnuBar2");
    QAction* quitItem = addItem(file, "MnuQuite", "終 了(&X)", QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* edit = top("MnuEdit", "編集(&E)");
    QAction* undo = addItem(edit, "MnuUndo", "元に戻す", QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    QAction* redo = addItem(edit, "MnuRedo", "やり直し", QKeySequence(Qt::CTRL | Qt::Key_Y), false);
    edit->addSeparator()->setObjectName("MnuEditBar");
    addItem(edit, "MnuCowStates", "牛設定(&J)", QKeySequence(Qt::CTRL | Qt::Key_J), false);
    addItem(edit, "MnuFoodSelect", "給与飼料選択(&E)", QKeySequence(Qt::CTRL | Qt::Key_E), false);
    addItem(edit, "MnuCost", "飼料価格(&K)", QKeySequence(Qt::CTRL | Qt::Key_K), false);

    QMenu* view = top("MnuView", "表示(&V)");
    addItem(view, "MnuHojo", "補助表(&H)", QKeySequence(Qt::CTRL | Qt::Key_H), false)->setCheckable(true);
    addItem(view, "MnuGraph", "グラフ(&G)", QKeySequence(Qt::CTRL | Qt::Key_G), false)->setCheckable(true);
    addItem(view, "MnuClip", "クリップ(&L)", QKeySequence(Qt::CTRL | Qt::Key_L), false)->setCheckable(true);
    addItem(view, "MnuMilkSweep", "乳量シミュレーション(&M)", {}, false);
    // Its checked state sets m_.ShowNutritiveRatio to 1 or 0 and the ration grids are redrawn.
    QAction* nr = addItem(view, "MnuNR", "N &R", QKeySequence(Qt::CTRL | Qt::Key_R));
    nr->setCheckable(true);
    view->addSeparator()->setObjectName("MnuViewBar");
    QAction* leastCost = addItem(view, "MnuLeastCost", "最小費用設計(&D)", QKeySequence(Qt::CTRL | Qt::Key_D), false);
    leastCost->setCheckable(true);
    addItem(view, "MnuMixer", "ミキサー積込表(&W)", {}, false);

    QMenu* option = top("MnuOption", "オプション(&O)");
    addItem(option, "MnuIni", "設定(&C)", {}, false);

    QMenu* help = top("MnuHelpMenu", "ヘルプ(&H)");
    QAction* helpItem = addItem(help, "MnuHelp", "ヘルプ(&H)");
    QAction* about = addItem(help, "MnuAbout", "バージョン情報(&A)");

    // The toolbar holds the commands that open working windows.
    QToolBar* tools = addToolBar(QStringLiteral("ツール"));
    tools->setObjectName("TbrMain");
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar shows the same action, so its enabled and checked state follow the menu item.
    tools->addAction(leastCost);

    connect(writeFood, &QAction::triggered, this, &FrmMain::writeFeedFile);
    connect(newFood, &QAction::triggered, this, &FrmMain::newFeedFile);
    connect(changeFood, &QAction::triggered, this, &FrmMain::changeFeedFile);
    // quit's result is not needed here.
    connect(quitItem, &QAction::triggered, this, [this] { quit(); });
    connect(nr, &QAction::triggered, this, [this](bool on) {
        m_.ShowNutritiveRatio = on ? 1 : 0;
        refreshRationGrids();
    });
    connect(undo, &QAction::triggered, document_, &Document::undo);
    connect(redo, &QAction::triggered, document_, &Document::redo);
    connect(helpItem, &QAction::triggered, this, &FrmMain::showHelp);
    connect(about, &QAction::triggered, this, &FrmMain::showAbout);
}

// Returns nullptr for a name no item was registered under.
QAction* FrmMain::action(const char* name) const { return actions_.value(QString::fromLatin1(name), nullptr); }

QMenu* FrmMain::menu(const char* name) const { return menus_.value(QString::fromLatin1(name), nullptr); }

// ------------------------------------------------------------------ load

void FrmMain::load() {
    // Later calls return at once.
    if (loaded_) return;
    loaded_ = true;
    // While set, a Results change from the Document does not refresh the grids; the one refresh
    // comes at the end, once they are laid out.
    loading_ = true;
    document_->windows().GridSelectPending = 0;

    move(TwipsToPixelsX(m_.settings.Ml), TwipsToPixelsY(m_.settings.Mt));
    // A place stored on a larger or a second monitor comes back onto this
    // screen (again once shown, when the frame is known).
    layout()->activate();
    const bool lost = !SeenOnArea(frameGeometry(), AvailableAreaFor(frameGeometry()));
    if (lost) BringOnScreen(*this);
    show();
    if (lost) BringOnScreen(*this);

    // The files named in the settings become the active ones for this run.
    m_.DesignerName = m_.settings.UserName;
    m_.ActiveFeedFile = m_.settings.FoodFile;
    m_.ActiveDesignFile = m_.settings.SekkeiFile;
    document_->startFromDefaults();

    // A failure does not stop the load; its message is kept and shown later by
    // reportStartProblems.
    const Status feeds = feeds_.loadAtStart();

    strip_->ShowCowState();

    // All four are created by buildMenus, so action() finds them here.
    for (const char* name : {"MnuHojo", "MnuGraph", "MnuNR", "MnuClip"}) action(name)->setChecked(false);
    m_.ShowNutritiveRatio = 0;
    // A list just read counts as unedited, so the unsaved-edits question is not asked for it.
    m_.FeedTableModified = 0;

    QPalette shadow = lines_[0]->palette();
    shadow.setColor(QPalette::Window, palette().color(QPalette::Dark));
    lines_[0]->setPalette(shadow);
    QPalette light = lines_[1]->palette();
    light.setColor(QPalette::Window, palette().color(QPalette::Light));
    lines_[1]->setPalette(light);

    // Calculated before the grids are set up and filled.
    Recalculate(m_);
    m_.summary[0] = 0;

    // The grids are laid out only now, after the calculation; loading_ is cleared just before the
    // single refresh.
    results_->SetUpGrdResult();
    ration_->SetUpLayout(1);
    ration_->SetUpLayout(2);
    results_->SetUpGrdResult2();
    allowable_->SetUp();
    loading_ = false;
    refreshResults();
    // The start-up state cannot be undone.
    document_->clearHistory();

    if (!feeds) startProblems_.push_back(toQString(feeds.message()));
}

void FrmMain::reportStartProblems() {
    // The list is emptied before any message box opens, so each problem is shown once even if this
    // runs again.
    const QStringList problems = std::exchange(startProblems_, {});
    for (const QString& text : problems)
        MessageBox(this, text, toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
}

void FrmMain::showCowState() { strip_->ShowCowState(); }

void FrmMain::refreshRationGrids() { ration_->RefreshRationGrids(); }

void FrmMain::recalculateAndRefresh() { document_->recalculate(); }

void FrmMain::followHistory() {
    action("MnuUndo")->setEnabled(document_->canUndo());
    action("MnuRedo")->setEnabled(document_->canRedo());
}

void FrmMain::refreshResults() {
    // Before the result grids, whose signal runs the refresh hooks.
    allowable_->refresh();
    results_->RefreshResults();
}

// Hooks are only added here; each runs after every later refresh.
void FrmMain::addRefreshHook(std::function<void()> hook) { refreshHooks_.push_back(std::move(hook)); }

// ------------------------------------------------------------------ tool windows

void FrmMain::registerToolWindow(const char* menuName, std::function<QWidget*()> make, bool hideOnly) {
    // An unknown menu name registers nothing. The window is not made here; the item is enabled and
    // its first check makes it.
    QAction* item = action(menuName);
    if (!item) return;
    auto t = std::make_unique<ToolWindow>();
    t->item = item;
    t->make = std::move(make);
    t->hideOnly = hideOnly;
    ToolWindow* raw = t.get();
    tools_.push_back(std::move(t));
    item->setEnabled(true);
    // raw stays valid: the ToolWindow lives in its unique_ptr in tools_, and growing the vector
    // does not move it.
    connect(item, &QAction::triggered, this, [this, raw](bool on) { switchToolWindow(*raw, on); });
}

// Null when the window was never made or no longer exists; a name with no item matches nothing,
// since registration refuses null items.
QWidget* FrmMain::toolWindow(const char* menuName) const {
    QAction* item = action(menuName);
    for (const auto& t : tools_)
        if (t->item == item) return t->window.data();
    return nullptr;
}

void FrmMain::switchToolWindow(ToolWindow& t, bool on) {
    if (on) {
        if (!t.window) {
            // make may return null; the item is then unchecked and nothing is shown.
            t.window = t.make();
            if (!t.window) {
                t.item->setChecked(false);
                return;
            }
            // Filtered so that eventFilter sees the window's Close.
            t.window->installEventFilter(this);
        }
        t.window->show();
        return;
    }
    if (!t.window) return;
    // A hide-only window keeps its contents; any other is closed and deleted.
    if (t.hideOnly) {
        t.window->hide();
    } else {
        closeToolWindow(t);
    }
}

void FrmMain::closeToolWindow(ToolWindow& t) {
    if (!t.window) return;
    // Marks the close as coming from the item, so eventFilter neither unchecks it nor sets
    // delete-on-close.
    t.closingByItem = true;
    t.window->close();
    t.closingByItem = false;
    // A window still there after closing is deleted here, without the filter, so the next check
    // makes a new one.
    if (t.window) {
        t.window->removeEventFilter(this);
        delete t.window.data();
    }
}

bool FrmMain::isMenuShortcut(const QKeyEvent& key) const {
    // Compared with each enabled item's shortcut; items without a shortcut and disabled items
    // never match, so their keys reach the widget.
    const QKeySequence pressed(key.keyCombination());
    for (QAction* a : actions_)
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return true;
    return false;
}

bool FrmMain::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        isMenuShortcut(*static_cast<QKeyEvent*>(e))) {
        // Ignoring the override keeps the focused widget from claiming the key, so the menu
        // shortcut fires.
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::Close) {
        for (auto& t : tools_) {
            // Only a close the user made reaches the code below; a close from closeToolWindow is
            // skipped.
            if (t->window != watched || t->closingByItem) continue;
            // Closed by the user: the item follows, and a closed window is
            // made anew the next time (the clip keeps its contents).
            t->item->setChecked(false);
            if (!t->hideOnly) t->window->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void FrmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) onMinimisedOrRestored();
}

void FrmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Records that a resize has happened; onMinimisedOrRestored acts only after that.
    firstResizeSeen_ = true;
}

void FrmMain::onMinimisedOrRestored() {
    // A state change before any resize only sets the flag. After that, minimising hides every
    // existing tool window whose item is checked and restoring shows it again; unchecked or unmade
    // ones stay as they are.
    if (firstResizeSeen_) {
        const bool minimised = windowState() & Qt::WindowMinimized;
        for (auto& t : tools_) {
            if (!t->item->isChecked() || !t->window) continue;
            if (minimised)
                t->window->hide();
            else
                t->window->show();
        }
    }
    firstResizeSeen_ = true;
}

// ------------------------------------------------------------------ quit

void FrmMain::closeEvent(QCloseEvent* e) {
    // Once runEndSequence has set ended_, the close is accepted.
    if (ended_) {
        e->accept();
        return;
    }
    // A close request never closes the window itself: the quit sequence
    // either ends the program or leaves everything as it was.
    e->ignore();
    quit();
}

bool FrmMain::quit() {
    // After the end every call reports success; a call while the sequence is still running returns
    // false.
    if (ended_) return true;
    if (quitting_) return false;
    quitting_ = true;
    QuitHooks hooks{
        [this](ExitQuestion q) {
            FrmEnd dlg(m_, feeds_, q, this);
            return dlg.exec() == QDialog::Accepted;
        },
        [this](const std::string& text) {
            MessageBox(this, toQString(text), toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
        },
    };
    const QuitOutcome out = RunQuitSequence(m_, feeds_, hooks);
    quitting_ = false;
    // StayOpen returns false without the end sequence.
    if (out == QuitOutcome::StayOpen) return false;
    runEndSequence();
    return true;
}

void FrmMain::runEndSequence() {
    // Closes the tool windows in kToolItems order; a tool registered under another name is not
    // closed here.
    for (const char* name : kToolItems) {
        QAction* item = action(name);
        for (auto& t : tools_)
            if (t->item == item) closeToolWindow(*t);
    }
    // pos() and load()'s move() both use the frame's corner, so the saved place is the one
    // restored at the next start.
    const QPoint at = pos();
    m_.settings.Ml = static_cast<float>(PixelsToTwipsX(at.x()));
    m_.settings.Mt = static_cast<float>(PixelsToTwipsY(at.y()));
    const Status r = WriteSettings(m_);
    // A failed write is reported but does not stop the end.
    if (!r)
        MessageBox(this, toQString(SettingsWriteFailedText(m_.SettingsFilePath, r.error())), toQString(kWarningTitle),
                   Buttons::Ok, Icon::Exclamation);
    // Set before the signal, so any close that follows is accepted by closeEvent.
    ended_ = true;
    emit programEnded();
}

// ------------------------------------------------------------------ feed files

namespace {

// Only FeedTableModified equal to 1 asks; any answer but Yes keeps the edits and stops the
// command.
bool MayDiscardFeedChanges(QWidget* parent, const Model& m) {
    if (m.FeedTableModified != 1) return true;
    return MessageBox(parent, QStringLiteral("飼料成分の変更を記憶してません.\n処理を続けますか？"),
                      QStringLiteral("確認"), Buttons::YesNo, Icon::Question) == Answer::Yes;
}

}  // namespace

// Asked before the file dialog, so refusing opens nothing.
void FrmMain::newFeedFile() {
    if (!MayDiscardFeedChanges(this, m_)) return;
    FileDialogSpec spec;
    spec.title = QStringLiteral("新規飼料成分ファイル作成");
    spec.filter = toQString(kFeedFilter);
    spec.defaultExt = QStringLiteral("MVF");
    spec.fileName = QStringLiteral("新規.MVF");
    // The folder must exist; the file need not.
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    std::optional<QString> path = SaveFileDialog(this, spec);
    if (!path) return;
    const Status r = feeds_.createNew(toFilePath(*path));
    if (!r) MessageBox(this, toQString(r.message()), toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
}

// False both when the user keeps the edits and when the change fails.
bool FrmMain::openFeedFile(const QString& path) {
    if (!MayDiscardFeedChanges(this, m_)) return false;
    const Status r = feeds_.change(toFilePath(path));
    if (!r) MessageBox(this, toQString(r.message()), toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
    return r.ok();
}

void FrmMain::changeFeedFile() {
    if (!MayDiscardFeedChanges(this, m_)) return;
    FileDialogSpec spec;
    spec.title = QStringLiteral("飼料成分ファイル読込");
    spec.filter = toQString(kFeedFilter);
    spec.defaultExt = QStringLiteral("MVF");
    // Starts from the active feed file, which can differ from the one in the settings.
    spec.fileName = toQString(m_.ActiveFeedFile);
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    std::optional<QString> path = OpenFileDialog(this, spec);
    if (!path) return;
    const Status r = feeds_.change(toFilePath(*path));
    if (!r) MessageBox(this, toQString(r.message()), toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
}

void FrmMain::writeFeedFile() {
    // Any answer but OK cancels the save.
    if (MessageBox(this, QStringLiteral("飼料成分ファイルを更新します。"), QStringLiteral("成分ファイル更新"),
                   Buttons::OkCancel, Icon::None) != Answer::Ok)
        return;
    const Status r = feeds_.save();
    if (!r) MessageBox(this, toQString(r.message()), toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
}

// ------------------------------------------------------------------ help and about

void FrmMain::setHelpFolders(std::vector<std::string> folders) {
    // An empty list is ignored, keeping the first entry that findHelp's front() needs.
    if (!folders.empty()) helpFolders_ = std::move(folders);
}

QString FrmMain::findHelp(const char* name) const {
    const std::string found = FindHelpFile(helpFolders_, name);
    if (!found.empty()) return toQString(found);
    // When no folder has the file, its path in the first folder is returned, so openHelpDocument
    // can name it in its message.
    return QDir(toQString(helpFolders_.front())).filePath(QString::fromLatin1(name));
}

QString FrmMain::helpFile() const { return findHelp("mavrel.html"); }

QString FrmMain::contextHelpFile() const { return findHelp("mvl.html"); }

bool FrmMain::openHelpDocument(const QString& path) {
    // Opened as a document by the desktop, never through a shell.
    if (!QFileInfo(path).isFile()) {
        MessageBox(this, QStringLiteral("ヘルプファイル「") + path + QStringLiteral("」が見つかりません。"),
                   toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    if (OpenDocument(QFileInfo(path).absoluteFilePath())) return true;
    MessageBox(this,
               QStringLiteral("ヘルプファイル「") + path +
                   QStringLiteral("」を開けませんでした。\nこのファイルを表示できるプログラムが見つかりません。"),
               toQString(kWarningTitle), Buttons::Ok, Icon::Exclamation);
    return false;
}

void FrmMain::showHelp() { openHelpDocument(helpFile()); }

void FrmMain::showContextHelp() { openHelpDocument(contextHelpFile()); }

void FrmMain::showAbout() {
    // Modal; the dialog is destroyed when this method returns.
    FrmAboutMvs about(this);
    about.exec();
}

}  // namespace mavrel::ui
