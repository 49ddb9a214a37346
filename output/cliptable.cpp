/*
 * Holds the clip window's cells (three kinds of results in ten rows for eight clip slots, plus
 * twenty ration labels and amounts), fills them from the model, renders them for the grids and the
 * clipboard, and reads and writes them as a comma-separated file. store snapshots one clip slot
 * and rewrites every label, while clearSlot and clearAll reset cells to empty text. FormatClipText
 * and ParseClipText walk the cells in the same order: results by kind, then slot, then row; then
 * labels; then amounts by clip slot, then ration slot. The file functions convert between UTF-8
 * and code page 932 and refuse text that cannot make that round trip.
 */
#include "output/cliptable.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/calc.h"
#include "engine/resulttext.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/numtext.h"

namespace mavrel {

namespace {

constexpr std::array<std::string_view, kClipRows> kUpperLabels = {"",   "DM", "CP", "DCP", "TDN",
                                                                  "DE", "ME", "Ca", "P",   "価格"};

// Formats of nutrient rows 1..8 for requirement and supply.
constexpr std::array<std::string_view, 9> kAmountPatterns = {"",      "##0.00", "##0.0", "##0.0", "#0.00",
                                                             "#0.00", "#0.00",  "##0.0", "##0.0"};
constexpr std::string_view kSufficiencyPattern = "##0.0";
constexpr std::string_view kMilkCostPattern = "#0.0";

const char* const kReadError = "ファイル読込エラー";
const char* const kWriteError = "ファイル書込エラー";

// A text is written between quotes, a number as plain text, and an unset cell as an empty field.
std::string FieldText(const ClipCell& c) {
    if (const auto* s = std::get_if<std::string>(&c)) return "\"" + *s + "\"";
    if (const auto* v = std::get_if<double>(&c)) return PlainDouble(*v);
    if (const auto* v = std::get_if<float>(&c)) return PlainSingle(*v);
    return {};
}

// The first text of the clip that code page 932 cannot hold.
std::string FirstUnwritableText(const ClipCells& cells) {
    auto bad = [](const ClipCell& c) {
        const auto* s = std::get_if<std::string>(&c);
        return s != nullptr && !FitsCp932(*s);
    };
    for (const std::string& l : cells.label)
        if (!FitsCp932(l)) return l;
    for (const auto& kind : cells.result)
        for (const auto& row : kind)
            for (const ClipCell& c : row)
                if (bad(c)) return std::get<std::string>(c);
    for (const auto& row : cells.amount)
        for (const ClipCell& c : row)
            if (bad(c)) return std::get<std::string>(c);
    return {};
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Fields of a clip file in sequence, across line ends. A comma and a line end
// both end a field, so empty lines and trailing commas give empty fields.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : t_(text) {}

    // Skips leading blanks and tabs. A quoted field runs to the next quote, and anything after the
    // closing quote up to the terminator is dropped, so ` "ab"x ,` gives "ab". An unquoted field
    // loses its trailing blanks. Returns false only at the end of the text or inside an unclosed
    // quote.
    bool next(std::string& out) {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
        if (p_ >= t_.size()) return false;
        if (t_[p_] == '"') {
            const std::size_t close = t_.find('"', p_ + 1);
            if (close == std::string_view::npos) return false;  // cut off inside a text
            out.assign(t_.substr(p_ + 1, close - p_ - 1));
            p_ = close + 1;
            while (p_ < t_.size() && t_[p_] != ',' && !IsLineEnd(t_[p_])) ++p_;
        } else {
            std::size_t end = p_;
            while (end < t_.size() && t_[end] != ',' && !IsLineEnd(t_[end])) ++end;
            out = TrimTrailingBlanks(t_.substr(p_, end - p_));
            p_ = end;
        }
        consumeTerminator();
        return true;
    }

private:
    // Consumes one comma, one LF, or a CR with an optional LF, so CR LF ends one field, not two.
    void consumeTerminator() {
        if (p_ >= t_.size()) return;
        if (t_[p_] == ',' || t_[p_] == '\n') {
            ++p_;
        } else if (t_[p_] == '\r') {
            ++p_;
            if (p_ < t_.size() && t_[p_] == '\n') ++p_;
        }
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

}  // namespace

// Index 0 of label stays empty, and every cell starts as std::monostate, the variant's default.
ClipCells::ClipCells() {
    for (int i = 1; i <= kSlotCount; ++i) label[static_cast<std::size_t>(i)] = ClipLabelPrefix(i);
}

// Rows 0 and 9 are tested before the range check, so they get the milk and cost pattern for any
// kind. Other rows outside 0..9 give empty text. Row 3 gives "##0.0" for kind 1 and the
// sufficiency pattern for the sufficiency kind.
std::string_view ClipResultPattern(int kind, int row) {
    if (row == 0 || row == kClipRows - 1) return kMilkCostPattern;
    if (row < 0 || row >= kClipRows) return {};
    return kind == kSufficiency ? kSufficiencyPattern : kAmountPatterns[static_cast<std::size_t>(row)];
}

// %02d pads to two digits: 7 gives "07)" and 20 gives "20)".
std::string ClipLabelPrefix(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d)", i);
    return buf;
}

// Steps over three UTF-8 characters by skipping continuation bytes (10xxxxxx): for "05)乳牛" the
// three ASCII bytes are passed and "乳牛" is left. A label shorter than three characters gives empty
// text.
std::string ClipLabelName(std::string_view label) {
    // Characters, not bytes: a label read from a file may start with any text.
    std::size_t p = 0;
    for (int chars = 0; chars < 3 && p < label.size(); ++chars) {
        ++p;
        while (p < label.size() && (static_cast<unsigned char>(label[p]) & 0xC0) == 0x80) ++p;
    }
    return TrimTrailingBlanks(label.substr(p));
}

// A float is formatted with kSingleDigits so it shows the single's digits. A text that parses
// strictly as a number is reformatted, so "2" becomes "2.0". Any other text is shown as it stands.
std::string ClipAmountText(const ClipCell& c) {
    if (const auto* v = std::get_if<double>(&c)) return FormatPattern(*v, kClipAmountPattern);
    if (const auto* v = std::get_if<float>(&c)) return FormatPattern(*v, kClipAmountPattern, kSingleDigits);
    if (const auto* s = std::get_if<std::string>(&c)) {
        if (s->empty()) return {};
        if (auto v = StrictNumber(*s)) return FormatPattern(*v, kClipAmountPattern);
        return *s;
    }
    return {};
}

std::string ClipCaption(const std::string& path) { return "クリップ     " + path; }

// Slots whose stored label carries no name are skipped. Any named slot whose name differs from the
// ration's returns true, with trailing blanks trimmed on both sides.
bool ClipTable::feedsDiffer(const RationTable& ration) const {
    for (int i = 1; i <= kSlotCount; ++i) {
        const std::string old = ClipLabelName(cells.label[static_cast<std::size_t>(i)]);
        if (!old.empty() && TrimTrailingBlanks(ration[i].Name) != old) return true;
    }
    return false;
}

// An out-of-range n is ignored. The milk and cost texts go into rows 0 and 9 of all three kinds
// alike, and rows 1..8 take m.balance at (row, kind) formatted with that kind's pattern.
void ClipTable::store(int n, Model& m, std::string design) {
    if (n < 1 || n > kClipSlots) return;
    from[static_cast<std::size_t>(n)] = std::move(design);
    const float cost = ComputeDailyCost(m);
    const std::string milk =
        FormatPattern(m.cow.Milk, kMilkCostPattern, m.cow.digits(kCowMilk)) + std::string(kClipMilkSuffix);
    const std::string costText = DailyCostFigure(cost);
    for (int k = 1; k <= kClipKinds; ++k) {
        cells.res(k, 0, n) = milk;
        cells.res(k, 9, n) = costText;
        for (int r = 1; r <= 8; ++r) cells.res(k, r, n) = FormatPattern(m.balance.at(r, k), ClipResultPattern(k, r));
    }
    for (int i = 1; i <= kSlotCount; ++i) {
        // The name follows the number prefix untrimmed; ClipLabelName trims it when it is read.
        cells.label[static_cast<std::size_t>(i)] = ClipLabelPrefix(i) + m.ration[i].Name;
        const RationSlot& s = m.ration[i];
        // The negated test also sends a NaN amount to empty text, not only zero and negatives.
        if (!(s.Amount > 0))
            cells.amt(i, n) = std::string();
        else if (s.Single[kAmountColumn])
            cells.amt(i, n) = static_cast<float>(s.Amount);
        else
            cells.amt(i, n) = s.Amount;
    }
}

// Cells become empty text rather than unset, so the file writes "" fields for them, not bare empty
// fields.
void ClipTable::clearSlot(int n) {
    if (n < 1 || n > kClipSlots) return;
    from[static_cast<std::size_t>(n)].clear();
    for (int k = 1; k <= kClipKinds; ++k)
        for (int r = 0; r < kClipRows; ++r) cells.res(k, r, n) = std::string();
    for (int i = 1; i <= kSlotCount; ++i) cells.amt(i, n) = std::string();
}

void ClipTable::clearAll() {
    for (int n = 1; n <= kClipSlots; ++n) clearSlot(n);
    for (int i = 1; i <= kSlotCount; ++i) cells.label[static_cast<std::size_t>(i)] = ClipLabelPrefix(i);
}

// Every design name is cleared, including unused index 0.
void ClipTable::takeFileCells(ClipCells read) {
    cells = std::move(read);
    from.fill({});
}

// selectedKind is used unchecked, so it must stay within 1..3. Column 0 gives the fixed row label,
// with an empty corner at row 0.
std::string ClipTable::upperText(int row, int col) const {
    if (row < 0 || row >= kClipRows || col < 0 || col > kClipSlots) return {};
    if (col == 0) return std::string(kUpperLabels[static_cast<std::size_t>(row)]);
    const ClipCell& c = cells.res(selectedKind, row, col);
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    if (const auto* v = std::get_if<double>(&c)) return PlainDouble(*v);
    if (const auto* v = std::get_if<float>(&c)) return PlainSingle(*v);
    return {};
}

// Grid row r shows ration slot r + 1, so grid row 0 is slot 1.
std::string ClipTable::lowerText(int row, int col) const {
    if (row < 0 || row >= kSlotCount || col < 0 || col > kClipSlots) return {};
    if (col == 0) return cells.label[static_cast<std::size_t>(row + 1)];
    return ClipAmountText(cells.amt(row + 1, col));
}

// The milk-yield line always comes first. Next come either the feed lines, a blank line and result
// rows 1..9, or those results, a blank line and the feed lines. A feed line starts with the bare
// name rather than the numbered label, and slots without a name are left out.
std::string ClipTable::clipboardText(bool amountsFirst) const {
    auto upperLine = [this](int row) {
        std::string line;
        for (int c = 0; c <= kClipSlots; ++c) {
            if (c > 0) line += '\t';
            line += upperText(row, c);
        }
        return line + '\r';
    };
    auto feedLines = [this] {
        std::string lines;
        for (int r = 0; r < kSlotCount; ++r) {
            const std::string name = ClipLabelName(lowerText(r, 0));
            if (name.empty()) continue;
            lines += name;
            for (int c = 1; c <= kClipSlots; ++c) lines += '\t' + lowerText(r, c);
            lines += '\r';
        }
        return lines;
    };
    auto resultLines = [&] {
        std::string lines;
        for (int r = 1; r < kClipRows; ++r) lines += upperLine(r);
        return lines;
    };

    std::string text = upperLine(0);
    if (amountsFirst)
        text += feedLines() + '\r' + resultLines();
    else
        text += resultLines() + '\r' + feedLines();
    return text;
}

// Writes 3 × 8 lines of ten results each, then 20 label lines, then 8 × 20 amount lines: 24 + 20 +
// 160 = 204 lines, matching kClipFileLines.
std::string FormatClipText(const ClipCells& cells) {
    std::string out;
    for (int k = 1; k <= kClipKinds; ++k) {
        for (int n = 1; n <= kClipSlots; ++n) {
            for (int r = 0; r < kClipRows; ++r) {
                if (r > 0) out += ',';
                out += FieldText(cells.res(k, r, n));
            }
            out += "\r\n";
        }
    }
    for (int i = 1; i <= kSlotCount; ++i) out += FieldText(cells.label[static_cast<std::size_t>(i)]) + "\r\n";
    for (int n = 1; n <= kClipSlots; ++n)
        for (int i = 1; i <= kSlotCount; ++i) out += FieldText(cells.amt(i, n)) + "\r\n";
    return out;
}

// Reads fields in the order FormatClipText writes them, ignoring line structure, so any layout
// with enough fields loads and fields after the last amount are ignored. Numbers come back as
// text, and ClipAmountText reformats them for display.
Result<ClipCells> ParseClipText(std::string_view text) {
    ClipCells read;
    FieldReader fields(text);
    std::string f;
    for (int k = 1; k <= kClipKinds; ++k)
        for (int n = 1; n <= kClipSlots; ++n)
            for (int r = 0; r < kClipRows; ++r) {
                if (!fields.next(f)) return Error{ErrorKind::kBadFormat, kReadError};
                read.res(k, r, n) = f;
            }
    for (int i = 1; i <= kSlotCount; ++i) {
        if (!fields.next(f)) return Error{ErrorKind::kBadFormat, kReadError};
        read.label[static_cast<std::size_t>(i)] = f;
    }
    for (int n = 1; n <= kClipSlots; ++n)
        for (int i = 1; i <= kSlotCount; ++i) {
            if (!fields.next(f)) return Error{ErrorKind::kBadFormat, kReadError};
            read.amt(i, n) = f;
        }
    return read;
}

// The text is converted before SaveFile is called, so a text without a code page 932 form returns
// before any write, and the message names the first such text.
Status WriteClipFile(const std::string& path, const ClipTable& clip) {
    const auto bytes = ToCp932(FormatClipText(clip.cells));
    if (!bytes) {
        return Status::failure(ErrorKind::kBadInput, std::string(kWriteError) + "\n" + path + " (「" +
                                                         FirstUnwritableText(clip.cells) +
                                                         "」にファイルの文字コードで書けない文字があります)");
    }
    if (const Status s = SaveFile(path, *bytes); !s)
        return Status::failure(s.kind(), std::string(kWriteError) + "\n" + s.message());
    return {};
}

Result<ClipCells> ReadClipFile(const std::string& path) {
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return Error{bytes.kind(), std::string(kReadError) + "\n" + bytes.message()};
    // Bytes that are no character would come in as U+FFFD, which no save
    // could write back: the file is refused instead.
    if (const auto bad = FirstUndecodableCp932(*bytes)) {
        const auto line = 1 + std::count(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(*bad), '\n');
        return Error{ErrorKind::kBadFormat, std::string(kReadError) + "\n" + path + " の " + std::to_string(line) +
                                                " 行目に文字として読めないバイトがあります。"};
    }
    // Only bytes that passed the decode check reach the UTF-8 conversion and the parser.
    return ParseClipText(FromCp932(*bytes));
}

}  // namespace mavrel
