/*
 * Writes and reads the settings file's milk-price line. formatSweepSection emits the section only
 * when a price is held, and parseSweepLine, which ParseSettings tries before its key table,
 * updates the held price.
 */
#include "shell/sweepsection.h"

#include <cmath>

#include "engine/model.h"
#include "platform/numtext.h"

namespace mavrel {

namespace {

constexpr std::string_view kPriceKey = "SwMilkPrice=";

}  // namespace

std::string formatSweepSection(const std::optional<double>& milkPrice) {
    if (!milkPrice) return {};
    return "\r\n[Milk sweep]\r\n" + std::string(kPriceKey) + PlainDouble(*milkPrice) + "\r\n";
}

bool parseSweepLine(std::string_view line, std::optional<double>& milkPrice) {
    // Once the prefix matches, the line is claimed even when its value is rejected, so the key
    // table never sees it.
    if (line.substr(0, kPriceKey.size()) != kPriceKey) return false;
    const std::string_view value = line.substr(kPriceKey.size());
    if (value.empty()) {
        milkPrice.reset();
    } else if (auto v = StrictNumber(value); v && *v >= 0 && *v <= kMaxMilkPrice) {
        milkPrice = *v;
    }
    return true;
}

}  // namespace mavrel
