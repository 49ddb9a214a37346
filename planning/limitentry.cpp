/*
 * Turns the text of the least-cost window's limit fields into values and back. parseLimitEntry,
 * parseMaxFeedsEntry and parseLimitCell test in one order: blank first, then StrictNumber, then
 * the sign, then the scale, so the message names the first fault met. Each failure is a kBadInput
 * Error built by the local helpers, quoting the text as typed. limitEntryText, limitCellText and
 * slotListText write values back for the fields to show.
 */
#include "planning/limitentry.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"

namespace mavrel::planning {

namespace {

// Only spaces and tabs count as blank, and an empty text is blank too, since find_first_not_of
// then finds nothing.
bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Lengths are in bytes: a text over 30 bytes keeps its first 27 and gains three dots, so 40 bytes
// show as 27 plus the dots, while 30 bytes show whole.
std::string quoted(std::string_view text) {
    std::string t(text);
    if (t.size() > 30) t = t.substr(0, 27) + "...";
    return "「" + t + "」";
}

Error negative(std::string_view text, std::string_view field) {
    return {ErrorKind::kBadInput,
            std::string(field) + "に負の数" + quoted(text) + "は入れられません。0 以上の数にしてください。"};
}

Error outOfScale(std::string_view text, std::string_view field, const LimitScale& scale, std::string_view blankMeans) {
    return {ErrorKind::kBadInput, std::string(field) + "に入れた" + quoted(text) + "は範囲外です。" +
                                      limitScaleText(scale) + " までの数を入れるか、" + std::string(blankMeans) +
                                      "にしてください。"};
}

}  // namespace

Result<std::optional<double>> parseLimitEntry(std::string_view text, std::string_view field, const LimitScale& scale) {
    // Blank means no limit, an empty optional, and is decided before any number is parsed.
    if (blank(text)) return std::optional<double>{};
    const std::optional<double> v = StrictNumber(text);
    // Infinities and NaN get the not-a-number message instead of reaching the sign and scale
    // checks.
    if (!v || !std::isfinite(*v))
        return Error{ErrorKind::kBadInput, std::string(field) + "に入れた" + quoted(text) +
                                               "は数ではありません。数を入れるか、空欄 (制限なし) にしてください。"};
    // The sign is tested before the scale so that a negative number gets its own message.
    if (*v < 0) return negative(text, field);
    if (!scale.holds(*v)) return outOfScale(text, field, scale, "空欄 (制限なし) ");
    // -0 passes the sign check because -0 < 0 is false; the ternary stores it as +0 so negative
    // zero is never kept.
    return std::optional<double>(*v == 0 ? 0.0 : *v);
}

Result<std::optional<int>> parseMaxFeedsEntry(std::string_view text) {
    if (blank(text)) return std::optional<int>{};
    const std::optional<double> v = StrictNumber(text);
    // One message covers not a number, outside kMaxFeedsScale and a fraction: 6 passes, and 6.5
    // fails the floor test, which also refuses NaN because NaN never equals itself.
    if (!v || !kMaxFeedsScale.holds(*v) || std::floor(*v) != *v)
        return Error{ErrorKind::kBadInput, "飼料数の上限に入れた" + quoted(text) + "は使えません。" +
                                               limitScaleText(kMaxFeedsScale) +
                                               " までの整数を入れるか、空欄 (制限なし) にしてください。"};
    // The checks above leave only whole numbers, so the cast drops no fraction.
    return std::optional<int>(static_cast<int>(*v));
}

Result<std::optional<std::optional<double>>> parseLimitCell(std::string_view text, std::string_view field,
                                                            const LimitScale& scale) {
    using Cell = std::optional<std::optional<double>>;
    // Spaces and tabs are trimmed so that a padded no-limit word still matches; the number is
    // parsed from the trimmed text, while messages quote the text as typed.
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // Blank gives an empty outer optional: the end goes back to its default.
    if (t.empty()) return Cell{};
    // The no-limit word, an ASCII hyphen or a full-width hyphen give a set end with no value; a
    // lone hyphen is caught here before StrictNumber sees it.
    if (t == kNoLimitText || t == "-" || t == "－") return Cell{std::in_place, std::nullopt};
    const std::optional<double> v = StrictNumber(t);
    if (!v || !std::isfinite(*v))
        return Error{ErrorKind::kBadInput, std::string(field) + "に入れた" + quoted(text) +
                                               "は数ではありません。数を入れるか、「なし」(制限しない) か、"
                                               "空欄 (既定の制限) にしてください。"};
    if (*v < 0) return negative(text, field);
    if (!scale.holds(*v)) return outOfScale(text, field, scale, "「なし」(制限しない) か、空欄 (既定の制限) ");
    // A number fills both optionals, with -0 stored as +0 as in parseLimitEntry.
    return Cell{std::in_place, *v == 0 ? 0.0 : *v};
}

std::string limitCellText(const std::optional<std::optional<double>>& set, const std::optional<double>& applies) {
    // The applying value wins. With none, a set end was removed on purpose and shows the no-limit
    // word, while an unset end shows blank; for example, set empty with applies 12 (a default)
    // shows 12.
    if (applies) return PlainDouble(*applies);
    return set ? std::string(kNoLimitText) : std::string();
}

Result<std::vector<int>> parseSlotList(std::string_view text, std::string_view field) {
    std::vector<int> out;
    std::string t(text);
    // Commas and tabs become spaces, so "11,12", "11, 12" and "11 12" split into the same words.
    for (char& c : t)
        if (c == ',' || c == '\t') c = ' ';
    const auto bad = [&] {
        return Error{ErrorKind::kBadInput, std::string(field) + "に入れた" + quoted(text) +
                                               "は使えません。スロット番号 (1 から 20) を「11, 12」や「11-14」のように"
                                               "入れてください。"};
    };
    const auto slot = [](std::string_view s) -> std::optional<int> {
        const std::optional<double> v = StrictNumber(s);
        if (!v || *v != std::floor(*v) || *v < 1 || *v > 20) return std::nullopt;
        return static_cast<int>(*v);
    };
    std::size_t at = 0;
    while (at < t.size()) {
        if (t[at] == ' ') {
            ++at;
            continue;
        }
        // find gives npos for the last word; min turns that into the end of the text.
        const std::size_t end = std::min(t.find(' ', at), t.size());
        const std::string_view word = std::string_view(t).substr(at, end - at);
        at = end;
        // The dash is looked for from index 1, so a leading minus is not a range mark: "-3" goes
        // to slot whole and is refused as below 1.
        const std::size_t dash = word.find('-', 1);
        if (dash == std::string_view::npos) {
            const std::optional<int> s = slot(word);
            if (!s) return bad();
            out.push_back(*s);
            continue;
        }
        const std::optional<int> a = slot(word.substr(0, dash)), b = slot(word.substr(dash + 1));
        // A range must run upward: "11-14" adds 11, 12, 13 and 14, while "14-11" or "1-" is
        // refused.
        if (!a || !b || *a > *b) return bad();
        // Numbers are kept in typed order and duplicates are not removed, so "3 1-4" lists 3
        // twice.
        for (int i = *a; i <= *b; ++i) out.push_back(i);
    }
    return out;
}

std::string slotListText(const std::vector<int>& slots) {
    std::string out;
    // A comma and a space go between numbers, with none before the first.
    for (int s : slots) out += (out.empty() ? "" : ", ") + std::to_string(s);
    return out;
}

std::string limitEntryText(const std::optional<double>& value) { return value ? PlainDouble(*value) : std::string(); }

}  // namespace mavrel::planning
