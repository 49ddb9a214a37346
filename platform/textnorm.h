// Unicode normalisation of short texts (column headings and the like), so
// that full-width letters, half-width katakana and compatibility forms compare
// equal to their plain forms. Backed by ICU.
#pragma once

#include <string>
#include <string_view>

namespace mavrel {

// NFKC form of UTF-8 text ("ＣＰ（％）" -> "CP(%)", "ﾘﾝ" -> "リン").
// Ill-formed bytes become U+FFFD; never fails.
std::string NormalizeNfkc(std::string_view utf8);

// NFKC form with case folded ("ＤＭ" -> "dm"), for comparisons that ignore
// case.
std::string NormalizeNfkcFolded(std::string_view utf8);

}  // namespace mavrel
