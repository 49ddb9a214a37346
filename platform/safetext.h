// Text taken from a file or a command line and shown back in a message. A
// terminal must never receive control characters from a stray file (a NUL
// ends the line early, an escape sequence rewrites the screen), and a few
// thousand stray bytes must not flood a message box or a terminal line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mavrel {

// The text with every C0 control character and DEL written as \xNN, every C1
// control character as \u00NN and every byte that is not part of well-formed
// UTF-8 as \xNN; everything else unchanged.
std::string escapeControls(std::string_view text);

// escapeControls of the first maxChars characters of the text, with "…"
// where the text was cut.
std::string excerpt(std::string_view text, std::size_t maxChars = 32);

}  // namespace mavrel
