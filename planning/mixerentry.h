// The loading sheet's boxes as the window shows and reads them: settings as
// texts, and the texts the user typed read back into settings. Each value is
// read and checked here, with the sheet's own checks, so that the window
// refuses a bad entry with a message that names the box and keeps what it
// had.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/model.h"
#include "planning/mixer.h"
#include "platform/result.h"

namespace mavrel {

struct MixerEntry {
    bool byCows = true;    // the cows box counts, else the batch box
    std::string cows;      // whole cows
    std::string batchKg;   // kg as fed
    std::string refusal;   // %; blank: 0
    std::string capacity;  // kg as fed; blank: no limit
};

// The boxes for `s`; the box of the choice not made is blank.
MixerEntry mixerEntryText(const MixerSettings& s);

// The boxes read into a copy of `base`, whose loading order stays. Blanks
// around a number and full-width digits are accepted. A kBadInput error
// naming the box for a blank or unreadable number, or any value
// checkMixerSettings refuses.
Result<MixerSettings> readMixerEntry(const MixerEntry& entry, const MixerSettings& base);

// A DM today typed for slot `slot`: blank is none (the feed's own DM);
// anything else must be a number checkDmToday accepts.
Result<std::optional<double>> readDmToday(const RationTable& ration, int slot, std::string_view text);

}  // namespace mavrel
