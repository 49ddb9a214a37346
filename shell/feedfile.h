// Feed composition file (*.mvf): one CP932 line per feed, CR LF.
#pragma once

#include "engine/model.h"
#include "platform/result.h"

namespace mavrel {

// Bytes of the file for records 1..300 (records with DM > 0 only). Numbers
// are held inside the single-precision range, so that the reader takes back
// whatever is written.
std::string FormatFeedFile(const FeedTable& table);
// The records of a feed file, in records 1..300 (the rest unused, record 0
// too). kBadFormat names the record, the line and the value at fault.
Result<FeedTable> ParseFeedFile(std::string_view bytes);
// The feed file at path: ReadWholeFile's failures, or ParseFeedFile's.
Result<FeedTable> ReadFeedFile(const std::string& path);

// Reads m.ActiveFeedFile into records 1..300 of m.feeds (record 0, the
// scratch record, is kept) and clears FeedTableModified. On failure the
// table is unchanged and the flag too.
Status ReadFeedList(Model& m);
// Replaces m.ActiveFeedFile with the list through SaveFile and clears
// FeedTableModified; on failure (kNotWritable, or kBadInput for a name the
// file cannot hold) the old file and the flag are kept.
Status WriteFeedList(Model& m);

}  // namespace mavrel
