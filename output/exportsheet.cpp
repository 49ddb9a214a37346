/*
 * Builds the export sheets as rows of ExportCell: the feed list, the design and the clip
 * comparison. The design is made of cow, ration, balance, summary and auxiliary blocks separated
 * by empty rows. It also turns any sheet into CSV text. A number cell carries either a value plus
 * the window's pattern, or plain text with its value read back from that text. ExportCellText
 * turns either form into the text the CSV writes, while a workbook can store the value itself. The
 * block builders append to one shared row vector, in the order DesignSheet calls them.
 */
#include "output/exportsheet.h"

#include <array>
#include <cmath>

#include "engine/feedops.h"
#include "engine/rationprices.h"
#include "engine/resulttext.h"
#include "output/auxtext.h"
#include "platform/csv.h"
#include "platform/numtext.h"
#include "platform/textfile.h"

namespace mavrel {

namespace {

using Cell = ExportCell;

// Headings of the feed values, in the feed file's order; each is one the
// import knows, followed by its unit.
constexpr std::array<std::string_view, kFeedValueCount + 1> kValueHeadings = {"",
                                                                              "乾物(%)",
                                                                              "粗蛋白質(%)",
                                                                              "可消化粗蛋白質(%)",
                                                                              "TDN(%)",
                                                                              "DE(Mcal/kg)",
                                                                              "ME(Mcal/kg)",
                                                                              "カルシウム(乾物中%)",
                                                                              "リン(乾物中%)",
                                                                              "粗繊維(%)",
                                                                              "ADF(%)",
                                                                              "NDF(%)",
                                                                              "価格(円/kg)"};

// The balance grid's nutrients and the units of its columns.
constexpr std::array<std::string_view, 9> kNutrients = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
// The two unit arrays, like kNutrients, are indexed directly by balance row number with an unused
// entry 0. The DM row has no content unit.
constexpr std::array<std::string_view, 9> kAmountUnits = {"", "kg", "g", "g", "kg", "Mcal", "Mcal", "g", "g"};
constexpr std::array<std::string_view, 9> kContentUnits = {"", "", "%", "%", "%", "Mcal/kg", "Mcal/kg", "%", "%"};
// The summary grid's labels with their units.
constexpr std::array<std::string_view, kSummaryRows> kSummaryLabels = {
    "NR", "DM/BW(%)", "LDM/DM(%)", "CF/DM(%)", "ADF/DM(%)", "NDF/DM(%)", "価格(円/日)"};
// Indexed by clip kind 1..kClipKinds, with entry 0 left empty so a kind number reads the array
// directly.
constexpr std::array<std::string_view, kClipKinds + 1> kKindNames = {"", "要求量", "給与量", "充足率"};

template <std::size_t N>
std::string_view CodeText(const std::array<std::string_view, N>& texts, int code) {
    // A code outside 0..N-1, such as a negative or unset stage, gives empty text instead of
    // reading past the array.
    return code >= 0 && static_cast<std::size_t>(code) < N ? texts[static_cast<std::size_t>(code)] : std::string_view();
}

// A figure as plain text: a single read from a design file as the single
// ("3.8"), a typed value with 15 digits.
Cell Figure(double v, int significantDigits) {
    // NaN and infinite values are written as 0.
    if (!std::isfinite(v)) v = 0;
    return Cell::PlainNumber(PlainDecimal(v, significantDigits));
}

Cell Sufficiency(double value, std::string_view pattern) {
    Cell c = Cell::Number(value, pattern);
    // What the window shows decides: 99.96 shows as 100.0 and is no shortfall.
    c.shortfall = RoundHalfAway(value, 1) < 100;
    return c;
}

// "( 7.5- 9.5)" -> "7.5-9.5"; no range -> "".
std::string RangeText(std::string_view range) {
    std::string out;
    for (char c : range)
        if (c != '(' && c != ')' && c != ' ') out += c;
    // Parentheses and blanks are removed. A range of which only the dash survives, such as "(   -
    // )", becomes empty.
    return out == "-" ? std::string() : out;
}

ExportRow Headings(std::initializer_list<std::string_view> texts) {
    ExportRow row;
    for (std::string_view t : texts) row.push_back(Cell::Heading(t));
    return row;
}

void CowBlock(const Model& m, std::vector<ExportRow>& rows) {
    const CowState& c = m.cow;
    rows.push_back(Headings({"牛", "値"}));
    // Each cow value keeps its own stored significant digits, so a value read as a single writes
    // as it was typed. Days after calving always use double digits.
    rows.push_back({Cell::Text("体重(kg)"), Figure(c.BW, c.digits(kCowBW))});
    rows.push_back({Cell::Text("産歴"), Figure(c.San, c.digits(kCowSan))});
    rows.push_back({Cell::Text("乳量(kg)"), Figure(c.Milk, c.digits(kCowMilk))});
    rows.push_back({Cell::Text("乳脂率(%)"), Figure(c.Fat, c.digits(kCowFat))});
    rows.push_back({Cell::Text("乳期"), Cell::Text(CodeText(kLactationStageTexts, c.DairyStage))});
    rows.push_back({Cell::Text("分娩後(日)"), Figure(c.Dafter, kDoubleDigits)});
    rows.push_back({Cell::Text("妊娠期"), Cell::Text(CodeText(kPregnancyStageTexts, c.Nin))});
    rows.push_back({Cell::Text("胎子種別"), Cell::Text(CodeText(kFetusTypeTexts, c.Fetus))});
    // Only TMR code 1 shows "あり"; any other value shows "なし".
    rows.push_back({Cell::Text("TMR"), Cell::Text(c.TMR == 1 ? "あり" : "なし")});
    rows.push_back({Cell::Text("増体量(kg)"), Figure(c.DG, kSingleDigits)});
}

void RationBlock(const Model& m, std::vector<ExportRow>& rows) {
    ExportRow head = Headings({"番号", "飼料名", "給与量(kg)"});
    // The value columns run kDM..kPrice under the same headings the feed list uses.
    for (int k = kDM; k <= kPrice; ++k) head.push_back(Cell::Heading(kValueHeadings[static_cast<std::size_t>(k)]));
    head.push_back(Cell::Heading("規格(kg)"));
    head.push_back(Cell::Heading("単位価格(円)"));
    rows.push_back(std::move(head));
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        // The ration grids show a feed only when its DM is above 0.
        if (!(s.Values[kDM] > 0)) continue;
        // Names read from a design file are padded to their field.
        ExportRow row = {Cell::Number(i, "00"), Cell::Text(TrimTrailingBlanks(s.Name)),
                         s.Amount > 0 ? Cell::Number(s.Amount, kAmountPattern, s.digits(kAmountColumn)) : Cell{}};
        for (int k = kDM; k <= kPrice; ++k)
            row.push_back(Cell::Number(s.Values[static_cast<std::size_t>(k)], kFeedValuePattern, s.digits(k)));
        // Pack size and pack price are written as plain decimal text, with no pattern.
        row.push_back(Figure(s.PackSize, s.digits(kPackSizeColumn)));
        row.push_back(Figure(s.PackPrice, s.digits(kPackPriceColumn)));
        rows.push_back(std::move(row));
    }
}

void BalanceBlock(const Model& m, std::vector<ExportRow>& rows) {
    rows.push_back(Headings({"養分", "単位", "要求量", "給与量", "充足率(%)", "DM含量", "DM含量の単位"}));
    for (int r = nDM; r <= nP; ++r) {
        const auto cell = [&](int col) {
            const CellFormat f = BalanceCellFormat(r, col);
            // A column whose format has an empty pattern becomes an empty cell, so cells the
            // window leaves blank stay blank.
            return f.pattern.empty() ? Cell{} : Cell::Number(BalanceCellValue(m, r, col), f.pattern);
        };
        const CellFormat sufficiency = BalanceCellFormat(r, kSufficiency);
        // The sufficiency column always goes through Sufficiency so it gets the shortfall flag.
        // Column 4 fills the DM content heading.
        rows.push_back({Cell::Text(kNutrients[static_cast<std::size_t>(r)]),
                        Cell::Text(kAmountUnits[static_cast<std::size_t>(r)]), cell(kRequirement), cell(kSupply),
                        Sufficiency(BalanceCellValue(m, r, kSufficiency), sufficiency.pattern), cell(4),
                        Cell::Text(kContentUnits[static_cast<std::size_t>(r)])});
    }
}

void SummaryBlock(const Model& m, std::vector<ExportRow>& rows) {
    rows.push_back(Headings({"飼料全体", "値"}));
    for (int r = 0; r < kSummaryRows; ++r)
        rows.push_back({Cell::Text(kSummaryLabels[static_cast<std::size_t>(r)]),
                        Cell::Number(SummaryCellValue(m, r), SummaryCellFormat(r).pattern)});
    // The prices window's cost per kg fed.
    rows.push_back({Cell::Text("価格(円/kg)"),
                    Cell::Number(CostPerKg(static_cast<float>(m.summary[0]), m.mix[0]), kCostPerKgPattern)});
}

void AuxBlock(const Model& m, std::vector<ExportRow>& rows) {
    rows.push_back(Headings({"補助表", "基礎", "基礎の範囲", "生産", "生産の範囲", "合計", "合計の範囲"}));
    static constexpr std::array<std::string_view, kAuxRows + 1> kLabels = {"", "NR", "DM/BW(%)", "TDN/BW(%)",
                                                                           "DCP/W(%)"};
    for (int r = 1; r <= kAuxRows; ++r) {
        ExportRow row = {Cell::Text(kLabels[static_cast<std::size_t>(r)])};
        // Each row gets one value and range pair for each of kBasal..kTotal, matching the six
        // headings after the label.
        for (int p = kBasal; p <= kTotal; ++p) {
            row.push_back(Cell::Number(m.aux.at(p, r), kAuxValuePattern));
            row.push_back(Cell::Text(RangeText(AuxRangeText(r, p))));
        }
        rows.push_back(std::move(row));
    }
}

// A stored clip text as a number with the clip's format, or the text itself.
Cell ClipResultCell(const ClipCell& c, int kind, int row) {
    const auto* text = std::get_if<std::string>(&c);
    // A cell that holds no string, or an empty string, gives an empty cell.
    if (text == nullptr || text->empty()) return {};
    std::string_view number = *text;
    // In row 0, the milk yield, the stored text may end in kClipMilkSuffix. That suffix is dropped
    // before parsing.
    if (row == 0 && number.ends_with(kClipMilkSuffix)) number.remove_suffix(kClipMilkSuffix.size());
    const auto value = StrictNumber(number);
    // Text that does not parse as a number is kept as text.
    if (!value) return Cell::Text(*text);
    const std::string_view pattern = ClipResultPattern(kind, row);
    // Only sufficiency rows 1..8 get the shortfall flag; the milk and cost rows are plain numbers.
    return kind == kSufficiency && row >= 1 && row <= 8 ? Sufficiency(*value, pattern) : Cell::Number(*value, pattern);
}

Cell ClipAmountCell(const ClipCell& c) {
    // A double keeps all its digits. A float is trimmed to single-precision significant digits, as
    // Number does for any value given kSingleDigits.
    if (const auto* v = std::get_if<double>(&c)) return Cell::Number(*v, kClipAmountPattern);
    if (const auto* v = std::get_if<float>(&c)) return Cell::Number(*v, kClipAmountPattern, kSingleDigits);
    if (const auto* s = std::get_if<std::string>(&c)) {
        if (s->empty()) return {};
        if (const auto v = StrictNumber(*s)) return Cell::Number(*v, kClipAmountPattern);
        return Cell::Text(*s);
    }
    return {};
}

}  // namespace

