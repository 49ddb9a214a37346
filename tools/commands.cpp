// Helpers shared by the commands of mavrel-calc: output, failures, reading a
// design.
#include "tools/commands.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/calc.h"
#include "engine/rationedit.h"
#include "platform/safetext.h"
#include "shell/designcheck.h"
#include "shell/designfile.h"

namespace mavrel::cli {

namespace {

// One line for a terminal: a message's own line breaks become blanks, and
// whatever it echoes from a file or the command line cannot reach the
// terminal as control characters.
void WriteDiagnostic(std::string_view prefix, std::string_view message) {
    // The view is copied so its line breaks can be turned into blanks in place; escapeControls
    // then handles whatever control characters remain.
    std::string text(message);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    const std::string line = "mavrel-calc: " + std::string(prefix) + escapeControls(text) + "\n";
    // The whole line goes out in one fwrite and is flushed at once, so the diagnostic shows up
    // immediately and is not split.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void OnRun(CLI::App& command, std::function<int()> action) {
    // The lambda owns the moved action. An exit code of kExitOk throws nothing, so parse() returns
    // normally and the process exits 0.
    command.callback([action = std::move(action)] {
        // CLI11 passes a RuntimeError's code out of parse() and prints nothing.
        if (const int rc = action(); rc != kExitOk) throw CLI::RuntimeError(rc);
    });
}

int Fail(const Error& error) {
    // An empty prefix makes the line read "mavrel-calc: message", while Warn passes "warning: ".
    WriteDiagnostic("", error.message);
    return ExitCodeFor(error.kind);
}

int Fail(ErrorKind kind, std::string_view message) { return Fail(Error{kind, std::string(message)}); }

void Warn(std::string_view message) { WriteDiagnostic("warning: ", message); }

int Emit(std::string_view text) {
    // A short write and a failed flush (for example stdout closed) both count as failure; Fail
    // then reports kNotWritable, which ExitCodeFor maps to kExitFileError (1).
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return ok ? kExitOk : Fail(ErrorKind::kNotWritable, "cannot write the output");
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Bytes 0x00 to 0x1F and 0x7F become the three-byte U+FFFD. A C1 control is encoded in UTF-8
    // as C2 followed by 80..9F, so that pair becomes one U+FFFD and i skips its second byte. Any
    // other byte, including invalid UTF-8, is copied unchanged. Example: "A\tB" gives "A", U+FFFD,
    // "B".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Past the end next is 0, so a lone trailing 0xC2 fails the C1 test and is copied.
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            out += "\xEF\xBF\xBD";
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    // The lead byte gives the sequence length and its payload bits, and each continuation byte
    // adds its low six bits. Nothing is validated, and a stray continuation byte counts as one
    // character. Example: "設計" is six bytes, two code points at or above 0x1100, and so 4 columns.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        char32_t cp = c;
        if (c >= 0xF0)
            len = 4, cp = c & 0x07;
        else if (c >= 0xE0)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xC0)
            len = 2, cp = c & 0x1F;
        // The bound stops at the end of text, so a truncated sequence never reads past it. i may
        // then pass size(), which ends the outer loop.
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        // Half-width katakana and other narrow forms take one column.
        const bool wide = cp >= 0x1100 && !(cp >= 0xFF61 && cp <= 0xFFDC) && !(cp >= 0xFFE8 && cp <= 0xFFEE);
        width += wide ? 2 : 1;
    }
    return width;
}

Status CheckRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes. ENOENT and ENOTDIR mean
    // nothing is at the path (kFileMissing). Any other errno is kUnreadable with its strerror
    // text, and so is a directory or device (kUnreadable).
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Status::failure(ErrorKind::kFileMissing, "no such file: " + path);
        return Status::failure(ErrorKind::kUnreadable, "cannot read " + path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return Status::failure(ErrorKind::kUnreadable, "not a regular file: " + path);
    return {};
}

bool ParseDesignNumber(std::string_view text, int& n) {
    // The nine-digit cap keeps the value within int. The digit loop rejects signs, blanks and "+",
    // which from_chars alone would partly accept. Leading zeros pass: "007" gives 7. n is written
    // only on success.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    if (value < 1 || value > kDesignCount) return false;
    n = value;
    return true;
}

Result<LoadedDesign> LoadDesign(const std::string& path, std::string_view numberText) {
    LoadedDesign d;
    // The number is checked before the file, so a bad number is reported even when the file is
    // also missing.
    if (!ParseDesignNumber(numberText, d.number))
        return Error{ErrorKind::kBadInput, "design number must be 1 to 300: " + std::string(numberText)};
    if (Status file = CheckRegularFile(path); !file) return file.error();
    d.model.ActiveDesignFile = path;
    const Result<StoredDesign> read = ReadStoredDesign(path, d.number);
    if (!read) {
        return Error{read.kind(),
                     "cannot read design " + std::to_string(d.number) + " of " + path + ": " + read.message()};
    }
    // As the design book reads it.
    ApplyDesign(d.model, read->cow, read->ration);
    d.title = read->title;
    // Recalculate comes after ApplyDesign, so the derived values describe the inputs just applied.
    Recalculate(d.model);
    // The file was read as the design book reads it; say what is odd about it.
    const Result<std::vector<std::string>> problems = checkDesignFile(path, d.number);
    // Neither outcome of the check is fatal. If the check itself fails, its message becomes a
    // warning, and the design is still returned.
    if (!problems)
        Warn(problems.message());
    else
        for (const std::string& p : *problems) Warn(p);
    return d;
}

Result<planning::LimitsFile> LoadLimits(const std::string& path) {
    // An empty path means no --limits, so the defaults are used.
    if (path.empty()) return planning::LimitsFile{};
    Result<planning::LimitsFile> read = planning::readLimitsFile(path);
    // A malformed limits file is reported as kBadInput (exit 2) rather than kBadFormat (exit 1). A
    // missing or unreadable file keeps its own kind.
    if (!read && read.kind() == ErrorKind::kBadFormat) return Error{ErrorKind::kBadInput, read.message()};
    return read;
}

}  // namespace mavrel::cli
