// A report written as a PDF file, for callers without windows
// (mavrel-calc). The PDF needs Qt's painting; a build without Qt has no PDF
// and says so.
#pragma once

#include <string>

#include "engine/model.h"
#include "platform/fileio.h"

namespace mavrel {

// Whether this build can write PDF files.
bool PdfAvailable();

// Writes the report of m.ReportKind to path in the printer's font sizes.
// Creates the painting environment it needs (offscreen when there is no
// display) when the process has none yet.
IoResult WriteReportPdfFile(Model& m, const std::string& path);

}  // namespace mavrel
