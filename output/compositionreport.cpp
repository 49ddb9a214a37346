/*
 * Prints the feed composition table of the current ration. The table has a page head, a row of
 * eleven nutrient headings, one row per ration slot whose DM is above 0, and a closing note on
 * units. DrawCompositionReport does all the drawing. PrintCompositionReport hands it to
 * PrintFitted, which calls it back with the surface to draw on.
 */
#include "output/compositionreport.h"

#include <array>
#include <string>

#include "output/pagefit.h"
#include "output/resultreport.h"
#include "platform/numtext.h"
#include "platform/printsurface.h"

namespace mavrel {

namespace {

// Two blanks, then a 102-character dash line; it is drawn under the headings and again under the
// last feed row.
void Rule(PrintSurface& s) {
    s.blanks(2);
    s.printText(std::string(102, '-'));
    s.lineEnd();
}

void DrawCompositionReport(const Model& m, PrintSurface& s, const ReportFontSizes& sizes) {
    using namespace report;
    const float body = sizes[1];

    PrintPageHead(m, s, sizes, 44, "給与飼料成分");
    s.setFontSize(body);

    s.blanks(7);
    s.printText("飼  料  名");
    static const std::array<const char*, 11> heads{"D M", "C P", "DCP", "TDN", "D E", "M E",
                                                   "Ca",  "P",   "C F", "ADF", "NDF"};
    for (std::size_t i = 0; i < heads.size(); ++i) {
        // Headings start at tab 40 and are 6 columns apart, so "D M" starts at 40 and "NDF" (i =
        // 10) at 100.
        s.tab(40 + 6 * static_cast<int>(i));
        s.printText(heads[i]);
    }
    s.lineEnd();
    Rule(s);

    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& slot = m.ration[i];
        // The negated test also skips a slot whose DM is NaN, not only one at 0 or below.
        if (!(slot.Values[kDM] > 0)) continue;
        s.blanks(3);
        s.printText(TrimTrailingBlanks(slot.Name));
        for (int k = kDM; k <= kNDF; ++k) {
            // Values whose k lies from kDE through kP get two decimals; all others get one.
            const char* pattern = (k >= kDE && k <= kP) ? "##0.00" : "##0.0";
            const std::string text = FormatPattern(slot.Values[static_cast<std::size_t>(k)], pattern, slot.digits(k));
            // Each value is right-aligned to end at 6 * k + 37, a step of 6 per column like the
            // headings.
            RightAligned(s, Trimmed(text), 6 * k + 37);
        }
        s.lineEnd();
        s.lineEnd();
    }

    Rule(s);
    s.tab(54);
    s.printText("( Ca,P : DM %,   DE,ME : Mcal/kg,   他は原物中 % )");
    s.lineEnd();
}

}  // namespace

void PrintCompositionReport(const Model& m, PrintSurface& s, const ReportFontSizes& sizes) {
    PrintFitted(s, [&](PrintSurface& page) { DrawCompositionReport(m, page, sizes); });
}

}  // namespace mavrel
