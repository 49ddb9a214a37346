/*
 * Wraps POSIX calls for the file layer; every IoResult message is built as "action: path (reason)"
 * with ErrorReason. ReadWholeFile opens, checks with fstat that the path is a regular file, then
 * drains it through ReadAll. ReplaceFile writes through WriteAll into a new temporary beside the
 * target, syncs it and renames it over the target. The helpers report failure as false with errno
 * left set, which callers must save before any further call such as close.
 */
#include "shell/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "shell/fileerror.h"

namespace mavrel {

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

// Splits at the last slash: "a/b/c" gives "a/b", "/c" gives "/" rather than an empty string, and
// "c" gives ".".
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

// A short write is continued where it stopped, and EINTR retries the same call. A write returning
// 0 with bytes left would loop forever, so it is reported as ENOSPC. pwrite does not move the file
// position, so the offset is advanced here: 10 bytes at 100 written as 6 then 4 go to 100, then
// 106.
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

// Reads in 64 KiB chunks, never asking for more than what is left of limit; a read of 0 (end of
// file) ends with success, and on failure bytes keeps what was read so far.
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

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

IoResult ReadWholeFile(const std::string& path, std::string& bytes) {
    // Not blocking on open: a pipe or device in place of the file must not
    // hang the program; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return IoResult::failure("ファイルを開けません: " + path + " (" + ErrorReason(errno) + ")");
    }
    struct stat st {};
    std::string reason;
    if (::fstat(fd, &st) != 0) {
        reason = ErrorReason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = ErrorReason(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        reason = "通常のファイルではありません";
    }
    if (!reason.empty()) {
        ::close(fd);
        return IoResult::failure("ファイルを読み込めません: " + path + " (" + reason + ")");
    }
    std::string data;
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    const bool ok = ReadAll(fd, data, SIZE_MAX);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!ok) return IoResult::failure("ファイルを読み込めません: " + path + " (" + ErrorReason(error) + ")");
    bytes = std::move(data);
    return {};
}

IoResult ReplaceFile(const std::string& path, std::string_view bytes) {
    auto failed = [&](int error) {
        return IoResult::failure("ファイルに書き込めません: " + path + " (" + ErrorReason(error) + ")");
    };
    if (path.empty()) return failed(ENOENT);

    // A link is replaced at its target, so that the link itself survives.
    std::string target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // realpath resolves the whole chain of links, so the temporary and the rename land in the
        // final target's folder; a link that leads nowhere fails here.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) return failed(errno);
        target = resolved;
        std::free(resolved);
    }
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode)) return failed(EISDIR);

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    // The name joins the process id and a counter shared by all calls in the process; O_EXCL makes
    // a leftover name fail with EEXIST, which moves on to the next counter value, while any other
    // error ends at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd < 0) return failed(EEXIST);

    int error = 0;
    if (hadOld) (void)::fchmod(fd, old.st_mode & 07777);  // keep the old file's mode
    // The sync comes before the rename so that the name never points at bytes not yet on disk; the
    // rename runs only when writing, syncing and closing all succeeded.
    if (!WriteAll(fd, bytes, -1) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return failed(error);
    }
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace mavrel
