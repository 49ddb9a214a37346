// The loading sheet as a table of texts, and that table as CSV (a file) and
// as tab-separated text (the clipboard). The window, the printed sheet and
// mavrel-calc show the same texts.
#pragma once

#include <string>
#include <vector>

#include "planning/mixer.h"

namespace mavrel {

// Column headings of the feed rows.
extern const std::vector<std::string> kMixerColumns;

// Texts of one feed row: loading position (from 1), slot "01".."20", name,
// DM % in the ration and today, kg per cow, kg per load, scale reading, DM kg
// per load. Kilograms per load and the scale reading are shown to the
// sheet's step.
std::vector<std::string> mixerRowCells(const MixerSheet& sheet, std::size_t index);
// The totals row in the same columns.
std::vector<std::string> mixerTotalCells(const MixerSheet& sheet);
// Label and value pairs under the table: loads, cows, batch, allowance,
// capacity, costs, DM per cow and its sufficiency.
std::vector<std::vector<std::string>> mixerSummaryCells(const MixerSheet& sheet);

// Headings, rows, totals, an empty line and the summary.
std::vector<std::vector<std::string>> mixerSheetCells(const MixerSheet& sheet);

// UTF-8 with a byte-order mark (so spreadsheets read the Japanese), CR LF;
// a cell holding a comma, quote or line break is quoted.
std::string mixerSheetCsv(const MixerSheet& sheet);
// Tabs between cells, CR LF after each line; tabs and line breaks inside a
// cell become blanks.
std::string mixerSheetTsv(const MixerSheet& sheet);

}  // namespace mavrel
