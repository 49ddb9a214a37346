// Names and titles typed by the user end up in the data files: the feed
// file quotes each name with '"' and every file is code page 932. A name box
// refuses what those files cannot hold, so that a saved file never breaks.
#pragma once

#include <string_view>

namespace mavrel {

// True when every character of the UTF-8 text has a code page 932 form and
// none is a double quote or a control character (line or field break). The
// empty text is storable.
bool IsStorableName(std::string_view utf8);

}  // namespace mavrel
