#include "platform/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/fileerror.h"
#include "platform/undojournal.h"

namespace mavrel {

namespace {

constexpr const char* kReadOnlyReason = "読み取り専用のファイルです";
constexpr const char* kNotRegularReason = "通常のファイルではありません";
// Larger than any undo copy a design file needs; guards against reading a
// huge stray file that happens to carry the name.
constexpr std::size_t kJournalLimit = 64u << 20;

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save of path writes: a link is followed, so that it survives.
bool SaveTarget(const std::string& path, std::string& target, int& error) {
    target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            error = errno;
            return false;
        }
        target = resolved;
        std::free(resolved);
    }
    return true;
}

// What a file that is not a regular one is, for the message.
std::string NotRegularReason(mode_t mode) {
    std::string why = kNotRegularReason;
    if (S_ISFIFO(mode)) return why + " (名前付きパイプ)";
    if (S_ISSOCK(mode)) return why + " (ソケット)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return why + " (デバイス)";
    return why;
}

// Why target must not be written over, or empty. A file without any write
// bit is refused even where access() would let root write it; so is any
// file that is not a regular one: a save would put a regular file in place
// of a pipe, a socket or a device (/dev/null for root).
std::string Refusal(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? std::string() : ErrorReason(errno);
    if (S_ISDIR(st.st_mode)) return ErrorReason(EISDIR);
    if (!S_ISREG(st.st_mode)) return NotRegularReason(st.st_mode);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kReadOnlyReason;
    if (::access(target.c_str(), W_OK) != 0) return ErrorReason(errno);
    return {};
}

Status Failed(const std::string& path, const std::string& reason) {
    return Status::failure(ErrorKind::kNotWritable, "ファイルに書き込めません: " + path + " (" + reason + ")");
}

void SyncFolder(const std::string& target) {
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Gives the new file the old one's owner, group and mode: a save by root
// must not make the user's file root's. Who is not root may not give a file
// away; then the group alone, and failing that the file stays the saver's.
// The mode comes last, since a change of owner may clear some of its bits.
void KeepOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Failing, the new file is the saver's; the save itself goes on.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // Failing, the new file has the saver's default mode; the save goes on.
    }
}

