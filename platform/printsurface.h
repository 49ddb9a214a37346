// What the reports draw on: the printer, the preview picture, a PDF page or a
// block of text. Positions are character cells of the current font, counted
// from column 1 at the left edge of the printable area; a half-width
// character takes one cell, a full-width character two. A surface has pages
// of a printable height and width, so that a report can make itself fit
// (output/pagefit.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mavrel {

// The fixed-pitch font every report is laid out in.
inline constexpr const char* kReportFontName = "ＭＳ ゴシック";

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual void setFontName(std::string_view name) = 0;
    // May change in the middle of a line; the print position stays.
    virtual void setFontSize(float points) = 0;
    virtual void setFontBold(bool on) = 0;
    // UTF-8 text at the print position, which then moves behind it.
    virtual void printText(std::string_view utf8) = 0;
    // Moves the position n blank cells to the right.
    virtual void blanks(int n) = 0;
    // Moves to column n; when already past it, to column n of the next line.
    virtual void tab(int column) = 0;
    // Column 1 of the next line, one line step of the current size down.
    virtual void lineEnd() = 0;
    // Column (from 1) of the print position, in cells of the current font.
    virtual int column() const = 0;

    // The page, in the surface's own unit of length (device units of a
    // painter, lines of a text surface). The printable height of one page,
    // 0 for a surface without a bottom (a listing of text).
    virtual double pageHeight() const = 0;
    // Step down of one line at `points` with the line step 1.
    virtual double lineHeight(float points) const = 0;
    // Cells of the current font across the printable width; 0 for a surface
    // without a right edge.
    virtual int pageColumns() const = 0;
    // Multiplies the step of every following line end; 1 is the font's own
    // line height.
    virtual void setLineStep(double factor) = 0;
    // Column 1 of the first line of a new page.
    virtual void newPage() = 0;

    // A bare number: a blank (or "-"), the plain digits, one blank; 15
    // significant digits, or as many as the value's precision gives.
    void printNumber(double value, int significantDigits = 15) { printText(NumberItem(value, significantDigits)); }
    // The same for a single-precision value (7 significant digits).
    void printSingle(float value) { printText(NumberItem(value, 7)); }

    static std::string NumberItem(double value, int significantDigits);
};

// Cells a code point takes: one for the characters code page 932 writes in a
// single byte (ASCII and half-width katakana), two for all others.
int CellWidth(char32_t codePoint);
// Cells of a UTF-8 text; a byte that does not decode takes one cell.
int CellCount(std::string_view utf8);
// Characters (code points) of a UTF-8 text, as the reports count them for
// their tab positions whatever the width.
std::size_t CharCount(std::string_view utf8);
// The first n characters of a UTF-8 text.
std::string FirstChars(std::string_view utf8, std::size_t n);
// The longest start of a UTF-8 text that takes at most n cells.
std::string FirstCells(std::string_view utf8, int n);

// Decodes the code point at utf8[pos] and advances pos; a malformed or cut
// sequence yields its first byte as U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

}  // namespace mavrel
