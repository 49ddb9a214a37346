#include "engine/calc.h"

#include <cmath>
#include <limits>

#include "engine/numtext.h"

namespace mavrel {

namespace {

// Pregnancy additions by fetus type and stage (Nin 1, Nin 2).
struct PregnancyAddition {
    double CP, DCP, TDN, DE, ME, CaP;
};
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
    double v[9] = {};
};

double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

// Rounds to single precision; a magnitude beyond its range becomes infinite
// instead of relying on an out-of-range conversion.
float Single(double x) {
    if (x > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (x < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

bool CowUsable(const CowState& c) {
    return std::isfinite(c.BW) && c.BW > 0 && std::isfinite(c.San) && std::isfinite(c.Milk) && std::isfinite(c.Fat);
}

Amounts Requirement(const CowState& c) {
    const bool milking = c.Milk > 0;
    const double dry = (c.DairyStage == kDry && c.Nin == 0) ? 1.1 : 1.0;
    const double activity = milking ? 1.0 + (c.TMR == 0 ? 0.04 : 0.035) * c.Milk / 15.0 : 1.0;
    double growth = 1.0;
    if (milking && c.San == 1) growth = 1.3;
    if (milking && c.San == 2) growth = 1.15;

    const double week = WeekFactor(c.DairyStage, c.Dafter);

    // Maintenance.
    const double bw75 = std::pow(c.BW, 0.75);
    const double meBase = 0.1163 * bw75;
    const double deBase = meBase / 0.82;
    const double tdnBase = deBase / 4.41;
    const double dcpBase = 2.71 * bw75;
    Amounts maint;
    maint.v[nME] = meBase * activity * growth * dry;
    maint.v[nDE] = deBase * activity * growth * dry;
    maint.v[nTDN] = tdnBase * activity * growth * dry;
    maint.v[nDCP] = dcpBase * activity * growth;
    maint.v[nCP] = dcpBase / 0.6 * activity * growth;
    maint.v[nDM] = (2.9812 + 0.00905 * c.BW) * week;
    maint.v[nCa] = 0.0154 * c.BW / 0.38 * activity * growth;
    maint.v[nP] = 0.0143 * c.BW / 0.5 * activity * growth;

    // Pregnancy.
    Amounts preg;
    if ((c.Nin == 1 || c.Nin == 2) && c.Fetus >= 0 && c.Fetus <= 3) {
        const PregnancyAddition& a = kPregnancy[c.Fetus][c.Nin - 1];
        const double stage = c.Nin == 1 ? 0.9 : 1.2;
        static constexpr double kFetusMultiplier[4] = {1, 0.7, 1.1, 0.85};
        const double m = stage * kFetusMultiplier[c.Fetus];
        preg.v[nCP] = a.CP;
        preg.v[nDCP] = a.DCP;
        preg.v[nTDN] = a.TDN;
        preg.v[nDE] = a.DE;
        preg.v[nME] = a.ME;
        preg.v[nCa] = 0.0078 * 1.23 * c.BW / 0.38 * m;
        preg.v[nP] = 0.0047 * 1.23 * c.BW / 0.5 * m;
    }

    // Milk production; a cow without milk (or a negative yield from a
    // foreign file) produces nothing.
    Amounts prod;
    if (milking) {
        const double fcm = c.Milk * (0.4 + 0.15 * c.Fat);
        prod.v[nDM] = 0.41055 * fcm * week;
        const double dcp = c.Milk * (26.6 + 5.3 * c.Fat);
        const double cp = dcp / 0.65;
        const double me = c.Milk * (0.3678 + 0.0913 * c.Fat) / 0.62;
        const double de = me / 0.82;
        const double tdn = de / 4.41;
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
    req.v[nME] = Single(req.v[nME]);
    return req;
}

// Supply sums of one ration part.
struct PartSums {
    double DM = 0, DCP = 0, TDN = 0;
    float amount = 0;
};

bool SlotUsable(const RationSlot& s) {
    if (!std::isfinite(s.Amount)) return false;
    for (int k = kDM; k <= kNDF; ++k)
        if (!std::isfinite(s.Values[static_cast<std::size_t>(k)])) return false;
    return true;
}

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
    const int dayNumber = dafter + 1;
    if (dairyStage != kEarlyLactation || !(static_cast<float>(dayNumber / 7.0) < 11.0f)) return 1.0;
    int w = dayNumber / 7 + (dayNumber % 7 > 0 ? 1 : 0);
    if (w < 1) w = 1;  // a day count below 0 can only come from a foreign file
    return 0.73406 + 0.056491 * w - 0.004321 * w * w + 0.000115 * w * w * w;
}

double PricePerKg(double packSize, double packPrice) {
    if (!(packSize > 0)) return 0;
    return Finite(RoundHalfEven(10.0 * packPrice / packSize) / 10.0);
}

float ComputeDailyCost(Model& m) {
    float cost = 0;
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        if (!(s.PackSize > 0)) continue;
        const double add = s.Amount * s.PackPrice / s.PackSize;
        const float next = Single(cost + add);
        if (!std::isfinite(add) || !std::isfinite(next)) continue;  // foreign values
        cost = next;
    }
    m.summary[0] = cost;
    return cost;
}

void Recalculate(Model& m) {
    // Supply over the ration, by part (0 basal, 1 production).
    double sum[kNDF + 1] = {};
    float total = 0;
    PartSums part[2];
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        if (!SlotUsable(s)) continue;
        const double a = s.Amount;
        const auto x = [&s](int k) { return s.Values[static_cast<std::size_t>(k)]; };
        const double dm = a * x(kDM) / 100;
        const double dcp = 10 * a * x(kDCP);
        const double tdn = a * x(kTDN) / 100;
        sum[kDM] += dm;
        sum[kCP] += 10 * a * x(kCP);
        sum[kDCP] += dcp;
        sum[kTDN] += tdn;
        sum[kDE] += a * x(kDE);
        sum[kME] += a * x(kME);
        sum[kCa] += x(kDM) * a * x(kCa) / 10;
        sum[kP] += x(kDM) * a * x(kP) / 10;
        sum[kCF] += a * x(kCF) / 100;
        sum[kADF] += a * x(kADF) / 100;
        sum[kNDF] += a * x(kNDF) / 100;
        total = Single(total + a);
        PartSums& p = part[i <= kBasalLast ? 0 : 1];
        p.DM += dm;
        p.DCP += dcp;
        p.TDN += tdn;
        p.amount = Single(p.amount + a);
    }
    for (double& v : sum) v = Finite(v);
    if (!std::isfinite(total)) total = 0;
    for (PartSums& p : part) {
        p.DM = Finite(p.DM);
        p.DCP = Finite(p.DCP);
        p.TDN = Finite(p.TDN);
        if (!std::isfinite(p.amount)) p.amount = 0;
    }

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
        m.balance.at(n, kSufficiency) = r > 0 ? Finite(100 * s / r) : 0;
    }

    // The ration as one mixed feed.
    const double dm = sum[kDM];
    if (total > 0) {
        const double t = total;
        auto tenth16 = [](double x) { return static_cast<float>(RoundToInt16(x) / 10.0); };
        auto hundredth16 = [](double x) { return static_cast<float>(RoundToInt16(x) / 100.0); };
        m.mix[1] = tenth16(1000 * dm / t);
        m.mix[2] = tenth16(sum[kCP] / t);
        m.mix[3] = tenth16(sum[kDCP] / t);
        m.mix[4] = tenth16(1000 * sum[kTDN] / t);
        m.mix[5] = hundredth16(100 * sum[kDE] / t);
        m.mix[6] = hundredth16(100 * sum[kME] / t);
        m.mix[7] = dm > 0 ? hundredth16(10 * sum[kCa] / dm) : 0.0f;
        m.mix[8] = dm > 0 ? hundredth16(10 * sum[kP] / dm) : 0.0f;
        m.mix[9] = tenth16(1000 * sum[kCF] / t);
        m.mix[10] = tenth16(1000 * sum[kADF] / t);
        m.mix[11] = tenth16(1000 * sum[kNDF] / t);
        m.mix[12] = static_cast<float>(RoundToInt32(10.0 * cost / t) / 10.0);
    } else {
        for (std::size_t i = 1; i < m.mix.size(); ++i) m.mix[i] = 0;
    }

    // Auxiliary indices by part.
    const double bw = m.cow.BW;
    auto nr = [](double tdn, double dcp) { return dcp > 0 ? Finite((1000 * tdn - dcp) / dcp) : 0.0; };
    const PartSums whole{dm, sum[kDCP], sum[kTDN], total};
    const PartSums* parts[4] = {nullptr, &part[0], &part[1], &whole};
    for (int p = kBasal; p <= kTotal; ++p) {
        const PartSums& s = *parts[p];
        double ratio = nr(s.TDN, s.DCP);
        if (p == kProduction) ratio = Finite(Single(ratio));
        m.aux.at(p, kNR) = ratio;
        m.aux.at(p, kDMBW) = Finite(100 * s.DM / bw);
        m.aux.at(p, kTDNBW) = Finite(100 * s.TDN / bw);
        m.aux.at(p, kDCPW) = s.amount > 0 ? Finite(0.1 * s.DCP / s.amount) : 0.0;
    }

    // Figures of the whole ration per kg of dry matter.
    RationSummary& r = m.summary;
    r[1] = m.aux.at(kTotal, kNR);
    r[2] = m.aux.at(kTotal, kDMBW);
    const bool hasDM = dm > 0;
    auto perDM = [&](double x) { return hasDM ? Finite(x / dm) : 0.0; };
    r[3] = perDM(100 * part[0].DM);
    r[4] = perDM(0.1 * sum[kCP]);
    r[5] = perDM(0.1 * sum[kDCP]);
    r[6] = perDM(100 * sum[kTDN]);
    r[7] = perDM(sum[kDE]);
    r[8] = perDM(sum[kME]);
    r[9] = perDM(0.1 * sum[kCa]);
    r[10] = perDM(0.1 * sum[kP]);
    r[11] = perDM(100 * sum[kCF]);
    r[12] = perDM(100 * sum[kADF]);
    r[13] = perDM(100 * sum[kNDF]);
}

}  // namespace mavrel
