/*
 * Builds workbooks through the workbook module, which is loaded once on first use, and turns its
 * failures into Japanese messages. RenderWorkbook builds in a private temporary file and returns
 * the bytes. SaveWorkbook builds in the save helper's temporary file and then overwrites that file
 * through its descriptor with the rewritten bytes. Both paths go through Built, so every failure
 * has ErrorKind::kNotWritable.
 */
#include "output/xlsxexport.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "output/workbookmodule.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"

namespace mavrel {

namespace {

// A temporary file for the workbook, removed when it goes out of scope.
class TempFile {
public:
    // If the temporary folder cannot be found, /tmp is used instead. If mkstemp fails, path_ stays
    // empty, and RenderWorkbook reports that as its own failure. The descriptor is closed at once
    // because the library opens the file by its name.
    TempFile() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "mavrel-xlsx-XXXXXX").string();
        if (ec) pattern = "/tmp/mavrel-xlsx-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path_ = pattern;
        }
    }
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The module is loaded on the first call only. A failed load is kept as well, so every later call
// returns the same failure without trying to load again.
const Result<const WorkbookModule*>& Module() {
    static const Result<const WorkbookModule*> module =
        LoadModuleTable<WorkbookModule>(kWorkbookModuleFile, kWorkbookModuleEntry);
    return module;
}

// Why a build failed, in Japanese.
std::string FailureText(const WorkbookBuild& b) {
    using F = WorkbookBuild::Failure;
    switch (b.failure) {
        case F::kNone:
            break;
        case F::kNoMemory:
            return "メモリが足りません";
        case F::kWorkFiles:
            return "作業ファイルの読み書きに失敗しました (ディスクの空きを確かめてください)";
        case F::kSystem:
            return ErrorReason(b.error);
        case F::kLibrary:
            return "Excel ファイルを組み立てられません (" + b.detail + ")";
        case F::kReadBack:
            return "書き出したブックを読めません";
        case F::kRewrite:
            return "ブックの数値を書き直せません";
    }
    return {};
}

// The workbook's bytes, built in `file`; or why not.
Result<std::string> Built(const std::string& file, std::span<const ExportSheet> sheets) {
    const auto& module = Module();
    if (!module) return Result<std::string>::failure(ErrorKind::kNotWritable, module.message());
    // The library's working files go in the folder of `file`. For SaveWorkbook, that puts them
    // beside the target.
    WorkbookBuild b = (*module)->build(file, FolderOf(file), sheets);
    if (b.failure != WorkbookBuild::Failure::kNone)
        return Result<std::string>::failure(ErrorKind::kNotWritable, FailureText(b));
    return std::move(b.bytes);
}

}  // namespace

Result<std::string> RenderWorkbook(std::span<const ExportSheet> sheets) {
    auto failure = [](const std::string& why) {
        return Result<std::string>::failure(ErrorKind::kNotWritable, "Excel ファイルを作れません: " + why);
    };
    TempFile temp;
    if (temp.path().empty()) return failure("一時ファイルを作れません");
    Result<std::string> bytes = Built(temp.path(), sheets);
    if (!bytes) return failure(bytes.message());
    return bytes;
}

Status SaveWorkbook(const std::string& path, std::span<const ExportSheet> sheets) {
    return SaveFileWith(path, [sheets](int fd, const std::string& temp) -> std::string {
        const Result<std::string> bytes = Built(temp, sheets);
        if (!bytes) return bytes.message();
        // The library wrote the file by its name; its rewrite goes through
        // the descriptor the save flushes.
        if (::ftruncate(fd, 0) != 0) return ErrorReason(errno);
        for (std::size_t done = 0; done < bytes->size();) {
            const ssize_t n = ::pwrite(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
            // An interrupted write is retried. A write of zero bytes is reported as EIO so that
            // the loop cannot spin.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return ErrorReason(n < 0 ? errno : EIO);
            done += static_cast<std::size_t>(n);
        }
        return {};
    });
}

}  // namespace mavrel
