/*
 * Reads and writes the limits file as JSON. parseLimits refuses text that nests too deep, parses
 * it with a callback that records the first repeated key, then parseDocument sends each top-level
 * key through kSections to its reader. Each reader fills its own part of a LimitsFile and calls
 * fail on any fault. fail throws BadLimits, which only parseLimits catches and turns into a
 * kBadFormat Error, so a half-read result is never returned. formatLimits builds ordered JSON in a
 * fixed key order, and readLimitsFile and writeLimitsFile add the existence check, reading and
 * saving.
 */
#include "planning/limitsfile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "planning/checks.h"
#include "platform/fileio.h"
#include "platform/jsondepth.h"
#include "platform/numtext.h"
#include "platform/safetext.h"

namespace mavrel::planning {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown inside the parser only; parseLimits turns it into an Error.
struct BadLimits {
    std::string message;
};

// Marked noreturn so that callers such as object and number can go on to their return after a
// failed check.
[[noreturn]] void fail(std::string message) { throw BadLimits{std::move(message)}; }

// The format nests four levels: the document, "groups", a group, its
// "slots". Deeper text is refused before it is parsed
// (platform/jsondepth.h); raise this with a key that nests deeper.
constexpr int kLimitsFileDepth = 4;

// The most bytes of a value quoted in a message, the three dots included.
constexpr std::size_t kShownBytes = 40;

// The value's JSON text up to about `budget` bytes, written piece by piece so
// that a long array or string is never written out whole.
void appendShown(const Json& v, std::string& out, std::size_t budget) {
    // The budget is checked before each piece, not inside it, so the text can run past it by one
    // scalar or closing bracket; shown cuts it back.
    if (out.size() >= budget) return;
    if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        // Stops adding members once the budget is reached but still closes the bracket.
        for (auto it = v.begin(); it != v.end() && out.size() < budget; ++it) {
            if (!first) out += ',';
            first = false;
            // Keys are dumped as JSON strings with the replace handler, so invalid UTF-8 becomes a
            // replacement character instead of throwing while a message is being built.
            if (v.is_object()) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
            appendShown(*it, out, budget);
        }
        out += v.is_array() ? ']' : '}';
    } else if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        // Only the first `budget` bytes of a string are escaped; a cut through a character is
        // replaced by the same handler rather than thrown.
        out += Json(text.substr(0, budget)).dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
        out += v.dump();
    }
}

std::string shown(const Json& v) {
    std::string text;
    // One byte over the limit is gathered so that a text of exactly 40 bytes can be told from a
    // longer one.
    appendShown(v, text, kShownBytes + 1);
    if (text.size() <= kShownBytes) return text;
    // Keeps 37 bytes plus three dots, 40 in all, stepping back over UTF-8 continuation bytes
    // (10xxxxxx): if byte 37 falls inside a three-byte character, the cut moves to that
    // character's first byte.
    std::size_t cut = kShownBytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "...";
}

// Returns v itself so that callers can chain items(); key only names the value in the message.
const Json& object(const Json& v, const std::string& key) {
    if (!v.is_object()) fail("制限ファイルの " + key + " はオブジェクト ({...}) でなければなりません: " + shown(v));
    return v;
}

