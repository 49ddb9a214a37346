// Export sheets (output/exportsheet.h) as an Excel workbook: numbers stored
// as numbers in their shortest text (0.07, not 0.07000000000000001) with the
// windows' format patterns as number formats, headings bold, column widths
// set, sufficiencies below 100 % marked red; each sheet printed landscape,
// one page wide, its heading rows repeated on every page and frozen.
#pragma once

#include <span>
#include <string>

#include "output/exportsheet.h"
#include "platform/result.h"

namespace mavrel {

// The bytes of an .xlsx file with one worksheet per sheet, in order. The
// workbook is assembled in a private temporary file that is removed again;
// fails (kNotWritable) when that file cannot be written.
Result<std::string> RenderWorkbook(std::span<const ExportSheet> sheets);

// The same workbook saved at path through the safe-save helper, built
// where it is saved: in the helper's temporary file beside the target, the
// library's working files in the target's folder too (so a full temporary
// folder does not fail a save to a disk with room, and a killed save leaves
// only what the next save of the target clears). The library prints
// nothing; a failure is one Japanese message naming the path and the reason.
Status SaveWorkbook(const std::string& path, std::span<const ExportSheet> sheets);

}  // namespace mavrel
