// What the exports write, as tables of cells: the feed list, the current
// design (cow, ration, balance, whole-ration figures, cost, auxiliary
// indices) and the clip comparison. A number cell keeps its value and the
// format pattern of the window that shows it, so that the CSV writes the text
// the window shows and the workbook stores the number with the same format;
// neither formats numbers on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model.h"
#include "output/cliptable.h"

namespace mavrel {

struct ExportCell {
    enum class Kind { kEmpty, kText, kNumber };
    Kind kind = Kind::kEmpty;
    double value = 0;
    // kText: the text. kNumber without pattern: the plain decimal text the
    // file formats write (value is that text read back, so that a workbook
    // shows 3.8 and not the single-precision 3.79999995).
    std::string text;
    // kNumber: the window's format pattern (platform/numtext.h); it refers to
    // a constant of the code that owns the format.
    std::string_view pattern;
    bool heading = false;    // a heading: bold in a workbook
    bool shortfall = false;  // a sufficiency shown below 100 %

    static ExportCell Text(std::string_view text);
    static ExportCell Heading(std::string_view text);
    // A value held in single precision (significantDigits kSingleDigits) is
    // kept as its text read back, as a plain number is.
    static ExportCell Number(double value, std::string_view pattern, int significantDigits = kDoubleDigits);
    static ExportCell PlainNumber(std::string plainText);
};

using ExportRow = std::vector<ExportCell>;

struct ExportSheet {
    std::string name;                  // the workbook's sheet name
    std::vector<ExportRow> rows;       // an empty row separates two blocks
    std::vector<double> columnWidths;  // in characters, by column
    // Rows at the top that head the table: a workbook repeats them on every
    // printed page and keeps them in view.
    int headingRows = 0;
};

// A cell as the CSV writes it: a number by its pattern, or its plain text.
std::string ExportCellText(const ExportCell& cell);

// Feeds 1..300 that the feed file holds (named, DM above 0): number, name and
// the 12 values written as the feed file writes them, under headings the
// import maps back to the same fields.
ExportSheet FeedListSheet(const FeedTable& feeds);

// The current design of m (recalculated; summary[0] priced), sheet "設計".
// The title line is left out when title is empty.
ExportSheet DesignSheet(const Model& m, std::string_view title);

// Whether any clip slot holds a stored ration.
bool ClipHoldsRations(const ClipTable& clip);
// The clip comparison, sheet "比較": the slots headed by their number and the
// design each came from, milk yield, the three kinds of results and the cost
// of the eight slots, then the amounts of the named feeds.
ExportSheet ClipSheet(const ClipTable& clip);

// The sheet as CSV: UTF-8 with a byte order mark (so that spreadsheets read
// the Japanese text), commas, CR LF; a text that a spreadsheet would run as a
// formula behind an apostrophe (platform/csv.h).
std::string FormatExportCsv(const ExportSheet& sheet);

}  // namespace mavrel
