/*
 * Turns a finished sweep into three forms: an export sheet (one heading row, then one row per
 * yield), a one-line hover text for a single yield, and a printed page laid out on fixed character
 * columns. All three read the same SweepPoint fields through the same number patterns, so a figure
 * reads alike in each. Cost and income borrow the summary grid's last-row pattern, and each
 * sufficiency borrows the balance grid's pattern for that nutrient. Least-cost figures appear only
 * for kOptimal points; any other point shows sweepStatusText where the cost goes and
 * sweepPointNote as its reason.
 */
#include "planning/sweepsheet.h"

#include <array>
#include <string>
#include <vector>

#include "engine/resulttext.h"
#include "output/resultreport.h"
#include "platform/numtext.h"

namespace mavrel {

using planning::Sweep;
using planning::SweepPoint;
using planning::SweepStatus;

namespace {

using Cell = ExportCell;

// Entry 0 stays empty so that a Nutrient number from nDM to nP indexes its short name directly.
constexpr std::array<std::string_view, 9> kNutrients = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
constexpr std::string_view kPerKgMilkPattern = "0.00";
constexpr std::string_view kMarginalPattern = "0.00";
constexpr std::string_view kAmountPattern = "0.00";

// The daily cost as the summary grid shows it, and the income in the same form.
std::string_view costPattern() { return SummaryCellFormat(kSummaryRows - 1).pattern; }
// Sufficiencies take the result grid's pattern for that nutrient, so the sweep's percentages round
// exactly as the balance grid shows them.
std::string_view sufficiencyPattern(int n) { return BalanceCellFormat(n, kSufficiency).pattern; }

// An absent figure becomes an empty cell: costPerKgMilk at 0 kg of milk, income when the sweep has
// no milk price, marginal cost for the first yield or after a yield without a least-cost ration.
Cell optionalNumber(const std::optional<double>& v, std::string_view pattern) {
    return v ? Cell::Number(*v, pattern) : Cell{};
}

std::string priceText(double yenPerKg) { return PlainDouble(yenPerKg) + " 円/kg"; }

// The column order must match SweepColumn and pointRow. Slot columns are added only for slots that
// hold a feed, named by two-digit slot number and trimmed feed name, so the heading and each point
// row must be built from the same ration.
ExportRow headingRow(const Sweep& sweep, const RationTable& ration) {
    ExportRow row;
    row.push_back(Cell::Heading("乳量(kg/日)"));
    for (int n = nDM; n <= nP; ++n)
        row.push_back(Cell::Heading(std::string(kNutrients[static_cast<std::size_t>(n)]) + "充足率(%)"));
    row.push_back(Cell::Heading("最小飼料費(円/日)"));
    row.push_back(Cell::Heading("乳量1kgあたり飼料費(円/kg)"));
    row.push_back(Cell::Heading(sweep.milkPrice ? "乳代－飼料費(円/日、乳価 " + priceText(*sweep.milkPrice) + ")"
                                                : std::string("乳代－飼料費(円/日)")));
    row.push_back(Cell::Heading("限界飼料費(円/kg)"));
    row.push_back(Cell::Heading("備考"));
    for (int i = 1; i <= kSlotCount; ++i)
        if (ration[i].used())
            row.push_back(Cell::Heading(FormatPattern(i, "00") + " " + TrimTrailingBlanks(ration[i].Name) + "(kg)"));
    return row;
}

// Gives one cell per heading column, in the same order. A point without a least-cost ration still
// fills every column: empty figure cells and empty amount cells keep the row as wide as the
// heading.
ExportRow pointRow(const SweepPoint& p, const RationTable& ration) {
    ExportRow row;
    row.push_back(Cell::PlainNumber(PlainDouble(p.milk)));
    for (int n = nDM; n <= nP; ++n) {
        const double v = p.sufficiency[static_cast<std::size_t>(n)];
        Cell c = Cell::Number(v, sufficiencyPattern(n));
        // As the result grid shows it: 99.96 shows as 100.0, no shortfall.
        c.shortfall = RoundHalfAway(v, 1) < 100;
        row.push_back(c);
    }
    const bool solved = p.status == SweepStatus::kOptimal;
    row.push_back(solved ? Cell::Number(p.cost, costPattern()) : Cell::Text(planning::sweepStatusText(p.status)));
    row.push_back(optionalNumber(p.costPerKgMilk, kPerKgMilkPattern));
    row.push_back(optionalNumber(p.incomeOverFeedCost, costPattern()));
    row.push_back(optionalNumber(p.marginalCostPerKgMilk, kMarginalPattern));
    // The note stays empty for a solved yield; only unsolved yields carry their reason.
    row.push_back(solved ? Cell{} : Cell::Text(planning::sweepPointNote(p)));
    for (int i = 1; i <= kSlotCount; ++i)
        if (ration[i].used())
            row.push_back(solved ? Cell::Number(p.amounts[static_cast<std::size_t>(i)], kAmountPattern) : Cell{});
    return row;
}

// Printed columns: the last cell of each, right-aligned.
constexpr int kMilkEnd = 7;
constexpr int kFirstSufficiencyEnd = 14;
constexpr int kSufficiencyWidth = 6;
constexpr int kCostEnd = 65;
constexpr int kPerKgMilkEnd = 73;
constexpr int kIncomeEnd = 86;
constexpr int kMarginalEnd = 97;

// DM's printed column ends at 14 and each later nutrient ends 6 cells further: CP at 20, and P,
// seven nutrients on, at 56. That leaves room before the cost column ending at 65.
int sufficiencyEnd(int n) { return kFirstSufficiencyEnd + (n - nDM) * kSufficiencyWidth; }

// Tabs to where the text must start so that its last cell falls on endColumn. For example, the
// 5-cell "102.4" ending at 14 starts at 14 + 1 - 5 = 10. Empty text prints nothing and leaves the
// position alone, so absent figures leave blanks.
void rightAligned(PrintSurface& s, const std::string& text, int endColumn) {
    if (text.empty()) return;
    s.tab(endColumn + 1 - CellCount(text));
    s.printText(text);
}

void rule(PrintSurface& s) {
    s.blanks(2);
    s.printText(std::string(kMarginalEnd - 2, '-'));
    s.lineEnd();
}

// An absent figure gives an empty string, which rightAligned skips.
std::string number(const std::optional<double>& v, std::string_view pattern) {
    return v ? FormatPattern(*v, pattern) : std::string();
}

}  // namespace

// Every column is 12 wide except the note, which is 40. The widths are sized from the heading row,
// which holds the fixed columns up to the note plus one per used slot.
ExportSheet SweepSheet(const Sweep& sweep, const RationTable& ration) {
    ExportSheet sheet;
    sheet.name = "乳量シミュレーション";
    sheet.rows.push_back(headingRow(sweep, ration));
    sheet.headingRows = 1;
    for (const SweepPoint& p : sweep.points) sheet.rows.push_back(pointRow(p, ration));
    sheet.columnWidths.assign(sheet.rows.front().size(), 12);
    sheet.columnWidths[kSweepNote] = 40;
    return sheet;
}

std::string SweepPointText(const Sweep& sweep, std::size_t index) {
    // An index past the last point, such as a hover outside the plotted yields, gives an empty
    // text.
    if (index >= sweep.points.size()) return {};
    const SweepPoint& p = sweep.points[index];
    // The cow's yield is recognised only by exact equality, so "(現在)" appears only when some swept
    // yield equals currentMilk.
    std::string out = PlainDouble(p.milk) + " kg/日" + (p.milk == sweep.currentMilk ? " (現在)" : "");
    out += "  充足率";
    for (int n = nDM; n <= nP; ++n)
        out += " " + std::string(kNutrients[static_cast<std::size_t>(n)]) + " " +
               FormatPattern(p.sufficiency[static_cast<std::size_t>(n)], sufficiencyPattern(n)) + "%";
    // Without a least-cost ration, the line ends with the status and its reason and shows no cost
    // figures.
    if (p.status != SweepStatus::kOptimal)
        return out + "  最小費用の飼料: " + std::string(planning::sweepStatusText(p.status)) + " (" +
               planning::sweepPointNote(p) + ")";
    out += "  最小飼料費 " + FormatPattern(p.cost, costPattern()) + " 円/日";
    if (p.costPerKgMilk) out += "  乳量1kgあたり " + number(p.costPerKgMilk, kPerKgMilkPattern) + " 円/kg";
    if (p.incomeOverFeedCost) out += "  乳代－飼料費 " + number(p.incomeOverFeedCost, costPattern()) + " 円/日";
    if (p.marginalCostPerKgMilk) out += "  限界飼料費 " + number(p.marginalCostPerKgMilk, kMarginalPattern) + " 円/kg";
    return out;
}

// Prints, in order, a line with the milk price and the cow's yield, a blank line, two heading
// lines, a rule, one line per yield, a closing rule and, when some yields have no least-cost
// ration, a list of their reasons.
void PrintSweepBody(const Sweep& sweep, PrintSurface& s) {
    s.tab(3);
    s.printText(sweep.milkPrice ? "乳価 " + priceText(*sweep.milkPrice) : std::string("乳価 なし"));
    s.tab(30);
    s.printText("現在の乳量 " + PlainDouble(sweep.currentMilk) + " kg/日 (*)");
    s.lineEnd();
    s.lineEnd();

    s.tab(26);
    s.printText("充足率 (%)");
    s.tab(kCostEnd - 8);
    s.printText("最小費用の飼料");
    s.lineEnd();
    rightAligned(s, "乳量", kMilkEnd);
    for (int n = nDM; n <= nP; ++n)
        rightAligned(s, std::string(kNutrients[static_cast<std::size_t>(n)]), sufficiencyEnd(n));
    rightAligned(s, "円/日", kCostEnd);
    rightAligned(s, "円/kg乳", kPerKgMilkEnd);
    rightAligned(s, "乳代-飼料費", kIncomeEnd);
    rightAligned(s, "限界円/kg", kMarginalEnd);
    s.lineEnd();
    rule(s);

    std::vector<std::string> notes;
    for (const SweepPoint& p : sweep.points) {
        // The "*" at column 2 marks the yield equal to currentMilk before the milk figure is
        // right-aligned to column 7.
        if (p.milk == sweep.currentMilk) {
            s.tab(2);
            s.printText("*");
        }
        rightAligned(s, PlainDouble(p.milk), kMilkEnd);
        for (int n = nDM; n <= nP; ++n)
            rightAligned(s, FormatPattern(p.sufficiency[static_cast<std::size_t>(n)], sufficiencyPattern(n)),
                         sufficiencyEnd(n));
        if (p.status == SweepStatus::kOptimal) {
            rightAligned(s, FormatPattern(p.cost, costPattern()), kCostEnd);
            rightAligned(s, number(p.costPerKgMilk, kPerKgMilkPattern), kPerKgMilkEnd);
            rightAligned(s, number(p.incomeOverFeedCost, costPattern()), kIncomeEnd);
            rightAligned(s, number(p.marginalCostPerKgMilk, kMarginalPattern), kMarginalEnd);
        } else {
            rightAligned(s, std::string(planning::sweepStatusText(p.status)), kCostEnd);
            // Reasons are collected rather than printed inline, so every table line keeps the
            // fixed column widths; they are listed after the closing rule with their yields.
            notes.push_back(PlainDouble(p.milk) + " kg  " + planning::sweepPointNote(p));
        }
        s.lineEnd();
    }
    rule(s);
    // When every yield is solved, the body ends at the closing rule.
    if (notes.empty()) return;
    s.lineEnd();
    s.tab(3);
    s.printText("最小費用の飼料がない乳量:");
    s.lineEnd();
    for (const std::string& note : notes) {
        s.tab(5);
        s.printText(note);
        s.lineEnd();
    }
}

// The page head is printed first with the report sizes; the body then runs in sizes[1].
void PrintSweep(const Model& m, const Sweep& sweep, PrintSurface& s, const ReportFontSizes& sizes) {
    report::PrintPageHead(m, s, sizes, 40, "乳量シミュレーション");
    s.setFontSize(sizes[1]);
    PrintSweepBody(sweep, s);
}

}  // namespace mavrel
