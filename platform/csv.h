// Delimited text as spreadsheets write it: fields separated by commas,
// tabs or semicolons, a field in double quotes may hold the separator, line ends and
// doubled quotes; lines end with CR LF or LF. Works on UTF-8 text (decode
// the file first, platform/textfile.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace mavrel {

struct CsvRecord {
    std::size_t line = 0;  // 1-based line on which the record begins
    std::vector<std::string> fields;
};

// ',', '\t' or ';': the separator that splits the first lines most evenly
// (quoted text not counted). ',' when none occurs.
char DetectCsvDelimiter(std::string_view text);

// Reads the records of a text one at a time, so that a long file is never
// held as records all at once. Keeps a view of the text: the text must
// outlive the reader.
class CsvReader {
public:
    // firstLine: the line number the text begins on.
    CsvReader(std::string_view text, char delimiter, std::size_t firstLine = 1);
    // The next record into record (its strings reused); false at the end, or
    // on a quote that is never closed (error() then says where).
    bool next(CsvRecord& record);
    const std::optional<Error>& error() const { return error_; }
    // Where the next record begins: offset into the text and line number.
    std::size_t offset() const { return pos_; }
    std::size_t line() const { return line_; }

private:
    std::string_view text_;
    char delimiter_;
    std::size_t pos_ = 0;
    std::size_t line_;
    std::optional<Error> error_;
};

// Records in file order, as CsvReader reads them. Empty lines give no record. Text after a closing
// quote is kept as part of the field. Fails (kBadFormat) only on a quote that
// is never closed, naming the line where its field begins.
Result<std::vector<CsvRecord>> ParseCsv(std::string_view text, char delimiter);

// Spreadsheets take a text that starts with "=", "+", "-" or "@" for a
// formula and run it. Such a text is written behind an apostrophe, which
// keeps it text, and read back without it.
std::string GuardFormulaText(std::string_view text);
std::string_view UnguardFormulaText(std::string_view text);

// One field for a comma-separated line: quoted (quotes doubled) when it holds
// a comma, a quote, a line end or a blank at either end.
std::string CsvField(std::string_view text);
// Fields joined by commas, ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace mavrel
