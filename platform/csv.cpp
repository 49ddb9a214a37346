/*
 * Reads and writes delimited text. DetectCsvDelimiter samples up to twenty lines that contain a
 * separator and chooses comma, tab or semicolon by how evenly each splits them. CsvReader then
 * walks the text one record at a time, keeping its position, line number and first error between
 * calls, and ParseCsv drains one reader into a vector. On the writing side, fields are quoted only
 * when needed and formula-like text gets an apostrophe, which UnguardFormulaText strips again.
 */
#include "platform/csv.h"

#include <algorithm>
#include <array>

namespace mavrel {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The separators a table may use, in the order that wins a tie.
constexpr std::array<char, 3> kSeparators = {',', '\t', ';'};

// Separator counts of one line outside quotes, in kSeparators' order; pos
// moves to the next line.
using LineCounts = std::array<std::size_t, kSeparators.size()>;

// Quotes only toggle a flag, so separators and line ends inside quotes are not counted, and a
// quoted line break continues the line. Afterwards every following CR or LF is skipped, so CRLF
// and blank lines are passed over.
LineCounts CountLine(std::string_view text, std::size_t& pos) {
    LineCounts counts{};
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
        if (quoted) continue;
        if (IsLineEnd(c)) break;
        for (std::size_t k = 0; k < kSeparators.size(); ++k)
            if (c == kSeparators[k]) ++counts[k];
    }
    while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
    return counts;
}

}  // namespace

char DetectCsvDelimiter(std::string_view text) {
    constexpr int kLines = 20;
    std::array<LineCounts, kLines> lines{};
    int count = 0;
    std::size_t pos = 0;
    while (count < kLines && pos < text.size()) {
        const LineCounts c = CountLine(text, pos);
        // A line with none of the separators is not sampled and does not count toward the twenty.
        if (c != LineCounts{}) lines[static_cast<std::size_t>(count++)] = c;
    }
    // With nothing to judge by, the comma is chosen.
    if (count == 0) return ',';
    // The table's separator splits most lines into the same number of
    // fields; a title line, or commas inside names and numbers, do not.
    // A tie goes to the separator used more often, then to the first.
    auto even = [&](std::size_t k) {
        // For separator k, the largest number of sampled lines that share one nonzero count:
        // counts 3, 3, 3, 1 give 3, and a separator missing from every line gives 0.
        int best = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t v = lines[static_cast<std::size_t>(i)][k];
            if (v == 0) continue;
            int same = 0;
            for (int j = 0; j < count; ++j) same += lines[static_cast<std::size_t>(j)][k] == v ? 1 : 0;
            best = std::max(best, same);
        }
        return best;
    };
    auto total = [&](std::size_t k) {
        std::size_t sum = 0;
        for (int i = 0; i < count; ++i) sum += lines[static_cast<std::size_t>(i)][k];
        return sum;
    };
    std::size_t best = 0;
    for (std::size_t k = 1; k < kSeparators.size(); ++k) {
        const int e = even(k), b = even(best);
        // Comma counts 2, 5, 1 give an even score of 1 and tab counts 4, 4, 4 give 3, so tab wins.
        if (e > b || (e == b && total(k) > total(best))) best = k;
    }
    return kSeparators[best];
}

CsvReader::CsvReader(std::string_view text, char delimiter, std::size_t firstLine)
    : text_(text), delimiter_(delimiter), line_(firstLine) {}

bool CsvReader::next(CsvRecord& record) {
    // Once failed, the reader stays failed and later calls read nothing.
    if (error_) return false;
    const std::size_t n = text_.size();
    // An empty line is no record.
    while (pos_ < n && IsLineEnd(text_[pos_])) {
        // CRLF counts as one line end, so line_ advances once per line.
        if (text_[pos_] == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }
    // Only blank lines remained; record is left untouched.
    if (pos_ >= n) return false;
    record.line = line_;
    std::size_t count = 0;
    for (;;) {
        // The record's strings are reused: a long file reads without an
        // allocation per field.
        if (count == record.fields.size()) record.fields.emplace_back();
        std::string& field = record.fields[count++];
        field.clear();
        if (pos_ < n && text_[pos_] == '"') {
            // Kept so an unclosed quote is reported at the line where it opened.
            const std::size_t openLine = line_;
            ++pos_;
            for (;;) {
                if (pos_ >= n) {
                    error_ = Error{ErrorKind::kBadFormat,
                                   "引用符 (\") が閉じていません (" + std::to_string(openLine) + " 行目から)。"};
                    return false;
                }
                const char c = text_[pos_];
                if (c == '"') {
                    // A doubled quote inside quotes is one literal quote.
                    if (pos_ + 1 < n && text_[pos_ + 1] == '"') {
                        field += '"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                // A line break inside quotes stays in the field but still advances line_, so later
                // records keep their true line numbers.
                if (c == '\n') ++line_;
                field += c;
                ++pos_;
            }
        }
        // Unquoted text, or what follows a closing quote, up to the separator.
        const std::size_t from = pos_;
        while (pos_ < n && text_[pos_] != delimiter_ && !IsLineEnd(text_[pos_])) ++pos_;
        // Text after a closing quote is appended as it is, so "ab"c reads as abc.
        field.append(text_.substr(from, pos_ - from));
        // A trailing separator yields one more, empty field.
        if (pos_ < n && text_[pos_] == delimiter_) {
            ++pos_;
            continue;
        }
        break;
    }
    // Drops fields left over from a longer earlier record.
    record.fields.resize(count);
    if (pos_ < n) {
        // Consumes exactly one line end, CR, LF or CRLF; the next call skips any blank lines.
        if (text_[pos_] == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }
    return true;
}

Result<std::vector<CsvRecord>> ParseCsv(std::string_view text, char delimiter) {
    std::vector<CsvRecord> records;
    CsvReader reader(text, delimiter);
    for (CsvRecord record; reader.next(record);) records.push_back(record);
    // On an unclosed quote the records already read are discarded and only the error is returned.
    if (reader.error()) return *reader.error();
    return records;
}

namespace {

bool StartsFormula(std::string_view text) {
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

}  // namespace

std::string GuardFormulaText(std::string_view text) {
    // "-5" becomes "'-5", while "5" is returned unchanged.
    return StartsFormula(text) ? "'" + std::string(text) : std::string(text);
}

std::string_view UnguardFormulaText(std::string_view text) {
    // Strips the apostrophe only when the rest would itself be guarded: "'-5" gives "-5" but
    // "'abc" is kept. The result views the caller's text.
    return text.size() > 1 && text[0] == '\'' && StartsFormula(text.substr(1)) ? text.substr(1) : text;
}

std::string CsvField(std::string_view text) {
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (char c : text) quote = quote || c == ',' || c == '"' || IsLineEnd(c) || c == '\t';
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // Quotes are doubled inside the quoted field, which CsvReader::next reads back as one.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Always comma-separated and ended by CRLF, whatever delimiter the input used.
        if (i != 0) out += ',';
        out += CsvField(fields[i]);
    }
    out += "\r\n";
    return out;
}

}  // namespace mavrel
