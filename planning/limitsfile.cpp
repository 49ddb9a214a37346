#include "planning/limitsfile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/numtext.h"
#include "platform/jsondepth.h"
#include "platform/safetext.h"
#include "shell/fileio.h"

namespace mavrel::planning {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown inside the parser only; parseLimits turns it into an Error.
struct BadLimits {
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw BadLimits{std::move(message)}; }

// The format nests three levels: the document, "slots", a slot. Deeper text
// is refused before it is parsed (platform/jsondepth.h); raise this with a
// key that nests deeper.
constexpr int kLimitsFileDepth = 3;

constexpr std::size_t kShownBytes = 40;

// The value's JSON text up to about `budget` bytes, written piece by piece so
// that a long array or string is never written out whole.
void appendShown(const Json& v, std::string& out, std::size_t budget) {
    if (out.size() >= budget) return;
    if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() < budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (v.is_object()) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
            appendShown(*it, out, budget);
        }
        out += v.is_array() ? ']' : '}';
    } else if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        out += Json(text.substr(0, budget)).dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
        out += v.dump();
    }
}

std::string shown(const Json& v) {
    std::string text;
    appendShown(v, text, kShownBytes + 1);
    if (text.size() <= kShownBytes) return text;
    std::size_t cut = kShownBytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "...";
}

const Json& object(const Json& v, const std::string& key) {
    if (!v.is_object()) fail("制限ファイルの " + key + " はオブジェクト ({...}) でなければなりません: " + shown(v));
    return v;
}

double number(const Json& v, const std::string& key, const LimitScale& scale) {
    if (!v.is_number()) fail("制限ファイルの " + key + " が数ではありません: " + shown(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail("制限ファイルの " + key + " が数ではありません: " + shown(v));
    if (d < 0) fail("制限ファイルの " + key + " が負の数です: " + messageNumber(d));
    if (!scale.holds(d))
        fail("制限ファイルの " + key + " " + messageNumber(d) + " が範囲外です (" + limitScaleText(scale) + ")");
    return d;
}

LimitRange range(const Json& v, const std::string& key, const LimitScale& scale) {
    LimitRange r;
    for (const auto& [name, value] : object(v, key).items()) {
        const std::string path = key + "." + name;
        if (name == "min")
            r.min = number(value, path, scale);
        else if (name == "max")
            r.max = number(value, path, scale);
        else
            fail("制限ファイルに不明なキーがあります: " + path);
    }
    if (r.min && r.max && *r.min > *r.max)
        fail("制限ファイルの " + key + " の min " + messageNumber(*r.min) + " が max " + messageNumber(*r.max) +
             " を超えています");
    return r;
}

template <std::size_t N>
int keyIndex(const std::array<std::string_view, N>& keys, const std::string& name, std::size_t first) {
    for (std::size_t i = first; i < N; ++i)
        if (keys[i] == name) return static_cast<int>(i);
    return -1;
}

// "1" to "20", written as the slot's plain number.
int slotNumber(const std::string& name) {
    for (int i = 1; i <= kSlotCount; ++i)
        if (name == std::to_string(i)) return i;
    return -1;
}

SlotLimit slot(const Json& v, const std::string& key) {
    SlotLimit s;
    for (const auto& [name, value] : object(v, key).items()) {
        const std::string path = key + "." + name;
        if (name == "mode") {
            const std::string mode = value.is_string() ? value.get<std::string>() : std::string();
            if (mode == "free")
                s.mode = SlotMode::kFree;
            else if (mode == "fixed")
                s.mode = SlotMode::kFixed;
            else if (mode == "excluded")
                s.mode = SlotMode::kExcluded;
            else
                fail("制限ファイルの " + path + " は \"free\"、\"fixed\"、\"excluded\" のどれかです: " + shown(value));
        } else if (name == "min") {
            s.minKg = number(value, path, kSlotKgScale);
        } else if (name == "max") {
            s.maxKg = number(value, path, kSlotKgScale);
        } else if (name == "min_if_used") {
            s.minIfUsedKg = number(value, path, kSlotKgScale);
        } else {
            fail("制限ファイルに不明なキーがあります: " + path);
        }
    }
    if (s.maxKg && s.minKg > *s.maxKg)
        fail("制限ファイルの " + key + " の min " + messageNumber(s.minKg) + " が max " + messageNumber(*s.maxKg) +
             " を超えています");
    if (s.maxKg && s.minIfUsedKg && *s.minIfUsedKg > *s.maxKg)
        fail("制限ファイルの " + key + " の min_if_used " + messageNumber(*s.minIfUsedKg) + " が max " +
             messageNumber(*s.maxKg) + " を超えています");
    return s;
}

LimitsFile parseDocument(const Json& doc) {
    LimitsFile out;
    for (const auto& [name, value] : object(doc, "全体").items()) {
        if (name == "nutrients") {
            for (const auto& [key, v] : object(value, name).items()) {
                const int n = keyIndex(kNutrientKeys, key, 1);
                if (n < 0) fail("制限ファイルに不明なキーがあります: nutrients." + key);
                out.ration.nutrients[static_cast<std::size_t>(n)] = range(v, "nutrients." + key, kNutrientLimitScale);
            }
        } else if (name == "ratios") {
            for (const auto& [key, v] : object(value, name).items()) {
                const int r = keyIndex(kRatioKeys, key, 0);
                if (r < 0) fail("制限ファイルに不明なキーがあります: ratios." + key);
                out.ration.ratios[static_cast<std::size_t>(r)] =
                    range(v, "ratios." + key, kRatioLimitScales[static_cast<std::size_t>(r)]);
            }
        } else if (name == "slots") {
            for (const auto& [key, v] : object(value, name).items()) {
                const int i = slotNumber(key);
                if (i < 0) fail("制限ファイルのスロット番号は 1 から 20 です: slots." + key);
                out.slots[static_cast<std::size_t>(i)] = slot(v, "slots." + key);
            }
        } else if (name == "max_feeds") {
            const double k = value.is_number() ? value.get<double>() : -1;
            if (!kMaxFeedsScale.holds(k) || k != std::floor(k))
                fail("制限ファイルの max_feeds は " + limitScaleText(kMaxFeedsScale) + " の整数です: " + shown(value));
            out.ration.maxFeeds = static_cast<int>(k);
        } else if (name == "defaults") {
            if (!value.is_boolean()) fail("制限ファイルの defaults は true か false です: " + shown(value));
            out.ration.defaults = value.get<bool>();
        } else {
            fail("制限ファイルに不明なキーがあります: " + name);
        }
    }
    return out;
}

OrderedJson rangeJson(const LimitRange& r) {
    OrderedJson o = OrderedJson::object();
    if (r.min) o["min"] = *r.min;
    if (r.max) o["max"] = *r.max;
    return o;
}

}  // namespace

Result<LimitsFile> parseLimits(std::string_view text) {
    // A duplicate key is an error too: which of the two was meant is unknown.
    std::vector<std::set<std::string>> seen;
    std::vector<std::string> path;  // the key of each open object
    std::string duplicate;
    const Json::parser_callback_t noDuplicates = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            seen.emplace_back();
            path.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !seen.empty()) {
            seen.pop_back();
            path.pop_back();
        } else if (event == Json::parse_event_t::key && !seen.empty()) {
            const std::string key = parsed.is_string() ? parsed.get<std::string>() : std::string();
            if (!seen.back().insert(key).second && duplicate.empty()) {
                for (std::size_t i = 0; i + 1 < path.size(); ++i) duplicate += path[i] + ".";
                duplicate += key;
            }
            path.back() = key;
        }
        return true;
    };
    if (jsonNestsDeeper(text, kLimitsFileDepth))
        return Error{ErrorKind::kBadFormat, "制限ファイルの入れ子が深すぎます ({...} と [...] は " +
                                                std::to_string(kLimitsFileDepth) + " 段まで)"};
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end(), noDuplicates);
    } catch (const Json::exception& e) {  // syntax, or a number beyond double
        // The parser quotes the token it stopped in, which may be a whole file long.
        return Error{ErrorKind::kBadFormat, "制限ファイルが JSON として読めません: " + excerpt(e.what(), 160)};
    }
    if (!duplicate.empty()) return Error{ErrorKind::kBadFormat, "制限ファイルに同じキーが二度あります: " + duplicate};
    try {
        return parseDocument(doc);
    } catch (const BadLimits& e) {
        return Error{ErrorKind::kBadFormat, e.message};
    }
}