// Checks run in the order kind, finiteness, sign, scale, so the message names the first fault, and
// a negative gets its own message before the scale check.
double number(const Json& v, const std::string& key, const LimitScale& scale) {
    if (!v.is_number()) fail("制限ファイルの " + key + " が数ではありません: " + shown(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail("制限ファイルの " + key + " が数ではありません: " + shown(v));
    if (d < 0) fail("制限ファイルの " + key + " が負の数です: " + messageNumber(d));
    if (!scale.holds(d))
        fail("制限ファイルの " + key + " " + messageNumber(d) + " が範囲外です (" + limitScaleText(scale) + ")");
    return d;
}

// Each end is optional and a missing end stays empty; min equal to max is allowed, and only min
// above max is refused.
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

// Searches from `first` onward, giving -1 when the name is absent or sits before `first`, so names
// below that index cannot be given in the file.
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

// The checks follow the loop, so the order of keys in the file does not matter. mode must be a
// string; any other kind is read as empty and refused with the list of modes.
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
    // minKg is a plain number while maxKg is optional, so the two are compared only when a max is
    // given.
    if (s.maxKg && s.minKg > *s.maxKg)
        fail("制限ファイルの " + key + " の min " + messageNumber(s.minKg) + " が max " + messageNumber(*s.maxKg) +
             " を超えています");
    if (s.maxKg && s.minIfUsedKg && *s.minIfUsedKg > *s.maxKg)
        fail("制限ファイルの " + key + " の min_if_used " + messageNumber(*s.minIfUsedKg) + " が max " +
             messageNumber(*s.maxKg) + " を超えています");
    return s;
}

// A present key must hold a number, so null or a string is refused rather than read as absent; the
// path names the group by its index and name.
std::optional<double> optionalNumber(const Json& group, const char* key, const std::string& path,
                                     const LimitScale& scale) {
    if (!group.contains(key)) return std::nullopt;
    return number(group.at(key), path + "." + key, scale);
}

GroupLimit groupOf(const Json& v, const std::string& key) {
    static constexpr std::string_view kKeys[] = {"name",      "slots",     "min_kg",         "max_kg",
                                                 "min_kg_dm", "max_kg_dm", "min_percent_dm", "max_percent_dm"};
    GroupLimit g;
    // Every key is checked first, so an unknown key is reported before a missing name or slots.
    for (const auto& [name, value] : object(v, key).items())
        if (std::find(std::begin(kKeys), std::end(kKeys), name) == std::end(kKeys))
            fail("制限ファイルに不明なキーがあります: " + key + "." + name);
    if (!v.contains("name") || !v.at("name").is_string())
        fail("制限ファイルの " + key + ".name は群の名前 (文字列) です");
    g.name = v.at("name").get<std::string>();
    const std::string where = key + " (群「" + g.name + "」)";
    if (!v.contains("slots") || !v.at("slots").is_array())
        fail("制限ファイルの " + where + " の slots はスロット番号の並び ([...]) です");
    for (const Json& slot : v.at("slots")) {
        // Only integer JSON numbers pass; 13.0 is a float and is refused.
        if (!slot.is_number_integer() && !slot.is_number_unsigned())
            fail("制限ファイルの " + where + " の slots に整数でない値があります: " + shown(slot));
        const double d = slot.get<double>();
        // A magnitude over 1000 is stored as 1000 so the cast to int cannot overflow; a number
        // outside the slot range is kept for the group check in readGroups.
        g.slots.push_back(std::abs(d) <= 1000 ? static_cast<int>(d) : 1000);
    }
    g.minKg = optionalNumber(v, "min_kg", where, kSlotKgScale);
    g.maxKg = optionalNumber(v, "max_kg", where, kSlotKgScale);
    g.minKgDM = optionalNumber(v, "min_kg_dm", where, kSlotKgScale);
    g.maxKgDM = optionalNumber(v, "max_kg_dm", where, kSlotKgScale);
    g.minPercentDM = optionalNumber(v, "min_percent_dm", where, kGroupPercentScale);
    g.maxPercentDM = optionalNumber(v, "max_percent_dm", where, kGroupPercentScale);
    return g;
}

void readNutrients(const Json& value, LimitsFile& out) {
    for (const auto& [key, v] : object(value, "nutrients").items()) {
        // The search starts at index 1, so the first entry of kNutrientKeys is not accepted as a
        // key here.
        const int n = keyIndex(kNutrientKeys, key, 1);
        if (n < 0) fail("制限ファイルに不明なキーがあります: nutrients." + key);
        // Each nutrient given replaces its range whole, so an end left out is no limit rather than
        // the default.
        out.ration.nutrients[static_cast<std::size_t>(n)] = range(v, "nutrients." + key, kNutrientLimitScale);
    }
}

void readRatios(const Json& value, LimitsFile& out) {
    for (const auto& [key, v] : object(value, "ratios").items()) {
        const int r = keyIndex(kRatioKeys, key, 0);
        if (r < 0) fail("制限ファイルに不明なキーがあります: ratios." + key);
        // Each ratio is checked against its own scale, at the same index as its key.
        out.ration.ratios[static_cast<std::size_t>(r)] =
            range(v, "ratios." + key, kRatioLimitScales[static_cast<std::size_t>(r)]);
    }
}

void readSlots(const Json& value, LimitsFile& out) {
    for (const auto& [key, v] : object(value, "slots").items()) {
        const int i = slotNumber(key);
        if (i < 0) fail("制限ファイルのスロット番号は 1 から 20 です: slots." + key);
        // Slots are stored at their own number, 1 to 20, not at number minus one; formatLimits
        // reads them back the same way.
        out.slots[static_cast<std::size_t>(i)] = slot(v, "slots." + key);
    }
}

void readGroups(const Json& value, LimitsFile& out) {
    if (!value.is_array()) fail("制限ファイルの groups は群の並び ([...]) でなければなりません: " + shown(value));
    // The index goes into the key so that a message names, for example, groups[2] as well as the
    // group's name.
    for (std::size_t i = 0; i < value.size(); ++i)
        out.groups.push_back(groupOf(value[i], "groups[" + std::to_string(i) + "]"));
    // Groups are checked only after all are read, because groupError is given the whole list; the
    // first message found fails the file.
    for (const GroupLimit& g : out.groups)
        if (auto message = groupError(g, out.groups, nullptr)) fail("制限ファイルの groups: " + *message);
}

void readMaxFeeds(const Json& value, LimitsFile& out) {
    // A value that is not a number becomes -1 so that it meets the same scale and whole-number
    // check and message; 6.5 fails the floor test.
    const double k = value.is_number() ? value.get<double>() : -1;
    if (!kMaxFeedsScale.holds(k) || k != std::floor(k))
        fail("制限ファイルの max_feeds は " + limitScaleText(kMaxFeedsScale) + " の整数です: " + shown(value));
    out.ration.maxFeeds = static_cast<int>(k);
}

void readDefaults(const Json& value, LimitsFile& out) {
    // Only JSON true or false is accepted; 0 and 1 are refused.
    if (!value.is_boolean()) fail("制限ファイルの defaults は true か false です: " + shown(value));
    out.ration.defaults = value.get<bool>();
}

// The keys of the file's top level, each read by its own function: a new
// part of the file is one more line here and one in formatLimits.
struct Section {
    std::string_view key;
    void (*read)(const Json& value, LimitsFile& out);
};
// Each reader fills a separate part of the LimitsFile, so the order in which items() yields the
// keys does not change the result.
constexpr Section kSections[] = {
    {"nutrients", readNutrients}, {"ratios", readRatios},      {"slots", readSlots},
    {"groups", readGroups},       {"max_feeds", readMaxFeeds}, {"defaults", readDefaults},
};

LimitsFile parseDocument(const Json& doc) {
    LimitsFile out;
    // The document itself must be an object; a key left out keeps the LimitsFile's default.
    for (const auto& item : object(doc, "全体").items()) {
        const std::string& name = item.key();
        const auto* section = std::find_if(std::begin(kSections), std::end(kSections),
                                           [&name](const Section& s) { return s.key == name; });
        if (section == std::end(kSections)) fail("制限ファイルに不明なキーがあります: " + name);
        section->read(item.value(), out);
    }
    return out;
}

OrderedJson rangeJson(const LimitRange& r) {
    // An end not set is left out, so a range with neither end writes {}.
    OrderedJson o = OrderedJson::object();
    if (r.min) o["min"] = *r.min;
    if (r.max) o["max"] = *r.max;
    return o;
}

OrderedJson groupJson(const GroupLimit& g) {
    OrderedJson o = OrderedJson::object();
    o["name"] = g.name;
    o["slots"] = g.slots;
    // Pointers into g keep the six ends in one table, written in the same key order every time; an
    // unset end is omitted.
    const std::pair<const char*, const std::optional<double>*> ends[] = {{"min_kg", &g.minKg},
                                                                         {"max_kg", &g.maxKg},
                                                                         {"min_kg_dm", &g.minKgDM},
                                                                         {"max_kg_dm", &g.maxKgDM},
                                                                         {"min_percent_dm", &g.minPercentDM},
                                                                         {"max_percent_dm", &g.maxPercentDM}};
    for (const auto& [key, value] : ends)
        if (*value) o[key] = **value;
    return o;
}

}  // namespace

