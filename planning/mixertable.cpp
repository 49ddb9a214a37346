/*
 * Turns a built MixerSheet into rows of display texts, from which the views of the sheet are
 * filled. Small formatters (kgText, wagonKg, cowsText, mixerDmText) fix the number patterns. The
 * row, totals, design, settings and results builders each return one part, and mixerSheetCells
 * lays those parts out in sheet order. Nothing here computes an amount; every figure is taken from
 * the sheet as it is.
 */
#include "planning/mixertable.h"

#include <cmath>

#include "platform/numtext.h"

namespace mavrel {

const std::vector<std::string> kMixerColumns = {"順",    "No.",   "飼料名", "乾物%",    "本日乾物%",
                                                "kg/頭", "kg/回", "計量値", "乾物kg/回"};

namespace {

// "###0.0" for one decimal, "###0.00" for two, "###0" for none.
std::string kgText(double kg, int decimals) {
    // With decimals set to 2 the pattern becomes "###0.00"; with decimals at 0 or below it stays
    // "###0".
    std::string pattern = "###0";
    if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return FormatPattern(kg, pattern);
}

// Weights read at the wagon follow the sheet's step. A step below 1 kg (0.5, say) shows one
// decimal; a step of 1 kg or more shows whole kilograms.
std::string wagonKg(const MixerSheet& sheet, double kg) { return kgText(kg, sheet.step < 1 ? 1 : 0); }

std::string cowsText(double cows) {
    // A whole head count drops the decimal: 40 shows as "40" and 40.5 as "40.5".
    return cows == std::floor(cows) ? FormatPattern(cows, "###0") : FormatPattern(cows, "###0.0");
}

}  // namespace

std::string mixerDmText(double dm, int significantDigits) { return FormatPattern(dm, "##0.0#", significantDigits); }

std::vector<std::string> mixerRowCells(const MixerSheet& sheet, std::size_t index) {
    // .at throws std::out_of_range for an index past the rows instead of reading beyond them.
    const MixerRow& r = sheet.rows.at(index);
    // The first cell is the 1-based loading position, not the slot; the slot follows as two
    // digits. The scale cell shows scaleAfter at the wagon's step, or the apart mark for a feed
    // weighed apart. kg per cow asks nonZeroDecimals with 2, and DM kg asks it with at least 1.
    return {std::to_string(index + 1),
            FormatPattern(r.slot, "00"),
            r.name,
            mixerDmText(r.dmTable, r.dmTableDigits),
            mixerDmText(r.dmToday, r.dmTodayDigits),
            kgText(r.kgPerCow, nonZeroDecimals(r.kgPerCow, 2)),
            kgText(r.kgPerLoad, r.decimals),
            r.apart ? std::string(kMixerApartMark) : wagonKg(sheet, r.scaleAfter),
            kgText(r.dmKgPerLoad, nonZeroDecimals(r.dmKgPerLoad, std::max(1, r.decimals)))};
}

std::vector<std::string> mixerTotalCells(const MixerSheet& sheet) {
    // Blank cells keep each total under its own column. kg per load goes through wagonKg, like the
    // scale readings.
    return {"",
            "",
            "合計",
            "",
            "",
            FormatPattern(sheet.kgPerCow, "##0.00"),
            wagonKg(sheet, sheet.totalKgPerLoad),
            "",
            FormatPattern(sheet.dmKgPerLoad, "###0.0")};
}

std::vector<std::string> mixerDesignCells(const MixerSheet& sheet) {
    // An empty design name is replaced by a note, so this cell is never blank.
    return {"設計", sheet.design.empty() ? std::string("(設計書に保存していない設計)") : sheet.design};
}

std::vector<std::vector<std::string>> mixerSettingCells(const MixerSheet& sheet) {
    // Capacity is optional, and without it the value cell says なし. Both head counts go through
    // cowsText, so a per-load count such as 20.5 keeps its decimal.
    return {
        {"積込回数", std::to_string(sheet.loads)},
        {"頭数", cowsText(sheet.cows)},
        {"1回あたり頭数", cowsText(sheet.cowsPerLoad())},
        {"バッチ重量(kg)", FormatPattern(sheet.batchKg, "###0.0")},
        {"残飼見込(%)", PlainDouble(sheet.refusalPercent)},
        {"ミキサー容量(kg)", sheet.capacityKg ? PlainDouble(*sheet.capacityKg) : std::string("なし")},
    };
}

std::vector<std::vector<std::string>> mixerResultCells(const MixerSheet& sheet) {
    return {
        {"1回あたり費用(円)", FormatPattern(sheet.costPerLoad, "###0.0")},
        {"1頭1日あたり費用(円)", FormatPattern(sheet.costPerCow, "###0.0")},
        {"1頭あたり乾物(kg)", FormatPattern(sheet.dmKgPerCow, "##0.00")},
        {"乾物充足率(%)", FormatPattern(sheet.dmSufficiency, "##0.0")},
    };
}

std::vector<std::vector<std::string>> mixerSummaryCells(const MixerSheet& sheet) {
    std::vector<std::vector<std::string>> cells = mixerSettingCells(sheet);
    // Settings come first and results after, each in the order its builder gives.
    for (std::vector<std::string>& pair : mixerResultCells(sheet)) cells.push_back(std::move(pair));
    return cells;
}

std::string mixerLoadTitle(const MixerSheet& sheet, int load) {
    return "積込 " + std::to_string(load) + "/" + std::to_string(sheet.loads);
}

std::vector<std::vector<std::string>> mixerSheetCells(const MixerSheet& sheet) {
    std::vector<std::vector<std::string>> lines{mixerDesignCells(sheet)};
    for (std::vector<std::string>& pair : mixerSettingCells(sheet)) lines.push_back(std::move(pair));
    // Each load repeats the same headings, rows and totals with only the title changed: 積込 1/2 and
    // 積込 2/2 for two loads. With loads at 0 or below, no load table is written.
    for (int load = 1; load <= sheet.loads; ++load) {
        // An empty vector stands for a blank line between parts.
        lines.emplace_back();
        lines.push_back({mixerLoadTitle(sheet, load)});
        lines.push_back(kMixerColumns);
        for (std::size_t i = 0; i < sheet.rows.size(); ++i) lines.push_back(mixerRowCells(sheet, i));
        lines.push_back(mixerTotalCells(sheet));
    }
    lines.emplace_back();
    // The apart note appears once, and only when at least one row is weighed apart.
    if (sheet.anyApart()) lines.push_back({kMixerApartNote});
    for (std::vector<std::string>& pair : mixerResultCells(sheet)) lines.push_back(std::move(pair));
    return lines;
}

}  // namespace mavrel
