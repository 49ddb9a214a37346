/*
 * Turns a delimited text file of feed analyses into a checked plan for the feed list, and applies
 * that plan. ReadFeedSource decodes the bytes, detects the separator and picks the heading row
 * among the first ten non-blank records. MapHeadings matches headings to fields through
 * HeadingKey. PlanFeedImport converts each body row with ConvertRow, then rejects, skips, replaces
 * or places it through Placement, and collects the outcome in a FeedImportPlan. ApplyFeedImport
 * writes the plan into the model only while the list's names equal those the plan was built
 * against; the report and preview functions render the same plan as text.
 */
#include "feeds/feedimport.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/feedops.h"
#include "platform/fileio.h"
#include "platform/namecheck.h"
#include "platform/numtext.h"
#include "platform/printsurface.h"
#include "platform/safetext.h"
#include "platform/textnorm.h"
#include "platform/textsurface.h"

namespace mavrel {

namespace {

// ImportFieldLabel indexes this array by field number, so its order must follow those numbers.
constexpr std::array<std::string_view, kImportFieldCount> kFieldLabels = {
    "飼料名", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P", "CF", "ADF", "NDF", "価格", "水分"};

// Headings each field is known by; compared through HeadingKey.
struct KnownHeading {
    int field;
    std::string_view text;
};
// A field may have several entries. MapHeadings keeps the leftmost column that matches any of
// them.
constexpr KnownHeading kKnownHeadings[] = {
    {kImportName, "飼料名"},
    {kImportName, "名称"},
    {kImportName, "品名"},
    {kImportName, "name"},
    {kImportName, "feed"},
    {kDM, "乾物"},
    {kDM, "乾物率"},
    {kDM, "DM"},
    {kImportMoisture, "水分"},
    {kImportMoisture, "moisture"},
    {kCP, "粗蛋白質"},
    {kCP, "粗たん白質"},
    {kCP, "粗タンパク質"},
    {kCP, "CP"},
    {kDCP, "可消化粗蛋白質"},
    {kDCP, "可消化粗たん白質"},
    {kDCP, "DCP"},
    {kTDN, "TDN"},
    {kTDN, "可消化養分総量"},
    {kDE, "DE"},
    {kDE, "可消化エネルギー"},
    {kME, "ME"},
    {kME, "代謝エネルギー"},
    {kCa, "カルシウム"},
    {kCa, "Ca"},
    {kP, "リン"},
    {kP, "P"},
    {kCF, "粗繊維"},
    {kCF, "CF"},
    {kADF, "ADF"},
    {kADF, "酸性デタージェント繊維"},
    {kNDF, "NDF"},
    {kNDF, "中性デタージェント繊維"},
    {kPrice, "価格"},
    {kPrice, "単価"},
    {kPrice, "price"},
};

// Values given per kg of dry matter that the file holds per kg of fresh
// matter; Ca and P are per DM in the file too, the price per fresh kg.
bool PerFreshMatter(int field) {
    // Only ConvertRow's dry-matter path uses this. For example, CP 20 per kg DM with DM 88 is
    // stored as 20 × 88 / 100 = 17.6.
    return field == kCP || field == kDCP || field == kTDN || field == kCF || field == kADF || field == kNDF ||
           field == kDE || field == kME;
}

// Control codes and the ASCII space count as blanks. Bytes of a UTF-8 multibyte character are 0x80
// or more, so they are never trimmed here.
bool IsAsciiBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Without blanks at either end: codes 0 to 32 and the ideographic space.
std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    for (;;) {
        if (!s.empty() && IsAsciiBlank(s.front()))
            s.remove_prefix(1);
        else if (s.substr(0, 3) == kIdeographicSpace)
            s.remove_prefix(3);
        else
            break;
    }
    for (;;) {
        if (!s.empty() && IsAsciiBlank(s.back()))
            s.remove_suffix(1);
        else if (s.size() >= 3 && s.substr(s.size() - 3) == kIdeographicSpace)
            s.remove_suffix(3);
        else
            break;
    }
    return s;
}

bool IsAscii(std::string_view s) {
    // A pure-ASCII cell is used as it is, skipping NFKC normalisation.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Fields given in percent, which a spreadsheet may write as "12.5%".
bool InPercent(int field) { return field != kDE && field != kME && field != kPrice; }

// What a value cell holds. Feed tables mark a value not analysed, or found
// only in traces, with "-" or "－", "tr" or "ND": as good as 0 for a ration.
struct CellValue {
    // kNotNumber is the default, so ReadCell's bare return {} means "not a number".
    enum class Kind { kNumber, kBlank, kMark, kNotNumber };
    Kind kind = Kind::kNotNumber;
    double value = 0;   // 0 unless kNumber
    std::string shown;  // kMark: the mark as written
};

bool IsZeroMark(std::string_view text) {
    std::string folded(text);
    // Lower-casing is ASCII only, so "TR" and "Nd" match. A full-width "－" reaches this check
    // already turned into "-" by NFKC.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded == "-" || folded == "tr" || folded == "nd";
}

// Blanks around allowed; full-width digits, signs and marks read as their
// ASCII forms.
CellValue ReadCell(std::string_view cell, int field) {
    cell = TrimBlanks(cell);
    if (cell.empty()) return {CellValue::Kind::kBlank, 0, {}};
    // NFKC turns full-width text such as "１２．５" into "12.5"; the result is trimmed again because
    // normalisation can expose new blanks at the ends.
    const std::string plain = IsAscii(cell) ? std::string(cell) : NormalizeNfkc(cell);
    std::string_view text = TrimBlanks(plain);
    // The mark keeps the trimmed cell as written, not the normalised form, so the note quotes what
    // the file shows.
    if (IsZeroMark(text)) return {CellValue::Kind::kMark, 0, std::string(cell)};
    // Only percent fields drop a trailing "%": "12.5 %" reads as 12.5 for CP, but "3.2%" under DE
    // stays unparsable and refuses the row.
    if (InPercent(field) && !text.empty() && text.back() == '%') text = TrimBlanks(text.substr(0, text.size() - 1));
    const std::optional<double> number = StrictNumber(text);
    if (!number) return {};
    return {CellValue::Kind::kNumber, *number, {}};
}

std::string Quoted(std::string_view text) { return "「" + std::string(text) + "」"; }

// The field's label as the subject of a reason: "CP が", "価格が", with a
// blank only after a label in Latin letters, as Japanese text is spaced.
std::string Subject(int field, std::string_view particle) {
    const std::string_view label = ImportFieldLabel(field);
    // The check looks at the label's last byte: "CP" becomes "CP が" and "価格" becomes "価格が".
    const bool latin = !label.empty() && static_cast<unsigned char>(label.back()) < 0x80;
    return std::string(label) + (latin ? " " : "") + std::string(particle);
}

std::string NotNumberReason(int field, std::string_view cell) {
    std::string reason = Subject(field, "が数値ではありません: ") + Quoted(TrimBlanks(cell));
    // A decimal comma or a thousands separator is a likely reason a cell fails StrictNumber, so a
    // comma adds the hint.
    if (cell.find(',') != std::string_view::npos) reason += " (小数点は「.」で、桁区切りなしで書いてください)";
    return reason;
}

std::string OutOfRangeReason(int field, double value) {
    const std::string shown = PlainDecimal(value, 7);
    if (field == kPrice) return Subject(field, "が範囲外です (0 以上): ") + shown;
    return Subject(field, "が範囲外です (0～110): ") + shown;
}

// "空欄", or the mark as written: "「tr」".
std::string BlankOrMark(const CellValue& cell) {
    return cell.kind == CellValue::Kind::kBlank ? "空欄" : Quoted(cell.shown);
}

// DM, or the moisture it comes from, is required: an empty cell or a mark
// refuses the row.
std::string RequiredReason(int field, const CellValue& cell) {
    const std::string what = BlankOrMark(cell);
    if (field == kImportMoisture) return Subject(field, "が") + what + "です (DM を求められません)";
    return Subject(field, "が") + what + "です (DM のない飼料は飼料成分ファイルに保存されません)";
}

std::string ZeroNote(int field, const CellValue& cell) {
    return std::string(ImportFieldLabel(field)) + ": " + BlankOrMark(cell) + "のため 0";
}

// On the fresh basis a share of the fresh matter cannot exceed the dry
// matter, nor the digestible protein the crude protein: a table with such
// values is per dry matter. What exceeds what, or empty.
std::string BasisWarning(const std::array<double, kFeedValueCount + 1>& v, const ColumnMapping& mapping) {
    // Example: DM 88 with CP 95 gives "CP 95 が DM 88 を超えています". A DCP above CP is appended after
    // "。".
    auto shown = [&v](int f) {
        return std::string(ImportFieldLabel(f)) + " " + PlainDecimal(v[static_cast<std::size_t>(f)], 7);
    };
    std::string over;
    for (int f : {kCP, kDCP, kTDN, kCF, kADF, kNDF}) {
        // Fields without a column hold 0 and are skipped. The negated comparison means only a
        // value strictly above DM is reported.
        if (mapping[f] < 0 || !(v[static_cast<std::size_t>(f)] > v[kDM])) continue;
        over += (over.empty() ? "" : "、") + shown(f);
    }
    std::string warning;
    if (!over.empty()) warning = over + " が " + shown(kDM) + " を超えています";
    if (mapping[kCP] >= 0 && mapping[kDCP] >= 0 && v[kDCP] > v[kCP])
        warning += (warning.empty() ? "" : "。") + shown(kDCP) + " が " + shown(kCP) + " を超えています";
    return warning;
}

// The warning of one row with its question.
std::string BasisQuestion(const ImportedFeed& f) { return f.basisWarning + "。乾物あたりの値ではありませんか？"; }

std::string FieldCountReason(std::size_t fields, std::size_t headings) {
    return "項目の数が見出しと合いません (" + std::to_string(fields) + " 個、見出しは " + std::to_string(headings) +
           " 個)。名前や数値に区切り文字が入っていないか確かめてください";
}

bool AllBlank(const CsvRecord& r) {
    // A record of nothing but separators or blanks is passed over, both when searching for
    // headings and in the body.
    return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return TrimBlanks(f).empty(); });
}

std::string ColumnTitle(const FeedSource& source, int column) {
    const std::size_t c = static_cast<std::size_t>(column);
    // The fallback numbers columns from 1: column index 2 with an empty heading reads "(見出しなし 3
    // 列目)".
    if (c < source.headings.size() && !TrimBlanks(source.headings[c]).empty())
        return std::string(TrimBlanks(source.headings[c]));
    return "(見出しなし " + std::to_string(column + 1) + " 列目)";
}

class DelimitedTextFormat final : public FeedSourceFormat {
public:
    std::string_view name() const override { return "CSV"; }
    std::string_view filterLabel() const override { return "CSVファイル(CSV;TSV;TXT)"; }
    std::span<const std::string_view> extensions() const override { return kExtensions; }
    Result<FeedSource> read(std::string_view bytes, TextEncoding encoding) const override {
        return ReadFeedSource(bytes, encoding);
    }

private:
    static constexpr std::string_view kExtensionList[] = {"csv", "tsv", "txt"};
    static constexpr std::span<const std::string_view> kExtensions{kExtensionList};
};

// Rows being placed: the names the list will hold and where feeds can go.
class Placement {
public:
    // Slots run from 1 to kFeedCount. last_ ends as the highest used number, and names_ keeps list
    // order, so listed finds the lowest number for a name.
    explicit Placement(const FeedTable& list) {
        for (int i = 1; i <= kFeedCount; ++i) {
            used_[static_cast<std::size_t>(i)] = list[i].used();
            if (list[i].used()) last_ = i;
        }
        for (int i = 1; i <= kFeedCount; ++i)
            if (list[i].used()) names_.emplace_back(std::string(TrimBlanks(list[i].Name)), i);
    }