std::string formatLimits(const LimitsFile& limits) {
    OrderedJson doc = OrderedJson::object();
    const RationLimits& r = limits.ration;
    OrderedJson nutrients = OrderedJson::object();
    for (int n = nDM; n <= nP; ++n)
        if (const auto& given = r.nutrients[static_cast<std::size_t>(n)])
            nutrients[std::string(kNutrientKeys[static_cast<std::size_t>(n)])] = rangeJson(*given);
    if (!nutrients.empty()) doc["nutrients"] = nutrients;
    OrderedJson ratios = OrderedJson::object();
    for (int i = 0; i < kRatioLimitCount; ++i) {
        const LimitRange& range = r.ratios[static_cast<std::size_t>(i)];
        if (range.min || range.max) ratios[std::string(kRatioKeys[static_cast<std::size_t>(i)])] = rangeJson(range);
    }
    if (!ratios.empty()) doc["ratios"] = ratios;
    OrderedJson slots = OrderedJson::object();
    for (int i = 1; i <= kSlotCount; ++i) {
        const SlotLimit& s = limits.slots[static_cast<std::size_t>(i)];
        if (s == SlotLimit{}) continue;
        OrderedJson o = OrderedJson::object();
        if (s.mode != SlotMode::kFree) o["mode"] = s.mode == SlotMode::kFixed ? "fixed" : "excluded";
        if (s.minKg != 0) o["min"] = s.minKg;
        if (s.maxKg) o["max"] = *s.maxKg;
        if (s.minIfUsedKg) o["min_if_used"] = *s.minIfUsedKg;
        slots[std::to_string(i)] = o;
    }
    if (!slots.empty()) doc["slots"] = slots;
    if (r.maxFeeds) doc["max_feeds"] = *r.maxFeeds;
    doc["defaults"] = r.defaults;
    return doc.dump(2) + "\n";
}

namespace {

class LimitsFileFormat final : public FileFormat {
public:
    std::string_view name() const override { return "JSON"; }
    std::string_view filterLabel() const override { return "制限ファイル(JSON)"; }
    std::span<const std::string_view> extensions() const override { return kExtensions; }

private:
    static constexpr std::string_view kExtensions[] = {"json"};
};

}  // namespace

const FileFormat& limitsFileFormat() {
    static const LimitsFileFormat format;
    return format;
}

Result<LimitsFile> readLimitsFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Error{ErrorKind::kFileMissing, "制限ファイルがありません: " + path};
    std::string bytes;
    const IoResult io = ReadWholeFile(path, bytes);
    if (!io) return Error{ErrorKind::kUnreadable, io.message};
    Result<LimitsFile> r = parseLimits(bytes);
    if (!r) return Error{r.kind(), path + ": " + r.message()};
    return r;
}

Status writeLimitsFile(const std::string& path, const LimitsFile& limits) {
    const IoResult io = ReplaceFile(path, formatLimits(limits));
    if (!io) return Error{ErrorKind::kNotWritable, io.message};
    return {};
}

}  // namespace mavrel::planning
