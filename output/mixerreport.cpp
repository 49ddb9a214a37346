/*
 * Prints the mixer loading sheet. It has summary pairs, a table of rows and a total line between
 * dash rules, then more summary pairs and a note. The cell texts come from the mixertable helpers.
 * printMixerSheet adds the page head and body font inside PrintFitted. printMixerSheetBody draws
 * only the body, on a surface the caller has already set up.
 */
#include "output/mixerreport.h"

#include <array>
#include <string>
#include <vector>

#include "output/pagefit.h"
#include "output/resultreport.h"
#include "planning/mixertable.h"

namespace mavrel {

namespace {

// Last cell of each table column; the name starts in column 11 and may take
// the 34 cells a design file keeps.
constexpr std::array<int, 9> kColumnEnd = {4, 8, 0, 51, 61, 71, 81, 91, 102};
constexpr int kNameColumn = 11;

// Right-aligned by cells, so that full-width headings line up too.
void rightAligned(PrintSurface& s, const std::string& text, int endColumn) {
    // Starts at endColumn + 1 minus the cell count, so a 3-cell text ending at column 8 starts at
    // tab 6.
    s.tab(endColumn + 1 - CellCount(text));
    s.printText(text);
}

void tableLine(PrintSurface& s, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // An empty cell prints nothing, leaving its column blank.
        if (cells[c].empty()) continue;
        // Index 2 is the name, left-aligned at column 11; its kColumnEnd entry of 0 is never read.
        if (c == 2) {
            s.tab(kNameColumn);
            s.printText(cells[c]);
        } else {
            rightAligned(s, cells[c], kColumnEnd[c]);
        }
    }
    s.lineEnd();
}

void rule(PrintSurface& s) {
    s.blanks(2);
    // Two blanks and then 100 dashes, so the rule ends at column 102, the last table column.
    s.printText(std::string(kColumnEnd.back() - 2, '-'));
    s.lineEnd();
}

// "label : value" pairs of the summary, side by side from column 4.
void summaryLine(PrintSurface& s, const std::vector<std::vector<std::string>>& summary,
                 std::initializer_list<std::size_t> items) {
    // Pairs start at columns 4, 36 and 68.
    int column = 4;
    for (std::size_t i : items) {
        s.tab(column);
        // at() throws std::out_of_range if summary lacks the item or its label and value.
        s.printText(summary.at(i).at(0) + " : " + summary.at(i).at(1));
        column += 32;
    }
    s.lineEnd();
}

}  // namespace

void printMixerSheetBody(const MixerSheet& sheet, PrintSurface& s) {
    const std::vector<std::vector<std::string>> summary = mixerSummaryCells(sheet);
    summaryLine(s, summary, {0, 1, 2});
    summaryLine(s, summary, {3, 4});
    s.lineEnd();
    tableLine(s, kMixerColumns);
    rule(s);
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) tableLine(s, mixerRowCells(sheet, i));
    rule(s);
    tableLine(s, mixerTotalCells(sheet));
    s.lineEnd();
    summaryLine(s, summary, {5, 6});
    summaryLine(s, summary, {7, 8});
    s.tab(4);
    s.printText("(乾物量と充足率は本日の乾物率で補正する前の設計と同じです)");
    s.lineEnd();
}

void printMixerSheet(const Model& m, const MixerSheet& sheet, PrintSurface& target, const ReportFontSizes& sizes) {
    PrintFitted(target, [&](PrintSurface& s) {
        report::PrintPageHead(m, s, sizes, 44, "ミキサー積込表");
        s.setFontSize(sizes[1]);
        printMixerSheetBody(sheet, s);
    });
}

}  // namespace mavrel
