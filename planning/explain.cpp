/*
 * Builds the Japanese texts shown for a least-cost result from a Problem and its Solution, with no
 * state of its own. Numbers go through messageNumber, FormatPattern, PlainDouble or yenText,
 * depending on how many decimals a figure needs. Small builders make single pieces: a range, a
 * limit, a violation, a shadow price or a price range. These combine in order: solutionText adds
 * the outcome, warnings and amount table, then costText, then explanationText. explanationText
 * ends with entryPricesText and takes a different path for a nearest ration.
 */
#include "planning/explain.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"

namespace mavrel::planning {

// The literal has static storage, so this view stays valid for the whole run.
const std::string_view kNearestRationHelp =
    "制限をすべて満たす給与量がないときは、最も近い給与量を求めます。\n"
    "飼料の制限 (固定・除外・上限・下限・使うなら最低・飼料数)、飼料の群の制限と DM の上限 (牛が食べられる量) "
    "は必ず守り、そのほかの養分と比率の制限だけは外れてもよいものとします。\n"
    "1. 外れの合計が最も小さい給与量を求めます。養分の外れは要求量に対する割合で数えます "
    "(TDN が要求量の 1% 足りなければ 0.01)。比率の外れは制限値に対する割合で数えます "
    "(NDF/DM の下限 30% に 0.3 ポイント足りなければ 0.01。DM あたりの比率は乾物量を要求量として見積もります)。"
    "どの制限も同じ重みで足し合わせます。\n"
    "2. 外れの合計をその最小値に保ったまま、費用が最も安い給与量を選びます。\n"
    "二回に分けて解くのは、費用に小さな重みを付けて一度に解くと、価格によっては安さのために外れが増えることがあるためで"
    "す。";

namespace {

// Decimals of a miss by unit: kg and Mcal to 0.01, g and % to 0.1, NR 0.01.
std::string amountText(double v, const std::string& unit) {
    // Any unit other than g or %, including the empty unit of NR, gets two decimals.
    if (unit == "g" || unit == "%") return messageNumber(v, "0.0");
    return messageNumber(v, "0.00");
}

// Pads by std::string size, which counts bytes; the padded texts here are ASCII numbers.
std::string padLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// A slot that is not a feed always shows the fixed label. A feed shows fixed or excluded, and
// every other mode shows free.
const char* modeText(const Problem& p, int slot) {
    if (!p.slots[static_cast<std::size_t>(slot)].isFeed) return "固定";
    switch (p.slots[static_cast<std::size_t>(slot)].limit.mode) {
        case SlotMode::kFixed:
            return "固定";
        case SlotMode::kExcluded:
            return "除外";
        default:
            return "自由";
    }
}

}  // namespace

// The plus sign is added only from 0.05, half of the one shown decimal, so a change that prints as
// 0.0 gets no sign.
std::string costText(const Problem& p, const Solution& s) {
    const CostFigures c = costFigures(p, s);
    std::string diff = messageNumber(c.change, "0.0");
    if (c.change >= 0.05) diff.insert(0, "+");
    std::string out = "費用   1 日 " + messageNumber(c.before, "0.0") + " 円 → " + messageNumber(c.after, "0.0") +
                      " 円 (" + diff + " 円)\n";
    // The per-kg-DM line appears only when the after figure exists; the before part is added only
    // when it exists too.
    if (c.perKgDMAfter) {
        out += "       DM 1 kg あたり ";
        if (c.perKgDMBefore) out += messageNumber(*c.perKgDMBefore, "0.0") + " 円 → ";
        out += messageNumber(*c.perKgDMAfter, "0.0") + " 円\n";
    }
    // The second line is shown only when the optimum and the rounded amounts' cost differ at two
    // decimals.
    if (FormatPattern(s.cost, "0.00") != FormatPattern(s.appliedCost, "0.00"))
        out += "       最適値 " + PlainDouble(s.cost) + " 円、適用する給与量 (0.01 kg 刻み) では " +
               FormatPattern(s.appliedCost, "0.00") + " 円\n";
    return out;
}

// Follows the order of kEssentialMinimums. A nutrient that has only a maximum still counts as
// missing.
std::vector<int> missingMinimums(const Problem& p) {
    std::vector<int> out;
    for (int n : kEssentialMinimums)
        if (!nutrientLimit(p.limits, n).min) out.push_back(n);
    return out;
}

std::string missingMinimumsText(const Problem& p) {
    const std::vector<int> missing = missingMinimums(p);
    if (missing.empty()) return {};
    std::string names;
    // Names are joined by "・", with nothing before the first.
    for (int n : missing) names += (names.empty() ? "" : "・") + limitName(LimitKind::kNutrient, n);
    return names + " に下限がありません。要求量に届かない給与量も選ばれます。";
}

namespace {

// The caller must have set min or max, since the last line reads r.max without a check. Equal ends
// print one value; otherwise the unit follows only the upper end, as in 90～105%.
std::string rangeText(const LimitRange& r, const std::string& unit) {
    const auto v = [&unit](double x) { return PlainDouble(x) + unit; };
    if (r.min && r.max) return *r.min == *r.max ? v(*r.min) : PlainDouble(*r.min) + "～" + v(*r.max);
    if (r.min) return v(*r.min) + "～";
    return "～" + v(*r.max);
}

}  // namespace

// Parts appear in a fixed order: nutrients nDM..nP in %, ratios (NR without a unit), each group's
// measures, and the feed count. They are joined by "、".
std::string limitsSummaryText(const Problem& p) {
    std::vector<std::string> parts;
    for (int n = nDM; n <= nP; ++n)
        if (const LimitRange r = nutrientLimit(p.limits, n); r.min || r.max)
            parts.push_back(limitName(LimitKind::kNutrient, n) + " " + rangeText(r, "%"));
    for (int r = 0; r < kRatioLimitCount; ++r)
        if (const LimitRange range = ratioLimit(p.limits, r); range.min || range.max)
            parts.push_back(limitName(LimitKind::kRatio, r) + " " + rangeText(range, r == kRatioNR ? "" : "%"));
    for (const GroupLimit& g : p.groups)
        for (GroupMeasure m : kGroupMeasures)
            if (const LimitRange r = groupRange(g, m); r.min || r.max)
                parts.push_back("群「" + g.name + "」 " +
                                rangeText(r, m == GroupMeasure::kPercentDM ? "% DM" : " " + groupUnit(m)));
    if (p.limits.maxFeeds) parts.push_back("飼料数 " + std::to_string(*p.limits.maxFeeds) + " まで");
    std::string out = "制限: ";
    if (parts.empty()) return out + "なし";
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "、" : "") + parts[i];
    return out;
}

