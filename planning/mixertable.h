// The loading sheet as a table of texts. The window, the printed sheet, its
// CSV and copy (planning/mixerreport.h) and mavrel-calc show the same texts.
#pragma once

#include <string>
#include <vector>

#include "planning/mixer.h"

namespace mavrel {

// Column headings of the feed rows.
extern const std::vector<std::string> kMixerColumns;

// What the scale column says for a feed weighed apart, and the note that
// explains it under a sheet that has one.
inline constexpr const char* kMixerApartMark = "別途計量";
inline constexpr const char* kMixerApartNote =
    "別途計量: 秤で別に量ってミキサーに入れる飼料です (計量値と kg/回 の合計には入りません)";

// A DM % as both tables of the window and the sheet show it ("30.0",
// "32.25"), to the significant digits of its source.
std::string mixerDmText(double dm, int significantDigits = kDoubleDigits);

// Texts of one feed row: loading position (from 1), slot "01".."20", name,
// DM % in the ration and today, kg per cow, kg per load, scale reading, DM kg
// per load. Kilograms per load and the scale reading are shown to the
// sheet's step; a feed weighed apart to its finer figure, with
// kMixerApartMark for the scale reading. A fed amount never shows as 0.
std::vector<std::string> mixerRowCells(const MixerSheet& sheet, std::size_t index);
// The totals row in the same columns: kg per load is the wagon's, the last
// scale reading.
std::vector<std::string> mixerTotalCells(const MixerSheet& sheet);
// "設計" and the design (sheet.design, or a note that the ration is no stored
// design).
std::vector<std::string> mixerDesignCells(const MixerSheet& sheet);
// Label and value pairs of what the sheet is for: loads, cows, cows per
// load, batch, allowance, capacity.
std::vector<std::vector<std::string>> mixerSettingCells(const MixerSheet& sheet);
// Label and value pairs of what it gives: costs, DM per cow and its
// sufficiency.
std::vector<std::vector<std::string>> mixerResultCells(const MixerSheet& sheet);
// The two above, one after the other (the window's summary).
std::vector<std::vector<std::string>> mixerSummaryCells(const MixerSheet& sheet);
// "積込 1/2" for load 1 of 2.
std::string mixerLoadTitle(const MixerSheet& sheet, int load);

// The design, what the sheet is for, then for each load its title and the
// table (headings, rows, totals), the apart note when a feed is weighed
// apart, and what the sheet gives; an empty line between the parts.
std::vector<std::vector<std::string>> mixerSheetCells(const MixerSheet& sheet);

}  // namespace mavrel
