#include "planning/mixerreport.h"

#include <array>
#include <string>
#include <vector>

#include "output/pagefit.h"
#include "output/resultreport.h"
#include "planning/mixertable.h"
#include "platform/csv.h"

namespace mavrel {

namespace {

// Last cell of each column of the whole table; the name starts in column 11
// and may take the 34 cells a design file keeps.
constexpr std::array<int, 9> kColumnEnd = {4, 8, 0, 51, 61, 71, 81, 91, 102};
constexpr int kNameColumn = 11;

// The wagon's table: position, name, DM today, kg per load, scale reading,
// the reading the scale showed, and a box to tick; 85 cells, which A4
// portrait holds at the wagon's size.
constexpr std::array<int, 7> kWagonEnd = {4, 0, 51, 61, 71, 81, 85};
constexpr int kWagonNameColumn = 7;
const std::vector<std::string> kWagonColumns = {"順", "飼料名", "本日乾物%", "kg/回", "計量値", "実測値", "済"};

// Right-aligned by cells, so that full-width headings line up too.
void rightAligned(PrintSurface& s, const std::string& text, int endColumn) {
    s.tab(endColumn + 1 - CellCount(text));
    s.printText(text);
}

template <std::size_t N>
void tableLine(PrintSurface& s, const std::vector<std::string>& cells, const std::array<int, N>& ends, int nameColumn) {
    for (std::size_t c = 0; c < cells.size() && c < N; ++c) {
        if (cells[c].empty()) continue;
        if (ends[c] == 0) {
            s.tab(nameColumn);
            s.printText(cells[c]);
        } else {
            rightAligned(s, cells[c], ends[c]);
        }
    }
    s.lineEnd();
}

void rule(PrintSurface& s, int endColumn) {
    s.blanks(2);
    s.printText(std::string(static_cast<std::size_t>(endColumn - 2), '-'));
    s.lineEnd();
}

// "label : value" pairs side by side from column 4.
void summaryLine(PrintSurface& s, const std::vector<std::vector<std::string>>& pairs,
                 std::initializer_list<std::size_t> items) {
    int column = 4;
    for (std::size_t i : items) {
        s.tab(column);
        s.printText(pairs.at(i).at(0) + " : " + pairs.at(i).at(1));
        column += 32;
    }
    s.lineEnd();
}

// The wagon's columns of the window's row: position, name, DM today, kg per
// load and the scale reading, then the two to fill in.
std::vector<std::string> wagonCells(const std::vector<std::string>& row) {
    return {row[0], row[2], row[4], row[6], row[7], "________", "□"};
}

void loadTable(const MixerSheet& sheet, PrintSurface& s, int load) {
    s.blanks(1);
    s.setFontBold(true);
    s.printText(mixerLoadTitle(sheet, load));
    s.setFontBold(false);
    s.lineEnd();
    tableLine(s, kWagonColumns, kWagonEnd, kWagonNameColumn);
    rule(s, kWagonEnd.back());
    for (std::size_t i = 0; i < sheet.rows.size(); ++i)
        tableLine(s, wagonCells(mixerRowCells(sheet, i)), kWagonEnd, kWagonNameColumn);
    rule(s, kWagonEnd.back());
    const std::vector<std::string> total = mixerTotalCells(sheet);
    tableLine(s, {"", total[2], "", total[6]}, kWagonEnd, kWagonNameColumn);
    s.lineEnd();
}

}  // namespace

void printMixerSheetBody(const MixerSheet& sheet, PrintSurface& s, float bodyPoints) {
    const std::vector<std::string> design = mixerDesignCells(sheet);
    s.tab(4);
    s.printText(design[0] + " : " + design[1]);
    s.lineEnd();
    const std::vector<std::vector<std::string>> settings = mixerSettingCells(sheet);
    summaryLine(s, settings, {0, 1, 2});
    summaryLine(s, settings, {3, 4, 5});
    s.lineEnd();

    s.setFontSize(bodyPoints * kMixerWagonPoints / kPrinterFontSizes[1]);
    for (int load = 1; load <= sheet.loads; ++load) loadTable(sheet, s, load);
    s.setFontSize(bodyPoints);

    if (sheet.anyApart()) {
        s.tab(4);
        s.printText(kMixerApartNote);
        s.lineEnd();
    }
    const std::vector<std::vector<std::string>> results = mixerResultCells(sheet);
    summaryLine(s, results, {0, 1});
    summaryLine(s, results, {2, 3});
    s.tab(4);
    s.printText("(乾物量と充足率は本日の乾物率で補正する前の設計と同じです)");
    s.lineEnd();
    s.lineEnd();

    s.tab(4);
    s.printText("配合の明細");
    s.lineEnd();
    tableLine(s, kMixerColumns, kColumnEnd, kNameColumn);
    rule(s, kColumnEnd.back());
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) tableLine(s, mixerRowCells(sheet, i), kColumnEnd, kNameColumn);
    rule(s, kColumnEnd.back());
    tableLine(s, mixerTotalCells(sheet), kColumnEnd, kNameColumn);
}

void printMixerSheet(const Model& m, const MixerSheet& sheet, PrintSurface& target, const ReportFontSizes& sizes) {
    PrintFitted(target, [&](PrintSurface& s) {
        report::PrintPageHead(m, s, sizes, 44, "ミキサー積込表");
        s.setFontSize(sizes[1]);
        printMixerSheetBody(sheet, s, sizes[1]);
    });
}

ExportSheet mixerExportSheet(const MixerSheet& sheet) {
    ExportSheet out;
    out.name = "積込表";
    // Every figure of the sheet is a number text that cannot start a
    // formula, so each cell can go as text: only names and titles need the
    // guard.
    for (const std::vector<std::string>& line : mixerSheetCells(sheet)) {
        ExportRow row;
        for (const std::string& cell : line) row.push_back(cell.empty() ? ExportCell{} : ExportCell::Text(cell));
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::string mixerSheetCsv(const MixerSheet& sheet) { return FormatExportCsv(mixerExportSheet(sheet)); }

std::string mixerSheetTsv(const MixerSheet& sheet) {
    std::string out;
    for (const ExportRow& row : mixerExportSheet(sheet).rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += '\t';
            std::string text = row[i].kind == ExportCell::Kind::kText ? GuardFormulaText(row[i].text) : std::string();
            for (char& c : text)
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            out += text;
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace mavrel
