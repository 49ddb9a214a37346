// Names and titles typed by the user end up in the data files: the feed
// file quotes each name with '"' and every file is code page 932. A name box
// refuses what those files cannot hold, so that a saved file never breaks.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace mavrel {

// True when every character of the UTF-8 text has a code page 932 form and
// none is a double quote or a control character (line or field break). The
// empty text is storable.
bool IsStorableName(std::string_view utf8);

// The feed editor's name box holds at most this many characters, counted
// as a Qt line box counts them (UTF-16 units).
constexpr int kFeedNameMaxLength = 34;

// The rule of a feed name, for the feed editor and the feed-table import:
// Ok, or kBadInput with a Japanese reason that starts "飼料名": a double
// quote, a character the files cannot hold (IsStorableName), or more than
// kFeedNameMaxLength characters. The empty name passes (the callers ask for
// a name themselves).
Status checkFeedName(std::string_view utf8);

// The owner and designer names that head a printed report come from one-line
// boxes of at most 20 characters (the print dialog's owner box, the settings
// dialog's designer box); mavrel-calc takes them from its command line.
constexpr int kPrintedNameMaxLength = 20;

// Ok, or kBadInput with the reason: bytes that are not UTF-8, a control
// character (a line break would split the report's head line), or more than
// kPrintedNameMaxLength characters counted as a Qt line box counts them
// (UTF-16 units). The empty name is fine.
Status checkPrintedName(std::string_view utf8);

}  // namespace mavrel