    // First listed feed of the (trimmed) name, or 0.
    int listed(std::string_view name) const {
        // The match is exact against trimmed list names. Row names arrive trimmed from ConvertRow.
        for (const auto& [n, number] : names_)
            if (n == name) return number;
        return 0;
    }

    // Next free number: behind the last feed first, then the gaps from the
    // top; 0 when the list is full.
    int take() {
        // Example: with slots 1, 2 and 5 used, take gives 6, 7 and so on up to kFeedCount, then 3,
        // then 4, then 0.
        for (int i = last_ + 1; i <= kFeedCount; ++i)
            if (!used_[static_cast<std::size_t>(i)]) return occupy(i);
        for (int i = 1; i <= kFeedCount; ++i)
            if (!used_[static_cast<std::size_t>(i)]) return occupy(i);
        return 0;
    }

private:
    // Raising last_ makes later takes continue behind the slot just taken.
    int occupy(int i) {
        used_[static_cast<std::size_t>(i)] = true;
        last_ = std::max(last_, i);
        return i;
    }

    std::array<bool, kFeedCount + 1> used_{};
    int last_ = 0;
    std::vector<std::pair<std::string, int>> names_;
};

// A row converted and checked, or the reason it cannot be stored.
struct RowOutcome {
    std::string name;
    FeedRecord record;
    std::string reason;  // empty when the row can be stored
    std::vector<std::string> notes;
    std::string basisWarning;
};

// Checks run in a fixed order: field count, name present, name valid, each value, moisture, basis,
// ranges, DM non-zero. The first failure sets reason and returns, keeping the name for the
// rejection line.
RowOutcome ConvertRow(const CsvRecord& row, std::size_t headingCount, const ColumnMapping& mapping, ValueBasis basis) {
    RowOutcome out;
    auto cell = [&](int field) -> std::string_view {
        const int c = mapping[field];
        // An unmapped field or a row too short for the column yields an empty view, which ReadCell
        // treats as blank.
        if (c < 0 || static_cast<std::size_t>(c) >= row.fields.size()) return {};
        return row.fields[static_cast<std::size_t>(c)];
    };
    out.name = std::string(UnguardFormulaText(TrimBlanks(cell(kImportName))));

    // Extra empty fields (a trailing separator) do no harm.
    std::size_t fields = row.fields.size();
    while (fields > headingCount && TrimBlanks(row.fields[fields - 1]).empty()) --fields;
    if (fields != headingCount) {
        out.reason = FieldCountReason(row.fields.size(), headingCount);
        return out;
    }
    if (out.name.empty()) {
        out.reason = "飼料名がありません";
        return out;
    }
    if (const Status ok = checkFeedName(out.name); !ok) {
        out.reason = ok.message();
        // A name of megabytes is no name to echo.
        out.name = FirstChars(out.name, kFeedNameMaxLength) + (CharCount(out.name) > kFeedNameMaxLength ? "…" : "");
        return out;
    }

    std::array<double, kFeedValueCount + 1> v{};
    // Only mapped fields are read here. Unmapped fields keep 0 in v.
    for (int f = kDM; f <= kPrice; ++f) {
        if (mapping[f] < 0) continue;
        const CellValue value = ReadCell(cell(f), f);
        if (value.kind == CellValue::Kind::kNotNumber) {
            out.reason = NotNumberReason(f, cell(f));
            return out;
        }
        // A blank or a mark refuses the row for DM. For any other field it stands as 0, with a
        // note.
        if (value.kind != CellValue::Kind::kNumber) {
            if (f == kDM) {
                out.reason = RequiredReason(f, value);
                return out;
            }
            out.notes.push_back(ZeroNote(f, value));
        }
        v[static_cast<std::size_t>(f)] = value.value;
    }
    // DM comes from the moisture only when DM has no column of its own: moisture 12 gives DM 88.
    if (mapping[kDM] < 0) {
        const CellValue moisture = ReadCell(cell(kImportMoisture), kImportMoisture);
        if (moisture.kind == CellValue::Kind::kNotNumber) {
            out.reason = NotNumberReason(kImportMoisture, cell(kImportMoisture));
            return out;
        }
        // An unknown moisture is no 0 %: that would make the feed all dry matter.
        if (moisture.kind != CellValue::Kind::kNumber) {
            out.reason = RequiredReason(kImportMoisture, moisture);
            return out;
        }
        // The negated form rejects anything not within 0 to 100.
        if (!(moisture.value >= 0 && moisture.value <= 100)) {
            out.reason = Subject(kImportMoisture, "が範囲外です (0～100): ") + PlainDecimal(moisture.value, 7);
            return out;
        }
        v[kDM] = 100 - moisture.value;
    }
    // On the fresh basis the warning is only recorded; the row is still taken.
    if (basis == ValueBasis::kFresh) out.basisWarning = BasisWarning(v, mapping);
    // The per-DM check runs before scaling, because multiplying by a small DM could bring a value
    // over 110 back into range. DM is not a PerFreshMatter field, so it stays unscaled.
    if (basis == ValueBasis::kDryMatter) {
        for (int f = kDM; f <= kPrice; ++f) {
            if (!PerFreshMatter(f)) continue;
            // A share of the dry matter above 110 is a slip however small the DM.
            if (!FeedValueAcceptable(f, v[static_cast<std::size_t>(f)])) {
                out.reason = OutOfRangeReason(f, v[static_cast<std::size_t>(f)]) + " (乾物中)";
                return out;
            }
            v[static_cast<std::size_t>(f)] *= v[kDM] / 100;
        }
    }
    // This check covers every value field, DM and price included, at the value to be stored.
    for (int f = kDM; f <= kPrice; ++f) {
        // The editor's range check sees the value as it will be stored.
        if (!FeedValueAcceptable(f, v[static_cast<std::size_t>(f)])) {
            out.reason = OutOfRangeReason(f, v[static_cast<std::size_t>(f)]);
            return out;
        }
    }
    // DM is passed in single precision, as it will be stored. A DM of 0 fails here.
    if (!FeedNameAndDmGiven(out.name, static_cast<float>(v[kDM]))) {
        out.reason = "DM が 0 です (DM のない飼料は飼料成分ファイルに保存されません)";
        return out;
    }

    out.record.Name = out.name;
    // Every value field is stored and flagged in Single, so unmapped fields are stored as 0.
    for (int f = kDM; f <= kPrice; ++f) {
        // Values from a file are held in single precision, as the feed file's own.
        out.record.Values[static_cast<std::size_t>(f)] = static_cast<float>(v[static_cast<std::size_t>(f)]);
        out.record.Single.set(static_cast<std::size_t>(f));
    }
    return out;
}

// Any delimiter other than tab or semicolon is named as a comma.
std::string_view SeparatorName(char delimiter) {
    switch (delimiter) {
        case '\t':
            return "タブ";
        case ';':
            return "セミコロン";
        default:
            return "カンマ";
    }
}

// When the headings hold another separator than the one the file was split
// by, that is why no heading names a field.
std::string SeparatorHint(const FeedSource& source) {
    // Only the first other separator found in the headings is named. Example: a file split by
    // commas whose heading cell holds "飼料名\tDM" gets the tab hint.
    for (char other : {',', '\t', ';'}) {
        if (other == source.delimiter) continue;
        for (const std::string& heading : source.headings)
            if (heading.find(other) != std::string::npos)
                return "見出しの行が" + std::string(SeparatorName(other)) + "「" +
                       (other == '\t' ? std::string("\\t") : std::string(1, other)) + "」で区切られていますが、表は" +
                       std::string(SeparatorName(source.delimiter)) + "区切りとして読みました。";
    }
    return {};
}

// " DCP DE ME": the labels, each after a blank.
std::string FieldList(const std::vector<int>& fields) {
    std::string out;
    for (int f : fields) out += " " + std::string(ImportFieldLabel(f));
    return out;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : "、") + t;
    return out;
}

