/*
 * Implements the model's stored-value rules: cow defaults copied into the cow, the text of a cow
 * or slot number, and storing typed numbers so that a value reading as what is already shown
 * changes nothing, not even its precision bit.
 */
#include "engine/model.h"

#include "platform/numtext.h"

namespace mavrel {

const std::array<std::string_view, 3> kLactationStageTexts = {"乾乳期", "泌乳初期", "泌乳中～後期"};
const std::array<std::string_view, 3> kPregnancyStageTexts = {"分娩10週以上前", "分娩前9～4週", "分娩前3週～分娩"};
const std::array<std::string_view, 4> kFetusTypeTexts = {"乳用種", "肉用種(単胎)", "肉用種(双胎)", "交雑種"};

void Model::applyCowDefaults() {
    const CowDefaults& d = settings.Cow;
    cow.BW = d.BW;
    cow.San = d.San;
    cow.Milk = d.Milk;
    cow.Fat = d.Fat;
    cow.DG = d.DG;
    // Codes pass through RoundToInt16, so an out-of-range default saturates rather than wrapping.
    cow.DairyStage = RoundToInt16(d.DairyStage);
    cow.Fetus = RoundToInt16(d.Fetus);
    cow.Dafter = RoundToInt16(d.Dafter);
    cow.TMR = RoundToInt16(d.TMR);
    cow.Nin = d.Nin;
    cow.Single.reset();
}

namespace {

// Whether typed is stored itself or reads as its text, a value held with
// `digits`.
bool ShowsAsStored(double typed, double stored, int digits) {
    // A stored single 0.1f prints as "0.1" with 7 digits, and a typed 0.1 prints as "0.1" with 15,
    // so they match and the float stays. A stored double matches only exactly.
    return typed == stored || (digits == kSingleDigits && PlainDouble(typed) == PlainDecimal(stored, digits));
}

double& CowField(CowState& c, CowNumber n) {
    // Any number other than BW, San or Milk falls to Fat.
    return n == kCowBW ? c.BW : n == kCowSan ? c.San : n == kCowMilk ? c.Milk : c.Fat;
}

}  // namespace

std::string CowNumberText(const CowState& c, CowNumber n) { return PlainDecimal(c.number(n), c.digits(n)); }

void StoreTypedCowNumber(CowState& c, CowNumber n, double value) {
    if (ShowsAsStored(value, c.number(n), c.digits(n))) return;
    CowField(c, n) = value;
    c.Single.reset(static_cast<std::size_t>(n));
}

double RationSlot::number(int column) const {
    // Column 0 (FeedNumber) and any column outside 1..15 give 0.
    if (column >= kDM && column <= kPrice) return Values[static_cast<std::size_t>(column)];
    switch (column) {
        case kAmountColumn:
            return Amount;
        case kPackSizeColumn:
            return PackSize;
        case kPackPriceColumn:
            return PackPrice;
        default:
            return 0;
    }
}

std::string SlotNumberText(const RationSlot& s, int column) { return PlainDecimal(s.number(column), s.digits(column)); }

void StoreTypedPackField(RationSlot& s, int column, double value) {
    if (column != kPackSizeColumn && column != kPackPriceColumn) return;
    if (ShowsAsStored(value, s.number(column), s.digits(column))) return;
    (column == kPackSizeColumn ? s.PackSize : s.PackPrice) = value;
    s.Single.reset(static_cast<std::size_t>(column));
}

std::string TrimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return std::string(text.substr(0, end));
}

}  // namespace mavrel
