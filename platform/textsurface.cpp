/*
 * Collects printed text as lines of character cells. line_ holds the open line and column_ its
 * next 1-based cell, done_ keeps the ended lines with trailing blanks removed, and pageStarts_
 * records the done_ index where each later page begins. pages() splits the lines at those indices,
 * and text() joins them with form feeds.
 */
#include "platform/textsurface.h"

namespace mavrel {

namespace {

std::string TrimBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

void TextSurface::setFontName(std::string_view) {}
void TextSurface::setFontSize(float) {}
void TextSurface::setFontBold(bool) {}

void TextSurface::printText(std::string_view utf8) {
    line_.append(utf8);
    column_ += CellCount(utf8);
}

void TextSurface::blanks(int n) {
    if (n <= 0) return;
    line_.append(static_cast<std::size_t>(n), ' ');
    column_ += n;
}

void TextSurface::tab(int column) {
    if (column < 1) column = 1;
    // A column already passed starts a new line first: tab(5) at column 12 ends the line, then
    // pads four blanks to reach column 5.
    if (column_ > column) lineEnd();
    blanks(column - column_);
}

void TextSurface::lineEnd() {
    done_.push_back(TrimBlanks(line_));
    line_.clear();
    column_ = 1;
}

void TextSurface::newPage() {
    // An empty open line is not ended, so a page break adds no blank line.
    if (!line_.empty()) lineEnd();
    line_.clear();
    column_ = 1;
    pageStarts_.push_back(done_.size());
}

void TextSurface::setPage(int lines, int columns) {
    pageLines_ = lines > 0 ? lines : 0;
    pageColumns_ = columns > 0 ? columns : 0;
}

std::vector<std::string> TextSurface::lines() const {
    std::vector<std::string> out = done_;
    if (!line_.empty()) out.push_back(TrimBlanks(line_));
    return out;
}

std::vector<std::vector<std::string>> TextSurface::pages() const {
    const std::vector<std::string> all = lines();
    std::vector<std::vector<std::string>> out(1);
    std::size_t next = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // This is a while because two page breaks with no line between them give an empty page.
        // Starts at or past the last line add empty pages after the loop. With pageStarts_ {2} and
        // three lines, the pages are {l0, l1} and {l2}.
        while (next < pageStarts_.size() && pageStarts_[next] == i) {
            out.emplace_back();
            ++next;
        }
        out.back().push_back(all[i]);
    }
    for (; next < pageStarts_.size(); ++next) out.emplace_back();
    return out;
}

std::string TextSurface::text() const {
    std::string out;
    bool first = true;
    for (const std::vector<std::string>& page : pages()) {
        if (!first) out += "\f\n";
        first = false;
        for (const std::string& l : page) out += l + "\n";
    }
    return out;
}

void TextSurface::clear() {
    done_.clear();
    pageStarts_.clear();
    line_.clear();
    column_ = 1;
}

std::string TextSurface::Columns(const std::string& line, int first, int last) {
    std::string out;
    int column = 1;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(line, pos);
        const int width = pos - start == 1 ? 1 : CellWidth(cp);
        if (column >= first && column <= last) out.append(line, start, pos - start);
        column += width;
        if (column > last) break;
    }
    // Pads with spaces from where the text stopped, or from first when the line ended before it.
    // The line "ab" asked for columns 2..4 gives "b" and two spaces.
    for (int c = column < first ? first : column; c <= last; ++c) out += ' ';
    return out;
}

int TextSurface::ColumnOf(const std::string& line, std::string_view needle) {
    const std::size_t at = line.find(needle);
    if (at == std::string::npos) return 0;
    return 1 + CellCount(std::string_view(line).substr(0, at));
}

}  // namespace mavrel