// All kFeedCount slots are listed, empty ones included, so ApplyFeedImport can tell whether any
// slot's name changed.
std::vector<std::string> ListNames(const FeedTable& list) {
    std::vector<std::string> names;
    names.reserve(kFeedCount);
    for (int i = 1; i <= kFeedCount; ++i) names.push_back(list[i].Name);
    return names;
}

}  // namespace

std::string_view ImportFieldLabel(int field) {
    return field >= 0 && field < kImportFieldCount ? kFieldLabels[static_cast<std::size_t>(field)] : std::string_view();
}

// Width variants, ASCII blanks and a trailing unit do not matter: "CP (%)" and "CP" give the same
// key.
std::string HeadingKey(std::string_view heading) {
    const std::string folded = NormalizeNfkcFolded(heading);
    std::string key;
    key.reserve(folded.size());
    for (char c : folded)
        if (!IsAsciiBlank(c)) key += c;
    // A trailing unit in parentheses: "cp(%)", "de(mcal/kg)".
    if (!key.empty() && key.back() == ')') {
        const std::size_t open = key.rfind('(');
        // open > 0 keeps a heading that is nothing but a parenthesis, such as "(%)", from becoming
        // empty.
        if (open != std::string::npos && open > 0) key.erase(open);
    }
    return key;
}

