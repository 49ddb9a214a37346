/*
 * Decides where settings and help live and keeps the feed list tied to its active file.
 * FeedListKeeper routes every read and write through ReadFeedList and WriteFeedList and sets
 * fromActiveFile_ once the list in memory matches the file; mayAutoSave and RunQuitSequence use it
 * to decide whether a save without asking may happen. The failure texts add the file's name to
 * each failure's message while the failure keeps its kind.
 */
#include "shell/lifecycle.h"

#include <filesystem>

#include "platform/fileio.h"
#include "shell/feedfile.h"

namespace mavrel {

namespace fs = std::filesystem;

static bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string ChooseSettingsFolder(const std::string& programDir, const std::string& userConfigDir) {
    // Only a mavrel.ini present as a regular file picks the program's folder; an error during the
    // check counts as absent.
    if (!programDir.empty() && IsRegularFile(fs::path(programDir) / "mavrel.ini")) return programDir;
    return userConfigDir;
}

StartFolders ResolveStartFolders(const std::string& programDir, const std::string& userConfigDir,
                                 const std::string& documentsDir, const std::vector<std::string>& dataDirs) {
    StartFolders f;
    f.settingsFolder = ChooseSettingsFolder(programDir, userConfigDir);
    if (!documentsDir.empty()) f.dataFolder = (fs::path(documentsDir) / "MAVREL").string();
    // Folders are compared after lexically_normal, so "bin/./help" and "bin/help" make one entry,
    // and the first keeps its place in the search order.
    auto addHelp = [&f](const fs::path& dir) {
        const std::string folder = dir.lexically_normal().string();
        for (const std::string& known : f.helpFolders)
            if (known == folder) return;
        f.helpFolders.push_back(folder);
    };
    if (!programDir.empty()) {
        addHelp(programDir);
        // The install rules put the help here, relative to the bin folder.
        addHelp(fs::path(programDir) / MAVREL_BIN_TO_DATA / "mavrel" / "help");
    }
    for (const std::string& dir : dataDirs)
        if (!dir.empty()) addHelp(fs::path(dir) / "mavrel" / "help");
    return f;
}

std::string FindHelpFile(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        const fs::path p = fs::path(folder) / name;
        if (IsRegularFile(p)) return p.string();
    }
    return {};
}

static void ClearFeedList(Model& m) {
    for (int i = 1; i <= kFeedCount; ++i) m.feeds[i].clear();
}

Status FeedListKeeper::loadAtStart() {
    const Status r = ReadFeedList(m_);
    if (r) {
        fromActiveFile_ = true;
        return r;
    }
    // Emptying the list and clearing fromActiveFile_ keep mayAutoSave false, so the empty list
    // cannot overwrite the file that failed to read.
    ClearFeedList(m_);
    m_.FeedTableModified = 0;
    fromActiveFile_ = false;
    return Status::failure(r.kind(),
                           FeedReadFailedText(m_.ActiveFeedFile, r.error()) + "\n空の飼料成分リストで始めます。");
}

Status FeedListKeeper::createNew(const std::string& path) {
    // An empty file is an empty feed list, which change then reads like any other file.
    const Status r = SaveFile(path, "");
    if (!r) return Status::failure(r.kind(), FeedCreateFailedText(path, r.error()));
    return change(path);
}

Status FeedListKeeper::change(const std::string& path) {
    const std::string previous = m_.ActiveFeedFile;
    // ReadFeedList reads whatever ActiveFeedFile names, so the path is set first and put back when
    // the read fails.
    m_.ActiveFeedFile = path;
    const Status r = ReadFeedList(m_);
    if (!r) {
        m_.ActiveFeedFile = previous;
        return Status::failure(r.kind(), FeedReadFailedText(path, r.error()));
    }
    m_.FeedTableModified = 0;
    fromActiveFile_ = true;
    return r;
}

Status FeedListKeeper::save() {
    const Status r = WriteFeedList(m_);
    if (!r) return Status::failure(r.kind(), FeedWriteFailedText(m_.ActiveFeedFile, r.error()));
    fromActiveFile_ = true;
    return r;
}

bool FeedListKeeper::mayAutoSave() const { return fromActiveFile_ || m_.FeedTableModified != 0; }

static std::string WithReason(std::string text, const Error& why) {
    if (!why.message.empty()) text += "\n" + why.message;
    return text;
}

std::string FeedReadFailedText(const std::string& path, const Error& why) {
    return WithReason("飼料成分ファイル「" + path + "」を読み込めませんでした。", why);
}

std::string FeedCreateFailedText(const std::string& path, const Error& why) {
    return WithReason("飼料成分ファイル「" + path + "」を作成できませんでした。", why);
}

std::string FeedWriteFailedText(const std::string& path, const Error& why) {
    return WithReason("飼料成分ファイル「" + path + "」に書き込めませんでした。", why);
}

std::string SettingsWriteFailedText(const std::string& path, const Error& why) {
    return WithReason("設定ファイル「" + path + "」に書き込めませんでした。", why);
}

Status ConfirmExit(Model& m, FeedListKeeper& feeds, bool saveFeedList) {
    if (saveFeedList) {
        const Status r = feeds.save();
        if (!r) return r;
    }
    m.FeedTableModified = 0;
    m.DesignUnsaved = 0;
    return {};
}

QuitOutcome RunQuitSequence(Model& m, FeedListKeeper& feeds, const QuitHooks& hooks) {
    bool saveFailed = false;
    // FoodFileSave 0 turns the automatic save on; a failed save is warned about and still counts
    // as unsaved below.
    if (m.settings.FoodFileSave == 0 && feeds.mayAutoSave()) {
        const Status r = feeds.save();
        if (!r) {
            saveFailed = true;
            hooks.warn(r.message() + "\n飼料成分リストは保存されていません。");
        }
    }
    const bool feedUnsaved = saveFailed || m.FeedTableModified != 0;
    if (!feedUnsaved && m.DesignUnsaved == 0) return QuitOutcome::End;
    // When both are unsaved the dialog asks about the feed list; OK in it ends the program.
    const ExitQuestion q = feedUnsaved ? ExitQuestion::FeedList : ExitQuestion::Design;
    return hooks.exitDialog(q) ? QuitOutcome::End : QuitOutcome::StayOpen;
}

}  // namespace mavrel
