// JSON of mavrel-calc: numbers in their shortest exact form, one line per
// document, and the balance object that every command showing a design uses.
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/commands.h"

namespace mavrel::cli {

using nlohmann::ordered_json;

// JSON has no NaN or infinity, so a non-finite value becomes null. A whole value whose magnitude
// is below 2^53 is returned as a 64-bit integer: 600.0 gives 600, and -0.0 gives 0. A value of
// 2.5, or a whole value at or past 2^53, stays a double.
ordered_json JsonNumber(double value) {
    if (!std::isfinite(value)) return nullptr;
    // The library writes a whole double as "600.0"; as an integer it is "600".
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)  // 2^53: every integer exact
        return static_cast<std::int64_t>(value);
    return value;
}

// std::to_chars gives the shortest text that reads back as this float. Parsing that text as a
// double gives the double nearest it: 54.8f becomes "54.8" and then 54.8. A whole float such as
// 600.0f comes back as 600.0 and goes on to the integer path. If parsing fails, `shortest` keeps
// the float's widened value.
ordered_json JsonNumber(float value) {
    if (!std::isfinite(value)) return nullptr;
    // The double that the float's shortest text denotes prints as that text
    // ("54.8", not "54.79999923706055").
    char buf[64];
    const auto text = std::to_chars(buf, buf + sizeof buf, value);
    double shortest = value;
    std::from_chars(buf, text.ptr, shortest);
    return JsonNumber(shortest);
}

// `single` marks a value held as a float. It is narrowed to float so that it prints in the float's
// shortest form. A non-finite value skips the narrowing and becomes null through the double
// overload.
ordered_json JsonNumber(double value, bool single) {
    return single && std::isfinite(value) ? JsonNumber(static_cast<float>(value)) : JsonNumber(value);
}

// The slot's float mark applies only when kg equals the slot's stored Amount. For example, if
// Amount is 12.3 and kg is 12.3, the float path is used. A solved amount of 12.4 differs from
// Amount and prints as a full double.
ordered_json AmountJson(const RationSlot& slot, double kg) {
    return JsonNumber(kg, kg == slot.Amount && slot.Single[kAmountColumn]);
}

// Slots are numbered 1 to kSlotCount, so amounts[0] is never read. The array has exactly
// kSlotCount entries, each paired with the design's slot of the same number.
ordered_json AmountsJson(const RationTable& design, const std::array<double, kSlotCount + 1>& amounts) {
    ordered_json out = ordered_json::array();
    for (int i = 1; i <= kSlotCount; ++i) out.push_back(AmountJson(design[i], amounts[static_cast<std::size_t>(i)]));
    return out;
}

// ordered_json keeps keys in insertion order, so every document built on this one starts with
// "design" and then "title". The title loses its trailing blanks.
ordered_json DesignJson(int design, const std::string& title) {
    return ordered_json{{"design", design}, {"title", TrimTrailingBlanks(title)}};
}

std::string JsonText(const ordered_json& document) {
    // An indent of -1 writes one compact line. ensure_ascii=false keeps UTF-8 as it is. The
    // replace handler writes invalid UTF-8 as U+FFFD instead of throwing.
    const std::string text = document.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // The library leaves DEL raw; a terminal should not get it. Outside
    // strings a dump holds only ASCII punctuation, and in UTF-8 the byte 0x7F
    // is always the character itself, so every such byte is inside a string.
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        if (c == '\x7f')
            out += "\\u007f";
        else
            out += c;
    }
    // Each document ends with a newline, so each one takes exactly one line.
    out += '\n';
    return out;
}

