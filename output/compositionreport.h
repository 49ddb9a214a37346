// The composition report; see output/resultreport.h for the calling rules.
#pragma once

#include "engine/model.h"
#include "output/resultreport.h"

namespace mavrel {

// One row per ration slot whose DM value is above 0, amount fed or not.
void PrintCompositionReport(const Model& m, PrintSurface& s, const ReportFontSizes& sizes);

}  // namespace mavrel
