#include "planning/mixertable.h"

#include <cmath>

#include "engine/numtext.h"

namespace mavrel {

const std::vector<std::string> kMixerColumns = {"順",    "No.",   "飼料名", "乾物%",    "本日乾物%",
                                                "kg/頭", "kg/回", "計量値", "乾物kg/回"};

namespace {

std::string loadKg(const MixerSheet& sheet, double kg) { return FormatPattern(kg, sheet.step < 1 ? "###0.0" : "###0"); }

std::string cowsText(double cows) {
    return cows == std::floor(cows) ? FormatPattern(cows, "###0") : FormatPattern(cows, "###0.0");
}

std::string joined(const std::vector<std::vector<std::string>>& lines, char separator,
                   std::string (*cell)(const std::string&)) {
    std::string out;
    for (const std::vector<std::string>& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) out += separator;
            out += cell(line[i]);
        }
        out += "\r\n";
    }
    return out;
}

std::string csvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string tsvCell(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

std::vector<std::string> mixerRowCells(const MixerSheet& sheet, std::size_t index) {
    const MixerRow& r = sheet.rows.at(index);
    return {std::to_string(index + 1),
            FormatPattern(r.slot, "00"),
            r.name,
            FormatPattern(r.dmTable, "##0.0#", r.dmTableDigits),
            FormatPattern(r.dmToday, "##0.0#", r.dmTodayDigits),
            FormatPattern(r.kgPerCow, "##0.00"),
            loadKg(sheet, r.kgPerLoad),
            loadKg(sheet, r.scaleAfter),
            FormatPattern(r.dmKgPerLoad, "###0.0")};
}

std::vector<std::string> mixerTotalCells(const MixerSheet& sheet) {
    return {"",
            "",
            "合計",
            "",
            "",
            FormatPattern(sheet.kgPerCow, "##0.00"),
            loadKg(sheet, sheet.totalKgPerLoad),
            "",
            FormatPattern(sheet.dmKgPerLoad, "###0.0")};
}

std::vector<std::vector<std::string>> mixerSummaryCells(const MixerSheet& sheet) {
    return {
        {"積込回数", std::to_string(sheet.loads)},
        {"頭数", cowsText(sheet.cows)},
        {"バッチ重量(kg)", FormatPattern(sheet.batchKg, "###0.0")},
        {"残飼見込(%)", PlainDouble(sheet.refusalPercent)},
        {"ミキサー容量(kg)", sheet.capacityKg ? PlainDouble(*sheet.capacityKg) : std::string("なし")},
        {"1回あたり費用(円)", FormatPattern(sheet.costPerLoad, "###0.0")},
        {"1頭1日あたり費用(円)", FormatPattern(sheet.costPerCow, "###0.0")},
        {"1頭あたり乾物(kg)", FormatPattern(sheet.dmKgPerCow, "##0.00")},
        {"乾物充足率(%)", FormatPattern(sheet.dmSufficiency, "##0.0")},
    };
}

std::vector<std::vector<std::string>> mixerSheetCells(const MixerSheet& sheet) {
    std::vector<std::vector<std::string>> lines{kMixerColumns};
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) lines.push_back(mixerRowCells(sheet, i));
    lines.push_back(mixerTotalCells(sheet));
    lines.emplace_back();
    for (std::vector<std::string>& pair : mixerSummaryCells(sheet)) lines.push_back(std::move(pair));
    return lines;
}

std::string mixerSheetCsv(const MixerSheet& sheet) {
    return "\xEF\xBB\xBF" + joined(mixerSheetCells(sheet), ',', csvCell);
}

std::string mixerSheetTsv(const MixerSheet& sheet) { return joined(mixerSheetCells(sheet), '\t', tsvCell); }

}  // namespace mavrel
