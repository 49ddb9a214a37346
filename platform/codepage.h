// Code page 932 at the file boundary; UTF-8 everywhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mavrel {

// UTF-8 -> CP932. Nothing when a character has no CP932 form.
std::optional<std::string> ToCp932(std::string_view utf8);
// CP932 -> UTF-8. Invalid bytes become U+FFFD, never a failure.
std::string FromCp932(std::string_view cp932);
// Byte offset of the first byte that does not start a CP932 character (or
// a double-byte character cut off at the end); nothing when every byte
// decodes. Readers that must not turn bad bytes into U+FFFD check with this.
std::optional<std::size_t> FirstUndecodableCp932(std::string_view cp932);
// Whether every character of the text can be stored in CP932.
bool FitsCp932(std::string_view utf8);
// Cut a CP932 text after the last whole character that fits in maxBytes.
std::string CutCp932(std::string_view cp932, std::size_t maxBytes);

}  // namespace mavrel
