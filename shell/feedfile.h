// Feed composition file (*.mvf): one CP932 line per feed, CR LF.
#pragma once

#include "engine/model.h"
#include "platform/fileio.h"

namespace mavrel {

// Bytes of the file for records 1..300 (records with DM > 0 only). Numbers
// are held inside the single-precision range, so that the reader takes back
// whatever is written.
std::string FormatFeedFile(const FeedTable& table);
// Parses bytes into records 1..300 of out; the rest are cleared. Record 0 of
// out is left alone. On failure out is left exactly as it was.
IoResult ParseFeedFile(std::string_view bytes, FeedTable& out);

// Reads m.ActiveFeedFile into m.feeds and clears FeedTableModified. On
// failure the table is unchanged and the flag too.
IoResult ReadFeedList(Model& m);
// Replaces m.ActiveFeedFile with the list through SaveFile and clears
// FeedTableModified; on failure (kNotWritable, or kBadInput for a name the
// file cannot hold) the old file and the flag are kept.
Status WriteFeedList(Model& m);

}  // namespace mavrel
