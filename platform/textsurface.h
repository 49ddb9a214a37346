// A print surface made of character cells: the reports as plain lines of
// text, for the command line and for checking the layout column by column.
// Font name, size and boldness do not change the cells.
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

    // Ended lines plus the open one when it holds anything, trailing blanks
    // removed.
    std::vector<std::string> lines() const;
    // The same joined, each line followed by "\n".
    std::string text() const;
    // Column (from 1) of the next cell to be written.
    int column() const { return column_; }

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
    std::string line_;
    int column_ = 1;
};

}  // namespace mavrel