ExportCell ExportCell::Text(std::string_view text) {
    ExportCell c;
    c.kind = Kind::kText;
    c.text = text;
    return c;
}

ExportCell ExportCell::Heading(std::string_view text) {
    ExportCell c = Text(text);
    c.heading = true;
    return c;
}

ExportCell ExportCell::Number(double value, std::string_view pattern, int significantDigits) {
    ExportCell c;
    c.kind = Kind::kNumber;
    c.value = std::isfinite(value) ? value : 0;
    // With fewer than double digits, the value is replaced by its plain decimal text read back, so
    // a float 3.8 held as 3.79999995 becomes 3.8. If that text does not parse, the value stays as
    // it was.
    if (significantDigits < kDoubleDigits)
        c.value = StrictNumber(PlainDecimal(c.value, significantDigits)).value_or(c.value);
    c.pattern = pattern;
    return c;
}

ExportCell ExportCell::PlainNumber(std::string plainText) {
    ExportCell c;
    c.kind = Kind::kNumber;
    // Text that does not parse gives value 0, but the text is kept, so the CSV still writes it.
    c.value = StrictNumber(plainText).value_or(0);
    c.text = std::move(plainText);
    return c;
}

std::string ExportCellText(const ExportCell& cell) {
    // A number without a pattern, and an empty cell, both write their stored text.
    if (cell.kind == ExportCell::Kind::kNumber && !cell.pattern.empty()) return FormatPattern(cell.value, cell.pattern);
    return cell.text;
}

