/*
 * Works out a cow's daily requirement as maintenance plus pregnancy plus milk production, what
 * each ration slot supplies and costs, and from these rewrites every result of a model.
 * Recalculate first adds up the usable slots in total and by basal and production part, prices the
 * ration into summary[0] and stores the total amount in mix[0]. Only then does it check the cow,
 * so an unusable cow clears the results but keeps both of these. Requirement is shared with
 * cowRequirement, so what-if searches see the same numbers. Non-finite sums and quotients are
 * turned into 0 by Finite, so the stored results stay finite.
 */
#include "engine/calc.h"

#include <cmath>
#include <limits>

#include "platform/numtext.h"

namespace mavrel {

namespace {

// Pregnancy additions by fetus type and stage (Nin 1, Nin 2).
struct PregnancyAddition {
    double CP, DCP, TDN, DE, ME, CaP;
};
// Rows are indexed by c.Fetus 0..3 and columns by c.Nin - 1; Requirement reads only the CP to ME
// fields.
constexpr PregnancyAddition kPregnancy[4][2] = {
    {{312, 187, 1.42, 6.26, 5.13, 0.9}, {408, 245, 1.89, 8.35, 6.85, 1.2}},
    {{221, 133, 0.91, 4.02, 3.3, 0.9 * 0.7}, {289, 173, 1.22, 5.36, 4.4, 1.2 * 0.7}},
    {{335, 201, 1.44, 6.37, 5.22, 0.9 * 1.1}, {437, 262, 1.93, 8.49, 6.96, 1.2 * 1.1}},
    // Crossbred, stage 1: DCP is about 0.6 x CP like every other row; a DCP
    // above its own CP cannot be right.
    {{250, 150, 1.07, 4.73, 3.88, 0.9 * 0.85}, {327, 196, 1.43, 6.31, 5.17, 1.2 * 0.85}},
};

// Per-nutrient amounts, indexed like the NutrientBalance rows.
struct Amounts {
    // Index 1..8 by nutrient row; [0] stays 0. Zero-initialised, so a part that does not apply
    // adds nothing to the sum.
    double v[9] = {};
};

// Turns NaN and both infinities into 0 so that a stored result is never a non-finite number.
double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

// Rounds to single precision; a magnitude beyond its range becomes infinite
// instead of relying on an out-of-range conversion.
float Single(double x) {
    if (x > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (x < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// A negative milk yield still passes here; Requirement then treats it as no milk.
bool CowUsable(const CowState& c) {
    return std::isfinite(c.BW) && c.BW > 0 && std::isfinite(c.San) && std::isfinite(c.Milk) && std::isfinite(c.Fat);
}

Amounts Requirement(const CowState& c) {
    // Only a yield above 0 brings in activity, growth and production; 0 and negative yields give
    // maintenance and pregnancy only.
    const bool milking = c.Milk > 0;
    // The 1.1 factor applies only to the energy rows ME, DE and TDN, and only to a dry cow that is
    // not pregnant (Nin 0).
    const double dry = (c.DairyStage == kDry && c.Nin == 0) ? 1.1 : 1.0;
    // With TMR 0 and 30 kg of milk: 1 + 0.04 * 30 / 15 = 1.08; with any other TMR it is 1 + 0.035
    // * 2 = 1.07.
    const double activity = milking ? 1.0 + (c.TMR == 0 ? 0.04 : 0.035) * c.Milk / 15.0 : 1.0;
    // Growth applies only while milking, so at San 1 the requirement steps up by 30% between 0 and
    // the first drop of milk; the allowable-milk search starts just above 0 for this reason.
    double growth = 1.0;
    if (milking && c.San == 1) growth = 1.3;
    if (milking && c.San == 2) growth = 1.15;

    // Scales only the DM row, both its maintenance and its production parts.
    const double week = WeekFactor(c.DairyStage, c.Dafter);

    // Maintenance.
    const double bw75 = std::pow(c.BW, 0.75);
    // For BW 600, bw75 is about 121.2, so meBase is about 14.10, deBase about 17.19 and tdnBase
    // about 3.90.
    const double meBase = 0.1163 * bw75;
    const double deBase = meBase / 0.82;
    const double tdnBase = deBase / 4.41;
    const double dcpBase = 2.71 * bw75;
    Amounts maint;
    maint.v[nME] = meBase * activity * growth * dry;
    maint.v[nDE] = deBase * activity * growth * dry;
    maint.v[nTDN] = tdnBase * activity * growth * dry;
    // The protein rows take activity and growth but not the dry factor; CP is DCP / 0.6.
    maint.v[nDCP] = dcpBase * activity * growth;
    maint.v[nCP] = dcpBase / 0.6 * activity * growth;
    // DM maintenance depends on body weight and the week factor only, without activity or growth.
    maint.v[nDM] = (2.9812 + 0.00905 * c.BW) * week;
    maint.v[nCa] = 0.0154 * c.BW / 0.38 * activity * growth;
    maint.v[nP] = 0.0143 * c.BW / 0.5 * activity * growth;

    // Pregnancy.
    Amounts preg;
    // Any other Nin or Fetus adds nothing, which also keeps the table from being indexed out of
    // range.
    if ((c.Nin == 1 || c.Nin == 2) && c.Fetus >= 0 && c.Fetus <= 3) {
        const PregnancyAddition& a = kPregnancy[c.Fetus][c.Nin - 1];
        const double stage = c.Nin == 1 ? 0.9 : 1.2;
        static constexpr double kFetusMultiplier[4] = {1, 0.7, 1.1, 0.85};
        // For Nin 2 and Fetus 2: m = 1.2 * 1.1 = 1.32.
        const double m = stage * kFetusMultiplier[c.Fetus];
        preg.v[nCP] = a.CP;
        preg.v[nDCP] = a.DCP;
        preg.v[nTDN] = a.TDN;
        preg.v[nDE] = a.DE;
        preg.v[nME] = a.ME;
        // Unlike the fixed table amounts, pregnancy Ca and P grow with body weight.
        preg.v[nCa] = 0.0078 * 1.23 * c.BW / 0.38 * m;
        preg.v[nP] = 0.0047 * 1.23 * c.BW / 0.5 * m;
    }

    // Milk production; a cow without milk (or a negative yield from a
    // foreign file) produces nothing.
    Amounts prod;
    if (milking) {
        // For 30 kg at 3.5% fat: fcm = 30 * (0.4 + 0.525) = 27.75.
        const double fcm = c.Milk * (0.4 + 0.15 * c.Fat);
        prod.v[nDM] = 0.41055 * fcm * week;
        // For the same cow: dcp = 30 * (26.6 + 18.55) = 1354.5 g, and cp = 1354.5 / 0.65, about
        // 2083.8 g.
        const double dcp = c.Milk * (26.6 + 5.3 * c.Fat);
        const double cp = dcp / 0.65;
        const double me = c.Milk * (0.3678 + 0.0913 * c.Fat) / 0.62;
        const double de = me / 0.82;
        const double tdn = de / 4.41;
        // Production takes activity but neither growth nor the dry factor.
        prod.v[nDCP] = dcp * activity;
        prod.v[nCP] = cp * activity;
        prod.v[nME] = me * activity;
        prod.v[nDE] = de * activity;
        prod.v[nTDN] = tdn * activity;
        prod.v[nCa] = 1.2 * fcm / 0.38 * activity;
        prod.v[nP] = 0.9 * fcm / 0.5 * activity;
    }

    Amounts req;
    for (int n = nDM; n <= nP; ++n) req.v[n] = prod.v[n] + preg.v[n] + maint.v[n];
    // Only ME is rounded to single precision, and cowRequirement passes on this rounded value too.
    req.v[nME] = Single(req.v[nME]);
    return req;
}

// Supply sums of one ration part.
struct PartSums {
    SupplySums sums{};
    float amount = 0;
};

// Leaves summary[0] (daily cost) and mix[0] (total amount) alone, since Recalculate writes these
// before it checks the cow.
void ClearResults(Model& m) {
    m.balance = NutrientBalance{};
    m.aux = AuxiliaryIndices{};
    for (std::size_t i = 1; i < m.summary.size(); ++i) m.summary[i] = 0;
    for (std::size_t i = 1; i < m.mix.size(); ++i) m.mix[i] = 0;
}

}  // namespace

NutrientAmounts cowRequirement(const CowState& cow) {
    const Amounts req = Requirement(cow);
    NutrientAmounts out;
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = req.v[n];
    return out;
}

bool cowIsUsable(const CowState& cow) { return CowUsable(cow); }

double WeekFactor(std::int16_t dairyStage, std::int16_t dafter) {
    // Day 0 after calving is day 1.
    const int dayNumber = dafter + 1;
    // Applies only in early lactation while dayNumber / 7 is below 11 in single precision: day 76
    // (10.86) still counts, day 77 does not.
    if (dairyStage != kEarlyLactation || !(static_cast<float>(dayNumber / 7.0) < 11.0f)) return 1.0;
    // Rounds up to whole weeks: day 7 is week 1, day 8 is week 2.
    int w = dayNumber / 7 + (dayNumber % 7 > 0 ? 1 : 0);
    if (w < 1) w = 1;  // a day count below 0 can only come from a foreign file
    // Week 1 gives 0.73406 + 0.056491 - 0.004321 + 0.000115 = 0.786345.
    return 0.73406 + 0.056491 * w - 0.004321 * w * w + 0.000115 * w * w * w;
}

double Fraction::value() const {
    // The negated test also sends a NaN denominator to 0.
    if (!(denominator > 0)) return 0;
    return Finite(numerator / denominator);
}

SupplySums feedSupply(const FeedValues& x, double amount) {
    const double a = amount;
    const auto v = [&x](int k) { return x[static_cast<std::size_t>(k)]; };
    SupplySums s{};
    // DM, TDN, CF, ADF and NDF values are divided by 100 to give kg; CP and DCP are multiplied by
    // 10, so 1 kg at 15 gives 150 g.
    s[kDM] = a * v(kDM) / 100;
    s[kCP] = 10 * a * v(kCP);
    s[kDCP] = 10 * a * v(kDCP);
    s[kTDN] = a * v(kTDN) / 100;
    s[kDE] = a * v(kDE);
    s[kME] = a * v(kME);
    // For 1 kg at DM 88 and Ca 0.5: 88 * 1 * 0.5 / 10 = 4.4 g.
    s[kCa] = v(kDM) * a * v(kCa) / 10;  // Ca and P are % of the dry matter
    s[kP] = v(kDM) * a * v(kP) / 10;
    s[kCF] = a * v(kCF) / 100;
    s[kADF] = a * v(kADF) / 100;
    s[kNDF] = a * v(kNDF) / 100;
    return s;
}

bool slotUsable(const RationSlot& s) {
    // One non-finite value from kDM to kNDF drops the whole slot; the price column is not checked.
    if (!std::isfinite(s.Amount)) return false;
    for (int k = kDM; k <= kNDF; ++k)
        if (!std::isfinite(s.Values[static_cast<std::size_t>(k)])) return false;
    return true;
}

RationPart slotPart(int slot) { return slot <= kBasalLast ? kBasal : kProduction; }

double slotDailyCost(const RationSlot& s, double amount) {
    // The negated test also treats a NaN pack size as no price.
    if (!(s.PackSize > 0)) return 0;
    return amount * s.PackPrice / s.PackSize;
}

Fraction summaryFraction(int figure, const SupplySums& sums, double basalDM, double bw) {
    const double dm = sums[kDM];
    switch (figure) {
        case kFigureNR:
            // TDN in kg against DCP in g.
            return {1000 * sums[kTDN] - sums[kDCP], sums[kDCP]};
        case kFigureDMBW:
            return {100 * dm, bw};
        case kFigureLDMDM:
            return {100 * basalDM, dm};
        case kFigureCPDM:
            return {0.1 * sums[kCP], dm};
        case kFigureDCPDM:
            return {0.1 * sums[kDCP], dm};
        case kFigureTDNDM:
            return {100 * sums[kTDN], dm};
        case kFigureDEDM:
            return {sums[kDE], dm};
        case kFigureMEDM:
            return {sums[kME], dm};
        case kFigureCaDM:
            return {0.1 * sums[kCa], dm};
        case kFigurePDM:
            return {0.1 * sums[kP], dm};
        case kFigureCFDM:
            return {100 * sums[kCF], dm};
        case kFigureADFDM:
            return {100 * sums[kADF], dm};
        case kFigureNDFDM:
            return {100 * sums[kNDF], dm};
        case kFigureNDFBW:
            return {100 * sums[kNDF], bw};
        // An unknown figure gives an empty Fraction, whose value() is 0.
        default:
            return {};
    }
}

double PricePerKg(double packSize, double packPrice) {
    if (!(packSize > 0)) return 0;
    // For size 20 and price 1234: 10 * 1234 / 20 = 617, so 61.7 per kg.
    return Finite(RoundHalfEven(10.0 * packPrice / packSize) / 10.0);
}

// The sum is kept in single precision; a slot whose cost, or the sum it would make, is not finite
// is skipped and the sum keeps its earlier value.
float ComputeDailyCost(Model& m) {
    float cost = 0;
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        if (!(s.PackSize > 0)) continue;
        const double add = slotDailyCost(s, s.Amount);
        const float next = Single(cost + add);
        if (!std::isfinite(add) || !std::isfinite(next)) continue;  // foreign values
        cost = next;
    }
    m.summary[0] = cost;
    return cost;
}

namespace {

// Supply over the ration, in total and by part (0 basal, 1 production).
void addUp(const RationTable& ration, SupplySums& sum, float& total, PartSums (&part)[2]) {
    // Slots run 1..kSlotCount; element 0 of the table is not read.
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = ration[i];
        if (!slotUsable(s)) continue;
        const SupplySums add = feedSupply(s.Values, s.Amount);
        PartSums& p = part[slotPart(i) == kBasal ? 0 : 1];
        for (std::size_t k = kDM; k <= kNDF; ++k) {
            sum[k] += add[k];
            p.sums[k] += add[k];
        }
        // Amounts are summed in single precision; nutrient sums stay in double.
        total = Single(total + s.Amount);
        p.amount = Single(p.amount + s.Amount);
    }
    // Non-finite sums are set to 0 only after all slots are added.
    for (double& v : sum) v = Finite(v);
    if (!std::isfinite(total)) total = 0;
    for (PartSums& p : part) {
        for (double& v : p.sums) v = Finite(v);
        if (!std::isfinite(p.amount)) p.amount = 0;
    }
}

}  // namespace

RationSums rationSums(const RationTable& ration) {
    RationSums out;
    float total = 0;
    PartSums part[2];
    addUp(ration, out.sums, total, part);
    // Only the basal DM is kept; the amounts and the other part sums are dropped.
    out.basalDM = part[0].sums[kDM];
    return out;
}

double rationFigure(const RationTable& ration, int figure, double bw) {
    const RationSums s = rationSums(ration);
    return summaryFraction(figure, s.sums, s.basalDM, bw).value();
}

void Recalculate(Model& m) {
    SupplySums sum{};
    float total = 0;
    PartSums part[2];
    addUp(m.ration, sum, total, part);

    // The cost and mix[0] come before the cow check so that ClearResults leaves them in place.
    const float cost = ComputeDailyCost(m);
    if (total > 0) m.mix[0] = total;

    if (!CowUsable(m.cow)) {
        ClearResults(m);
        return;
    }

    // Nutrient balance.
    const Amounts req = Requirement(m.cow);
    for (int n = nDM; n <= nP; ++n) {
        const double r = Finite(req.v[n]);
        const double s = sum[n];  // nutrient rows and feed columns share 1..8
        m.balance.at(n, kRequirement) = r;
        m.balance.at(n, kSupply) = s;
        // Sufficiency in percent; a requirement of 0 or below gives 0 instead of dividing.
        m.balance.at(n, kSufficiency) = r > 0 ? Finite(100 * s / r) : 0;
    }

    // The ration as one mixed feed.
    const double dm = sum[kDM];
    if (total > 0) {
        const double t = total;
        // Both lambdas keep a fixed number of decimals through a 16-bit round: 20 kg DM in 50 kg
        // fed gives 1000 * 20 / 50 = 400, stored as 40.0.
        auto tenth16 = [](double x) { return static_cast<float>(RoundToInt16(x) / 10.0); };
        auto hundredth16 = [](double x) { return static_cast<float>(RoundToInt16(x) / 100.0); };
        m.mix[1] = tenth16(1000 * dm / t);
        m.mix[2] = tenth16(sum[kCP] / t);
        m.mix[3] = tenth16(sum[kDCP] / t);
        m.mix[4] = tenth16(1000 * sum[kTDN] / t);
        m.mix[5] = hundredth16(100 * sum[kDE] / t);
        m.mix[6] = hundredth16(100 * sum[kME] / t);
        // Ca and P are per kg of DM, so a ration with no DM gives 0 instead of dividing by 0.
        m.mix[7] = dm > 0 ? hundredth16(10 * sum[kCa] / dm) : 0.0f;
        m.mix[8] = dm > 0 ? hundredth16(10 * sum[kP] / dm) : 0.0f;
        m.mix[9] = tenth16(1000 * sum[kCF] / t);
        m.mix[10] = tenth16(1000 * sum[kADF] / t);
        m.mix[11] = tenth16(1000 * sum[kNDF] / t);
        // Cost per kg of fresh feed, to 0.1.
        m.mix[12] = static_cast<float>(RoundToInt32(10.0 * cost / t) / 10.0);
    } else {
        for (std::size_t i = 1; i < m.mix.size(); ++i) m.mix[i] = 0;
    }

    // Auxiliary indices by part.
    const double bw = m.cow.BW;
    const double basalDM = part[0].sums[kDM];
    const PartSums whole{sum, total};
    // Indexed by the part number p, from kBasal to kTotal; entry 0 is never read.
    const PartSums* parts[4] = {nullptr, &part[0], &part[1], &whole};
    for (int p = kBasal; p <= kTotal; ++p) {
        const PartSums& s = *parts[p];
        double ratio = summaryFraction(kFigureNR, s.sums, basalDM, bw).value();
        // Only the production part's ratio passes through single precision.
        if (p == kProduction) ratio = Finite(Single(ratio));
        m.aux.at(p, kNR) = ratio;
        m.aux.at(p, kDMBW) = summaryFraction(kFigureDMBW, s.sums, basalDM, bw).value();
        // bw is above 0 here because the cow passed CowUsable.
        m.aux.at(p, kTDNBW) = Finite(100 * s.sums[kTDN] / bw);
        m.aux.at(p, kDCPW) = s.amount > 0 ? Finite(0.1 * s.sums[kDCP] / s.amount) : 0.0;
    }

    // Figures of the whole ration: NR, DM/BW and the figures per kg of DM.
    for (int f = kFigureNR; f <= kFigureNDFDM; ++f)
        m.summary[static_cast<std::size_t>(f)] = summaryFraction(f, sum, basalDM, bw).value();
}

}  // namespace mavrel
