// Finding feeds by a part of their name as the user types it. Japanese feed
// names are written inconsistently (ヘイキューブ, へいきゅーぶ, ﾍｲｷｭｰﾌﾞ, ＣＰ),
// so names and search texts are compared in one folded form: compatibility
// forms unified (full- and half-width), case folded, katakana as hiragana.
#pragma once

#include <string>
#include <string_view>

namespace mavrel {

// The folded form of UTF-8 text ("ﾍｲｷｭｰﾌﾞ" and "ヘイキューブ" -> "へいきゅーぶ",
// "ＣＰ" -> "cp"). Ill-formed bytes become U+FFFD; never fails.
std::string FoldForSearch(std::string_view utf8);

// A search text, folded once, tested against many names.
class FeedSearch {
public:
    explicit FeedSearch(std::string_view query);
    // A text of blanks only searches for nothing: every name matches.
    bool empty() const { return key_.empty(); }
    // Whether the folded name contains the folded query anywhere; blank
    // names match only an empty search.
    bool matches(std::string_view name) const;

private:
    std::string key_;
};

}  // namespace mavrel
