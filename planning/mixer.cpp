/*
 * Builds the mixer loading sheet from a ration. Settings, loading order and today's DM values are
 * checked first. Then each fed slot, in loading order, gets its as-fed kg per cow: corrected for
 * today's DM, raised by the refusal allowance, and added into the per-cow totals. The batch and
 * the cow count follow from whichever of the two was set, and the batch is split into loads. Each
 * row's kg per load is rounded to the scale step, or to finer decimals for a small feed weighed
 * apart. The checks are public so that the entry boxes refuse a value with the same message.
 */
#include "planning/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/numtext.h"

namespace mavrel {

namespace {

Result<MixerSheet> bad(std::string message) {
    return Result<MixerSheet>::failure(ErrorKind::kBadInput, std::move(message));
}

// An amount of 0, below 0 or NaN counts as not fed.
bool fed(const RationSlot& s) { return s.Amount > 0; }

std::string feedName(const RationSlot& s, int slot) {
    return "「" + TrimTrailingBlanks(s.Name) + "」(No." + std::to_string(slot) + ")";
}

// Yen per kg as the daily cost prices a slot; 0 without a pack size.
double pricePerKg(const RationSlot& s) { return s.PackSize > 0 ? s.PackPrice / s.PackSize : 0.0; }

// The fewest equal loads of at most capacity kg; 0 when that is more than the
// sheet allows. A batch that fills whole loads exactly does not spill into
// one more because of rounding in the division.
int loadCount(double batchKg, const std::optional<double>& capacityKg) {
    // Without a capacity the whole batch is one load.
    if (!capacityKg) return 1;
    // The factor just under 1 keeps an exact multiple, such as 1000 kg at 500 kg capacity, from a
    // ratio a hair above 2 that ceil would turn into 3.
    const double ratio = batchKg / *capacityKg * (1 - 1e-12);
    // Written as a negated <= so that a NaN ratio also gives 0.
    if (!(ratio <= kMixerMaxLoads)) return 0;
    // A batch far below the capacity still takes one load.
    return std::max(1, static_cast<int>(std::ceil(ratio)));
}

}  // namespace

bool MixerSheet::anyApart() const {
    return std::any_of(rows.begin(), rows.end(), [](const MixerRow& r) { return r.apart; });
}

int nonZeroDecimals(double value, int least) {
    int decimals = least;
    while (decimals < 9 && value > 0 && RoundHalfAway(value, decimals) == 0) ++decimals;
    return decimals;
}

Status checkMixerValue(MixerValue which, double v) {
    const auto bad = [](std::string message) { return Status::failure(ErrorKind::kBadInput, std::move(message)); };
    // Each range is tested in negated form so that NaN fails it; batch and capacity also test
    // isfinite to refuse infinity.
    switch (which) {
        case MixerValue::kCows:
            if (!(v >= 1 && v <= kMixerMaxCows))
                return bad("頭数は1～9999頭で指定してください: " + messageNumber(v) + "頭");
            break;
        case MixerValue::kBatchKg:
            if (!(std::isfinite(v) && v > 0))
                return bad("バッチ重量は0kgより大きい値で指定してください: " + messageNumber(v) + "kg");
            break;
        case MixerValue::kRefusal:
            if (!(v >= 0 && v <= kMixerMaxRefusalPercent))
                return bad("残飼の見込みは0～20%で指定してください: " + messageNumber(v) + "%");
            break;
        case MixerValue::kCapacity:
            if (!(std::isfinite(v) && v > 0))
                return bad("ミキサー容量は0kgより大きい値で指定してください: " + messageNumber(v) + "kg");
            break;
    }
    return {};
}

Status checkMixerSettings(const MixerSettings& s) {
    // Both given and neither given are refused alike.
    if (s.cows.has_value() == s.batchKg.has_value())
        return Status::failure(ErrorKind::kBadInput, "頭数とバッチ重量のどちらか一方を指定してください。");
    // Only the one of cows and batch that was given is checked.
    if (Status ok = checkMixerValue(s.cows ? MixerValue::kCows : MixerValue::kBatchKg, s.cows ? *s.cows : *s.batchKg);
        !ok)
        return ok;
    if (Status ok = checkMixerValue(MixerValue::kRefusal, s.refusalPercent); !ok) return ok;
    if (s.capacityKg) return checkMixerValue(MixerValue::kCapacity, *s.capacityKg);
    return {};
}

Status checkBatchForCows(double batchKg, double kgPerCow) {
    // A batch for a fraction of a cow prints rows of 0.0 kg; one for more cows
    // than the sheet counts, figures no scale reads.
    const double cows = batchKg / kgPerCow;
    // The 1e-9 tolerance at both ends lets a batch worked out from exactly 1 or 9999 cows pass
    // despite the rounding of the division.
    if (cows >= 1 - 1e-9 && cows <= kMixerMaxCows * (1 + 1e-9)) return {};
    return Status::failure(ErrorKind::kBadInput, "バッチ重量は1～9999頭分 (" + messageNumber(kgPerCow, "0.0") + "～" +
                                                     messageNumber(kgPerCow * kMixerMaxCows, "0.0") +
                                                     "kg) で指定してください: " + messageNumber(batchKg) + "kg");
}

namespace {

// Unlike loadingOrder, which drops bad slots silently, this refuses a slot outside 1..kSlotCount,
// an unfed slot or a repeat; an empty order passes. The range is tested before ration or seen is
// indexed.
Result<void> checkOrder(const RationTable& ration, const std::vector<int>& order) {
    using R = Result<void>;
    std::array<bool, kSlotCount + 1> seen{};
    for (int slot : order) {
        if (slot < 1 || slot > kSlotCount)
            return R::failure(ErrorKind::kBadInput,
                              "積込順の飼料番号は1～20で指定してください: " + std::to_string(slot));
        if (!fed(ration[slot]))
            return R::failure(ErrorKind::kBadInput, "積込順のNo." + std::to_string(slot) + "には給与量がありません。");
        if (seen[static_cast<std::size_t>(slot)])
            return R::failure(ErrorKind::kBadInput, "積込順にNo." + std::to_string(slot) + "が2回あります。");
        seen[static_cast<std::size_t>(slot)] = true;
    }
    return {};
}

// DM % a fed slot is fed at today, or the error that forbids the sheet. A
// feed fed at its own DM needs no correction, even a DM of 0 (water).
Result<double> dmTodayOf(const RationSlot& s, int slot, const std::optional<double>& today) {
    using R = Result<double>;
    const double table = s.Values[kDM];
    const double dm = today.value_or(table);
    const std::string tableText = SlotNumberText(s, kDM);
    // The message shows the typed value, or the table's text when none was typed and the table's
    // own DM is out of range.
    if (!(dm >= 0 && dm <= 100) || (dm != table && dm < kMixerMinDmToday))
        return R::failure(ErrorKind::kBadInput, feedName(s, slot) + "の本日の乾物率は1～100%で指定してください: " +
                                                    (today ? messageNumber(*today) : tableText) + "%");
    // The correction scales by table DM over today's DM, so a table DM of 0 or above 100 cannot be
    // corrected from.
    if (dm != table && !(table > 0 && table <= 100))
        return R::failure(ErrorKind::kBadInput, feedName(s, slot) + "は飼料の乾物率が" + tableText +
                                                    "%のため、本日の乾物率で補正できません。");
    return dm;
}

}  // namespace

Status checkDmToday(const RationTable& ration, int slot, double dmToday) {
    // The slot is checked before ration is indexed; then the same test buildMixerSheet applies is
    // run, keeping only its error.
    if (slot < 1 || slot > kSlotCount || !fed(ration[slot]))
        return Status::failure(ErrorKind::kBadInput,
                               "No." + std::to_string(slot) + "には給与量がないため、本日の乾物率は指定できません。");
    const Result<double> dm = dmTodayOf(ration[slot], slot, dmToday);
    if (!dm) return dm.error();
    return {};
}

// Two passes: first the wanted slots that are in range, fed and not yet taken, in their order;
// then every other fed slot in ascending order. With slots 1, 2 and 3 fed, wanted {3, 3, 25, 1}
// gives {3, 1, 2}.
std::vector<int> loadingOrder(const RationTable& ration, const std::vector<int>& wanted) {
    std::vector<int> order;
    std::array<bool, kSlotCount + 1> taken{};
    for (int slot : wanted) {
        if (slot < 1 || slot > kSlotCount || taken[static_cast<std::size_t>(slot)] || !fed(ration[slot])) continue;
        taken[static_cast<std::size_t>(slot)] = true;
        order.push_back(slot);
    }
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (!taken[static_cast<std::size_t>(slot)] && fed(ration[slot])) order.push_back(slot);
    return order;
}

Result<MixerSheet> buildMixerSheet(const Model& m, const MixerSettings& settings, const DmToday& dmToday) {
    if (Status ok = checkMixerSettings(settings); !ok) return ok.error();
    if (Result<void> ok = checkOrder(m.ration, settings.order); !ok) return ok.error();
    // The row loop visits only fed slots, so a DM today given for an unfed slot is refused here
    // rather than ignored.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (dmToday[static_cast<std::size_t>(slot)] && !fed(m.ration[slot]))
            return bad("No." + std::to_string(slot) + "には給与量がないため、本日の乾物率は指定できません。");

    MixerSheet sheet;
    sheet.refusalPercent = settings.refusalPercent;
    sheet.capacityKg = settings.capacityKg;
    // A 5 % refusal gives an allowance of 1.05 on every feed.
    const double allowance = 1 + settings.refusalPercent / 100;
    for (int slot : loadingOrder(m.ration, settings.order)) {
        const RationSlot& s = m.ration[slot];
        // Infinite or NaN values are refused before any of them enters the sums.
        if (!std::isfinite(s.Amount) || !std::isfinite(s.Values[kDM]) || !std::isfinite(pricePerKg(s)))
            return bad(feedName(s, slot) + "の給与量・乾物率・価格に数でない値があります。");
        const Result<double> dm = dmTodayOf(s, slot, dmToday[static_cast<std::size_t>(slot)]);
        if (!dm) return dm.error();
        MixerRow row;
        row.slot = slot;
        row.name = TrimTrailingBlanks(s.Name);
        row.dmTable = s.Values[kDM];
        row.dmToday = *dm;
        row.dmTableDigits = s.digits(kDM);
        // A typed DM is shown at double precision; otherwise today's text keeps the table's
        // digits.
        row.dmTodayDigits = dmToday[static_cast<std::size_t>(slot)] ? kDoubleDigits : row.dmTableDigits;
        // Keeps the dry matter: 10 kg at 40 % table DM, fed at 32 % today, gives 10 × 40 / 32 =
        // 12.5 kg, still 4 kg DM. Equal DMs skip the division, so a DM of 0 is never divided by.
        const double asFed = row.dmToday == row.dmTable ? s.Amount : s.Amount * row.dmTable / row.dmToday;
        row.kgPerCow = asFed * allowance;
        sheet.kgPerCow += row.kgPerCow;
        // Equals Amount × table DM / 100 and leaves out the allowance, so it matches the
        // uncorrected ration.
        sheet.dmKgPerCow += asFed * row.dmToday / 100;
        sheet.costPerCow += row.kgPerCow * pricePerKg(s);
        sheet.rows.push_back(std::move(row));
    }
    if (sheet.rows.empty()) return bad("飼料の給与量がないため、積込表を作れません。");

    // With cows given, the batch follows from them; with a batch given, cows is the fractional
    // count the batch feeds.
    sheet.cows = settings.cows ? *settings.cows : *settings.batchKg / sheet.kgPerCow;
    sheet.batchKg = settings.cows ? sheet.kgPerCow * *settings.cows : *settings.batchKg;
    // Refuses a batch or cow count that overflowed, and a kgPerCow that is not positive, which the
    // division above rests on.
    if (!std::isfinite(sheet.batchKg) || !std::isfinite(sheet.cows) || !(sheet.kgPerCow > 0))
        return bad("飼料の給与量が大きすぎるか0のため、積込表を作れません。");
    // Only a given batch needs this check; a given cow count was already range-checked.
    if (settings.batchKg)
        if (Status ok = checkBatchForCows(*settings.batchKg, sheet.kgPerCow); !ok) return ok.error();
    sheet.loads = loadCount(sheet.batchKg, settings.capacityKg);
    if (sheet.loads == 0) {
        // Reached only with a capacity, since loadCount gives 1 without one. The count shown is a
        // plain ceiling, without loadCount's tolerance.
        const double needed = std::ceil(sheet.batchKg / *settings.capacityKg);
        const std::string count = " (" + messageNumber(needed) + "回)";
        return bad("積込回数が99回を超えます" + count + "。ミキサー容量か頭数・バッチ重量を見直してください。");
    }

    const double cowsPerLoad = sheet.cowsPerLoad();
    // The step follows the weight of one load: 40 kg per cow at 30 cows per load is 1200 kg, read
    // to 1 kg; at 20 cows it is 800 kg, read to 0.1 kg.
    const int decimals = sheet.kgPerCow * cowsPerLoad < kMixerFineLoadKg ? 1 : 0;
    sheet.step = decimals == 1 ? 0.1 : 1.0;
    for (MixerRow& row : sheet.rows) {
        row.kgPerLoadExact = row.kgPerCow * cowsPerLoad;
        // On a 1 kg step, a feed under 10 kg per load is weighed apart. It starts at 2 decimals
        // under 1 kg and at 1 otherwise, gaining more until it no longer rounds to 0.
        row.apart = row.kgPerLoadExact < kMixerApartSteps * sheet.step;
        row.decimals = row.apart ? nonZeroDecimals(row.kgPerLoadExact, row.kgPerLoadExact < 1 ? 2 : 1) : decimals;
        row.kgPerLoad = RoundHalfAway(row.kgPerLoadExact, row.decimals);
        if (row.apart) {
            sheet.apartKgPerLoad += row.kgPerLoad;
        } else {
            // Adding rounded figures in binary would drift off the step.
            sheet.totalKgPerLoad = RoundHalfAway(sheet.totalKgPerLoad + row.kgPerLoad, decimals);
        }
        // A feed weighed apart does not move the reading, so its scaleAfter is the reading before
        // it.
        row.scaleAfter = sheet.totalKgPerLoad;
        // Of what the worker loads, so that the two columns agree.
        row.dmKgPerLoad = row.kgPerLoad * row.dmToday / 100;
        // Cost uses the exact kg, while dry matter above uses the rounded kg the worker loads.
        row.costPerLoad = row.kgPerLoadExact * pricePerKg(m.ration[row.slot]);
        sheet.dmKgPerLoad += row.dmKgPerLoad;
        sheet.costPerLoad += row.costPerLoad;
    }
    const double requirement = m.balance.at(nDM, kRequirement);
    // Sufficiency is 0 when the model's DM requirement is not positive; 20 kg DM per cow against
    // 22 kg needed gives about 90.9 %.
    sheet.dmSufficiency = requirement > 0 ? 100 * sheet.dmKgPerCow / requirement : 0.0;
    return sheet;
}

}  // namespace mavrel
