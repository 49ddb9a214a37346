#include "platform/namecheck.h"

#include <string>

#include "platform/codepage.h"
#include "platform/safetext.h"
#include "platform/textfile.h"

namespace mavrel {

bool IsStorableName(std::string_view utf8) {
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '"' || b < 0x20 || b == 0x7f) return false;
    }
    return FitsCp932(utf8);
}

Status checkPrintedName(std::string_view utf8) {
    if (!IsWellFormedUtf8(utf8))
        return Status::failure(ErrorKind::kBadInput, "文字として読めないバイトがあります: 「" + excerpt(utf8) + "」");
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const bool c1 = b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (b < 0x20 || b == 0x7F || c1)
            return Status::failure(ErrorKind::kBadInput, "改行や制御文字は使えません: 「" + excerpt(utf8) + "」");
        // A lead byte starts a character; a 4-byte one is a surrogate pair in UTF-16.
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    if (units > static_cast<std::size_t>(kPrintedNameMaxLength)) {
        return Status::failure(ErrorKind::kBadInput, std::to_string(kPrintedNameMaxLength) + " 文字までです (" +
                                                         std::to_string(units) + " 文字): 「" +
                                                         excerpt(utf8, kPrintedNameMaxLength) + "」");
    }
    return {};
}

}  // namespace mavrel
