// What every file format offered in a file dialog tells about itself: a name,
// the entry of the dialog's filter and the extensions it goes by. Readers
// and writers of a format derive from this, so that a dialog's filter is
// built from the list of formats instead of being written by hand.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace mavrel {

class FileFormat {
public:
    virtual ~FileFormat() = default;
    // Short name for messages and the command line, e.g. "CSV".
    virtual std::string_view name() const = 0;
    // Description in a dialog's filter, e.g. "CSVファイル(CSV)".
    virtual std::string_view filterLabel() const = 0;
    // Lower-case extensions without the dot; the first is the default.
    virtual std::span<const std::string_view> extensions() const = 0;

    // Whether the path ends in one of the extensions (case ignored).
    bool matches(std::string_view path) const;
    // "CSVファイル(CSV)|*.csv;*.tsv".
    std::string filterEntry() const;
};

// Filter of a file dialog from the formats, in their order, ended by
// "全てのファイル|*.*|".
std::string DialogFilter(std::span<const FileFormat* const> formats);

}  // namespace mavrel