Result<LimitsFile> parseLimits(std::string_view text) {
    // A duplicate key is an error too: which of the two was meant is unknown.
    std::vector<std::set<std::string>> seen;
    std::vector<std::string> path;  // the key of each open object
    std::string duplicate;
    // path keeps each open object's current key for the message. Arrays push nothing, so a repeat
    // inside a group is named without its index: two "name" keys in a group give "groups.name",
    // and two "min" keys in slot 5 give "slots.5.min".
    const Json::parser_callback_t noDuplicates = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            seen.emplace_back();
            path.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !seen.empty()) {
            seen.pop_back();
            path.pop_back();
        } else if (event == Json::parse_event_t::key && !seen.empty()) {
            const std::string key = parsed.is_string() ? parsed.get<std::string>() : std::string();
            // Only the first repeat is recorded.
            if (!seen.back().insert(key).second && duplicate.empty()) {
                for (std::size_t i = 0; i + 1 < path.size(); ++i) duplicate += path[i] + ".";
                duplicate += key;
            }
            path.back() = key;
        }
        // Returning true keeps every value; the callback only watches.
        return true;
    };
    // Depth is checked on the raw text before the parser runs, so text that nests too deep is
    // never handed to it.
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
    // A repeat is reported only once the text has parsed, so a syntax error is reported first.
    if (!duplicate.empty()) return Error{ErrorKind::kBadFormat, "制限ファイルに同じキーが二度あります: " + duplicate};
    try {
        // BadLimits from any reader becomes kBadFormat carrying its message.
        return parseDocument(doc);
    } catch (const BadLimits& e) {
        return Error{ErrorKind::kBadFormat, e.message};
    }
}

