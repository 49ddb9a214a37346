#include "shell/filekind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/model.h"
#include "output/cliptable.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/lifecycle.h"

namespace mavrel {

namespace {

constexpr std::size_t kDesignFileBytes = std::size_t{kDesignCount} * kRecordsPerDesign * kDesignRecordSize;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A number of a design record as stored. The design reader turns stray
// non-finite values into 0; here they mark bytes that are no design.
float StoredFloat(const char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A design record as the program writes it: the text a CP932 text padded
// with blanks, the numbers zero or of a size a cow, a feed or a price takes.
// Text read as numbers has its line ends, commas and digits in the high
// bytes, which give magnitudes far outside that range.
bool PlausibleDesignRecord(std::string_view bytes) {
    for (std::size_t i = 0; i < kDesignTextBytes; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c != 0 && c < 0x20) || c == 0x7F) return false;
    }
    const DesignRecord r = DecodeDesignRecord(bytes);
    if (r.text.find("\xEF\xBF\xBD") != std::string::npos) return false;  // not CP932
    for (std::size_t k = 0; k < r.num.size(); ++k) {
        const float v = StoredFloat(bytes.data() + kDesignTextBytes + 4 * k);
        if (!std::isfinite(v)) return false;
        const float a = std::fabs(v);
        if (a != 0 && (a < 1e-6f || a > 1e9f)) return false;
    }
    return true;
}

bool FitsDesign(std::string_view bytes) {
    if (bytes.size() % kDesignRecordSize != 0 || bytes.size() > kDesignFileBytes) return false;
    for (std::size_t at = 0; at < bytes.size(); at += kDesignRecordSize)
        if (!PlausibleDesignRecord(bytes.substr(at, kDesignRecordSize))) return false;
    return true;
}

// The feed reader's own verdict; its message says where it failed.
Status FeedVerdict(std::string_view bytes) {
    const Result<FeedTable> table = ParseFeedFile(bytes);
    if (!table) return table.error();
    return {};
}

bool FitsClip(std::string_view bytes) {
    const Result<ClipCells> cells = ParseClipText(FromCp932(bytes));
    if (!cells) return false;
    // The reader takes any 420 fields; the labels' numbers make it a clip.
    for (int i = 1; i <= kSlotCount; ++i)
        if (cells->label[static_cast<std::size_t>(i)].rfind(ClipLabelPrefix(i), 0) != 0) return false;
    return true;
}

std::string ContentsReason(FileKind kind, const std::string& path, std::string_view bytes) {
    switch (kind) {
        case FileKind::kDesign:
            return "設計ファイルの形ではありません: " + path + " (" + std::to_string(bytes.size()) + " バイト)";
        case FileKind::kFeed:
            return FeedVerdict(bytes).message();
        case FileKind::kClip:
            return "クリップファイルの形ではありません: " + path;
    }
    return {};
}

bool IsMissing(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// The File menu's message for a file of this kind that cannot be read.
StartNotice ReadFailureNotice(FileKind kind, const std::string& path, const std::string& reason) {
    switch (kind) {
        case FileKind::kDesign:
            return {"Mvs Win", "ファイルエラーです。\n" + reason, false};
        case FileKind::kFeed:
            return {"注意", FeedReadFailedText(path, Error{ErrorKind::kUnreadable, reason}), true};
        case FileKind::kClip:
            return {"File Error", "ファイル読込エラー\n" + reason, false};
    }
    return {};
}

}  // namespace

bool KindsOfContents::has(FileKind k) const {
    switch (k) {
        case FileKind::kDesign:
            return design;
        case FileKind::kFeed:
            return feed;
        case FileKind::kClip:
            return clip;
    }
    return false;
}

std::optional<FileKind> KindFromExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string ext;
    for (char c : name.substr(dot + 1)) ext += Lower(c);
    if (ext == "mvp") return FileKind::kDesign;
    if (ext == "mvf") return FileKind::kFeed;
    if (ext == "mvc") return FileKind::kClip;
    return std::nullopt;
}

KindsOfContents ContentKinds(std::string_view bytes) {
    KindsOfContents k;
    k.design = FitsDesign(bytes);
    // Text formats hold no NUL; binary bytes are never read as text.
    if (bytes.find('\0') == std::string_view::npos) {
        k.feed = static_cast<bool>(FeedVerdict(bytes));
        k.clip = FitsClip(bytes);
    }
    return k;
}

Result<FileIdentity> IdentifyFile(const std::string& path) {
    const Result<std::string> read = ReadWholeFile(path);
    if (!read) {
        // A link that leads nowhere is there, but cannot be read.
        const ErrorKind kind = IsMissing(path) ? ErrorKind::kFileMissing : ErrorKind::kUnreadable;
        return Result<FileIdentity>::failure(kind, read.message());
    }
    const std::string& bytes = *read;
    const KindsOfContents fits = ContentKinds(bytes);
    const std::optional<FileKind> named = KindFromExtension(path);
    if (named && fits.has(*named)) return FileIdentity{*named, true, {}};
    if (fits.count() == 1) {
        for (FileKind k : {FileKind::kDesign, FileKind::kFeed, FileKind::kClip})
            if (fits.has(k)) return FileIdentity{k, true, {}};
    }
    if (named) return FileIdentity{*named, false, ContentsReason(*named, path, bytes)};
    return Result<FileIdentity>::failure(ErrorKind::kBadFormat,
                                         "ファイル「" + path +
                                             "」を開けません。\n設計ファイル(MVP)、飼料成分ファイル(MVF)、"
                                             "クリップファイル(MVC)のいずれでもありません。");
}

StartOpening PlanStartOpening(const std::vector<std::string>& files) {
    StartOpening plan;
    if (files.empty()) return plan;
    const std::string& path = files.front();
    const Result<FileIdentity> id = IdentifyFile(path);
    if (!id) {
        const std::optional<FileKind> named = KindFromExtension(path);
        if (named && id.kind() != ErrorKind::kBadFormat)
            plan.notices.push_back(ReadFailureNotice(*named, path, id.message()));
        else
            plan.notices.push_back({"注意", id.message(), true});
    } else if (!id->contentsFit) {
        plan.notices.push_back(ReadFailureNotice(id->kind, path, id->reason));
    } else {
        plan.kind = id->kind;
        plan.path = path;
    }
    if (files.size() > 1) {
        std::string text = "開けるファイルは一つだけです。次のファイルは開いていません:";
        for (std::size_t i = 1; i < files.size(); ++i) text += "\n" + files[i];
        plan.notices.push_back({"注意", text, true});
    }
    return plan;
}

}  // namespace mavrel
