// The settings file reader. Every number is finite, and what the writer
// makes of the settings read gives them back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/cowranges.h"
#include "fuzz_check.h"
#include "platform/codepage.h"
#include "shell/settingsfile.h"

using namespace mavrel;
using fuzz::Check;
using fuzz::Close;

namespace {

// A cow value survives a save, unless it is one no entry keeps (a cow never
// given, all 0): the reader drops that for the first-run value.
bool CowValueSurvives(CowEntryField f, double before, double after, double firstRun) {
    return Close(before, after) || (!CowValueKept(f, before) && Close(after, firstRun));
}

void CheckNumbers(const Settings& s) {
    const CowDefaults& c = s.Cow;
    for (double v : {c.BW, c.San, c.Milk, c.Fat, double(c.DairyStage), double(c.Fetus), double(c.Dafter), double(c.TMR),
                     double(c.DG), double(s.Mt), double(s.Ml), double(s.Gt), double(s.Gl), double(s.Kt), double(s.Kl),
                     double(s.Ct), double(s.Cl)}) {
        fuzz::CheckFinite(v, "settings number finite");
    }
    for (const Settings::Place* p : {&s.LeastCostPlace, &s.MixerPlace, &s.MilkSweepPlace}) {
        for (double v : {double(p->left), double(p->top)}) fuzz::CheckFinite(v, "settings number finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Settings s;
    s = ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), s);
    CheckNumbers(s);
    // The writer refuses texts the file cannot hold (WriteSettings).
    for (const std::string* t : {&s.UserName, &s.FoodFile, &s.SekkeiFile}) {
        if (!FitsCp932(*t)) return 0;
    }
    Settings back;
    back = ParseSettings(FormatSettings(s), back);
    CheckNumbers(back);
    Check(back.UserName == s.UserName && back.FoodFile == s.FoodFile && back.SekkeiFile == s.SekkeiFile,
          "texts survive a save");
    const CowDefaults &a = s.Cow, &b = back.Cow;
    Settings firstRun;
    ApplyFirstRunValues(firstRun);
    const CowDefaults& f = firstRun.Cow;
    Check(CowValueSurvives(kEntryBW, a.BW, b.BW, f.BW) && CowValueSurvives(kEntrySan, a.San, b.San, f.San) &&
              CowValueSurvives(kEntryMilk, a.Milk, b.Milk, f.Milk) &&
              CowValueSurvives(kEntryFat, a.Fat, b.Fat, f.Fat) && Close(a.DG, b.DG) &&
              Close(a.DairyStage, b.DairyStage) && Close(a.Fetus, b.Fetus) &&
              CowValueSurvives(kEntryDafter, a.Dafter, b.Dafter, f.Dafter) && Close(a.TMR, b.TMR),
          "the default cow survives a save");
    // And a second save changes nothing.
    Settings again;
    again = ParseSettings(FormatSettings(back), again);
    const CowDefaults& c = again.Cow;
    Check(Close(b.BW, c.BW) && Close(b.San, c.San) && Close(b.Milk, c.Milk) && Close(b.Fat, c.Fat) &&
              Close(b.Dafter, c.Dafter),
          "a saved cow reads back as itself");
    Check(a.Nin == b.Nin && s.FoodFileSave == back.FoodFileSave && s.ClipOption == back.ClipOption &&
              s.SekkeiTop == back.SekkeiTop,
          "whole numbers survive a save");
    Check(Close(s.Mt, back.Mt) && Close(s.Ml, back.Ml) && Close(s.Gt, back.Gt) && Close(s.Gl, back.Gl) &&
              Close(s.Kt, back.Kt) && Close(s.Kl, back.Kl) && Close(s.Ct, back.Ct) && Close(s.Cl, back.Cl),
          "window places survive a save");
    return 0;
}
