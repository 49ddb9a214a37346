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
        if (c != LineCounts{}) lines[static_cast<std::size_t>(count++)] = c;
    }
    if (count == 0) return ',';
    // The table's separator splits most lines into the same number of
    // fields; a title line, or commas inside names and numbers, do not.
    // A tie goes to the separator used more often, then to the first.
    auto even = [&](std::size_t k) {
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
        if (e > b || (e == b && total(k) > total(best))) best = k;
    }
    return kSeparators[best];
}

Result<std::vector<CsvRecord>> ParseCsv(std::string_view text, char delimiter) {
    std::vector<CsvRecord> records;
    std::size_t line = 1;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        // An empty line is no record.
        if (IsLineEnd(text[pos])) {
            if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
            ++pos;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        for (;;) {
            std::string field;
            if (pos < n && text[pos] == '"') {
                const std::size_t openLine = line;
                ++pos;
                for (;;) {
                    if (pos >= n)
                        return Result<std::vector<CsvRecord>>::failure(
                            ErrorKind::kBadFormat,
                            "引用符 (\") が閉じていません (" + std::to_string(openLine) + " 行目から)。");
                    const char c = text[pos];
                    if (c == '"') {
                        if (pos + 1 < n && text[pos + 1] == '"') {
                            field += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                    ++pos;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the separator.
            while (pos < n && text[pos] != delimiter && !IsLineEnd(text[pos])) field += text[pos++];
            record.fields.push_back(std::move(field));
            if (pos < n && text[pos] == delimiter) {
                ++pos;
                continue;
            }
            break;
        }
        if (pos < n) {
            if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
            ++pos;
            ++line;
        }
        records.push_back(std::move(record));
    }
    return records;
}

namespace {

bool StartsFormula(std::string_view text) {
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

}  // namespace

std::string GuardFormulaText(std::string_view text) {
    return StartsFormula(text) ? "'" + std::string(text) : std::string(text);
}

std::string_view UnguardFormulaText(std::string_view text) {
    return text.size() > 1 && text[0] == '\'' && StartsFormula(text.substr(1)) ? text.substr(1) : text;
}

std::string CsvField(std::string_view text) {
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (char c : text) quote = quote || c == ',' || c == '"' || IsLineEnd(c) || c == '\t';
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out += ',';
        out += CsvField(fields[i]);
    }
    out += "\r\n";
    return out;
}

}  // namespace mavrel
