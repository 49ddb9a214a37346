// What every JSON reader's fuzz target checks, so that a reader gets its
// target from a few lines (fuzz_json_<reader>.cpp, seeds in
// corpus/json_<reader>/; CMakeLists.txt picks both up):
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//       return mavrel::fuzz::CheckJsonReader(data, size, parseX, formatX);
//   }
//
// parse(std::string_view) gives a Result of the value, format(value) the
// text the writer saves. Any bytes are read or refused, never a crash (deep
// nesting included); a refusal is one line of sensible length; what the
// writer makes of a value read is read back and written again to the same
// text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"

namespace mavrel::fuzz {

// Longer than any message naming a key or value, far shorter than the inputs.
inline constexpr std::size_t kLongestMessage = 400;

template <class Parse, class Format>
int CheckJsonReader(const std::uint8_t* data, std::size_t size, Parse parse, Format format) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = parse(text);
    if (!read) {
        const std::string& message = read.message();
        Check(!message.empty(), "a refusal says why");
        Check(message.find('\n') == std::string::npos, "a refusal is one line");
        Check(message.size() <= kLongestMessage, "a refusal is short");
        return 0;
    }
    const std::string written = format(*read);
    const auto back = parse(written);
    Check(static_cast<bool>(back), "the reader takes back what the writer wrote");
    Check(format(*back) == written, "values survive a save");
    return 0;
}

}  // namespace mavrel::fuzz
