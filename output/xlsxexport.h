// Export sheets (output/exportsheet.h) as an Excel workbook: numbers stored
// as numbers in their shortest text (0.07, not 0.07000000000000001) with the
// windows' format patterns as number formats, headings bold, column widths
// set, sufficiencies below 100 % marked red; each sheet printed landscape,
// one page wide, its heading rows repeated on every page and frozen.
#pragma once

#include <span>
#include <string>

#include "engine/result.h"
#include "output/exportsheet.h"

namespace mavrel {

// The bytes of an .xlsx file with one worksheet per sheet, in order. The
// workbook is assembled in a private temporary file that is removed again;
// fails (kNotWritable) when that file cannot be written.
Result<std::string> RenderWorkbook(std::span<const ExportSheet> sheets);

}  // namespace mavrel