int FieldOfHeading(std::string_view heading) {
    // The known headings' keys, made once.
    static const std::vector<std::pair<std::string, int>> known = [] {
        std::vector<std::pair<std::string, int>> keys;
        for (const KnownHeading& k : kKnownHeadings) keys.emplace_back(HeadingKey(k.text), k.field);
        return keys;
    }();
    const std::string key = HeadingKey(heading);
    // A blank heading gives an empty key and never matches a field.
    if (key.empty()) return -1;
    for (const auto& [k, field] : known)
        if (k == key) return field;
    return -1;
}

ColumnMapping MapHeadings(const std::vector<std::string>& headings) {
    ColumnMapping m;
    for (std::size_t c = 0; c < headings.size(); ++c) {
        const int field = FieldOfHeading(headings[c]);
        // Only the first matching column is kept, so with two "CP" columns the leftmost one is
        // used.
        if (field >= 0 && m[field] < 0) m[field] = static_cast<int>(c);
    }
    return m;
}

// This is the reverse lookup: the first field mapped to column, or -1 when none is.
int FieldOfColumn(const ColumnMapping& mapping, int column) {
    if (column < 0) return -1;
    for (int f = 0; f < kImportFieldCount; ++f)
        if (mapping[f] == column) return f;
    return -1;
}