std::string supportedMilkText(const AllowableMilk& a) {
    // A limiting index of 0 means no nutrient limits the milk up to kAllowableMilkMax.
    if (a.limiting == 0) return "この給与量は乳量 " + PlainDouble(kAllowableMilkMax) + " kg 分を超えて足ります。";
    // The figure of the limiting nutrient is the one reported.
    const AllowableFigure& f = a.figure[static_cast<std::size_t>(a.limiting)];
    const std::string name = limitName(LimitKind::kNutrient, a.limiting);
    if (f.kind == AllowableFigure::kBelowMaintenance) return "この給与量では維持分にも足りません: " + name + " が制限";
    return "この給与量で乳量 " + FormatPattern(f.milk, "0.0") + " kg 分: " + name + " が制限";
}

// Decimals are 2 − floor(log10|yen|), clamped to [2, 6]. So 30.59 gives 2 − 1 = 1, raised to 2.
// 0.0123 gives 2 − (−2) = 4, printing 0.0123. 1e-7 gives 9, cut to 6. Zero keeps 2.
std::string yenText(double yen) {
    if (!std::isfinite(yen)) return yen > 0 ? "∞" : "-∞";
    int decimals = 2;
    if (std::abs(yen) > 0) decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::abs(yen)))), 2, 6);
    return messageNumber(yen, "0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

std::string priceRangeText(const PriceRange& r) {
    // With both ends infinite, any price qualifies.
    const bool low = std::isfinite(r.low), high = std::isfinite(r.high);
    if (!low && !high) return "いくらでも";
    // No price is below 0: a range reaching below it is open at the low end.
    if (!low || r.low < 0) return high ? yenText(r.high) + " 円/kg 以下" : "いくらでも";
    if (!high) return yenText(r.low) + " 円/kg 以上";
    return yenText(r.low) + " ～ " + yenText(r.high) + " 円/kg";
}

std::string violationText(const Problem& p, const Violation& v) {
    const std::string unit = limitUnit(v.limit);
    // A unit of % means the miss is told in points rather than in its unit.
    const bool points = unit == "%";
    std::string out = limitName(p, v.limit) + " " + amountText(v.amount, unit);
    if (points)
        out += " ポイント";
    else if (!unit.empty())
        out += " " + unit;
    if (v.limit.kind == LimitKind::kGroup && v.limit.measure == GroupMeasure::kDM) out += " DM";
    // No space precedes the shortfall or excess word after "ポイント"; every other unit gets one.
    if (!points) out += " ";
    out += v.limit.side == LimitSide::kMin ? "不足" : "超過";
    if (v.limit.kind == LimitKind::kNutrient) {
        if (v.percentOfRequirement) out += " (要求量の " + messageNumber(*v.percentOfRequirement, "0.0") + "%)";
    } else {
        // The figure as it is, beside how far it is from the limit.
        std::string actual = amountText(v.actual, unit);
        // The actual figure of a group in % is "% DM"; that of a ratio is plain %.
        if (points) actual += v.limit.kind == LimitKind::kGroup ? "% DM" : "%";
        if (v.limit.kind == LimitKind::kGroup && !points)
            actual += v.limit.measure == GroupMeasure::kDM ? " kg DM" : " kg";
        out += " (" + actual + ")";
    }
    return out;
}

// An empty Problem has no groups, so only nutrient and ratio limits name properly through this
// overload.
std::string violationText(const Violation& v) { return violationText(Problem{}, v); }

// Without a set value, only the name and side are printed. Groups take "% DM" or their group unit.
// Nutrients and every ratio except NR take %, and NR stays bare.
std::string limitText(const Problem& p, const LimitId& id) {
    const std::optional<double> value = limitValue(p, id);
    std::string out = limitName(p, id) + (id.side == LimitSide::kMin ? " 下限" : " 上限");
    if (value) {
        out += " " + messageNumber(*value);
        if (id.kind == LimitKind::kGroup)
            out += id.measure == GroupMeasure::kPercentDM ? "% DM" : " " + groupUnit(id.measure);
        else if (id.kind == LimitKind::kNutrient || id.index != kRatioNR)
            out += "%";
    }
    return out;
}

// A ratio in % is priced per point, NR per 1, and a nutrient per its own unit.
std::string perUnitText(const LimitId& id) {
    if (id.kind == LimitKind::kGroup)
        return id.measure == GroupMeasure::kPercentDM ? "円/ポイント" : "円/" + groupUnit(id.measure);
    if (id.kind == LimitKind::kRatio) return id.index == kRatioNR ? "円/1" : "円/ポイント";
    return "円/" + limitUnit(id.kind, id.index);
}

std::string shadowPriceText(const ShadowPrice& s) {
    std::string yen = yenText(s.yenPerUnit);
    // Only a positive price gets a plus; zero shows no sign.
    if (s.yenPerUnit > 0) yen.insert(0, "+");
    return yen + " " + perUnitText(s.limit);
}

std::string outcomeText(const Solution& s) {
    // Any outcome other than kOptimal gets the nearest-ration sentence.
    return s.outcome == Outcome::kOptimal
               ? "すべての制限を満たす最も安い給与量です。"
               : "制限をすべて満たす給与量はありません。制限からの外れが最も小さく、その中で最も安い給与量です。";
}

std::string solutionText(const Problem& p, const Solution& s) {
    std::string out = outcomeText(s) + "\n";
    for (const Finding& w : s.warnings) out += "注意: " + w.message + "\n";

    out += "\nNo  区分   現在 kg   設計 kg  飼料名\n";
    // Slots run 1..kSlotCount, so s.applied must be indexed by slot up to kSlotCount. A slot that
    // is unused and holds 0 kg is skipped.
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& slot = p.ration[i];
        if (!slot.used() && slot.Amount == 0) continue;
        out += FormatPattern(i, "00") + "  " + modeText(p, i) + " " +
               padLeft(FormatPattern(slot.Amount, "0.00", slot.digits(kAmountColumn)), 9) + " " +
               padLeft(FormatPattern(s.applied[static_cast<std::size_t>(i)], "0.00"), 9) + "  " +
               TrimTrailingBlanks(slot.Name) + "\n";
    }
    out += "\n" + costText(p, s);
    return out + explanationText(p, s);
}