ExportSheet FeedListSheet(const FeedTable& feeds) {
    ExportSheet sheet;
    sheet.name = "飼料リスト";
    sheet.headingRows = 1;
    ExportRow head = Headings({"番号", "飼料名"});
    for (int k = kDM; k <= kPrice; ++k) head.push_back(Cell::Heading(kValueHeadings[static_cast<std::size_t>(k)]));
    sheet.rows.push_back(std::move(head));
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = feeds[i];
        // The feeds the feed file would hold.
        if (!f.used() || !(f.Values[kDM] > 0)) continue;
        ExportRow row = {Cell::Number(i, "000"), Cell::Text(f.Name)};
        // Values are written with FeedValueText, so each reads as the feed file writes it.
        for (int k = kDM; k <= kPrice; ++k) row.push_back(Cell::PlainNumber(FeedValueText(f, k)));
        sheet.rows.push_back(std::move(row));
    }
    // One column for the number, one for the name and one per value; the name column is 30 wide.
    sheet.columnWidths.assign(kFeedValueCount + 2, 10);
    sheet.columnWidths[1] = 30;
    return sheet;
}

ExportSheet DesignSheet(const Model& m, std::string_view title) {
    ExportSheet sheet;
    sheet.name = "設計";
    std::vector<ExportRow>& rows = sheet.rows;
    // A title that is blank after trimming adds no title row and leaves headingRows at 0.
    if (!TrimTrailingBlanks(title).empty()) {
        rows.push_back({Cell::Heading("設計"), Cell::Text(TrimTrailingBlanks(title))});
        rows.emplace_back();
        sheet.headingRows = 1;
    }
    CowBlock(m, rows);
    rows.emplace_back();
    RationBlock(m, rows);
    rows.emplace_back();
    BalanceBlock(m, rows);
    rows.emplace_back();
    SummaryBlock(m, rows);
    rows.emplace_back();
    AuxBlock(m, rows);
    sheet.columnWidths.assign(17, 10);
    sheet.columnWidths[0] = 12;
    // Column 0 holds labels and slot numbers; column 1 holds feed names.
    sheet.columnWidths[1] = 30;
    return sheet;
}