// The column is first freed from every field, so each column maps to at most one field. A field of
// -1 only unassigns the column.
void AssignColumn(ColumnMapping& mapping, int column, int field) {
    if (column < 0 || field >= kImportFieldCount) return;
    for (int& c : mapping.column)
        if (c == column) c = -1;
    if (field >= 0) mapping[field] = column;
}

Result<FeedSource> ReadFeedSource(std::string_view bytes, TextEncoding encoding) {
    auto decoded = DecodeTextFile(bytes, encoding);
    if (!decoded) return decoded.error();
    FeedSource source;
    source.encoding = decoded->encoding;
    source.text = std::move(decoded->text);
    source.delimiter = DetectCsvDelimiter(source.text);

    // The first ten records that are not blank, each with where the next
    // record begins; the rest of the file is only checked.
    struct Candidate {
        CsvRecord record;
        std::size_t endOffset = 0;
        std::size_t endLine = 0;
    };
    std::vector<Candidate> candidates;
    std::optional<std::vector<std::string>> firstAfter;  // first record after the last candidate
    CsvReader reader(source.text, source.delimiter);
    // The whole file is read here, so a CSV error anywhere in it is reported now, not at planning.
    for (CsvRecord record; reader.next(record);) {
        if (AllBlank(record)) continue;
        if (candidates.size() < 10)
            candidates.push_back({record, reader.offset(), reader.line()});
        else if (!firstAfter)
            firstAfter = record.fields;
    }
    if (reader.error()) return *reader.error();
    if (candidates.empty()) return Result<FeedSource>::failure(ErrorKind::kBadFormat, "ファイルが空です。");

    // When no candidate maps a name column, the first candidate becomes the heading row.
    // PlanFeedImport then fails with a missing name column and the separator hint.
    std::size_t heading = 0;
    for (std::size_t r = 0; r < candidates.size(); ++r) {
        if (MapHeadings(candidates[r].record.fields)[kImportName] >= 0) {
            heading = r;
            break;
        }
    }
    source.headingLine = candidates[heading].record.line;
    source.headings = std::move(candidates[heading].record.fields);
    // The body starts after the heading record. Any records above the heading row are not read as
    // feeds.
    source.bodyOffset = candidates[heading].endOffset;
    source.bodyLine = candidates[heading].endLine;
    // When the heading is the tenth candidate, the sample row is the first record read after the
    // ten.
    if (heading + 1 < candidates.size())
        source.firstRow = std::move(candidates[heading + 1].record.fields);
    else if (firstAfter)
        source.firstRow = std::move(*firstAfter);
    return source;
}

