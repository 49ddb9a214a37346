// The main window: cow strip, result grids with the allowable milk beside
// them and ration grids on a fixed-size
// form, the menu bar, the tool windows of the View menu, the feed-file
// commands, undo and redo, help, about and the quit sequence. It owns the
// document through which every window edits the design, and shows the
// results afresh whenever the document says so.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"
#include "shell/lifecycle.h"

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;

namespace mavrel::ui {

class AllowablePanel;
class CowStrip;
class Document;
class ResultGrids;
class RationGrids;

class FrmMain : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMain)
public:
    // programDir holds the help documents.
    FrmMain(Model& m, const QString& programDir, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The load: places and shows the window, reads the feed list, shows the
    // cow, calculates and fills the grids. Runs once.
    void load();
    // Messages about what went wrong during the load (an unreadable feed
    // file), shown once the splash has gone.
    void reportStartProblems();

    // Menu entries by their names ("MnuCowStates", "MnuSekkei", "MnuNewFile",
    // ...); a sub-menu's entry is its menu action. Null for an unknown name.
    // Entries whose windows are not there yet are disabled: whoever brings
    // the window enables the entry and connects it.
    QAction* action(const char* name) const;
    QMenu* menu(const char* name) const;

    // A tool window switched by a View item ("MnuHojo", "MnuGraph",
    // "MnuClip"). make builds the window (top-level) when the item is checked
    // and no window is loaded; unchecking closes and deletes it, or with
    // hideOnly only hides it so that it keeps its contents. A window closed
    // by the user clears its item. Registering enables the item.
    void registerToolWindow(const char* menuName, std::function<QWidget*()> make, bool hideOnly);
    // The loaded window of a View item, or null.
    QWidget* toolWindow(const char* menuName) const;

    // The document of the design: every edit of the cow and the ration.
    Document& document() const { return *document_; }

    // Recalculate, after which the result grids and the tool windows follow
    // (for a model written by hand, as at start-up or in tests).
    void recalculateAndRefresh();
    // Rewrites the result grids and the allowable milk, then runs the
    // refresh hooks.
    void refreshResults();
    void addRefreshHook(std::function<void()> hook);

    // The cow strip and the ration grids shown afresh from the model (a view
    // option or a model written by hand; edits through the document show
    // themselves).
    void showCowState();
    void refreshRationGrids();

    // The feed list and its tie to the active feed file.
    FeedListKeeper& feedList() { return feeds_; }

    // The quit sequence (File > 終了 and the close box). True when it ended
    // the program.
    bool quit();
    bool hasEnded() const { return ended_; }

    // Feed-file commands of the File menu.
    void newFeedFile();
    void changeFeedFile();
    void writeFeedFile();
    // Makes path the active feed file as the change command does once its
    // dialog has answered, asking first about unsaved feed changes. True
    // when the file was read.
    bool openFeedFile(const QString& path);
    // Help menu.
    void showHelp();
    void showContextHelp();
    void showAbout();

    // Folders searched for the help documents, in order (at first the
    // program's folder alone).
    void setHelpFolders(std::vector<std::string> folders);
    // The first help document found, else its path in the first folder.
    QString helpFile() const;
    QString contextHelpFile() const;

    CowStrip* cowStrip() const { return strip_; }
    ResultGrids* resultGrids() const { return results_; }
    AllowablePanel* allowablePanel() const { return allowable_; }
    RationGrids* rationGrids() const { return ration_; }

signals:
    // The end sequence has run: the program should end now.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct ToolWindow {
        QAction* item = nullptr;
        std::function<QWidget*()> make;
        bool hideOnly = false;
        QPointer<QWidget> window;
        bool closingByItem = false;
    };

    void buildMenus();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {},
                     bool enabled = true);
    QMenu* addSubMenu(QMenu* parent, const char* name, const char* caption);
    void switchToolWindow(ToolWindow& t, bool on);
    void closeToolWindow(ToolWindow& t);
    void onMinimisedOrRestored();
    bool isMenuShortcut(const QKeyEvent& key) const;
    void runEndSequence();
    bool openHelpDocument(const QString& path);
    QString findHelp(const char* name) const;
    void followHistory();

    Model& m_;
    QString programDir_;
    std::vector<std::string> helpFolders_;
    FeedListKeeper feeds_;
    // Children of the window (the parts children of the form).
    Document* document_ = nullptr;
    QWidget* form_ = nullptr;
    QFrame* lines_[2] = {nullptr, nullptr};
    CowStrip* strip_ = nullptr;
    ResultGrids* results_ = nullptr;
    AllowablePanel* allowable_ = nullptr;
    RationGrids* ration_ = nullptr;
    QStringList startProblems_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    std::vector<std::unique_ptr<ToolWindow>> tools_;
    std::vector<std::function<void()>> refreshHooks_;
    bool loaded_ = false;
    bool loading_ = false;  // within load(), which fills the result grids at its end
    bool firstResizeSeen_ = false;
    bool ended_ = false;
    bool quitting_ = false;
};

}  // namespace mavrel::ui