std::string formatLimits(const LimitsFile& limits) {
    // Keys are written in the order nutrients, ratios, slots, groups, max_feeds, defaults, and an
    // empty section is left out.
    OrderedJson doc = OrderedJson::object();
    const RationLimits& r = limits.ration;
    OrderedJson nutrients = OrderedJson::object();
    // A limit given in part is written as it applies: the file gives a
    // limit as a whole, its missing ends none.
    for (int n = nDM; n <= nP; ++n)
        if (r.nutrients[static_cast<std::size_t>(n)].anySet())
            nutrients[std::string(kNutrientKeys[static_cast<std::size_t>(n)])] = rangeJson(nutrientLimit(r, n));
    if (!nutrients.empty()) doc["nutrients"] = nutrients;
    OrderedJson ratios = OrderedJson::object();
    for (int i = 0; i < kRatioLimitCount; ++i)
        if (r.ratios[static_cast<std::size_t>(i)].anySet())
            ratios[std::string(kRatioKeys[static_cast<std::size_t>(i)])] = rangeJson(ratioLimit(r, i));
    if (!ratios.empty()) doc["ratios"] = ratios;
    OrderedJson slots = OrderedJson::object();
    for (int i = 1; i <= kSlotCount; ++i) {
        const SlotLimit& s = limits.slots[static_cast<std::size_t>(i)];
        // A slot equal to the default SlotLimit is omitted; within a written slot, free mode, a
        // zero min and unset ends are left out.
        if (s == SlotLimit{}) continue;
        OrderedJson o = OrderedJson::object();
        if (s.mode != SlotMode::kFree) o["mode"] = s.mode == SlotMode::kFixed ? "fixed" : "excluded";
        if (s.minKg != 0) o["min"] = s.minKg;
        if (s.maxKg) o["max"] = *s.maxKg;
        if (s.minIfUsedKg) o["min_if_used"] = *s.minIfUsedKg;
        slots[std::to_string(i)] = o;
    }
    if (!slots.empty()) doc["slots"] = slots;
    if (!limits.groups.empty()) {
        OrderedJson groups = OrderedJson::array();
        for (const GroupLimit& g : limits.groups) groups.push_back(groupJson(g));
        doc["groups"] = groups;
    }
    if (r.maxFeeds) doc["max_feeds"] = *r.maxFeeds;
    // defaults is always written, so reading the file back does not depend on the reader's
    // default.
    doc["defaults"] = r.defaults;
    // Written with a two-space indent and a final newline.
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
    // Built once on the first call and shared by every caller.
    static const LimitsFileFormat format;
    return format;
}

Result<LimitsFile> readLimitsFile(const std::string& path) {
    std::error_code ec;
    // The error_code form keeps exists from throwing; an error while checking is also reported as
    // missing.
    if (!std::filesystem::exists(path, ec)) return Error{ErrorKind::kFileMissing, "制限ファイルがありません: " + path};
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return bytes.error();
    Result<LimitsFile> r = parseLimits(*bytes);
    // The kind is kept, and the path goes before the message.
    if (!r) return Error{r.kind(), path + ": " + r.message()};
    return r;
}

Status writeLimitsFile(const std::string& path, const LimitsFile& limits) {
    // The whole text is formatted before SaveFile is called.
    return SaveFile(path, formatLimits(limits));
}

}  // namespace mavrel::planning