// Exactly one format is listed. Both statics are built once and live for the whole program.
std::span<const FeedSourceFormat* const> FeedSourceFormats() {
    static const DelimitedTextFormat delimited;
    static const FeedSourceFormat* const formats[] = {&delimited};
    return formats;
}

std::string FeedImportDialogFilter() {
    std::vector<const FileFormat*> formats(FeedSourceFormats().begin(), FeedSourceFormats().end());
    return DialogFilter(formats);
}

Result<FeedSource> ReadFeedSourceFile(const std::string& path, TextEncoding encoding) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Result<FeedSource>::failure(ErrorKind::kFileMissing, "ファイルがありません: " + path);
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return bytes.error();
    // The first format is the default, and a later format whose matches accepts the path takes
    // over.
    const FeedSourceFormat* format = FeedSourceFormats().front();
    for (const FeedSourceFormat* f : FeedSourceFormats())
        if (f->matches(path)) format = f;
    auto source = format->read(*bytes, encoding);
    // The failure keeps its kind and gets the path in front of its message.
    if (!source) return Result<FeedSource>::failure(source.kind(), path + ": " + source.message());
    return source;
}

std::optional<ValueBasis> ParseValueBasis(std::string_view word) {
    if (word == "fresh") return ValueBasis::kFresh;
    if (word == "dm") return ValueBasis::kDryMatter;
    return std::nullopt;
}

std::optional<SameNamePolicy> ParseSameNamePolicy(std::string_view word) {
    if (word == "append") return SameNamePolicy::kAppend;
    if (word == "replace") return SameNamePolicy::kReplace;
    if (word == "skip") return SameNamePolicy::kSkip;
    return std::nullopt;
}

std::size_t FeedImportPlan::added() const {
    return static_cast<std::size_t>(std::count_if(
        taken.begin(), taken.end(), [](const ImportedFeed& f) { return f.action == ImportAction::kAdd; }));
}

// taken holds only adds and replaces, so every entry that is not an add is a replace.
std::size_t FeedImportPlan::replaced() const { return taken.size() - added(); }

std::span<const ImportedFeed> FeedImportPlan::preview(std::size_t n) const {
    return std::span<const ImportedFeed>(taken).first(std::min(n, taken.size()));
}