namespace {

// These tables are indexed directly by the engine's constants, and entry 0 is never looked up.
constexpr std::array<const char*, 9> kNutrientKeys = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
constexpr std::array<const char*, 4> kPartKeys = {"", "Basal", "Production", "Total"};
constexpr std::array<const char*, 5> kAuxKeys = {"", "NR", "DM_BW", "TDN_BW", "DCP_W"};

// Gives one object per balance column, keyed DM through P. Each cell is narrowed as a float only
// where NutrientBalance::single marks it.
ordered_json BalanceColumn(const Model& m, int column) {
    ordered_json out = ordered_json::object();
    for (int n = nDM; n <= nP; ++n)
        out[kNutrientKeys[static_cast<std::size_t>(n)]] =
            JsonNumber(m.balance.at(n, column), NutrientBalance::single(n, column));
    return out;
}

// DG is always written as a double. The remaining fields after DG go out as they are, with no
// float handling.
ordered_json CowJson(const CowState& c) {
    return ordered_json{{"BW", JsonNumber(c.BW, c.Single[kCowBW])},
                        {"San", JsonNumber(c.San, c.Single[kCowSan])},
                        {"Milk", JsonNumber(c.Milk, c.Single[kCowMilk])},
                        {"Fat", JsonNumber(c.Fat, c.Single[kCowFat])},
                        {"DG", JsonNumber(c.DG)},
                        {"DairyStage", c.DairyStage},
                        {"Nin", c.Nin},
                        {"Fetus", c.Fetus},
                        {"TMR", c.TMR},
                        {"Dafter", c.Dafter}};
}

// Values from kDM to kPrice each follow their own float mark. Amount, pack size and pack price use
// the marks of their own columns.
ordered_json SlotJson(const RationSlot& s) {
    ordered_json values = ordered_json::array();
    for (int v = kDM; v <= kPrice; ++v) {
        const auto i = static_cast<std::size_t>(v);
        values.push_back(JsonNumber(s.Values[i], s.Single[i]));
    }
    return ordered_json{{"name", s.Name},
                        {"values", std::move(values)},
                        {"amount", JsonNumber(s.Amount, s.Single[kAmountColumn])},
                        {"pack_size", JsonNumber(s.PackSize, s.Single[kPackSizeColumn])},
                        {"pack_price", JsonNumber(s.PackPrice, s.Single[kPackPriceColumn])}};
}

}  // namespace

// Keys appear in this order: design, title, cow, ration, requirement, supply, sufficiency,
// auxiliary, summary, mix, daily_cost. Every ration slot is written, including empty ones.
ordered_json BalanceJson(const Model& m, int design, const std::string& title) {
    ordered_json out = DesignJson(design, title);
    out["cow"] = CowJson(m.cow);

    ordered_json ration = ordered_json::array();
    for (int i = 1; i <= kSlotCount; ++i) ration.push_back(SlotJson(m.ration[i]));
    out["ration"] = std::move(ration);

    out["requirement"] = BalanceColumn(m, kRequirement);
    out["supply"] = BalanceColumn(m, kSupply);
    out["sufficiency"] = BalanceColumn(m, kSufficiency);

    ordered_json aux = ordered_json::object();
    // The auxiliary object nests Basal, Production and Total, each holding NR, DM_BW, TDN_BW and
    // DCP_W.
    for (int p = kBasal; p <= kTotal; ++p) {
        ordered_json part = ordered_json::object();
        for (int x = kNR; x <= kDCPW; ++x)
            part[kAuxKeys[static_cast<std::size_t>(x)]] = JsonNumber(m.aux.at(p, x), AuxiliaryIndices::single(p, x));
        aux[kPartKeys[static_cast<std::size_t>(p)]] = std::move(part);
    }
    out["auxiliary"] = std::move(aux);

    ordered_json summary = ordered_json::array();
    for (std::size_t i = 0; i < m.summary.size(); ++i) summary.push_back(JsonNumber(m.summary[i], SummarySingle(i)));
    out["summary"] = std::move(summary);
    ordered_json mix = ordered_json::array();
    // `mix` holds floats, so this takes the float overload and prints shortest text without a
    // float mark.
    for (float v : m.mix) mix.push_back(JsonNumber(v));
    out["mix"] = std::move(mix);
    // daily_cost repeats summary[0] under a named key, with the same float mark.
    out["daily_cost"] = JsonNumber(m.summary[0], SummarySingle(0));
    return out;
}

}  // namespace mavrel::cli
