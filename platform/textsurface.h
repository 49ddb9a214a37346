// A print surface made of character cells: the reports as plain lines of
// text, for the command line and for checking the layout column by column.
// Font name, size and boldness do not change the cells; every line is one
// line high. It has no page limit unless one is set, so that a listing never
// breaks; with one it stands in for a page of so many lines and columns.
#pragma once

#include <string>
#include <vector>

#include "platform/printsurface.h"

namespace mavrel {

class TextSurface : public PrintSurface {
public:
    void setFontName(std::string_view name) override;
    void setFontSize(float points) override;
    void setFontBold(bool on) override;
    void printText(std::string_view utf8) override;
    void blanks(int n) override;
    void tab(int column) override;
    void lineEnd() override;
    int column() const override { return column_; }
    double pageHeight() const override { return pageLines_; }
    double lineHeight(float) const override { return 1; }
    int pageColumns() const override { return pageColumns_; }
    // A line of text cannot be drawn closer: the step is only kept.
    void setLineStep(double factor) override { lineStep_ = factor; }
    void newPage() override;

    // A page of `lines` lines and `columns` cells; 0 for no limit.
    void setPage(int lines, int columns);
    double lineStep() const { return lineStep_; }

    // Ended lines plus the open one when it holds anything, trailing blanks
    // removed, all pages one after the other.
    std::vector<std::string> lines() const;
    // The lines page by page.
    std::vector<std::vector<std::string>> pages() const;
    // The lines joined, each followed by "\n"; a form feed line ("\f")
    // between pages.
    std::string text() const;

    // Empties the surface (the preview's clear).
    void clear();

    // Text occupying columns first..last (1-based, inclusive) of a finished
    // line: a full-width character counts where its first cell lies. Blank
    // cells come out as spaces.
    static std::string Columns(const std::string& line, int first, int last);
    // 1-based column where `needle` begins in `line`, 0 when absent.
    static int ColumnOf(const std::string& line, std::string_view needle);

private:
    std::vector<std::string> done_;
    std::vector<std::size_t> pageStarts_;  // index in done_ of each page's first line after the first page
    std::string line_;
    int column_ = 1;
    int pageLines_ = 0;
    int pageColumns_ = 0;
    double lineStep_ = 1;
};

}  // namespace mavrel