bool ClipHoldsRations(const ClipTable& clip) {
    for (int k = 1; k <= kClipKinds; ++k)
        for (int r = 0; r < kClipRows; ++r)
            for (int n = 1; n <= kClipSlots; ++n) {
                // Looks at result texts only, across every kind, row and slot, and returns at the
                // first non-empty one. Amounts are not examined.
                const auto* text = std::get_if<std::string>(&clip.cells.res(k, r, n));
                if (text != nullptr && !text->empty()) return true;
            }
    return false;
}

ExportSheet ClipSheet(const ClipTable& clip) {
    ExportSheet sheet;
    sheet.name = "比較";
    sheet.headingRows = 1;
    std::vector<ExportRow>& rows = sheet.rows;
    ExportRow head = Headings({"区分", "項目"});
    for (int n = 1; n <= kClipSlots; ++n) head.push_back(Cell::Heading(std::to_string(n)));
    rows.push_back(std::move(head));
    ExportRow from = Headings({"", "設計"});
    // The second heading row names the design each slot came from; clip.from is read at
    // 1..kClipSlots.
    for (int n = 1; n <= kClipSlots; ++n) from.push_back(Cell::Heading(clip.from[static_cast<std::size_t>(n)]));
    rows.push_back(std::move(from));

    auto resultRow = [&](std::string_view kind, std::string_view label, int k, int r) {
        ExportRow row = {Cell::Text(kind), Cell::Text(label)};
        for (int n = 1; n <= kClipSlots; ++n) row.push_back(ClipResultCell(clip.cells.res(k, r, n), k, r));
        rows.push_back(std::move(row));
    };
    // Milk yield and cost are stored alike under every kind.
    resultRow("", "乳量(kg)", kRequirement, 0);
    for (int k = 1; k <= kClipKinds; ++k) {
        for (int r = nDM; r <= nP; ++r) {
            // Sufficiency rows are in percent; the other kinds use the nutrient's amount unit, so
            // requirement CP reads "CP(g)".
            const std::string unit(k == kSufficiency ? "%" : kAmountUnits[static_cast<std::size_t>(r)]);
            resultRow(kKindNames[static_cast<std::size_t>(k)],
                      std::string(kNutrients[static_cast<std::size_t>(r)]) + "(" + unit + ")", k, r);
        }
    }
    // Cost is read from the last clip row under the requirement kind.
    resultRow("", "価格(円/日)", kRequirement, kClipRows - 1);

    rows.emplace_back();
    ExportRow amounts = Headings({"給与量(kg)", "飼料名"});
    for (int n = 1; n <= kClipSlots; ++n) amounts.push_back(Cell::Heading(std::to_string(n)));
    rows.push_back(std::move(amounts));
    for (int i = 1; i <= kSlotCount; ++i) {
        // Slots whose label yields an empty name are skipped, so only named feeds get an amount
        // row.
        const std::string name = ClipLabelName(clip.cells.label[static_cast<std::size_t>(i)]);
        if (name.empty()) continue;
        ExportRow row = {Cell::Number(i, "00"), Cell::Text(name)};
        for (int n = 1; n <= kClipSlots; ++n) row.push_back(ClipAmountCell(clip.cells.amt(i, n)));
        rows.push_back(std::move(row));
    }
    sheet.columnWidths.assign(kClipSlots + 2, 9);
    sheet.columnWidths[1] = 30;
    return sheet;
}

std::string FormatExportCsv(const ExportSheet& sheet) {
    // The output starts with the byte order mark, and each sheet row becomes one CsvLine.
    std::string out(kUtf8Bom);
    std::vector<std::string> fields;
    for (const ExportRow& row : sheet.rows) {
        fields.clear();
        for (const ExportCell& c : row)
            fields.push_back(c.kind == ExportCell::Kind::kText ? GuardFormulaText(c.text) : ExportCellText(c));
        out += CsvLine(fields);
    }
    return out;
}

}  // namespace mavrel
