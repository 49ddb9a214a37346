/*
 * Tracks bracket depth in one pass, skipping string contents by following quotes and backslash
 * escapes.
 */
#include "platform/jsondepth.h"

namespace mavrel {

bool jsonNestsDeeper(std::string_view text, int depth) {
    int level = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return true;
        } else if ((c == ']' || c == '}') && level > 0) {
            --level;
        }
    }
    return false;
}

}  // namespace mavrel