// The heading is printed only when at least one candidate has an entry price.
std::string entryPricesText(const Problem& p, const Solution& s) {
    if (s.entryPrices.empty()) return {};
    std::string out = "\n使われていない候補 (この価格より安ければ使われます)\n";
    for (const EntryPrice& e : s.entryPrices)
        out += "  " + slotLabel(p, e.slot) + "  " +
               (e.pricePerKg > 0 ? yenText(e.pricePerKg) + " 円/kg" : std::string("無料でも使われません")) + " (いま " +
               yenText(p.slots[static_cast<std::size_t>(e.slot)].costPerKg) + " 円/kg)\n";
    return out;
}

std::string explanationText(const Problem& p, const Solution& s) {
    std::string out;

    if (const std::string missing = missingMinimumsText(p); !missing.empty()) out += "\n" + missing + "\n";
    // A nearest ration returns here with its missed limits and entry prices. Shadow prices,
    // rounding misses and price ranges are not shown for it.
    if (s.outcome == Outcome::kNearest) {
        if (s.allowable) out += "\n" + supportedMilkText(*s.allowable) + "\n";
        out += "\n満たせない制限\n";
        for (const Violation& v : s.violations) out += "  " + violationText(p, v) + "\n";
        return out + entryPricesText(p, s);
    }
    // These are limits the optimum meets but the 0.01 kg amounts miss.
    if (!s.appliedViolations.empty()) {
        out += "\n0.01 kg に丸めた給与量で外れる制限\n";
        for (const Violation& v : s.appliedViolations) out += "  " + violationText(p, v) + "\n";
    }
    if (!s.shadowPrices.empty()) {
        out += "\n効いている制限 (制限を 1 単位上げたときの 1 日の費用の変化。最適値の給与量について)\n";
        for (const ShadowPrice& sp : s.shadowPrices)
            out += "  " + limitText(p, sp.limit) + "  " + shadowPriceText(sp) + "\n";
    }
    out += entryPricesText(p, s);
    if (!s.priceRanges.empty()) {
        out += "\n使われている飼料の価格の範囲 (この範囲なら選ばれる飼料と効いている制限は変わりません)\n";
        for (const PriceRange& r : s.priceRanges)
            out += "  " + slotLabel(p, r.slot) + "  " + priceRangeText(r) + " (いま " +
                   yenText(p.slots[static_cast<std::size_t>(r.slot)].costPerKg) + " 円/kg)\n";
    }
    // The note follows every sensitivity section, since those figures come from the problem with
    // the choice of feeds fixed.
    if (s.sensitivityWithChoiceFixed)
        out += "\n飼料数・使うなら最低の条件があるため、上の値は選ばれた飼料を固定した線形問題のものです。\n";
    return out;
}

}  // namespace mavrel::planning
