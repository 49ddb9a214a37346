// Taking a feed table from a spreadsheet (CSV or TSV) into the feed list.
//
// Three steps, so that nothing changes before the user has seen what will:
//   1. ReadFeedSource: decode and split the file, find the heading row;
//   2. PlanFeedImport: map the columns (MapHeadings gives the automatic
//      mapping, which the caller may change), convert and check every row
//      and decide where each feed goes: the plan is the preview;
//   3. ApplyFeedImport: write the plan into the feed list.
// Steps 1 and 2 read only; step 3 is the one change, and it refuses a plan
// made for a feed list that has changed since.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model.h"
#include "platform/csv.h"
#include "platform/fileformat.h"
#include "platform/result.h"
#include "platform/textfile.h"

namespace mavrel {

// What a column can be taken as: the name (0), the twelve values in the feed
// file's order (kDM..kPrice, 1..12) and the moisture, from which DM is worked
// out when no column gives DM.
constexpr int kImportName = 0;
constexpr int kImportMoisture = 13;
constexpr int kImportFieldCount = 14;

// "飼料名", "DM", "CP", ..., "価格", "水分".
std::string_view ImportFieldLabel(int field);

// A heading as headings are compared: NFKC, case folded, blanks removed and a
// trailing unit in parentheses dropped ("ＣＰ (%)" and "cp" give "cp").
std::string HeadingKey(std::string_view heading);
// The field a heading names, or -1 when it names none.
int FieldOfHeading(std::string_view heading);

// The source column (0-based) of each field; -1 for none.
struct ColumnMapping {
    std::array<int, kImportFieldCount> column;
    ColumnMapping() { column.fill(-1); }
    int& operator[](int field) { return column[static_cast<std::size_t>(field)]; }
    int operator[](int field) const { return column[static_cast<std::size_t>(field)]; }
    bool operator==(const ColumnMapping&) const = default;
};

// Each field from the first heading that names it.
ColumnMapping MapHeadings(const std::vector<std::string>& headings);

// The field column (0-based) gives, or -1 when it gives none.
int FieldOfColumn(const ColumnMapping& mapping, int column);
// A mapping changed by hand: column gives field (-1: nothing). The field's
// earlier column and the column's earlier field are let go, so that, as in
// what MapHeadings gives, no column feeds two fields and no field comes from
// two columns.
void AssignColumn(ColumnMapping& mapping, int column, int field);

// A delimited text file read and checked, not yet mapped. The rows stay in
// the decoded text and are split one at a time while a plan is made: a long
// file costs its text, not a record per row.
struct FeedSource {
    TextEncoding encoding = TextEncoding::kUtf8;  // as read (detected or chosen)
    char delimiter = ',';
    std::size_t headingLine = 0;
    std::vector<std::string> headings;
    std::vector<std::string> firstRow;  // fields of the first row after the headings, for a sample

    std::string text;            // the decoded file
    std::size_t bodyOffset = 0;  // where the rows after the heading row begin in text
    std::size_t bodyLine = 1;    // and the line number there
};

// Decodes and checks the bytes of a CSV or TSV file. The heading row is the
// first of the first ten records that names the feed name; when none does,
// the first record (the caller then maps the name by hand). Fails with
// kBadFormat and a Japanese message on an empty file, bytes that are no text
// or cannot be read in the encoding, and an unclosed quote.
Result<FeedSource> ReadFeedSource(std::string_view bytes, TextEncoding encoding);

// The format behind the import dialog: delimited text (CSV, TSV, TXT).
class FeedSourceFormat : public FileFormat {
public:
    virtual Result<FeedSource> read(std::string_view bytes, TextEncoding encoding) const = 0;
};
std::span<const FeedSourceFormat* const> FeedSourceFormats();
// Filter of the import dialog, built from FeedSourceFormats().
std::string FeedImportDialogFilter();
// Reads the file at path with the format its extension names (the first
// format for any other name). kFileMissing / kUnreadable name the path.
Result<FeedSource> ReadFeedSourceFile(const std::string& path, TextEncoding encoding);

enum class ValueBasis { kFresh, kDryMatter };
enum class SameNamePolicy { kAppend, kReplace, kSkip };

// "fresh", "dm"; "append", "replace", "skip" (the command-line words).
std::optional<ValueBasis> ParseValueBasis(std::string_view word);
std::optional<SameNamePolicy> ParseSameNamePolicy(std::string_view word);

struct FeedImportOptions {
    ValueBasis basis = ValueBasis::kFresh;
    SameNamePolicy sameName = SameNamePolicy::kAppend;
};

enum class ImportAction { kAdd, kReplace };

// Rows of the preview, in the window and in `import-feeds --dry-run`.
constexpr std::size_t kFeedImportPreviewRows = 20;

// A row that will be stored: the record exactly as it will stand in the
// feed list (name trimmed, values in single precision) and its feed number.
struct ImportedFeed {
    std::size_t line = 0;
    ImportAction action = ImportAction::kAdd;
    int number = 0;
    FeedRecord record;
    // Fields taken as 0 from an empty cell or a mark for "not analysed" or
    // "trace" ("-", "tr", "ND"): "CP: 空欄のため 0", "TDN: 「tr」のため 0".
    std::vector<std::string> notes;
    // On the fresh basis, values above DM (or DCP above CP), which a table
    // per dry matter has: what exceeds what, empty when nothing does.
    std::string basisWarning;
    // kReplace: the value fields the table lacks, kept from the listed feed.
    std::vector<int> keptFields;
};

// A row that will not be stored, with its name as in the file and why.
struct RefusedRow {
    std::size_t line = 0;
    std::string name;
    std::string reason;  // Japanese
};

struct FeedImportPlan {
    TextEncoding encoding = TextEncoding::kUtf8;
    char delimiter = ',';
    ColumnMapping mapping;
    FeedImportOptions options;
    std::vector<std::string> ignoredColumns;  // headings of the columns not taken
    std::vector<int> missingFields;           // value fields no column gives: stored as 0
    std::size_t rowCount = 0;                 // data rows, empty lines not counted

