/*
 * Matches file paths against a format's extensions and builds a file dialog's filter: each entry
 * joins the label and its "*.ext" patterns with a bar, and DialogFilter chains the entries, each
 * ended by a bar.
 */
#include "platform/fileformat.h"

#include <cctype>

namespace mavrel {

bool FileFormat::matches(std::string_view path) const {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder name, so "dir.v2/file" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    const std::string_view ext = path.substr(dot + 1);
    for (std::string_view e : extensions()) {
        if (e.size() != ext.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < e.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(ext[i])) == static_cast<unsigned char>(e[i]);
        if (same) return true;
    }
    return false;
}

std::string FileFormat::filterEntry() const {
    std::string out(filterLabel());
    out += '|';
    bool first = true;
    for (std::string_view e : extensions()) {
        if (!first) out += ';';
        out += "*.";
        out += e;
        first = false;
    }
    return out;
}

std::string DialogFilter(std::span<const FileFormat* const> formats) {
    std::string out;
    for (const FileFormat* f : formats) {
        out += f->filterEntry();
        out += '|';
    }
    out += "全てのファイル|*.*|";
    return out;
}

}  // namespace mavrel
