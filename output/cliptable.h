// The store of the clip window: up to eight snapshots of the results side by
// side, their clipboard text and the clip file (*.mvc).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

constexpr int kClipSlots = 8;  // clip slots 1..8
constexpr int kClipRows = 10;  // 0 milk yield, 1..8 nutrients, 9 cost
constexpr int kClipKinds = 3;  // 1 requirement, 2 supply, 3 sufficiency
constexpr int kClipFileLines = 204;

// A clip cell is unset, a text, or (amounts stored from the ration) a number:
// a float for an amount held in single precision, whose text is the single's
// ("0.1", not "0.100000001490116"), else a double.
using ClipCell = std::variant<std::monostate, std::string, double, float>;

inline bool IsUnset(const ClipCell& c) { return std::holds_alternative<std::monostate>(c); }

// Every cell of the clip; what the file holds.
struct ClipCells {
    ClipCell result[kClipKinds + 1][kClipRows][kClipSlots + 1];  // [kind][row][slot]
    std::array<std::string, kSlotCount + 1> label;               // [1..20]
    ClipCell amount[kSlotCount + 1][kClipSlots + 1];             // [ration slot][clip slot]

    ClipCells();  // all unset, labels "01)".."20)"

    ClipCell& res(int kind, int row, int slot) { return result[kind][row][slot]; }
    const ClipCell& res(int kind, int row, int slot) const { return result[kind][row][slot]; }
    ClipCell& amt(int i, int slot) { return amount[i][slot]; }
    const ClipCell& amt(int i, int slot) const { return amount[i][slot]; }
};

class ClipTable {
public:
    ClipCells cells;
    int selectedKind = 3;
    // [1..8]: the design each slot's ration came from as the exports name it
    // ("003 乳牛A", ExportDesignTitle), empty when it came from none. Not in
    // the clip file: a clip read from a file names none.
    std::array<std::string, kClipSlots + 1> from;

    // Whether storing the current ration needs the user's Yes: at the first
    // ration slot whose stored label names a feed, the ration's feed differs.
    bool feedsDiffer(const RationTable& ration) const;

    // Snapshot of the results into clip slot n (1..8), which came from the
    // design `design` names (empty: none); replaces every label by the
    // current ration's. Prices the ration afresh (summary[0]).
    void store(int n, Model& m, std::string design = {});
    // Results and amounts of slot n become the empty text; it names no
    // design.
    void clearSlot(int n);
    // Every result and amount the empty text, labels the bare numbers.
    void clearAll();
    // The cells read from a clip file; a clip read from a file names no
    // design.
    void takeFileCells(ClipCells read);

    // Displayed texts. Upper grid: rows 0..9 x columns 0..8 of the selected
    // kind (column 0 the row labels, the corner empty). Lower grid: rows
    // 0..19 x columns 0..8 (column 0 the feed labels).
    std::string upperText(int row, int col) const;
    std::string lowerText(int row, int col) const;

    // Clipboard text: TAB between cells, a lone CR at each line end.
    std::string clipboardText(bool amountsFirst) const;
};

// Format of result row 0..9 of kind 1..3 as stored: the milk yield (row 0,
// followed by " kg") and the cost (row 9) "#0.0"; requirement and supply by
// nutrient; sufficiency "##0.0".
std::string_view ClipResultPattern(int kind, int row);
// Format of an amount in the lower grid.
constexpr std::string_view kClipAmountPattern = "0.0##";
// The unit behind the milk yield text of row 0.
constexpr std::string_view kClipMilkSuffix = " kg";

// "01)" .. "20)".
std::string ClipLabelPrefix(int i);
// A label without its first three characters and its trailing blanks.
std::string ClipLabelName(std::string_view label);
// An amount as the lower grid shows it ("0.0##"); empty for unset or empty.
std::string ClipAmountText(const ClipCell& c);
// Caption of the window after a load or save.
std::string ClipCaption(const std::string& path);

// The clip file as UTF-8 text (204 lines, CR LF).
std::string FormatClipText(const ClipCells& cells);
// The cells of a clip file's fields (UTF-8 text); every cell read is a
// text. kBadFormat when fields are missing.
Result<ClipCells> ParseClipText(std::string_view text);

// File boundary (code page 932). Saving replaces the file whole through
// SaveFile; its failures (kNotWritable, or kBadInput for a text without a
// code page 932 form) carry the window's own message "ファイル書込エラー".
// Reading gives the cells of the whole file, or an error (the kind of
// ReadWholeFile's, or kBadFormat) whose message starts with "ファイル読込エラー";
// ClipTable::takeFileCells takes them over.
Status WriteClipFile(const std::string& path, const ClipTable& clip);
Result<ClipCells> ReadClipFile(const std::string& path);

}  // namespace mavrel