    std::vector<ImportedFeed> taken;     // in file order
    std::vector<RefusedRow> skipped;     // same name as a listed feed, policy kSkip
    std::vector<RefusedRow> rejected;    // rows that cannot be stored: the first kListedRejections
    std::vector<RefusedRow> notFitting;  // the first good row beyond the 300 feeds
    std::size_t moreRejected = 0;        // rejected rows not kept in `rejected`
    std::size_t moreNotFitting = 0;      // rows after the first that found the list full

    std::size_t added() const;
    std::size_t replaced() const;
    bool takesAny() const { return !taken.empty(); }
    // The first n feeds as they will be stored.
    std::span<const ImportedFeed> preview(std::size_t n) const;

    // The names of feeds 1..300 the plan was made for.
    std::vector<std::string> listNames;
};

// Rows of one kind of refusal the plan names one by one; the rest are counted.
constexpr std::size_t kListedRejections = 100;

// Maps, converts and checks every row of source against the feed list:
// values per dry matter are brought to the file's bases (CP, DCP, TDN, CF,
// ADF, NDF, DE and ME times DM/100; Ca and P stay per DM); DM is 100 minus
// the moisture when only the moisture is given. A value field without a
// column is 0 for a feed added and keeps its value for a feed replaced. A
// number may end in "%" (not DE, ME or the price); an empty cell or a mark
// for "not analysed" or "trace" is 0, noted on the row. A row is rejected,
// with its line and the reason, when it has more or fewer fields than the
// headings, no name, a name the feed editor refuses (checkFeedName), a value
// that is not a number or outside what the feed editor accepts, or no DM.
// Once the list is full, rows are no longer kept: a row that could only be
// appended is counted as not fitting, unchecked. Fails (kBadFormat) when no
// column gives the name, or none gives DM or the moisture; (kBadInput) when
// the mapping names a column the source lacks.
Result<FeedImportPlan> PlanFeedImport(const FeedSource& source, const ColumnMapping& mapping,
                                      const FeedImportOptions& options, const FeedTable& list);

// Stores the plan's feeds in m.feeds and sets FeedTableModified when at
// least one was taken. Fails (kBadInput), changing nothing, when the feed
// list is no longer the one the plan was made for.
Status ApplyFeedImport(const FeedImportPlan& plan, Model& m);

// The outcome as text lines for a report or the command line: counts,
// encoding, separator, ignored columns, missing fields, then one line per
// row with its line number: values that look per dry matter, feeds replaced
// (their number and the fields kept), fields taken as 0, and the skipped,
// rejected or not fitting rows kept with the reason, and one line for each
// count of rows not kept. Text from the file shows its control characters
// escaped (platform/safetext.h).
std::string FeedImportReport(const FeedImportPlan& plan);

// The warning above the preview when rows on the fresh basis have values
// above their DM; empty when none has.
std::string FeedImportBasisWarning(const FeedImportPlan& plan);

// The preview's headings and the first n feeds as they will be stored: the
// line, the number, 追加 or 置換, the name, the 12 values as the feed file
// writes them and the row's notes and warning.
std::vector<std::string> FeedImportPreviewHeadings();
std::vector<std::vector<std::string>> FeedImportPreviewCells(const FeedImportPlan& plan, std::size_t n);
// The same as lines of text for a terminal, headed "取り込まれる飼料 (先頭 20
// 件、記憶される値):": each column as wide as its widest cell, two blanks
// between columns.
std::string FeedImportPreviewText(const FeedImportPlan& plan, std::size_t n);

}  // namespace mavrel
