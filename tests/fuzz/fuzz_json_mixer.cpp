// The mixer sheet's side file beside a design file (<design>.mvp.mixer.json).
#include <cstddef>
#include <cstdint>

#include "fuzz_json.h"
#include "planning/mixersettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mavrel;
    return fuzz::CheckJsonReader(data, size, parseMixerSettings, formatMixerSettings);
}
