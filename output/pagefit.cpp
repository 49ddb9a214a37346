#include "output/pagefit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mavrel {

namespace {

struct Op {
    enum Kind : std::uint8_t { kFontName, kFontSize, kBold, kText, kBlanks, kTab, kLineEnd };
    Kind kind;
    std::string text;  // kFontName, kText
    float points = 0;  // kFontSize
    int n = 0;         // kBold (0/1), kBlanks, kTab
};

// A line as the report made it: ops [begin, end), ended by a line end or by a
// tab past its column (then the tab opens the next line).
struct Line {
    std::size_t begin = 0, end = 0;
    float points = 0;  // size at its end, which sets its step
    bool empty = true;
};

bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Records what a report draws and the lines it makes, counting cells as
// every surface does.
class Recording : public PrintSurface {
public:
    void setFontName(std::string_view name) override { ops_.push_back({Op::kFontName, std::string(name), 0, 0}); }
    void setFontSize(float points) override {
        ops_.push_back({Op::kFontSize, {}, points, 0});
        points_ = points;
    }
    void setFontBold(bool on) override { ops_.push_back({Op::kBold, {}, 0, on ? 1 : 0}); }
    void printText(std::string_view utf8) override {
        ops_.push_back({Op::kText, std::string(utf8), 0, 0});
        column_ += CellCount(utf8);
        if (!IsBlankText(utf8)) empty_ = false;
    }
    void blanks(int n) override {
        ops_.push_back({Op::kBlanks, {}, 0, n});
        if (n > 0) column_ += n;
    }
    void tab(int column) override {
        if (column < 1) column = 1;
        if (column_ > column) close();
        ops_.push_back({Op::kTab, {}, 0, column});
        column_ = column;
    }
    void lineEnd() override {
        ops_.push_back({Op::kLineEnd, {}, 0, 0});
        close();
    }
    int column() const override { return column_; }
    double pageHeight() const override { return 0; }
    double lineHeight(float) const override { return 1; }
    int pageColumns() const override { return 0; }
    void setLineStep(double) override {}
    void newPage() override { lineEnd(); }

    // The lines, an unended last one included.
    std::vector<Line> finish() {
        if (begin_ < ops_.size()) close();
        return std::move(lines_);
    }
    const std::vector<Op>& ops() const { return ops_; }

private:
    void close() {
        lines_.push_back({begin_, ops_.size(), points_, empty_});
        begin_ = ops_.size();
        column_ = 1;
        empty_ = true;
    }

    std::vector<Op> ops_;
    std::vector<Line> lines_;
    std::size_t begin_ = 0;
    float points_ = 0;
    int column_ = 1;
    bool empty_ = true;
};

struct Layout {
    double step = 1;
    std::vector<bool> breakBefore;  // a new page starts at this line
    std::vector<bool> dropped;      // an empty line at the head of a continued page
};

// Pages at the normal step: each ends before the line that would pass the
// bottom, or earlier at its last empty line so that a part of the report stays
// whole; a page holds at least one line.
void Paginate(const std::vector<Line>& lines, const std::vector<double>& height, double page, Layout& out) {
    const std::size_t n = lines.size();
    std::size_t start = 0;
    while (start < n) {
        if (start > 0) {
            while (start < n && lines[start].empty) out.dropped[start++] = true;
            if (start >= n) break;
        }
        double used = 0;
        std::size_t lastEmpty = start;
        std::size_t i = start;
        for (; i < n; ++i) {
            if (used + height[i] > page && i > start) break;
            used += height[i];
            if (lines[i].empty) lastEmpty = i;
        }
        if (i >= n) break;
        const std::size_t next = lastEmpty > start ? lastEmpty + 1 : i;
        out.breakBefore[next] = true;
        start = next;
    }
}

Layout Plan(const std::vector<Line>& lines, const PrintSurface& target) {
    Layout out;
    out.breakBefore.assign(lines.size(), false);
    out.dropped.assign(lines.size(), false);
    const double page = target.pageHeight();
    if (lines.empty() || !(page > 0)) return out;

    std::vector<double> height;
    height.reserve(lines.size());
    double total = 0;
    for (const Line& l : lines) {
        height.push_back(target.lineHeight(l.points));
        total += height.back();
    }
    if (total <= page) return out;
    // The last line needs its own height, the ones above it only their steps.
    const double last = height.back();
    const double above = total - last;
    const double step = above > 0 ? (page - last) / above : 0;
    if (step >= kMinLineStep) {
        out.step = step * (1 - 1e-9);  // clear of rounding at the bottom
        return out;
    }
    Paginate(lines, height, page, out);
    return out;
}

void PrintCut(PrintSurface& target, const std::string& text) {
    const int columns = target.pageColumns();
    const int cells = CellCount(text);
    if (columns > 0) {
        const int room = columns - target.column() + 1;
        if (cells > room) {
            const std::string kept = FirstCells(text, room > 0 ? room : 0);
            if (!kept.empty()) target.printText(kept);
            target.blanks(cells - CellCount(kept));
            return;
        }
    }
    target.printText(text);
}

void Replay(const Op& op, PrintSurface& target, bool drop) {
    switch (op.kind) {
        case Op::kFontName:
            target.setFontName(op.text);
            break;
        case Op::kFontSize:
            target.setFontSize(op.points);
            break;
        case Op::kBold:
            target.setFontBold(op.n != 0);
            break;
        case Op::kText:
            if (!drop) PrintCut(target, op.text);
            break;
        case Op::kBlanks:
            if (!drop) target.blanks(op.n);
            break;
        case Op::kTab:
            if (!drop) target.tab(op.n);
            break;
        case Op::kLineEnd:
            if (!drop) target.lineEnd();
            break;
    }
}

}  // namespace

void PrintFitted(PrintSurface& target, const std::function<void(PrintSurface&)>& report) {
    Recording recording;
    report(recording);
    const std::vector<Line> lines = recording.finish();
    const std::vector<Op>& ops = recording.ops();
    const Layout layout = Plan(lines, target);

    target.setLineStep(layout.step);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (layout.breakBefore[i]) target.newPage();
        for (std::size_t k = lines[i].begin; k < lines[i].end; ++k) Replay(ops[k], target, layout.dropped[i]);
    }
    target.setLineStep(1);
}

}  // namespace mavrel
