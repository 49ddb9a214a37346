// The printed loading sheet. Like the other reports it writes line by line on
// a print surface, so the printer, the preview and a text surface show the
// same page; the caller points the surface, clears a preview before and ends
// the printer's document after.
#pragma once

#include "engine/model.h"
#include "output/resultreport.h"
#include "planning/mixer.h"
#include "platform/printsurface.h"

namespace mavrel {

// The whole page: the header line of the result report (date, owner and
// designer from m.printHeader and m.DesignerName), the title "ミキサー積込表"
// in the given sizes, then the body; fitted to the surface's pages like every
// report (output/pagefit.h).
void printMixerSheet(const Model& m, const MixerSheet& sheet, PrintSurface& s, const ReportFontSizes& sizes);

// The body alone in the current font: what the sheet is for, the table in
// loading order with its totals, the costs and the dry matter per cow.
void printMixerSheetBody(const MixerSheet& sheet, PrintSurface& s);

}  // namespace mavrel