// A temporary file is stale when the save that made it is over: made by this
// process (saves here run one after another) or by one that has ended.
bool IsStale(long pid) {
    if (pid <= 0 || pid > INT_MAX || pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Creates a fresh temporary file beside target; -1 with errno set.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::optional<UndoJournal> LoadJournal(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<std::size_t>(st.st_size) <= kJournalLimit && ReadAll(fd, bytes, kJournalLimit);
    ::close(fd);
    if (!ok) return std::nullopt;
    return DecodeUndoJournal(bytes);
}

bool SameFile(const UndoJournal& j, const struct stat& st) {
    return j.device == static_cast<std::uint64_t>(st.st_dev) && j.inode == static_cast<std::uint64_t>(st.st_ino);
}

// Bytes of a file that a save has written to.
struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Puts the old bytes of the touched extents back and the old size; a file
// the save created goes again. False with errno set.
bool Undo(const std::string& target, const UndoJournal& j, const std::vector<Extent>& touched) {
    if (!j.existed) return ::unlink(target.c_str()) == 0 || errno == ENOENT;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    for (const UndoRange& r : j.ranges) {
        for (const Extent& t : touched) {
            const std::uint64_t from = std::max(r.offset, t.offset);
            const std::uint64_t to = std::min<std::uint64_t>(r.offset + r.bytes.size(), t.offset + t.length);
            if (from >= to || !ok) continue;
            ok = WriteAll(fd, std::string_view(r.bytes).substr(from - r.offset, to - from), static_cast<off_t>(from));
        }
    }
    struct stat st {};
    if (ok && ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > j.oldSize) {
        ok = ::ftruncate(fd, static_cast<off_t>(j.oldSize)) == 0;
    }
    if (ok) ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// The extents a journal covers, all of them counted as touched.
std::vector<Extent> WholeRanges(const UndoJournal& j) {
    std::vector<Extent> all;
    for (const UndoRange& r : j.ranges) all.push_back({r.offset, r.bytes.size()});
    return all;
}

// Writes bytes at offset, counting in done what reached the file, so that
// an undo puts back no more than was written. False with errno set.
bool WriteCounted(int fd, std::string_view bytes, std::uint64_t offset, std::uint64_t& done) {
    done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Removes what killed saves of target left; an undo copy is put back into
// the file first (inPlace), so that the file is again the one it was before
// that save. False with errno set when that fails.
bool ClearLeftovers(const std::string& target, bool inPlace) {
    for (const SaveLeftover& left : SaveLeftoversOf(target)) {
        if (!IsStale(left.pid)) continue;
        if (inPlace) {
            struct stat st {};
            const std::optional<UndoJournal> j = LoadJournal(left.path);
            if (j && ::stat(target.c_str(), &st) == 0 && SameFile(*j, st) && !Undo(target, *j, WholeRanges(*j))) {
                return false;
            }
        }
        // Left standing, a spent undo copy would show old bytes over new ones.
        if (::unlink(left.path.c_str()) != 0 && errno != ENOENT && inPlace) return false;
    }
    return true;
}

}  // namespace

std::string ErrorReason(int error) {
    switch (error) {
        case ENOENT:
            return "ファイルまたはフォルダがありません";
        case EACCES:
        case EPERM:
            return "アクセスが拒否されました";
        case EROFS:
            return "書き込み禁止の場所です";
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "ディスクの空きがありません";
        case EISDIR:
            return "フォルダです";
        case ENOTDIR:
            return "フォルダではないものがパスにあります";
        case EIO:
            return "入出力エラー";
        default:
            return std::strerror(error);
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view bytes, off_t offset) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes, std::size_t limit) {
    bytes.clear();
    char buf[65536];
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof buf, limit - bytes.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

std::vector<SaveLeftover> SaveLeftoversOf(const std::string& path) {
    std::vector<SaveLeftover> found;
    std::string target;
    int error = 0;
    if (!SaveTarget(path, target, error)) return found;
    const std::string folder = FolderOf(target);
    const std::string prefix = FileNameOf(target) + ".~";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix) continue;
        if (name.substr(name.size() - 4) != ".tmp") continue;
        // PID "-" N, digits only.
        const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const std::size_t dash = middle.find('-');
        auto digits = [](std::string_view s) {
            return !s.empty() && s.size() <= 10 &&
                   std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (dash == std::string_view::npos || !digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1)))
            continue;
        found.push_back({(folder == "/" ? "" : folder) + "/" + std::string(name),
                         std::strtol(std::string(middle.substr(0, dash)).c_str(), nullptr, 10)});
    }
    ::closedir(dir);
    return found;
}

bool ReadStable(int fd, const std::string& path, std::uint64_t offset, std::size_t length, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // Sized by the file, not the request: a short file is read cheaply.
    const std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : length;
    out.assign(static_cast<std::size_t>(std::min<std::uint64_t>(length, size > offset ? size - offset : 0)), '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t r = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    // Any whole undo copy of this very file: its save did not finish.
    for (const SaveLeftover& left : SaveLeftoversOf(path)) {
        const std::optional<UndoJournal> j = LoadJournal(left.path);
        if (j && SameFile(*j, st)) ApplyUndo(*j, offset, out);
    }
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Result<std::string> ReadWholeFile(const std::string& path) {
    // Not blocking on open: a pipe or device in place of the file must not
    // hang the program; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Error{error == ENOENT ? ErrorKind::kFileMissing : ErrorKind::kUnreadable,
                     "ファイルを開けません: " + path + " (" + ErrorReason(error) + ")"};
    }
    struct stat st {};
    std::string reason;
    if (::fstat(fd, &st) != 0) {
        reason = ErrorReason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = ErrorReason(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        reason = kNotRegularReason;
    }
    if (!reason.empty()) {
        ::close(fd);
        return Error{ErrorKind::kUnreadable, "ファイルを読み込めません: " + path + " (" + reason + ")"};
    }
    std::string data;
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    const bool ok = ReadAll(fd, data, SIZE_MAX);
    const int error = errno;
    ::close(fd);
    if (!ok)
        return Error{ErrorKind::kUnreadable, "ファイルを読み込めません: " + path + " (" + ErrorReason(error) + ")"};
    return data;
}

Status SaveFileWith(const std::string& path, const TempFileWriter& write) {
    if (path.empty()) return Failed(path, ErrorReason(ENOENT));
    std::string target;
    int error = 0;
    if (!SaveTarget(path, target, error)) return Failed(path, ErrorReason(error));
    if (const std::string why = Refusal(target); !why.empty()) return Failed(path, why);
    ClearLeftovers(target, false);

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    std::string temp;
    const int fd = CreateTemporary(target, 0666, temp);
    if (fd < 0) return Failed(path, ErrorReason(errno));
    std::string why = write(fd, temp);
    // After the writing: a writer that opens the file by its name needs the
    // saver's own write permission, which the old mode may not give.
    if (why.empty() && hadOld) KeepOwnerAndMode(fd, old);
    if (why.empty() && ::fsync(fd) != 0) why = ErrorReason(errno);
    if (::close(fd) != 0 && why.empty()) why = ErrorReason(errno);
    if (why.empty() && ::rename(temp.c_str(), target.c_str()) != 0) why = ErrorReason(errno);
    if (!why.empty()) {
        ::unlink(temp.c_str());
        return Failed(path, why);
    }
    SyncFolder(target);  // makes the rename itself durable
    return {};
}

Status SaveFile(const std::string& path, std::string_view bytes) {
    return SaveFileWith(path, [bytes](int fd, const std::string&) {
        return WriteAll(fd, bytes, -1) ? std::string() : ErrorReason(errno);
    });
}

Status PatchFile(const std::string& path, const std::function<std::vector<PatchStep>(std::uint64_t)>& planSteps) {
    if (path.empty()) return Failed(path, ErrorReason(ENOENT));
    std::string target;
    int error = 0;
    if (!SaveTarget(path, target, error)) return Failed(path, ErrorReason(error));
    if (const std::string why = Refusal(target); !why.empty()) return Failed(path, why);
    if (!ClearLeftovers(target, true)) return Failed(path, ErrorReason(errno));

    UndoJournal undo;
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        undo.existed = false;
    }
    if (fd < 0) return Failed(path, ErrorReason(errno));
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = ErrorReason(errno);
    else if (!S_ISREG(st.st_mode))
        why = NotRegularReason(st.st_mode);
    if (!why.empty()) {
        ::close(fd);
        return Failed(path, why);
    }
    undo.device = static_cast<std::uint64_t>(st.st_dev);
    undo.inode = static_cast<std::uint64_t>(st.st_ino);
    undo.oldSize = static_cast<std::uint64_t>(st.st_size);

    const std::vector<PatchStep> steps = planSteps(undo.oldSize);
    // The old bytes of every extent the steps write over.
    for (const PatchStep& step : steps) {
        for (const FilePatch& p : step) {
            if (p.offset >= undo.oldSize || p.bytes.empty()) continue;
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(p.bytes.size(), undo.oldSize - p.offset));
            UndoRange r{p.offset, std::string(n, '\0')};
            std::size_t got = 0;
            while (got < n && error == 0) {
                const ssize_t k = ::pread(fd, r.bytes.data() + got, n - got, static_cast<off_t>(p.offset + got));
                if (k < 0 && errno == EINTR) continue;
                if (k <= 0)
                    error = k < 0 ? errno : EIO;
                else
                    got += static_cast<std::size_t>(k);
            }
            undo.ranges.push_back(std::move(r));
        }
    }

    // The undo copy is on disk before the first byte of the file changes.
    std::string journal;
    if (error == 0) {
        const int jfd = CreateTemporary(target, 0600, journal);
        if (jfd < 0) {
            if (errno != EACCES && errno != EPERM) error = errno;
            journal.clear();  // a folder closed to new files: the steps' order alone
        } else {
            if (!WriteAll(jfd, EncodeUndoJournal(undo), -1) || ::fsync(jfd) != 0) error = errno;
            if (::close(jfd) != 0 && error == 0) error = errno;
            if (error == 0) SyncFolder(target);
        }
    }

    std::vector<Extent> touched;
    for (std::size_t s = 0; s < steps.size() && error == 0; ++s) {
        for (const FilePatch& p : steps[s]) {
            Extent& e = touched.emplace_back(Extent{p.offset, 0});
            if (!WriteCounted(fd, p.bytes, p.offset, e.length)) {
                error = errno;
                break;
            }
        }
        if (error == 0 && ::fsync(fd) != 0) error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && !journal.empty() && ::unlink(journal.c_str()) != 0) error = errno;
    if (error == 0) {
        if (!journal.empty()) SyncFolder(target);
        return {};
    }
    // Undone at once; the undo copy stays only when that fails, so that the
    // file still reads and is later restored as it was.
    if (Undo(target, undo, touched) && !journal.empty()) ::unlink(journal.c_str());
    return Failed(path, ErrorReason(error));
}

}  // namespace mavrel
