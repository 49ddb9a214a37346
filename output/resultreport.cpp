/*
 * Draws the result report and provides the helpers both reports share: the header line, the page
 * head, the title, right alignment and trimming. DrawResultReport writes its parts top to bottom
 * in fixed text columns: the cow, the ration in two halves, the daily cost, the nutrient balance
 * with the allowable milk, the fibre ratios and the auxiliary indices. Two empty lines separate
 * the parts. PrintResultReport does not draw directly: it hands DrawResultReport to PrintFitted,
 * which records it once and replays it fitted to the target's pages. PrintReport picks the report
 * by m.ReportKind.
 */
#include "output/resultreport.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/allowable.h"
#include "engine/calc.h"
#include "engine/resulttext.h"
#include "output/compositionreport.h"
#include "output/pagefit.h"
#include "platform/numtext.h"
#include "platform/printsurface.h"

namespace mavrel {

namespace report {

namespace {

// A code outside the table gives an empty view, so an unknown code prints nothing instead of
// reading past the array; for example -1 or N both give "".
template <std::size_t N>
std::string_view CodeText(const std::array<std::string_view, N>& texts, int code) {
    if (code < 0 || static_cast<std::size_t>(code) >= N) return {};
    return texts[static_cast<std::size_t>(code)];
}

}  // namespace

// Only spaces are removed, so "  1.50 " gives "1.50". A string made only of blanks, or an empty
// one, gives an empty string.
std::string Trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// The tab column is endColumn + 1 minus the character count; for example "12.50" ending at 43 tabs
// to 39 and fills 39 to 43. On the recording used by PrintFitted, a tab to a column already passed
// starts a new line, so a name reaching past this column pushes the figure onto a line of its own.
void RightAligned(PrintSurface& s, const std::string& text, int endColumn) {
    s.tab(endColumn + 1 - static_cast<int>(CharCount(text)));
    s.printText(text);
}

void EmptyLines(PrintSurface& s, int n) {
    for (int i = 0; i < n; ++i) s.lineEnd();
}

// Year, month and day are joined as stored, with no padding. When Owner is empty both runs of six
// blanks still print, so the designer moves twelve cells further left than the owner's text would
// have put it.
void PrintHeaderLine(const Model& m, PrintSurface& s) {
    const PrintHeader& h = m.printHeader;
    s.printText("  ");
    s.printText(h.Year + "年" + h.Month + "月" + h.Day + "日");
    s.blanks(6);
    if (!h.Owner.empty()) s.printText(h.Owner + "  様");
    s.blanks(6);
    s.printText("設計:" + m.DesignerName + " (By MVS WIN)");
    s.lineEnd();
}

// Leaves the size at the title size, set by PrintTitle, so the caller must set the body size again
// before the body; DrawResultReport does so right after this call.
void PrintPageHead(const Model& m, PrintSurface& s, const ReportFontSizes& sizes, int indent, std::string_view title) {
    s.setFontName(kReportFontName);
    s.setFontSize(sizes[1]);
    PrintHeaderLine(m, s);
    EmptyLines(s, 2);
    PrintTitle(s, sizes[0], indent, title);
    EmptyLines(s, 2);
}

// The indent blanks are printed before the size changes, so they are measured in the size already
// in effect. Bold is turned off only after the line end, and the size is not restored.
void PrintTitle(PrintSurface& s, float titleSize, int indent, std::string_view title) {
    s.blanks(indent);
    s.setFontSize(titleSize);
    s.setFontBold(true);
    s.printText(title);
    s.lineEnd();
    s.setFontBold(false);
}

namespace {

// A cow figure read from a design file prints as the single it is ("3.8",
// not "3.79999995231628"); a typed one keeps its double digits.
void CowFigure(PrintSurface& s, const CowState& c, CowNumber n) { s.printNumber(c.number(n), c.digits(n)); }

// Gives an empty view for a stage code outside kPregnancyStageTexts.
std::string_view PregnancyText(int code) { return CodeText(kPregnancyStageTexts, code); }

// Writes two lines. The first holds the stage, the days since calving for early lactation, the
// pregnancy stage for a dry cow, the fetus type and the TMR flag. The second holds body weight and
// parity, milk and fat only when positive, late pregnancy when Nin is 1, and gain when nonzero,
// negative included.
void CowLines(const Model& m, PrintSurface& s) {
    const CowState& c = m.cow;
    s.blanks(5);
    // An unknown stage code prints no text, but the line still follows.
    s.printText(CodeText(kLactationStageTexts, c.DairyStage));
    // Dafter counts the days since calving.
    if (c.DairyStage == kEarlyLactation) {
        s.blanks(5);
        s.printText("分娩後");
        s.printNumber(c.Dafter);
        s.printText("日");
    }
    // The stage texts of the main window's list, by the same codes the
    // calculation uses.
    if (c.DairyStage == kDry && c.Nin >= 0) {
        s.blanks(5);
        s.printText(PregnancyText(c.Nin));
    }
    // The fetus type prints for any stage, not only a dry one, whenever Nin is positive.
    if (c.Nin > 0) {
        s.blanks(5);
        s.printText(CodeText(kFetusTypeTexts, c.Fetus));
    }
    if (c.TMR == 1) {
        s.blanks(5);
        s.printText("TMR");
    }
    s.lineEnd();

    s.blanks(5);
    s.printText("体重 : ");
    CowFigure(s, c, kCowBW);
    s.printText("kg");
    s.blanks(6);
    CowFigure(s, c, kCowSan);
    s.printText(" 産");
    if (c.Milk > 0) {
        s.blanks(6);
        s.printText("乳量 : ");
        CowFigure(s, c, kCowMilk);
        s.printText("kg");
    }
    if (c.Fat > 0) {
        s.blanks(6);
        s.printText("乳脂率 : ");
        CowFigure(s, c, kCowFat);
        s.printText("%");
    }
    if (c.Nin == 1) {
        s.blanks(6);
        s.printText("妊娠末期");
    }
    if (c.DG != 0) {
        s.blanks(6);
        s.printText("増体量 : ");
        // Gain prints as a single through printSingle, not through the cow figure's digits.
        s.printSingle(c.DG);
        s.printText("kg/day");
    }
    s.lineEnd();
}

// The left rule fills columns 3 to 44 and the right one 52 to 93, framing the two halves of the
// ration table.
void HalfRule(PrintSurface& s) {
    s.blanks(2);
    s.printText(std::string(42, '-'));
    s.tab(52);
    s.printText(std::string(42, '-'));
    s.lineEnd();
}

// Ninety dashes fill columns 3 to 92, the width of the balance table.
void FullRule(PrintSurface& s) {
    s.blanks(2);
    s.printText(std::string(90, '-'));
    s.lineEnd();
}

// Seventy-one dashes fill columns 3 to 73 and frame the index table's three parts.
void IndexRule(PrintSurface& s) {
    s.blanks(2);
    s.printText(std::string(71, '-'));
    s.lineEnd();
}

// digits carries the amount column's digit count of the slot, so FormatPattern prints the amount
// with the digits it was entered with.
struct Fed {
    std::string name;
    double amount = 0;
    int digits = kDoubleDigits;
};

// Left holds the fed slots 1 to kBasalLast and right the fed slots after them; unfed slots are
// skipped, so both lists are packed. Row r pairs the r-th fed feed of each side, not slot with
// slot. A row with neither side prints nothing, so no empty row appears.
void RationRows(const Model& m, PrintSurface& s) {
    std::vector<Fed> left, right;
    for (int i = 1; i <= kBasalLast; ++i) {
        const RationSlot& a = m.ration[i];
        if (a.Amount > 0) left.push_back({a.Name, a.Amount, a.digits(kAmountColumn)});
        const RationSlot& b = m.ration[i + kBasalLast];
        if (b.Amount > 0) right.push_back({b.Name, b.Amount, b.digits(kAmountColumn)});
    }
    // The result is trimmed so that RightAligned counts only the figure's own characters when it
    // places the amount's end.
    auto amount = [](const Fed& f) { return Trimmed(FormatPattern(f.amount, "##0.00", f.digits)); };
    // kBasalLast rows are enough because neither list can hold more entries than that.
    for (std::size_t r = 0; r < static_cast<std::size_t>(kBasalLast); ++r) {
        const bool hasLeft = r < left.size();
        const bool hasRight = r < right.size();
        if (hasLeft) {
            s.blanks(3);
            s.printText(TrimTrailingBlanks(left[r].name));
            // Left amounts end at column 43 and right ones at 92, just under the "kg" headings at
            // 40 and 89.
            RightAligned(s, amount(left[r]), 43);
            if (hasRight) {
                s.tab(53);
                s.printText(TrimTrailingBlanks(right[r].name));
                RightAligned(s, amount(right[r]), 92);
            }
            s.lineEnd();
        } else if (hasRight) {
            s.tab(53);
            // A right-only row cuts the name to 34 characters; a paired row prints the whole name.
            s.printText(FirstChars(right[r].name, 34));
            RightAligned(s, amount(right[r]), 92);
            s.lineEnd();
        }
    }
}

// Requirement or supply: the point in column 10k + 9, one trailing zero
// dropped without moving the point.
void BalanceRow(const Model& m, PrintSurface& s, const char* label, int column) {
    s.blanks(3);
    s.printText(label);
    for (int k = nDM; k <= nP; ++k) {
        std::string v = Trimmed(FormatPattern(m.balance.at(k, column), "###0.00"));
        // The length is taken before the trailing zero is dropped, so the point stays where the
        // full text would put it. For example, "12.50" tabs to 10k+7; after the drop, "12.5" fills
        // 10k+7 to 10k+10 with its point still at 10k+9.
        const int length = static_cast<int>(CharCount(v));
        // Only one zero goes, so "3.00" prints as "3.0". An empty text is left alone.
        if (!v.empty() && v.back() == '0') v.pop_back();
        s.tab(10 * k + 12 - length);
        s.printText(v);
    }
    s.lineEnd();
}

// firstK lets a row leave out leading columns: the DM content row starts at nCP, so no figure
// prints under DM. Each figure gets a leading blank and ends at column 10k+11.
void PercentRow(PrintSurface& s, const char* label, int firstK, auto valueOf) {
    s.blanks(3);
    s.printText(label);
    for (int k = firstK; k <= nP; ++k) {
        RightAligned(s, " " + Trimmed(FormatPattern(valueOf(k), "##0.0")), 10 * k + 11);
    }
    s.lineEnd();
}

// Each index prints one value for each part, with the first part at column 16 and each next part
// 20 columns further on. The value is printed as "00.00", and its reference range starts six
// columns after it. The range array is indexed by part - kBasal.
void IndexRows(const Model& m, PrintSurface& s) {
    struct Row {
        int index;
        const char* label;
        std::array<const char*, 3> ranges;
    };
    static const std::array<Row, 4> rows{{
        {kNR, "N R", {"( 7.5- 9.5)", "( 3.8- 4.2)", "(    -    )"}},
        {kDMBW, "DM/BW", {"( 1.4- 1.8)", "(    -    )", "( 2.5- 3.5)"}},
        {kTDNBW, "TDN/BW", {"( 0.9- 1.1)", "(    -    )", "(    -    )"}},
        {kDCPW, "DCP/W", {"(    -    )", "(12.8-13.8)", "(    -    )"}},
    }};
    for (const Row& row : rows) {
        s.blanks(3);
        s.printText(row.label);
        for (int part = kBasal; part <= kTotal; ++part) {
            const int at = 16 + 20 * (part - kBasal);
            s.tab(at);
            s.printText(FormatPattern(m.aux.at(part, row.index), "00.00"));
            s.tab(at + 6);
            s.printText(row.ranges[static_cast<std::size_t>(part - kBasal)]);
        }
        s.lineEnd();
    }
}

// The milk each nutrient of the ration carries, in the table's columns (DM:
// the yield whose expected intake equals the ration's DM); "*" marks the
// limiting nutrient. The one line a full page still has room for; nothing
// for a cow the calculation cannot use.
void AllowableMilkRow(const Model& m, PrintSurface& s) {
    const Result<AllowableMilk> a = allowableMilk(m);
    // When the calculation cannot use the cow, nothing is written, not even the label, so no empty
    // labelled line appears.
    if (!a) return;
    s.blanks(3);
    s.printText("許容乳量");
    for (int k = nDM; k <= nP; ++k) {
        const std::string cell = allowableMilkCell(a->figure[static_cast<std::size_t>(k)]);
        // CellCount places the figure's last cell at column 10k+11, so a "*" for the limiting
        // nutrient lands right after it at 10k+12.
        s.tab(10 * k + 12 - CellCount(cell));
        s.printText(cell);
        if (k == a->limiting) s.printText("*");
    }
    // The legend at column 94 prints only when the limiting index is nonzero.
    if (a->limiting != 0) {
        s.tab(94);
        s.printText("*制限");
    }
    s.lineEnd();
}

// The parts are divided by two empty lines each. PrintFitted's pagination breaks a page at such
// empty lines and drops them at the head of a continued page, so a part stays together where it
// can.
void DrawResultReport(Model& m, PrintSurface& s, const ReportFontSizes& sizes) {
    const float body = sizes[1];

    PrintPageHead(m, s, sizes, 40, "乳牛飼料計算");
    // PrintPageHead left the title size in effect, so the body size is set again here.
    s.setFontSize(body);

    CowLines(m, s);
    EmptyLines(s, 2);

    s.blanks(7);
    s.printText("飼  料  名");
    s.tab(40);
    s.printText("kg");
    s.tab(59);
    s.printText("飼  料  名");
    s.tab(89);
    s.printText("kg");
    s.lineEnd();
    HalfRule(s);
    RationRows(m, s);
    HalfRule(s);

    // ComputeDailyCost prices the ration afresh, which is why m is not const. The cost line
    // appears only when the cost is positive, and its last character falls at column 89.
    const float cost = ComputeDailyCost(m);
    if (cost > 0) {
        const std::string text = "１日 " + DailyCostFigure(cost) + " 円";
        s.tab(90 - static_cast<int>(CharCount(text)));
        s.printText(text);
        s.lineEnd();
    }
    EmptyLines(s, 2);

    // "D M" starts at column 18, and the other headings follow at 27, 37 and so on to 87, ten
    // columns apart like the figures below them.
    s.blanks(17);
    s.printText("D M");
    static const std::array<const char*, 7> heads{"C P", "DCP", "TDN", "D E", "M E", "Ca", "P"};
    for (std::size_t i = 0; i < heads.size(); ++i) {
        s.tab(27 + 10 * static_cast<int>(i));
        s.printText(heads[i]);
    }
    s.lineEnd();
    FullRule(s);
    BalanceRow(m, s, "要求量", kRequirement);
    BalanceRow(m, s, "給与量", kSupply);
    // Sufficiency comes from the balance table, and the DM content from summary[k + 2], starting
    // at CP.
    PercentRow(s, "充足率", nDM, [&](int k) { return m.balance.at(k, kSufficiency); });
    PercentRow(s, "DM含量", nCP, [&](int k) { return m.summary[static_cast<std::size_t>(k + 2)]; });
    FullRule(s);
    s.tab(49);
    s.printText("( DM,TDN:kg   CP,DCP,Ca,P:g   DE,ME:Mcal )");
    s.lineEnd();
    AllowableMilkRow(m, s);
    EmptyLines(s, 2);

    s.blanks(6);
    // The fibre ratios come from summary entries 11, 12 and 13.
    s.printText("CF/DM : " + FormatPattern(m.summary[11], "##0.0#"));
    s.blanks(4);
    s.printText("ADF/DM : " + FormatPattern(m.summary[12], "##0.0#"));
    s.blanks(4);
    s.printText("NDF/DM : " + FormatPattern(m.summary[13], "##0.0#"));
    s.lineEnd();
    EmptyLines(s, 2);

    // These headings stand over the index parts at columns 16, 36 and 56, the same columns
    // IndexRows tabs to.
    s.tab(16);
    s.printText("    基 礎");
    s.tab(36);
    s.printText("    生 産");
    s.tab(56);
    s.printText("    合 計");
    s.lineEnd();
    IndexRule(s);
    IndexRows(m, s);
    IndexRule(s);
}

}  // namespace

}  // namespace report

// DrawResultReport runs once, on PrintFitted's recording, and is then replayed on s; m is captured
// by reference for that single call.
void PrintResultReport(Model& m, PrintSurface& s, const ReportFontSizes& sizes) {
    PrintFitted(s, [&](PrintSurface& page) { report::DrawResultReport(m, page, sizes); });
}

// Any ReportKind other than kCompositionReport gives the result report.
void PrintReport(Model& m, PrintSurface& s, const ReportFontSizes& sizes) {
    if (m.ReportKind == kCompositionReport)
        PrintCompositionReport(m, s, sizes);
    else
        PrintResultReport(m, s, sizes);
}

}  // namespace mavrel
