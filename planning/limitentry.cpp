#include "planning/limitentry.h"

#include <cmath>

#include "engine/numtext.h"

namespace mavrel::planning {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::string quoted(std::string_view text) {
    std::string t(text);
    if (t.size() > 30) t = t.substr(0, 27) + "...";
    return "「" + t + "」";
}

}  // namespace

Result<std::optional<double>> parseLimitEntry(std::string_view text, std::string_view field, const LimitScale& scale) {
    if (blank(text)) return std::optional<double>{};
    const std::optional<double> v = StrictNumber(text);
    if (!v || !std::isfinite(*v))
        return Error{ErrorKind::kBadInput, std::string(field) + "に入れた" + quoted(text) +
                                               "は数ではありません。数を入れるか、空欄 (制限なし) にしてください。"};
    if (*v < 0)
        return Error{ErrorKind::kBadInput,
                     std::string(field) + "に負の数" + quoted(text) + "は入れられません。0 以上の数にしてください。"};
    if (!scale.holds(*v))
        return Error{ErrorKind::kBadInput, std::string(field) + "に入れた" + quoted(text) + "は範囲外です。" +
                                               limitScaleText(scale) +
                                               " までの数を入れるか、空欄 (制限なし) にしてください。"};
    return std::optional<double>(*v == 0 ? 0.0 : *v);
}

Result<std::optional<int>> parseMaxFeedsEntry(std::string_view text) {
    if (blank(text)) return std::optional<int>{};
    const std::optional<double> v = StrictNumber(text);
    if (!v || !kMaxFeedsScale.holds(*v) || std::floor(*v) != *v)
        return Error{ErrorKind::kBadInput, "飼料数の上限に入れた" + quoted(text) + "は使えません。" +
                                               limitScaleText(kMaxFeedsScale) +
                                               " までの整数を入れるか、空欄 (制限なし) にしてください。"};
    return std::optional<int>(static_cast<int>(*v));
}

std::string limitEntryText(const std::optional<double>& value) { return value ? PlainDouble(*value) : std::string(); }

}  // namespace mavrel::planning
