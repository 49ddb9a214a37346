// A report written as a PDF file, for callers without windows
// (mavrel-calc). The PDF needs Qt's painting; a build without Qt has no PDF
// and says so.
#pragma once

#include <string>

#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

// Whether this build can write PDF files.
bool PdfAvailable();

// Writes the report of m.ReportKind to path in the printer's font sizes,
// through the safe save. Creates the painting environment it needs
// (offscreen when there is no display) when the process has none yet.
// Failures are kNotWritable: the save's, "PDFを作れませんでした。" when the page
// could not be drawn, or that this build has no PDF.
Status WriteReportPdfFile(Model& m, const std::string& path);

}  // namespace mavrel
