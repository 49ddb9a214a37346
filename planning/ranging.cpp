/*
 * Parses what is varied, lists the values to try, and solves the least-cost problem once for each
 * value. A key is either one end of a limit or the price of one slot's feed, and the slot number
 * is kept as written. rangeParameter checks the values first, then gives each value a fresh copy
 * of the problem from withValue. One LeastCostSeries solves these copies in turn, so each solve
 * continues from the one before. Each solve becomes a row: cost and amounts when solved, or the
 * message when refused or failed.
 */
#include "planning/ranging.h"

#include <cmath>
#include <string>

#include "platform/numtext.h"

namespace mavrel::planning {

namespace {

constexpr std::string_view kPricePrefix = "price:";

Error badKey(std::string_view key, const std::string& why) {
    return {ErrorKind::kBadInput, "変える値「" + std::string(key) + "」" + why};
}

}  // namespace

Result<RangingKey> parseRangingKey(const Problem& p, std::string_view key) {
    // substr with position 0 does not throw on a key shorter than the prefix; it just compares
    // what there is.
    if (key.substr(0, kPricePrefix.size()) == kPricePrefix) {
        const std::optional<double> slot = StrictNumber(key.substr(kPricePrefix.size()));
        // The slot must be a whole number within range: "price:3.5" fails the floor test, and
        // "price:0" fails the lower bound.
        if (!slot || *slot != std::floor(*slot) || *slot < 1 || *slot > kSlotCount)
            return badKey(key, "のスロット番号は 1 から 20 の整数です。");
        const int i = static_cast<int>(*slot);
        // Slots are indexed by their own number, so index 0 is never a price slot.
        if (!p.slots[static_cast<std::size_t>(i)].isFeed)
            return badKey(key, "のスロット " + FormatPattern(i, "00") + " に飼料がありません。");
        // An empty limit is what marks a price key for withValue and rangeParameter.
        return RangingKey{std::nullopt, i};
    }
    if (const std::optional<LimitId> id = parseLimitKey(p, key)) return RangingKey{*id, 0};
    return badKey(key,
                  "は使えません。\"TDN.min\"、\"NDF_DM.max\" のような制限、\"group:群の名前.max\"、"
                  "\"price:3\" (スロット 3 の価格) のどれかです。");
}

Result<std::vector<double>> rangingValues(double from, double to, double step) {
    if (!std::isfinite(from) || !std::isfinite(to) || from < 0 || to < 0)
        return Error{ErrorKind::kBadInput, "変える値の範囲 (--from, --to) は 0 以上の数にしてください。"};
    if (!std::isfinite(step) || !(step > 0))
        return Error{ErrorKind::kBadInput, "変える値の刻み (--step) は 0 より大きい数にしてください。"};
    const double span = std::abs(to - from);
    // The tolerances keep a division that lands just under a whole number from losing a step. For
    // 0 to 1 by 0.1, span/step is 9.999999999999998, and the result is 10.
    const double steps = std::floor(span / step * (1 + 1e-12) + 1e-9);
    const bool onEnd = std::abs(steps * step - span) <= 1e-9 * std::max(1.0, span);
    // The count is steps plus one, and one more when the last step falls short of `to`. For 0 to 1
    // by 0.3: steps 3, last step 0.9, so 5 values: 0, 0.3, 0.6, 0.9, 1. For from equal to to: a
    // single value.
    const double rows = steps + 1 + (onEnd ? 0 : 1);
    if (rows > kRangingMaxRows)
        return Error{ErrorKind::kBadInput, "変える値が " + messageNumber(rows) + " 点になります。" +
                                               std::to_string(kRangingMaxRows) + " 点以下になるようにしてください。"};
    // A falling range counts down from `from`.
    const double sign = to >= from ? 1 : -1;
    std::vector<double> out;
    for (int i = 0; i <= static_cast<int>(steps); ++i) out.push_back(from + sign * i * step);
    // A last step that lands on `to` is replaced by `to` itself, so sums of steps leave no drift
    // in the final value.
    if (onEnd)
        out.back() = to;
    else
        out.push_back(to);
    return out;
}

Problem withValue(const Problem& p, const RangingKey& key, double value) {
    // The caller's problem stays untouched; every value starts from the same original.
    Problem q = p;
    if (key.limit) {
        setLimitValue(q, *key.limit, value);
    } else {
        Candidate& c = q.slots[static_cast<std::size_t>(key.priceSlot)];
        RationSlot& s = q.ration[key.priceSlot];
        // The price as a pack of 1 kg, as a feed of the list enters a slot.
        s.PackSize = 1;
        s.PackPrice = value;
        // The ration slot's price and the candidate's cost per kg both get the same value.
        s.Values[kPrice] = value;
        c.costPerKg = value;
        c.priced = true;
    }
    return q;
}

Result<std::vector<RangingRow>> rangeParameter(const Problem& p, const RangingKey& key, double from, double to,
                                               double step) {
    const Result<std::vector<double>> values = rangingValues(from, to, step);
    if (!values) return values.error();
    if (key.limit) {
        // A limit takes no value beyond its scale, here as anywhere else.
        const LimitScale scale = limitScale(*key.limit);
        // Only the two ends are tested against the scale.
        if (!scale.holds(from) || !scale.holds(to))
            return Error{ErrorKind::kBadInput, "変える値の範囲 (--from, --to) は " + limitScaleText(scale) +
                                                   " にしてください: " + messageNumber(from) + " から " +
                                                   messageNumber(to)};
    }
    std::vector<RangingRow> rows;
    // The series is shared by every value, so each solve follows on from the last.
    LeastCostSeries series;
    for (double v : *values) {
        RangingRow row;
        row.value = v;
        const Result<Solution> s = series.solve(withValue(p, key, v));
        if (s) {
            // A solution that is not optimal is the nearest ration and still has cost and amounts.
            row.status = s->outcome == Outcome::kOptimal ? RangingStatus::kOptimal : RangingStatus::kNearest;
            row.cost = s->cost;
            row.amounts = s->amounts;
        } else {
            // Bad input and infeasibility count as refused at this value; any other error counts
            // as failed.
            const bool refused = s.kind() == ErrorKind::kBadInput || s.kind() == ErrorKind::kInfeasible;
            row.status = refused ? RangingStatus::kRefused : RangingStatus::kFailed;
            row.message = s.message();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string_view rangingStatusKey(RangingStatus status) {
    switch (status) {
        case RangingStatus::kOptimal:
            return "optimal";
        case RangingStatus::kNearest:
            // The nearest-ration status is reported as "infeasible".
            return "infeasible";
        case RangingStatus::kRefused:
            return "refused";
        default:
            return "failed";
    }
}

}  // namespace mavrel::planning
