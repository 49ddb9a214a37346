#include "shell/lifecycle.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/feedfile.h"

namespace mavrel {

namespace fs = std::filesystem;

bool FolderWritable(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return false;
    const fs::path probe = fs::path(dir) / (".mavrel-write-probe-" + std::to_string(::getpid()));
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        ok = out.good() && static_cast<bool>(out << 'x') && static_cast<bool>(out.flush());
    }
    fs::remove(probe, ec);
    return ok;
}

std::string ChooseSettingsFolder(const std::string& programDir, const std::string& userConfigDir) {
    return FolderWritable(programDir) ? programDir : userConfigDir;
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
    IoResult r = ReplaceFile(path, "");
    if (!r) return IoResult::failure(FeedCreateFailedText(path, r));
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
    if (!r) return IoResult::failure(FeedWriteFailedText(m_.ActiveFeedFile, r));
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
