/*
 * Validates names typed by the user before they reach the data files or a printed report's head.
 * checkFeedName builds on IsStorableName and checkPrintedName on IsWellFormedUtf8, and both
 * measure length with LineBoxLength, so their limits match the counts a Qt line box shows.
 */
#include "platform/namecheck.h"

#include <string>

#include "platform/codepage.h"
#include "platform/safetext.h"
#include "platform/textfile.h"

namespace mavrel {

bool IsStorableName(std::string_view utf8) {
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // Byte tests suffice here: every byte of a multi-byte UTF-8 sequence is 0x80 or above, so
        // a quote, C0 control or DEL byte is always that character itself.
        if (b == '"' || b < 0x20 || b == 0x7f) return false;
    }
    return FitsCp932(utf8);
}

namespace {

// Characters as a Qt line box counts them: a 4-byte character is a
// surrogate pair in UTF-16. The text is well-formed UTF-8.
std::size_t LineBoxLength(std::string_view utf8) {
    std::size_t units = 0;
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // Each byte that is not a continuation byte (10xxxxxx) starts a character, and a 4-byte
        // lead adds two units: "牛🐄" has leads E7 and F0, giving 1 + 2 = 3.
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

Status checkFeedName(std::string_view utf8) {
    if (!IsStorableName(utf8)) {
        // A quote gets its own message; every other refusal gets the general one.
        return Status::failure(ErrorKind::kBadInput, utf8.find('"') != std::string_view::npos
                                                         ? "飼料名に「\"」は使えません"
                                                         : "飼料名にファイルへ保存できない文字があります");
    }
    // Storable names are code page 932 text, so well-formed UTF-8.
    const std::size_t length = LineBoxLength(utf8);
    if (length > static_cast<std::size_t>(kFeedNameMaxLength))
        return Status::failure(ErrorKind::kBadInput, "飼料名は " + std::to_string(kFeedNameMaxLength) +
                                                         " 文字までです (" + std::to_string(length) + " 文字)");
    return {};
}

Status checkPrintedName(std::string_view utf8) {
    if (!IsWellFormedUtf8(utf8))
        return Status::failure(ErrorKind::kBadInput, "文字として読めないバイトがあります: 「" + excerpt(utf8) + "」");
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // A 0xC2 lead followed by 0x80–0x9F encodes a C1 control (U+0080–U+009F); the text passed
        // the well-formed test above, so a 0xC2 byte always has a following byte to read.
        const bool c1 = b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (b < 0x20 || b == 0x7F || c1)
            return Status::failure(ErrorKind::kBadInput, "改行や制御文字は使えません: 「" + excerpt(utf8) + "」");
    }
    const std::size_t units = LineBoxLength(utf8);
    if (units > static_cast<std::size_t>(kPrintedNameMaxLength)) {
        return Status::failure(ErrorKind::kBadInput, std::to_string(kPrintedNameMaxLength) + " 文字までです (" +
                                                         std::to_string(units) + " 文字): 「" +
                                                         excerpt(utf8, kPrintedNameMaxLength) + "」");
    }
    return {};
}

}  // namespace mavrel
