#include "shell/lifecycle.h"

#include <filesystem>

#include "shell/feedfile.h"

namespace mavrel {

namespace fs = std::filesystem;

static bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string ChooseSettingsFolder(const std::string& programDir, const std::string& userConfigDir) {
    if (!programDir.empty() && IsRegularFile(fs::path(programDir) / "mavrel.ini")) return programDir;
    return userConfigDir;
}

StartFolders ResolveStartFolders(const std::string& programDir, const std::string& userConfigDir,
                                 const std::string& documentsDir, const std::vector<std::string>& dataDirs) {
    StartFolders f;
    f.settingsFolder = ChooseSettingsFolder(programDir, userConfigDir);
    if (!documentsDir.empty()) f.dataFolder = (fs::path(documentsDir) / "MAVREL").string();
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

IoResult FeedListKeeper::loadAtStart() {
    IoResult r = ReadFeedList(m_);
    if (r) {
        fromActiveFile_ = true;
        return r;
    }
    ClearFeedList(m_);
    m_.FeedTableModified = 0;
    fromActiveFile_ = false;
    return IoResult::failure(FeedReadFailedText(m_.ActiveFeedFile, r) + "\n空の飼料成分リストで始めます。");
}

IoResult FeedListKeeper::createNew(const std::string& path) {
    IoResult r = SaveFile(path, "");
    if (!r) return {false, FeedCreateFailedText(path, r), r.kind};
    return change(path);
}

IoResult FeedListKeeper::change(const std::string& path) {
    const std::string previous = m_.ActiveFeedFile;
    m_.ActiveFeedFile = path;
    IoResult r = ReadFeedList(m_);
    if (!r) {
        m_.ActiveFeedFile = previous;
        return IoResult::failure(FeedReadFailedText(path, r));
    }
    m_.FeedTableModified = 0;
    fromActiveFile_ = true;
    return r;
}

IoResult FeedListKeeper::save() {
    IoResult r = WriteFeedList(m_);
    if (!r) return {false, FeedWriteFailedText(m_.ActiveFeedFile, r), r.kind};
    fromActiveFile_ = true;
    return r;
}

bool FeedListKeeper::mayAutoSave() const { return fromActiveFile_ || m_.FeedTableModified != 0; }

static std::string WithReason(std::string text, const IoResult& r) {
    if (!r.message.empty()) text += "\n" + r.message;
    return text;
}

std::string FeedReadFailedText(const std::string& path, const IoResult& r) {
    return WithReason("飼料成分ファイル「" + path + "」を読み込めませんでした。", r);
}

std::string FeedCreateFailedText(const std::string& path, const IoResult& r) {
    return WithReason("飼料成分ファイル「" + path + "」を作成できませんでした。", r);
}

std::string FeedWriteFailedText(const std::string& path, const IoResult& r) {
    return WithReason("飼料成分ファイル「" + path + "」に書き込めませんでした。", r);
}

std::string SettingsWriteFailedText(const std::string& path, const IoResult& r) {
    return WithReason("設定ファイル「" + path + "」に書き込めませんでした。", r);
}

IoResult ConfirmExit(Model& m, FeedListKeeper& feeds, bool saveFeedList) {
    if (saveFeedList) {
        IoResult r = feeds.save();
        if (!r) return r;
    }
    m.FeedTableModified = 0;
    m.DesignUnsaved = 0;
    return {};
}

QuitOutcome RunQuitSequence(Model& m, FeedListKeeper& feeds, const QuitHooks& hooks) {
    bool saveFailed = false;
    if (m.settings.FoodFileSave == 0 && feeds.mayAutoSave()) {
        IoResult r = feeds.save();
        if (!r) {
            saveFailed = true;
            hooks.warn(r.message + "\n飼料成分リストは保存されていません。");
        }
    }
    const bool feedUnsaved = saveFailed || m.FeedTableModified != 0;
    if (!feedUnsaved && m.DesignUnsaved == 0) return QuitOutcome::End;
    const ExitQuestion q = feedUnsaved ? ExitQuestion::FeedList : ExitQuestion::Design;
    return hooks.exitDialog(q) ? QuitOutcome::End : QuitOutcome::StayOpen;
}

}  // namespace mavrel
