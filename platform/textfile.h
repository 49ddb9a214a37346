// Text files written by other programs (spreadsheets, laboratory systems):
// UTF-8 with or without a byte order mark, or code page 932. Decoding tells
// which it was and refuses bytes that are not text at all, so that a
// spreadsheet or a picture chosen by mistake gives a clear message instead of
// a screen of garbage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace mavrel {

enum class TextEncoding { kAuto, kUtf8, kCp932 };

// "auto", "utf-8", "cp932" (as the command line spells them); case is ignored
// and "utf8", "sjis" and "shift_jis" are taken too.
std::optional<TextEncoding> ParseTextEncoding(std::string_view name);
// "UTF-8", "CP932 (Shift_JIS)"; "自動" for kAuto.
std::string_view TextEncodingName(TextEncoding encoding);

struct DecodedText {
    std::string text;                             // UTF-8, without the byte order mark
    TextEncoding encoding = TextEncoding::kUtf8;  // what the bytes were read as
    bool byteOrderMark = false;
};

// The bytes as UTF-8 text. kAuto reads a byte order mark or well-formed
// UTF-8 as UTF-8 and anything else as code page 932. Fails with kBadFormat,
// a Japanese message naming the line, when the bytes are no text (NUL bytes,
// control characters, UTF-16, a zip or spreadsheet file) or when they cannot
// be read in the chosen or detected encoding.
Result<DecodedText> DecodeTextFile(std::string_view bytes, TextEncoding encoding);

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates);
// when not, the offset of the first bad byte.
bool IsWellFormedUtf8(std::string_view bytes, std::size_t* firstBad = nullptr);

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace mavrel
