// The two printed reports. Both write line by line on m.PrintTarget in the
// sizes of m.ReportFontSizes (title, body); the caller points the target at
// the printer, the preview picture or a text surface, clears the picture
// before and ends the printer's document after. A report never starts a page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model.h"
#include "platform/printsurface.h"

namespace mavrel {

// ReportKind
enum : std::int16_t { kResultReport = 0, kCompositionReport = 1 };

// The design's result page: cow, ration, cost, nutrient balance, fibre and
// auxiliary indices. Prices the ration afresh (summary[0]).
void PrintResultReport(Model& m);

// The composition values of every ration feed.
void PrintCompositionReport(const Model& m);

// The report of m.ReportKind.
void PrintReport(Model& m);

namespace report {

// "  2024年01月05日      owner  様      設計:name (By MVS WIN)" and line end,
// shared by both reports.
void PrintHeaderLine(const Model& m, PrintSurface& s);

// Text ending in column `endColumn` when every character takes one cell.
void RightAligned(PrintSurface& s, const std::string& text, int endColumn);
// `indent` blanks in the body size, then the title in bold at the title size;
// the size stays at the title size.
void PrintTitle(const Model& m, PrintSurface& s, int indent, std::string_view title);
void EmptyLines(PrintSurface& s, int n);
// The head both reports open with: font, header line, the indented title,
// each followed by two empty lines.
void PrintPageHead(const Model& m, PrintSurface& s, int indent, std::string_view title);
// Leading and trailing blanks removed.
std::string Trimmed(std::string s);

}  // namespace report

}  // namespace mavrel
