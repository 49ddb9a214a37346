#include "platform/namecheck.h"

#include "platform/codepage.h"

namespace mavrel {

bool IsStorableName(std::string_view utf8) {
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '"' || b < 0x20 || b == 0x7f) return false;
    }
    return FitsCp932(utf8);
}

}  // namespace mavrel
