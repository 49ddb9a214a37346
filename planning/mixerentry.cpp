/*
 * Turns the loading sheet's settings into box texts and reads typed texts back. Each number passes
 * through NFKC normalisation and a strict parse, then through the sheet's own checks.
 * readMixerEntry starts from a copy of base, so the loading order carries over, and resets each
 * field the boxes hold before filling it.
 */
#include "planning/mixerentry.h"

#include <cmath>

#include "platform/numtext.h"
#include "platform/safetext.h"
#include "platform/textnorm.h"

namespace mavrel {

namespace {

Error bad(std::string message) { return Error{ErrorKind::kBadInput, std::move(message)}; }

// Only spaces, tabs and line breaks count as blank; an empty text is blank.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Full-width digits, point and sign read as their ASCII forms.
std::optional<double> number(std::string_view text) { return StrictNumber(NormalizeNfkc(text)); }

// A blank box and a text that is no number get different messages, each naming the box.
Result<double> requiredNumber(std::string_view text, const char* box) {
    if (blank(text)) return bad(std::string(box) + "を入力してください。");
    const std::optional<double> v = number(text);
    if (!v) return bad(std::string(box) + "には数値を入力してください: " + excerpt(text));
    return *v;
}

}  // namespace

MixerEntry mixerEntryText(const MixerSettings& s) {
    MixerEntry e;
    e.byCows = s.cows.has_value();
    if (s.cows) e.cows = std::to_string(*s.cows);
    if (s.batchKg) e.batchKg = PlainDouble(*s.batchKg);
    e.refusal = PlainDouble(s.refusalPercent);
    if (s.capacityKg) e.capacity = PlainDouble(*s.capacityKg);
    return e;
}

Result<MixerSettings> readMixerEntry(const MixerEntry& entry, const MixerSettings& base) {
    MixerSettings s = base;
    s.cows.reset();
    s.batchKg.reset();
    if (entry.byCows) {
        const Result<double> cows = requiredNumber(entry.cows, "頭数");
        if (!cows) return cows.error();
        // A fraction such as 12.5 is refused before the range check and the int conversion.
        if (std::floor(*cows) != *cows) return bad("頭数は整数で入力してください: " + excerpt(entry.cows));
        // Checked before it becomes an int, which could not hold every figure.
        if (Status ok = checkMixerValue(MixerValue::kCows, *cows); !ok) return ok.error();
        s.cows = static_cast<int>(*cows);
    } else {
        const Result<double> kg = requiredNumber(entry.batchKg, "バッチ重量(kg)");
        if (!kg) return kg.error();
        s.batchKg = *kg;
    }
    // A blank refusal box means 0 %, not base's value.
    s.refusalPercent = 0;
    if (!blank(entry.refusal)) {
        const Result<double> refusal = requiredNumber(entry.refusal, "残飼の見込み(%)");
        if (!refusal) return refusal.error();
        s.refusalPercent = *refusal;
    }
    // A blank capacity box means no limit, so the batch is one load.
    s.capacityKg.reset();
    if (!blank(entry.capacity)) {
        const Result<double> capacity = requiredNumber(entry.capacity, "ミキサー容量(kg)");
        if (!capacity) return capacity.error();
        s.capacityKg = *capacity;
    }
    // Runs only after every box is read, so a box's reading error comes before any range error;
    // the batch is not checked against the ration here.
    if (Status ok = checkMixerSettings(s); !ok) return ok.error();
    return s;
}

Result<std::optional<double>> readDmToday(const RationTable& ration, int slot, std::string_view text) {
    // Blank gives no DM today rather than an error.
    if (blank(text)) return std::optional<double>();
    const std::optional<double> dm = number(text);
    if (!dm) return bad("No." + std::to_string(slot) + "の本日の乾物率には数値を入力してください: " + excerpt(text));
    if (Status ok = checkDmToday(ration, slot, *dm); !ok) return ok.error();
    return std::optional<double>(*dm);
}

}  // namespace mavrel
