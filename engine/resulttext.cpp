#include "engine/resulttext.h"

#include "engine/numtext.h"

namespace mavrel {

const std::array<std::string_view, 9> kBalanceRowLabels = {"",     " D M", " C P", " DCP", " TDN",
                                                           " D E", " M E", " Ca",  "  P"};
const std::array<std::string_view, 5> kBalanceColumnLabels = {"", "  要求量", "  給与量", "  充足率", "  DM含量"};
const std::array<std::string_view, 7> kSummaryRowLabels = {" N  R",  "D M/BW", "LDM/DM", "C F/DM",
                                                           "ADF/DM", "NDF/DM", " 価 格"};

namespace {

std::string Cell(double value, std::string_view pattern, std::string_view suffix) {
    std::string text = FormatPattern(value, pattern);
    text += suffix;
    return text;
}

// Unit of requirement and supply by nutrient row.
struct AmountFormat {
    std::string_view pattern;
    std::string_view suffix;
};
constexpr AmountFormat kAmountFormats[9] = {
    {"", ""},         {"0.00", "kg"},  // DM
    {"0.0", " g "},                    // CP
    {"0.0", " g "},                    // DCP
    {"0.00", "kg"},                    // TDN
    {"0.00", "Mcal"},                  // DE
    {"0.00", "Mcal"},                  // ME
    {"0.0", " g "},                    // Ca
    {"0.0", " g "},                    // P
};

}  // namespace

std::string BalanceCellText(const Model& m, int row, int col) {
    if (row < 0 || row >= kBalanceRows || col < 0 || col >= kBalanceColumns) return {};
    if (row == 0) return std::string(kBalanceColumnLabels[static_cast<std::size_t>(col)]);
    if (col == 0) return std::string(kBalanceRowLabels[static_cast<std::size_t>(row)]);

    switch (col) {
        case kRequirement:
        case kSupply: {
            const AmountFormat& f = kAmountFormats[row];
            return Cell(m.balance.at(row, col), f.pattern, f.suffix);
        }
        case kSufficiency:
            return Cell(m.balance.at(row, kSufficiency), "0.0", "%");
        default:
            break;
    }
    // Column 4: content per kg of DM, RationSummary 4..10 for rows CP..P.
    if (row == nDM) return {};
    const double v = m.summary[static_cast<std::size_t>(row + 2)];
    const bool energy = row == nDE || row == nME;
    return Cell(v, "0.0", energy ? "/kg" : "%  ");
}

std::string SummaryCellText(const Model& m, int row) {
    switch (row) {
        case 0:
            return Cell(m.summary[1], "0.00", " ");
        case 1:
            return Cell(m.summary[2], "0.00", "%");
        case 2:
            return Cell(m.summary[3], "0.00", "%");
        case 3:
            return Cell(m.summary[11], "0.00", "%");
        case 4:
            return Cell(m.summary[12], "0.00", "%");
        case 5:
            return Cell(m.summary[13], "0.00", "%");
        case 6:
            return Cell(m.summary[0], "0.0", "");
        default:
            return {};
    }
}

}  // namespace mavrel
