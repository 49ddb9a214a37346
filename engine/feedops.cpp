/*
 * Implements the feed windows' edits of Model::feeds: range checks on feed numbers, moving and
 * deleting records, copying one into scratch record 0 for the editor, and storing what the editor
 * gives back. UpdateFeed reads the values the editor opened with from the scratch record, which
 * CopyFeedToScratch or a home mix filled, so the scratch must be filled before an edit is stored.
 * Every change to a stored record sets FeedTableModified; copying to scratch does not.
 */
#include "engine/feedops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "platform/numtext.h"

namespace mavrel {

namespace {

// Record 0 is the scratch record, so it never counts as a feed.
bool IsFeedNumber(int k) { return k >= 1 && k <= kFeedCount; }

}  // namespace

bool FeedSelectable(const Model& m, int feed) {
    return IsFeedNumber(feed) && !TrimTrailingBlanks(m.feeds[feed].Name).empty();
}

bool MoveFeed(Model& m, int k, int direction) {
    // Any direction not below 0 means below; at k = 1 going up, other is 0 and the move is
    // refused.
    const int other = k + (direction < 0 ? -1 : 1);
    if (!IsFeedNumber(k) || !IsFeedNumber(other)) return false;
    FeedRecord& a = m.feeds[k];
    FeedRecord& b = m.feeds[other];
    m.feeds[0].Name = a.Name;  // the old code used the scratch name as its temporary
    std::swap(a.Name, b.Name);
    for (int c = kDM; c <= kPrice; ++c) std::swap(a.Values[c], b.Values[c]);
    for (int c = kDM; c <= kPrice; ++c) {
        // The precision bits are exchanged one by one through a temporary, for columns 1..12 only,
        // like the values; column 0 stays where it is.
        const bool t = a.Single[static_cast<std::size_t>(c)];
        a.Single[static_cast<std::size_t>(c)] = b.Single[static_cast<std::size_t>(c)];
        b.Single[static_cast<std::size_t>(c)] = t;
    }
    m.FeedTableModified = 1;
    return true;
}

bool CopyFeedToScratch(Model& m, int feed) {
    if (!IsFeedNumber(feed)) return false;
    m.feeds[0] = m.feeds[feed];
    m.feeds[0].Values[kFeedNumber] = feed;
    return true;
}

DeMe DeMeFromTdn(double tdn) {
    DeMe r;
    // TDN 70: 70 x 4.41 = 308.7 rounds to 309, so DE is 3.09; 308.7 x 0.82 = 253.13 rounds to 253,
    // so ME is 2.53.
    r.DE = static_cast<float>(RoundHalfEven(tdn * 4.41) / 100);
    r.ME = static_cast<float>(RoundHalfEven(tdn * 4.41 * 0.82) / 100);
    return r;
}

bool FeedValueAcceptable(int column, double value) {
    // A NaN fails both comparisons and is refused. Composition values are narrowed first, so a
    // double that rounds to 110.0f passes.
    if (column == kPrice) return value >= 0 && value <= FLT_MAX;
    const float v = static_cast<float>(value);
    return v >= 0.0f && v <= 110.0f;
}

bool FeedNameAndDmGiven(std::string_view name, double dm) {
    bool named = false;
    // Any byte above 32 names the feed, so UTF-8 multibyte text always counts.
    for (char c : name) named = named || static_cast<unsigned char>(c) > 32;
    return named && dm > 0;
}

std::string FeedValueText(const FeedRecord& feed, int column) {
    const double v = feed.Values[static_cast<std::size_t>(column)];
    const bool single = feed.Single[static_cast<std::size_t>(column)];
    // The feed file's reader takes no number beyond the single-precision
    // range, which every value becomes on reading: a value is held inside
    // it. With 15 digits the largest single itself would round up past it
    // (3.40282346638529E+38), so a double stops at the largest 15-digit text
    // below it.
    constexpr double kLargestDouble15 = 3.40282346638528e38;
    const double limit = single ? static_cast<double>(FLT_MAX) : kLargestDouble15;
    return PlainDecimal(std::clamp(std::isfinite(v) ? v : 0.0, -limit, limit), feed.digits(column));
}

bool StoreFeed(Model& m, int number, const std::string& name, const std::array<double, kFeedValueCount>& values) {
    FeedEntry entry;
    for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = values[i];
    return UpdateFeed(m, number, name, entry);
}

bool UpdateFeed(Model& m, int number, const std::string& name, const FeedEntry& values) {
    if (!IsFeedNumber(number)) return false;
    const FeedRecord opened = m.feeds[0];
    FeedRecord& f = m.feeds[number];
    f.Name = name;
    f.Values[kFeedNumber] = 0;
    f.Single.reset(kFeedNumber);
    for (int c = kDM; c <= kPrice; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // FeedEntry starts at DM, so entry i - 1 holds column i.
        const std::optional<double>& typed = values[i - 1];
        f.Values[i] = typed ? *typed : opened.Values[i];
        f.Single[i] = !typed && opened.Single[i];  // typed values are doubles
    }
    m.FeedTableModified = 1;
    return true;
}

bool DeleteFeed(Model& m, int number) {
    if (!IsFeedNumber(number)) return false;
    m.feeds[number].clear();
    m.FeedTableModified = 1;
    return true;
}

}  // namespace mavrel
