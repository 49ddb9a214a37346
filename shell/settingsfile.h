// Settings file "mavrel.ini": CP932 text, CR LF.
#pragma once

#include <functional>
#include <string>

#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

// programDir + "/" (unless it ends in one) + "mavrel.ini".
std::string SettingsPathFor(const std::string& programDir);

std::string FormatSettings(const Settings& s);
// base with every recognised key line applied; missing keys keep base's
// value. A cow number that no entry keeps (engine/cowranges.h) reads as the
// first-run value.
Settings ParseSettings(std::string_view bytes, Settings base = {});
// The settings file at path over base; ReadWholeFile's failures.
Result<Settings> ReadSettingsFile(const std::string& path, const Settings& base);
void ApplyFirstRunValues(Settings& s);

// Asked on a first run with (title, text); returns true for OK.
using WelcomeQuestion = std::function<bool(const std::string& title, const std::string& text)>;

enum class SettingsStart { Read, FirstRun, Cancelled };

struct SettingsOpening {
    SettingsStart start = SettingsStart::Read;
    // What failed on the way, every message a line (the first failure's
    // kind); the start goes on all the same.
    Status problem;
};

// Reads m.SettingsFilePath into m.settings, or runs the first-run sequence
// (question, defaults, settings file, empty feed and design files). With a
// dataFolder the first run creates that folder, puts the two data files in it
// under their full paths and names it in the welcome; without one they are
// bare names in the current folder. A settings file that is there but cannot
// be read gives the first-run values and is left alone.
SettingsOpening ReadSettings(Model& m, const WelcomeQuestion& ask, const std::string& dataFolder = {});
// Replaces m.SettingsFilePath through SaveFile. Failures: kNotWritable, or
// kBadInput for a text the file cannot hold (nothing written).
Status WriteSettings(const Model& m);

}  // namespace mavrel
