// Operations of the feed windows on the feed list: which feeds can go into
// the ration, moving feeds, the feed editor's value rules. Edits of the
// ration itself are in engine/rationedit.h.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/model.h"

namespace mavrel {

// How the feed windows show numbers: a feed value in the feed editor and
// the feed display, an amount fed in the ration grids. Exports use the same.
constexpr std::string_view kFeedValuePattern = "##0.0#";
constexpr std::string_view kAmountPattern = "#0.0#";

// A feed can go into the ration when its name has more than blanks.
bool FeedSelectable(const Model& m, int feed);

// Exchanges feed k (1..300) with its neighbour above (direction -1) or below
// (+1): names, the 12 values and their precision. The scratch record's name
// is left holding feed k's old name. Sets FeedTableModified. False, with
// nothing changed, when there is no such neighbour.
bool MoveFeed(Model& m, int k, int direction);

// Feed `feed` (1..300) copied into scratch record 0 with its number in
// column 0, ready for the feed editor. False when out of range.
bool CopyFeedToScratch(Model& m, int feed);

// Digestible and metabolisable energy (Mcal/kg) from TDN (%): TDN x 4.41
// and TDN x 4.41 x 0.82, both to the nearest hundredth (ties to even).
struct DeMe {
    float DE = 0;
    float ME = 0;
};
DeMe DeMeFromTdn(double tdn);

// The feed editor takes composition values 0 to 110 (compared in single
// precision); the price (column 12) has no upper bound but must not be
// negative and must fit a single-precision value, as the feed file holds it.
bool FeedValueAcceptable(int column, double value);

// A feed can be stored when its name has more than blanks (codes 0 to 32)
// and its DM is above 0: the feed file drops feeds without DM.
bool FeedNameAndDmGiven(std::string_view name, double dm);

// Value `column` (1..12) of a feed as the feed file writes it: 7 significant
// digits for a value held in single precision, 15 for a typed one; a value
// that is not finite as 0, one beyond the single-precision range at its end,
// so that the file's reader takes back whatever is written.
std::string FeedValueText(const FeedRecord& feed, int column);

// Feed `number` (1..300) takes the typed name and values (double precision)
// and FeedTableModified is set. False, with nothing changed, when the number
// is out of range.
bool StoreFeed(Model& m, int number, const std::string& name, const std::array<double, kFeedValueCount>& values);
// The feed editor's 更新: as StoreFeed, but a value not given (a box the user
// left as it opened, which shows the value rounded) takes the value the
// editor opened with, the scratch record's (feeds[0]: the stored feed, or a
// home mix), exactly and with its precision, so that 0.127 shown as "0.13"
// stays 0.127.
using FeedEntry = std::array<std::optional<double>, kFeedValueCount>;
bool UpdateFeed(Model& m, int number, const std::string& name, const FeedEntry& values);
// Feed `number` emptied (a gap in the list); sets FeedTableModified.
bool DeleteFeed(Model& m, int number);

}  // namespace mavrel