Result<FeedImportPlan> PlanFeedImport(const FeedSource& source, const ColumnMapping& mapping,
                                      const FeedImportOptions& options, const FeedTable& list) {
    // Example: a mapped column index of 14 with 14 headings is refused as "15 列目".
    for (int f = 0; f < kImportFieldCount; ++f) {
        if (mapping[f] >= static_cast<int>(source.headings.size()))
            return Result<FeedImportPlan>::failure(
                ErrorKind::kBadInput,
                Subject(f, "の列 (") + std::to_string(mapping[f] + 1) + " 列目) はファイルにありません。");
    }
    if (mapping[kImportName] < 0)
        return Result<FeedImportPlan>::failure(
            ErrorKind::kBadFormat,
            "飼料名の列がありません。見出しが「飼料名」「名称」「品名」などの列が要ります。" + SeparatorHint(source));
    if (mapping[kDM] < 0 && mapping[kImportMoisture] < 0)
        return Result<FeedImportPlan>::failure(ErrorKind::kBadFormat,
                                               "乾物 (DM) の列も水分の列もありません。どちらかが必要です。");

    FeedImportPlan plan;
    plan.encoding = source.encoding;
    plan.delimiter = source.delimiter;
    plan.mapping = mapping;
    plan.options = options;
    plan.listNames = ListNames(list);

    // A column counts as ignored when no field uses it. The moisture column counts as ignored when
    // DM has its own column.
    for (int c = 0; c < static_cast<int>(source.headings.size()); ++c) {
        bool used = false;
        for (int f = 0; f < kImportFieldCount; ++f) {
            // The moisture is not used when DM has its own column.
            if (f == kImportMoisture && mapping[kDM] >= 0) continue;
            used = used || mapping[f] == c;
        }
        if (!used) plan.ignoredColumns.push_back(ColumnTitle(source, c));
    }
    // A value field is missing when it has no column, except DM when the moisture column can
    // supply it.
    for (int f = kDM; f <= kPrice; ++f)
        if (mapping[f] < 0 && !(f == kDM && mapping[kImportMoisture] >= 0)) plan.missingFields.push_back(f);

    Placement placement(list);
    // Names taken from the file (or skipped), with their line: at most one
    // per feed the list can hold.
    std::unordered_map<std::string, std::size_t> seen;
    bool full = false;
    // Only the first kListedRejections rejections are listed; the rest are only counted.
    auto reject = [&plan](std::size_t line, std::string name, std::string reason) {
        if (plan.rejected.size() < kListedRejections)
            plan.rejected.push_back({line, std::move(name), std::move(reason)});
        else
            ++plan.moreRejected;
    };
    // Only the first row that does not fit is listed; later ones are only counted.
    auto notFitting = [&plan](std::size_t line, std::string name) {
        if (plan.notFitting.empty())
            plan.notFitting.push_back({line, std::move(name), "飼料リストが 300 件でいっぱいです"});
        else
            ++plan.moreNotFitting;
    };
    // The reader starts at the body offset, clamped to the text's size, and numbers lines from
    // bodyLine, so the reported line numbers match the file.
    CsvReader reader(std::string_view(source.text).substr(std::min(source.bodyOffset, source.text.size())),
                     source.delimiter, source.bodyLine);
    for (CsvRecord row; reader.next(row);) {
        if (AllBlank(row)) continue;
        ++plan.rowCount;
        // A full list takes nothing more by appending: such rows are only counted.
        if (full && options.sameName == SameNamePolicy::kAppend) {
            ++plan.moreNotFitting;
            continue;
        }
        RowOutcome outcome = ConvertRow(row, source.headings.size(), mapping, options.basis);
        if (!outcome.reason.empty()) {
            reject(row.line, std::move(outcome.name), std::move(outcome.reason));
            continue;
        }
        if (options.sameName != SameNamePolicy::kAppend) {
            // Replacing or skipping twice by one name would hide one of the rows.
            if (const auto earlier = seen.find(outcome.name); earlier != seen.end()) {
                reject(row.line, outcome.name,
                       "同じ飼料名がファイルの " + std::to_string(earlier->second) + " 行目にもあります");
                continue;
            }
            // A listed name is entered in seen under both policies, so a later row with the same
            // name is rejected.
            if (const int listed = placement.listed(outcome.name)) {
                seen.emplace(outcome.name, row.line);
                if (options.sameName == SameNamePolicy::kSkip) {
                    plan.skipped.push_back(
                        {row.line, outcome.name, "同じ名前の飼料があります (" + FormatPattern(listed, "000") + " 番)"});
                } else {
                    // A partial table, such as a price list, leaves the rest of the analysis alone.
                    for (int f : plan.missingFields) {
                        // Example: replacing from a price list whose only value column is price
                        // keeps the listed feed's DM, CP and other values and their Single flags.
                        outcome.record.Values[static_cast<std::size_t>(f)] =
                            list[listed].Values[static_cast<std::size_t>(f)];
                        outcome.record.Single[static_cast<std::size_t>(f)] =
                            list[listed].Single[static_cast<std::size_t>(f)];
                    }
                    plan.taken.push_back({row.line, ImportAction::kReplace, listed, std::move(outcome.record),
                                          std::move(outcome.notes), std::move(outcome.basisWarning),
                                          plan.missingFields});
                }
                continue;
            }
        }
        // Once the list is full, take is not called again; every later new name goes to
        // notFitting.
        const int number = full ? 0 : placement.take();
        if (number == 0) {
            full = true;
            notFitting(row.line, std::move(outcome.name));
            continue;
        }
        if (options.sameName != SameNamePolicy::kAppend) seen.emplace(outcome.name, row.line);
        plan.taken.push_back({row.line,
                              ImportAction::kAdd,
                              number,
                              std::move(outcome.record),
                              std::move(outcome.notes),
                              std::move(outcome.basisWarning),
                              {}});
    }
    // The text was checked when it was read; a source made otherwise may still fail here.
    if (reader.error()) return *reader.error();
    return plan;
}

Status ApplyFeedImport(const FeedImportPlan& plan, Model& m) {
    // Any change to a slot's name since planning refuses the whole plan, so numbers chosen by
    // Placement never overwrite a different feed.
    if (plan.listNames != ListNames(m.feeds))
        return Status::failure(ErrorKind::kBadInput,
                               "取り込みの確認の後に飼料リストが変わりました。もう一度取り込んでください。");
    for (const ImportedFeed& f : plan.taken) m.feeds[f.number] = f.record;
    // The table is marked modified only when the plan takes at least one feed.
    if (plan.takesAny()) m.FeedTableModified = 1;
    return {};
}

