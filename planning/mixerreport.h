// The printed loading sheet, and its texts as CSV (a file) and as
// tab-separated text (the clipboard). Like the other reports the page writes
// line by line on a print surface, so the printer, the preview and a text
// surface show the same page; the caller points the surface, clears a
// preview before and ends the printer's document after.
#pragma once

#include <string>

#include "engine/model.h"
#include "output/exportsheet.h"
#include "output/resultreport.h"
#include "planning/mixer.h"
#include "platform/printsurface.h"

namespace mavrel {

// The loads' tables are read at the wagon: on paper they are printed at
// this size, and in a preview as much above its body size as this is above
// the printer's body size.
inline constexpr float kMixerWagonPoints = 12.0f;

// The whole page: the header line of the result report (date, owner and
// designer from m.printHeader and m.DesignerName), the title "ミキサー積込表"
// in the given sizes, then the body; fitted to the surface's pages like every
// report (output/pagefit.h).
void printMixerSheet(const Model& m, const MixerSheet& sheet, PrintSurface& s, const ReportFontSizes& sizes);

// The body alone, `bodyPoints` its size: the design and what the sheet is
// for; for each load ("積込 1/2") a table at the wagon's size with a column
// for the reading the scale showed and a box to tick; the costs and the dry
// matter per cow; then the whole table of the window in the body size.
void printMixerSheetBody(const MixerSheet& sheet, PrintSurface& s, float bodyPoints = kPrinterFontSizes[1]);

// The texts of mixerSheetCells (planning/mixertable.h) as an export sheet.
ExportSheet mixerExportSheet(const MixerSheet& sheet);
// As every CSV export writes (FormatExportCsv): UTF-8 with a byte-order mark,
// CR LF, a text a spreadsheet would run as a formula kept as text.
std::string mixerSheetCsv(const MixerSheet& sheet);
// Tabs between cells, CR LF after each line; tabs and line breaks inside a
// cell become blanks, and a formula is kept as text as in the CSV, since a
// copy is pasted into spreadsheets.
std::string mixerSheetTsv(const MixerSheet& sheet);

}  // namespace mavrel
