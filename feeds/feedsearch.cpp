/*
 * Folds UTF-8 text for name search: the normalizer applies NFKC with case folding, then katakana
 * is rewritten as hiragana in place, byte for byte. FeedSearch folds and trims its query once;
 * each name is folded again on every test and matched as a substring.
 */
#include "feeds/feedsearch.h"

#include "platform/textnorm.h"

namespace mavrel {

namespace {

// Katakana U+30A1..U+30F6 and the iteration marks U+30FD, U+30FE have
// hiragana 0x60 below them; in UTF-8 both blocks share the lead byte E3.
void KatakanaToHiragana(std::string& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) != 0xE3) continue;
        // ア U+30A2 is E3 82 A2: 0x3000 | 0x02<<6 | 0x22 gives 0x30A2, and h = 0x3042 is written
        // back as 81 82, so the lead byte stays E3.
        const unsigned cp = 0x3000u | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if (!((cp >= 0x30A1 && cp <= 0x30F6) || cp == 0x30FD || cp == 0x30FE)) continue;
        const unsigned h = cp - 0x60;
        s[i + 1] = static_cast<char>(0x80 | ((h >> 6) & 0x3F));
        s[i + 2] = static_cast<char>(0x80 | (h & 0x3F));
        i += 2;
    }
}

std::string Trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string FoldForSearch(std::string_view utf8) {
    std::string s = NormalizeNfkcFolded(utf8);
    KatakanaToHiragana(s);
    return s;
}

// The key is trimmed after folding, so an ideographic space, which NFKC turns into a plain space,
// is trimmed too.
FeedSearch::FeedSearch(std::string_view query) : key_(Trimmed(FoldForSearch(query))) {}

bool FeedSearch::matches(std::string_view name) const {
    if (key_.empty()) return true;
    return FoldForSearch(name).find(key_) != std::string::npos;
}

}  // namespace mavrel
