// The two printed reports. Both write line by line on the surface they are
// given (the printer, the preview picture, a PDF page or a text surface) in
// the sizes they are given; the caller clears the picture before and ends
// the printer's document after. A report fits the surface's page: it closes
// up its lines, or goes on to further pages, when the page is too short, and
// cuts what would pass the page's right edge (pagefit.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model.h"
#include "platform/printsurface.h"

namespace mavrel {

// ReportKind
enum : std::int16_t { kResultReport = 0, kCompositionReport = 1 };

// Title and body font sizes of a report, in points.
using ReportFontSizes = std::array<float, 2>;
// The sizes on paper and in a PDF file.
inline constexpr ReportFontSizes kPrinterFontSizes{13.0f, 9.75f};

// The design's result page: cow, ration, cost, nutrient balance, fibre and
// auxiliary indices. Prices the ration afresh (summary[0]).
void PrintResultReport(Model& m, PrintSurface& s, const ReportFontSizes& sizes);

// The composition values of every ration feed.
void PrintCompositionReport(const Model& m, PrintSurface& s, const ReportFontSizes& sizes);

// The report of m.ReportKind.
void PrintReport(Model& m, PrintSurface& s, const ReportFontSizes& sizes);

namespace report {

// "  2024年01月05日      owner  様      設計:name (By MVS WIN)" and line end,
// shared by both reports.
void PrintHeaderLine(const Model& m, PrintSurface& s);

// Text ending in column `endColumn` when every character takes one cell.
void RightAligned(PrintSurface& s, const std::string& text, int endColumn);
// `indent` blanks in the current size, then the title in bold at
// `titleSize`; the size stays at the title size.
void PrintTitle(PrintSurface& s, float titleSize, int indent, std::string_view title);
void EmptyLines(PrintSurface& s, int n);
// The head both reports open with: font, header line in the body size, the
// indented title, each followed by two empty lines.
void PrintPageHead(const Model& m, PrintSurface& s, const ReportFontSizes& sizes, int indent, std::string_view title);
// Leading and trailing blanks removed.
std::string Trimmed(std::string s);

}  // namespace report

}  // namespace mavrel
