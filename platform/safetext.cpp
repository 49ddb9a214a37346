/*
 * Makes arbitrary bytes printable in messages. excerpt walks the text one character at a time,
 * using SequenceLength to tell well-formed UTF-8 from stray bytes, and writes controls and stray
 * bytes as hex escapes; escapeControls is excerpt without a limit.
 */
#include "platform/safetext.h"

#include "platform/textfile.h"

namespace mavrel {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // A continuation byte as lead gives 0, as does any sequence IsWellFormedUtf8 refuses.
    return len != 0 && IsWellFormedUtf8(text.substr(i, len)) ? len : 0;
}

void AppendHex(std::string& out, const char* prefix, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += prefix;
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace

std::string escapeControls(std::string_view text) { return excerpt(text, std::string_view::npos); }

std::string excerpt(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        // Each escape counts as one character; "…" is added only when text remains past maxChars.
        if (chars == maxChars) {
            out += "…";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t len = SequenceLength(text, i);
        if (len == 0 || c < 0x20 || c == 0x7F) {
            AppendHex(out, "\\x", c);
            ++i;
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            AppendHex(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace mavrel
