// Where the loading sheet's settings (cows or batch, allowance, capacity,
// loading order) are kept between openings: a small JSON file beside the
// design file, "<design file>.mixer.json", one entry per design number.
//
// Not in the settings file: mavrel.ini has a fixed CP932 layout that other
// tools read, and it belongs to the machine, while these settings belong to
// the designs of one design file and should travel with it when the file is
// copied to another computer. DM today is never kept (it changes daily).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "planning/mixer.h"
#include "platform/result.h"

namespace mavrel {

// Settings by design number 1..300.
using MixerSettingsBook = std::map<int, MixerSettings>;

// designFile + ".mixer.json".
std::string mixerSettingsPath(const std::string& designFile);

// The side file's text (UTF-8 JSON) and back. Entries keep their values as
// they are; the sheet checks them when it is built. A document that is not
// such a file is a kBadFormat error.
std::string formatMixerSettings(const MixerSettingsBook& book);
Result<MixerSettingsBook> parseMixerSettings(std::string_view json);

// Design n's settings; a missing side file or entry gives MixerSettings{}.
Result<MixerSettings> loadMixerSettings(const std::string& designFile, int design);
// Stores design n's settings and keeps every other entry (safe save). A side
// file that cannot be read is left alone and reported, not overwritten.
Status saveMixerSettings(const std::string& designFile, int design, const MixerSettings& settings);

}  // namespace mavrel
