/*
 * Decodes UTF-8 for the report surfaces and measures text in cells of the fixed-pitch report font.
 * Decode is the one decoder; NextCodePoint, CellCount, CharCount, FirstChars and FirstCells step
 * through text with it, treating each byte that does not decode as one character and, for width,
 * one cell.
 */
#include "platform/printsurface.h"

#include "platform/numtext.h"

namespace mavrel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code point at pos and its length in bytes; length 0 marks a malformed
// sequence (its first byte then stands alone).
char32_t Decode(std::string_view s, std::size_t pos, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    length = 0;
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8 or above cannot start a sequence.
        return kReplacement;
    }
    if (pos + n > s.size()) return kReplacement;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms (below the minimum for their length, such as C0 80), values past U+10FFFF and
    // surrogate halves are refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    length = n;
    return cp;
}

}  // namespace

std::string PrintSurface::NumberItem(double value, int significantDigits) {
    std::string digits = PlainDecimal(value, significantDigits);
    // A minus sign takes the place of the leading blank, so " 12 " and "-12 " have the same width.
    if (!digits.empty() && digits[0] == '-') return digits + " ";
    return " " + digits + " ";
}

int CellWidth(char32_t cp) {
    if (cp < 0x80) return 1;
    if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;  // half-width katakana
    return 2;
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& pos) {
    std::size_t length = 0;
    const char32_t cp = Decode(utf8, pos, length);
    pos += length == 0 ? 1 : length;
    return cp;
}

int CellCount(std::string_view utf8) {
    int cells = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t length = 0;
        const char32_t cp = Decode(utf8, pos, length);
        // A malformed byte counts one cell, not the two CellWidth would give U+FFFD.
        cells += length == 0 ? 1 : CellWidth(cp);
        pos += length == 0 ? 1 : length;
    }
    return cells;
}

std::size_t CharCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count) NextCodePoint(utf8, pos);
    return count;
}

std::string FirstChars(std::string_view utf8, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < utf8.size(); ++i) NextCodePoint(utf8, pos);
    return std::string(utf8.substr(0, pos));
}

std::string FirstCells(std::string_view utf8, int n) {
    std::size_t pos = 0;
    int cells = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const char32_t cp = NextCodePoint(utf8, next);
        // A one-byte step is ASCII or a malformed byte, one cell either way. The loop stops before
        // a character that would pass n, so "ab牛" at 3 cells gives "ab" and no sequence is split.
        const int width = next - pos == 1 ? 1 : CellWidth(cp);
        if (cells + width > n) break;
        cells += width;
        pos = next;
    }
    return std::string(utf8.substr(0, pos));
}

}  // namespace mavrel