std::string FeedImportReport(const FeedImportPlan& plan) {
    std::string out;
    // Names, headings and cells come from the file: their control characters
    // must not reach a terminal.
    auto line = [&out](const std::string& text) { out += escapeControls(text) + '\n'; };
    // The refused total adds listed and counted rejections to listed and counted rows that did not
    // fit.
    line("追加 " + std::to_string(plan.added()) + " 件、置換 " + std::to_string(plan.replaced()) + " 件、スキップ " +
         std::to_string(plan.skipped.size()) + " 件、不採用 " +
         std::to_string(plan.rejected.size() + plan.moreRejected + plan.notFitting.size() + plan.moreNotFitting) +
         " 件 (" + std::to_string(plan.rowCount) + " 行中)");
    line("文字コード: " + std::string(TextEncodingName(plan.encoding)) +
         "、区切り: " + std::string(SeparatorName(plan.delimiter)));
    if (!plan.ignoredColumns.empty()) {
        std::string text = "使わない列:";
        for (const std::string& c : plan.ignoredColumns) text += " " + Quoted(c);
        line(text);
    }
    if (!plan.missingFields.empty()) {
        // The wording follows the policy, because only a replace keeps the listed feed's values
        // for missing fields.
        line(std::string(plan.options.sameName == SameNamePolicy::kReplace
                             ? "列がない項目 (追加は 0、置換は元の値のまま):"
                             : "列がないため 0 にした項目:") +
             FieldList(plan.missingFields));
    }
    auto rowLine = [&line](std::size_t number, const std::string& name, std::string_view what,
                           const std::string& text) {
        line(std::to_string(number) + " 行目 " + Quoted(name) + " " + std::string(what) + ": " + text);
    };
    // Basis warnings come first, then replacements, then notes, then skipped, rejected and
    // non-fitting rows.
    for (const ImportedFeed& f : plan.taken)
        if (!f.basisWarning.empty()) rowLine(f.line, f.record.Name, "注意", BasisQuestion(f));
    for (const ImportedFeed& f : plan.taken) {
        if (f.action != ImportAction::kReplace) continue;
        std::string text = FormatPattern(f.number, "000") + " 番";
        if (!f.keptFields.empty()) text += " (元の値のままの項目:" + FieldList(f.keptFields) + ")";
        rowLine(f.line, f.record.Name, "置換", text);
    }
    for (const ImportedFeed& f : plan.taken)
        if (!f.notes.empty()) rowLine(f.line, f.record.Name, "注記", Joined(f.notes));
    auto list = [&rowLine](const std::vector<RefusedRow>& rows, std::string_view what) {
        for (const RefusedRow& r : rows) rowLine(r.line, r.name, what, r.reason);
    };
    list(plan.skipped, "スキップ");
    list(plan.rejected, "不採用");
    if (plan.moreRejected > 0) line("ほか " + std::to_string(plan.moreRejected) + " 行も不採用です");
    list(plan.notFitting, "入りきらない");
    if (plan.moreNotFitting > 0) line("ほか " + std::to_string(plan.moreNotFitting) + " 行も入りきりません");
    return out;
}

std::string FeedImportBasisWarning(const FeedImportPlan& plan) {
    std::size_t count = 0;
    const ImportedFeed* first = nullptr;
    for (const ImportedFeed& f : plan.taken) {
        if (f.basisWarning.empty()) continue;
        // The first warned feed is named in the text; the rest are only counted, with "ほか" added
        // when there are more.
        if (count++ == 0) first = &f;
    }
    if (first == nullptr) return {};
    return "現物あたりとして読むと、成分値が DM を超える飼料が " + std::to_string(count) + " 件あります (" +
           std::to_string(first->line) + " 行目 " + Quoted(first->record.Name) + ": " + first->basisWarning +
           (count > 1 ? " ほか" : "") +
           ")。乾物あたりの値ではありませんか？「値の基準」を「乾物あたり」にすると乾物あたりとして読みます。";
}

std::vector<std::string> FeedImportPreviewHeadings() {
    std::vector<std::string> headings = {"行", "番号", "取り込み", std::string(ImportFieldLabel(kImportName))};
    for (int k = kDM; k <= kPrice; ++k) headings.emplace_back(ImportFieldLabel(k));
    headings.emplace_back("注記");
    return headings;
}

std::vector<std::vector<std::string>> FeedImportPreviewCells(const FeedImportPlan& plan, std::size_t n) {
    std::vector<std::vector<std::string>> rows;
    // At most n taken feeds are shown, in file order. A basis question goes before the row's
    // notes, and kept fields after them.
    for (const ImportedFeed& f : plan.preview(n)) {
        std::vector<std::string> row = {std::to_string(f.line), FormatPattern(f.number, "000"),
                                        f.action == ImportAction::kAdd ? "追加" : "置換", f.record.Name};
        for (int k = kDM; k <= kPrice; ++k) row.push_back(FeedValueText(f.record, k));
        std::vector<std::string> notes = f.notes;
        if (!f.basisWarning.empty()) notes.insert(notes.begin(), BasisQuestion(f));
        if (!f.keptFields.empty()) notes.push_back("元の値のまま:" + FieldList(f.keptFields));
        row.push_back(Joined(notes));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string FeedImportPreviewText(const FeedImportPlan& plan, std::size_t n) {
    std::vector<std::vector<std::string>> rows = {FeedImportPreviewHeadings()};
    for (std::vector<std::string>& row : FeedImportPreviewCells(plan, n)) rows.push_back(std::move(row));
    // Widths are measured in display cells, so wide characters count double. Each column starts
    // two cells after the widest entry of the one before it.
    std::vector<int> widths(rows.front().size(), 0);
    for (const std::vector<std::string>& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], CellCount(row[c]));
    TextSurface table;
    for (const std::vector<std::string>& row : rows) {
        int column = 1;
        for (std::size_t c = 0; c < row.size(); ++c) {
            table.tab(column);
            table.printText(row[c]);
            column += widths[c] + 2;
        }
        table.lineEnd();
    }
    return "取り込まれる飼料 (先頭 " + std::to_string(n) + " 件、記憶される値):\n" + table.text();
}

}  // namespace mavrel
