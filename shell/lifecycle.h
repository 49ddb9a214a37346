// Start-up and quit decisions of the main window, kept free of widgets so
// that they can be checked on their own: where the settings file lives, how
// the feed list is tied to the active feed file, and the quit sequence.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

// Folder of mavrel.ini: the program's folder when a mavrel.ini is already
// there (a portable copy), else the user's configuration folder. Never the
// program's folder merely because it can be written: run as root, an
// installed program would otherwise leave /usr/bin/mavrel.ini behind.
std::string ChooseSettingsFolder(const std::string& programDir, const std::string& userConfigDir);

// Where a run keeps and finds its files. The desktop's own folders are looked
// up by the caller (Qt at the window layer) and passed in.
struct StartFolders {
    std::string settingsFolder;  // holds mavrel.ini
    // Folder of the two data files a first run creates; empty: the current
    // folder (bare file names).
    std::string dataFolder;
    // Searched in this order for the help documents.
    std::vector<std::string> helpFolders;
};

// programDir: the running program's folder; userConfigDir: the user's
// configuration folder for MAVREL (~/.config/MAVREL); documentsDir: the
// user's documents folder (the data files go below it, in MAVREL/; empty
// keeps them in the current folder); dataDirs: the desktop's shared data
// folders (/usr/share, ...). Help is found beside the program (build tree,
// portable copy) before the installed share folder next to its bin folder and
// the shared data folders.
StartFolders ResolveStartFolders(const std::string& programDir, const std::string& userConfigDir,
                                 const std::string& documentsDir, const std::vector<std::string>& dataDirs);

// The first of folders holding a regular file named name, or empty.
std::string FindHelpFile(const std::vector<std::string>& folders, const std::string& name);

// The feed list in memory and its tie to ActiveFeedFile. The list may be
// written to the active file without asking only when it was read from that
// file, saved to it, or changed by the user since: a list that stands in for
// an unreadable file must never overwrite it.
class FeedListKeeper {
public:
    explicit FeedListKeeper(Model& m) : m_(m) {}

    // Start-up: reads ActiveFeedFile. On failure the list is emptied, the
    // modified flag cleared and the message names the file and the reason.
    Status loadAtStart();
    // Creates path empty and makes it the active file. On failure nothing
    // changes (the file may have been created).
    Status createNew(const std::string& path);
    // Makes path the active file and reads it. On failure the active file and
    // the list stay as they were.
    Status change(const std::string& path);
    // Writes the list to ActiveFeedFile.
    Status save();

    bool fromActiveFile() const { return fromActiveFile_; }
    bool mayAutoSave() const;

private:
    Model& m_;
    bool fromActiveFile_ = false;
};

// Messages (Japanese) for failures of the feed-list and settings files.
// Each names the file and adds the failure's own message (the reason) as a
// line of its own; the failures below keep the kind they had.
std::string FeedReadFailedText(const std::string& path, const Error& why);
std::string FeedCreateFailedText(const std::string& path, const Error& why);
std::string FeedWriteFailedText(const std::string& path, const Error& why);
std::string SettingsWriteFailedText(const std::string& path, const Error& why);

// What the exit dialog asks about.
enum class ExitQuestion {
    FeedList,  // save the feed list, or quit without saving
    Design,    // the design is unsaved: quit anyway?
};

// OK in the exit dialog: writes the feed list when asked to, then clears both
// flags. A failed write leaves both flags set and returns the failure.
Status ConfirmExit(Model& m, FeedListKeeper& feeds, bool saveFeedList);

struct QuitHooks {
    // Shows the exit dialog modally; true when it closed with OK.
    std::function<bool(ExitQuestion)> exitDialog;
    // Shows a warning.
    std::function<void(const std::string&)> warn;
};

enum class QuitOutcome { End, StayOpen };

// Saves the feed list automatically unless switched off, asks in the exit
// dialog when something is still unsaved (or the automatic save failed),
// and tells whether the program may end.
QuitOutcome RunQuitSequence(Model& m, FeedListKeeper& feeds, const QuitHooks& hooks);

}  // namespace mavrel
