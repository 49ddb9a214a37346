/*
 * Finds a shared library beside the running program or in its modules folder, loads it, and checks
 * through its entry function that it was built for this program. ModuleFolders gives the places in
 * search order; LoadModule takes the first folder that holds the file.
 */
#include "platform/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace mavrel {

namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& folders) {
    std::string out;
    for (const std::string& f : folders) out += (out.empty() ? "" : ", ") + f;
    return out;
}

}  // namespace

std::vector<std::string> ModuleFolders() {
    std::error_code ec;
    // The program's own path comes from the Linux /proc link; when it cannot be read, no folder is
    // searched.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path folder = program.parent_path();
    return {folder.string(), (folder / MAVREL_BIN_TO_MODULES).lexically_normal().string()};
}

Result<const ModuleStamp*> LoadModule(const std::string& file, const char* entry, std::size_t tableSize) {
    const std::vector<std::string> folders = ModuleFolders();
    std::string path;
    for (const std::string& folder : folders) {
        const std::string candidate = (fs::path(folder) / file).string();
        // Only existence is checked, so a file that is present but fails to load ends the search
        // at dlopen instead of trying the next folder.
        if (::access(candidate.c_str(), F_OK) == 0) {
            path = candidate;
            break;
        }
    }
    if (path.empty())
        return Result<const ModuleStamp*>::failure(
            ErrorKind::kFileMissing,
            "プログラムの部品 " + file + " が見つかりません (探した場所: " + Joined(folders) + ")。");
    // Never closed: what the module handed out stays in use until the end.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return Result<const ModuleStamp*>::failure(
            ErrorKind::kUnreadable,
            "プログラムの部品 " + path + " を読み込めません (" + (why ? why : "理由不明") + ")。");
    }
    const auto get = reinterpret_cast<const ModuleStamp* (*)()>(::dlsym(handle, entry));
    const ModuleStamp* stamp = get ? get() : nullptr;
    // The stamp must carry this build's version string and the table size the caller expects; a
    // missing entry function counts as a mismatch too.
    if (stamp == nullptr || std::strcmp(stamp->version, MAVREL_VERSION) != 0 || stamp->tableSize != tableSize)
        return Result<const ModuleStamp*>::failure(
            ErrorKind::kBadFormat, "プログラムの部品 " + path + " はこのプログラムのものではありません。");
    return stamp;
}

}  // namespace mavrel
