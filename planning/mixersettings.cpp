/*
 * Reads and writes a JSON side file that holds MixerSettings by design number. formatMixerSettings
 * writes each entry through entryJson under "designs", next to a format name and a version.
 * parseMixerSettings checks the nesting depth, the format name, the version and each key and entry
 * (via readEntry), and stops at the first bad part with a kBadFormat result. loadMixerSettings and
 * saveMixerSettings are built on these: loading falls back to defaults, and saving reads the whole
 * book first so that a rewrite keeps the other designs' entries.
 */
#include "planning/mixersettings.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/fileio.h"
#include "platform/jsondepth.h"
#include "platform/safetext.h"

namespace mavrel {

namespace {

using nlohmann::json;

constexpr const char* kFormatName = "MAVREL mixer sheet settings";
// Written into every file. Parsing refuses a higher version and reads the same or a lower one.
constexpr int kVersion = 1;
// The format nests four levels (the document, "designs", an entry, its
// order); the rest leaves room for what a later version adds, which this one
// reads past. Deeper text is refused before it is parsed.
constexpr int kMaxDepth = 8;

// A missing optional setting is left out of the object rather than written as null, so readEntry
// sees it as absent. refusal_percent and order are always written.
json entryJson(const MixerSettings& s) {
    json e = json::object();
    if (s.cows) e["cows"] = *s.cows;
    if (s.batchKg) e["batch_kg"] = *s.batchKg;
    e["refusal_percent"] = s.refusalPercent;
    if (s.capacityKg) e["capacity_kg"] = *s.capacityKg;
    e["order"] = s.order;
    return e;
}

// Fails (false) on a member of the wrong type; members that are absent keep
// their defaults, except that an entry with a batch weight has no cows.
bool readEntry(const json& e, MixerSettings& s) {
    if (!e.is_object()) return false;
    s = MixerSettings{};
    // This reset happens before the members are read, so a file with both batch_kg and cows gets
    // its cows back from the cows member. {"batch_kg": 3000} alone gives no cows and a batchKg of
    // 3000.
    if (e.contains("batch_kg")) s.cows.reset();
    for (const auto& [key, value] : e.items()) {
        if (key == "cows") {
            if (!value.is_number_integer()) return false;
            const auto cows = value.get<long long>();
            // The integer is read as long long and then range-checked, so a value such as
            // 3000000000 is refused instead of being narrowed into an int.
            if (cows < std::numeric_limits<int>::min() || cows > std::numeric_limits<int>::max()) return false;
            s.cows = static_cast<int>(cows);
        } else if (key == "batch_kg" || key == "refusal_percent" || key == "capacity_kg") {
            // Any JSON number is accepted for these three, integer or not; an integer 25 reads as
            // 25.0.
            if (!value.is_number()) return false;
            const double v = value.get<double>();
            if (key == "batch_kg")
                s.batchKg = v;
            else if (key == "capacity_kg")
                s.capacityKg = v;
            else
                s.refusalPercent = v;
        } else if (key == "order") {
            if (!value.is_array()) return false;
            for (const json& slot : value) {
                if (!slot.is_number_integer()) return false;
                const auto n = slot.get<long long>();
                // Each entry must name a slot from 1 to kSlotCount. Entries are appended after
                // whatever order the default settings start with.
                if (n < 1 || n > kSlotCount) return false;
                s.order.push_back(static_cast<int>(n));
            }
        }
        // Other members come from a later version and are left aside.
    }
    return true;
}

Result<MixerSettingsBook> badFormat(const std::string& what) {
    return Result<MixerSettingsBook>::failure(ErrorKind::kBadFormat,
                                              "ミキサー積込表の設定ファイルではありません (" + what + ")");
}

}  // namespace

std::string mixerSettingsPath(const std::string& designFile) { return designFile + ".mixer.json"; }

std::string formatMixerSettings(const MixerSettingsBook& book) {
    json designs = json::object();
    // Design numbers become string keys because JSON object keys are strings. With nlohmann's
    // default object type they come out in text order, so "10" is written before "2".
    for (const auto& [n, s] : book) designs[std::to_string(n)] = entryJson(s);
    const json doc = {{"format", kFormatName}, {"version", kVersion}, {"designs", designs}};
    return doc.dump(2) + "\n";
}

Result<MixerSettingsBook> parseMixerSettings(std::string_view text) {
    if (jsonNestsDeeper(text, kMaxDepth)) return badFormat("入れ子が深すぎます");
    // With exceptions turned off, a parse error gives a discarded value instead of throwing; the
    // next line checks for it.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return badFormat("JSONとして読めません");
    // value() would throw on a format that is not a string.
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormatName)
        return badFormat("format が違います");
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return badFormat("version がありません");
    // Only a version above kVersion is refused. An older, zero or negative version is read under
    // this version's rules.
    if (version->get<long long>() > kVersion) return badFormat("新しい版のファイルです");
    const auto designs = doc.find("designs");
    if (designs == doc.end() || !designs->is_object()) return badFormat("designs がありません");

    MixerSettingsBook book;
    for (const auto& [key, entry] : designs->items()) {
        int n = 0;
        // The length and digit checks run before std::stoi, so stoi never sees a sign, a blank or
        // an overlong number. "007" passes and gives 7; "1000" fails on its length.
        if (key.empty() || key.size() > 3 || key.find_first_not_of("0123456789") != std::string::npos ||
            (n = std::stoi(key)) < 1 || n > kDesignCount)
            return badFormat("設計番号 " + excerpt(key));
        MixerSettings s;
        // The first bad entry fails the whole book, so no partial book is ever returned.
        if (!readEntry(entry, s)) return badFormat("設計 " + key + " の値");
        book[n] = std::move(s);
    }
    return book;
}

Result<MixerSettings> loadMixerSettings(const std::string& designFile, int design) {
    const std::string path = mixerSettingsPath(designFile);
    // A missing side file is not an error; the design simply starts from default settings.
    if (!FileExists(path)) return MixerSettings{};
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return bytes.error();
    Result<MixerSettingsBook> book = parseMixerSettings(*bytes);
    // The path goes in front of the parse message so the bad file can be found; the error kind is
    // kept as it was.
    if (!book) return Result<MixerSettings>::failure(book.kind(), path + ": " + book.message());
    const auto it = book->find(design);
    return it == book->end() ? MixerSettings{} : it->second;
}

Status saveMixerSettings(const std::string& designFile, int design, const MixerSettings& settings) {
    // The design number is checked before the file is touched, so an invalid number never causes a
    // read or a write.
    if (design < 1 || design > kDesignCount)
        return Status::failure(ErrorKind::kBadInput, "設計番号は1～300です: " + std::to_string(design));
    const std::string path = mixerSettingsPath(designFile);
    MixerSettingsBook book;
    if (FileExists(path)) {
        const Result<std::string> bytes = ReadWholeFile(path);
        if (!bytes) return bytes.error();
        Result<MixerSettingsBook> old = parseMixerSettings(*bytes);
        if (!old) return Status::failure(old.kind(), path + ": " + old.message());
        book = std::move(*old);
    }
    // The book holds every entry read from the file, so only this design's entry changes and all
    // the others are written back as they were.
    book[design] = settings;
    return SaveFile(path, formatMixerSettings(book));
}

}  // namespace mavrel
