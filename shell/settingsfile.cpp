/*
 * Reads and writes the program's settings file and runs the first start. ParseSettings splits the
 * bytes into lines and offers each line to the least-cost, sweep and window section parsers. It
 * then matches the remaining key lines against kKeys and hands each value to Store, which converts
 * and range-checks it into a copy of the base settings. FormatSettings writes the fixed sections
 * in CP932 with CR LF and appends the three extra sections. ReadSettings either reads the file
 * over the model's current settings or, after a welcome question, applies first-run values, writes
 * the file and creates empty feed and design files, gathering every failure into one Status.
 */
#include "shell/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "engine/cowranges.h"
#include "platform/codepage.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "platform/numtext.h"
#include "shell/designfile.h"
#include "shell/leastcostsection.h"
#include "shell/sweepsection.h"
#include "shell/windowsection.h"

namespace mavrel {

namespace {

// Narrows a double to float. NaN and infinities become 0, and values beyond the float range stop
// at ±FLT_MAX (1e39 gives FLT_MAX), so the cast never sees an out-of-range value.
float ToSingle(double value) {
    if (!std::isfinite(value)) return 0.0f;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

// A text value of a key line: CP932, and never a line break, which would
// let the value start a line of its own.
std::string TextValue(std::string_view utf8) {
    // Line breaks become spaces first, so "a\r\nb" becomes "a  b".
    std::string text(utf8);
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    if (auto cp = ToCp932(text)) return *cp;
    std::string out;
    for (char c : text) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
}

// Recognised keys, in the order a line is compared with them.
constexpr const char* kKeys[] = {
    "UserName", "FoodFile", "SekkeiFile", "DairyStage", "Fetus", "Dafter",       "TMR",        "BW",
    "San",      "Milk",     "Fat",        "DG",         "Nin",   "Mt",           "Ml",         "Gt",
    "Gl",       "Kt",       "Kl",         "Ct",         "Cl",    "FoodFileSave", "ClipOption", "SekkeiTop",
};

// The default cow of a first run; also what stands for a cow number of the
// file that no entry would keep.
CowDefaults FirstRunCow() {
    CowDefaults c;
    c.DairyStage = 2;
    c.Fetus = 0;
    c.Dafter = 0;
    c.TMR = 0;
    c.BW = 600;
    c.San = 3;
    c.Milk = 0;
    c.Fat = 3.5;
    c.DG = 0;
    c.Nin = 0;
    return c;
}

// Applies one key's value text to s, and a key found in none of the tables leaves s untouched. BW,
// San, Milk and Fat fall back to the first-run value when CowValueKept rejects them. Dafter and
// the strict keys keep the old value for text that is not a number. The remaining float keys and
// Nin take whatever NumericValue gives.
void Store(std::string_view key, std::string_view value, Settings& s) {
    CowDefaults& c = s.Cow;
    // Built once on the first call and shared by every later call.
    static const CowDefaults kFirstRun = FirstRunCow();
    std::string* text = key == "UserName"     ? &s.UserName
                        : key == "FoodFile"   ? &s.FoodFile
                        : key == "SekkeiFile" ? &s.SekkeiFile
                                              : nullptr;
    if (text != nullptr) {
        *text = FromCp932(value);
        return;
    }
    struct DoubleField {
        const char* key;
        double* field;
        CowEntryField entry;
        double firstRun;
    };
    // Each row ties a key to its field, to the entry whose range CowValueKept checks, and to the
    // first-run value used when that check fails.
    const DoubleField doubles[] = {{"BW", &c.BW, kEntryBW, kFirstRun.BW},
                                   {"San", &c.San, kEntrySan, kFirstRun.San},
                                   {"Milk", &c.Milk, kEntryMilk, kFirstRun.Milk},
                                   {"Fat", &c.Fat, kEntryFat, kFirstRun.Fat}};
    for (const auto& d : doubles) {
        if (key == d.key) {
            // A number no entry keeps is dropped for the first-run value, as
            // the settings dialog would never have written it.
            const double v = NumericValue(value);
            *d.field = CowValueKept(d.entry, v) ? v : d.firstRun;
            return;
        }
    }
    if (key == "Dafter") {
        // Not a number: the field keeps its previous value.
        if (auto v = StrictNumber(value)) c.Dafter = CowValueKept(kEntryDafter, *v) ? ToSingle(*v) : kFirstRun.Dafter;
        return;
    }
    struct SingleField {
        const char* key;
        float* field;
        bool strict;
    };
    const SingleField singles[] = {
        {"DairyStage", &c.DairyStage, true},
        {"Fetus", &c.Fetus, true},
        {"TMR", &c.TMR, true},
        {"DG", &c.DG, false},
        {"Mt", &s.Mt, false},
        {"Ml", &s.Ml, false},
        {"Gt", &s.Gt, false},
        {"Gl", &s.Gl, false},
        {"Kt", &s.Kt, false},
        {"Kl", &s.Kl, false},
        {"Ct", &s.Ct, false},
        {"Cl", &s.Cl, false},
    };
    for (const auto& f : singles) {
        if (key != f.key) continue;
        // Strict keys ignore a value that is not a number; the others store NumericValue's result
        // narrowed by ToSingle.
        if (f.strict) {
            // Not a number: the field keeps its previous value.
            if (auto v = StrictNumber(value)) *f.field = ToSingle(*v);
        } else {
            *f.field = ToSingle(NumericValue(value));
        }
        return;
    }
    if (key == "Nin") {
        // Nin is read leniently, like the non-strict floats, and then passed through RoundToInt16.
        c.Nin = RoundToInt16(NumericValue(value));
        return;
    }
    struct IntField {
        const char* key;
        std::int16_t* field;
    };
    const IntField ints[] = {
        {"FoodFileSave", &s.FoodFileSave}, {"ClipOption", &s.ClipOption}, {"SekkeiTop", &s.SekkeiTop}};
    for (const auto& f : ints) {
        if (key != f.key) continue;
        if (auto v = StrictNumber(value)) *f.field = RoundToInt16(*v);
        return;
    }
}

// Builds "key=value" with CR LF; the value is written as given, so callers pass it already
// converted.
std::string Line(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    line += "\r\n";
    return line;
}

std::string Int(std::int16_t v) { return std::to_string(v); }

// With 15 digits the largest double would round up past the range and read
// back as no number (0): such a value stops at the largest 15-digit text.
std::string Double(double v) {
    constexpr double kLargestDouble15 = 1.79769313486231e308;
    return PlainDouble(std::clamp(v, -kLargestDouble15, kLargestDouble15));
}

// Creates an empty file where none is; an existing one is never touched.
Status CreateEmptyFileIfMissing(const std::string& path) {
    // O_EXCL makes the open fail with EEXIST when the path already exists, and that case counts as
    // success. A failing open or close reports kNotWritable with the errno reason.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return {};
        return Status::failure(ErrorKind::kNotWritable,
                               "ファイルを作成できません: " + path + " (" + ErrorReason(errno) + ")");
    }
    if (::close(fd) != 0) {
        return Status::failure(ErrorKind::kNotWritable,
                               "ファイルを作成できません: " + path + " (" + ErrorReason(errno) + ")");
    }
    return {};
}

// Gathers the failures of a start: the first one's kind, every message.
void Report(Status& problem, const Status& r) {
    if (r) return;
    // While problem is still a success, the first failure replaces it whole. Each later failure
    // keeps problem's kind and appends its own message on a new line.
    if (problem)
        problem = r;
    else
        problem = Status::failure(problem.kind(), problem.message() + "\n" + r.message());
}

Status CreateFolder(const std::string& dir) {
    std::error_code ec;
    // The error_code overloads report failures in ec instead of throwing. is_directory confirms
    // the folder is really there, and when ec stays clear but the path is not a folder, ENOTDIR is
    // the reason given.
    std::filesystem::create_directories(dir, ec);
    if (!ec && std::filesystem::is_directory(dir, ec)) return {};
    return Status::failure(ErrorKind::kNotWritable,
                           "フォルダーを作成できません: " + dir + " (" + ErrorReason(ec ? ec.value() : ENOTDIR) + ")");
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    // Adds a slash only when dir lacks one, so "/data" and "/data/" with "a.mvf" both give
    // "/data/a.mvf". dir must not be empty, and ReadSettings calls this only after checking that.
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // Any path stat can reach counts, folders included.
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string SettingsPathFor(const std::string& programDir) {
    // An empty programDir gives the bare name, which then resolves against the current directory.
    if (programDir.empty()) return "mavrel.ini";
    if (programDir.back() == '/') return programDir + "mavrel.ini";
    return programDir + "/mavrel.ini";
}

// Section headers and key order are fixed, and every section after the first is preceded by an
// empty line. Texts go through TextValue, floats through PlainSingle, doubles through Double and
// integers as decimals.
std::string FormatSettings(const Settings& s) {
    const CowDefaults& c = s.Cow;
    std::string out;
    out += "[User]\r\n";
    out += Line("UserName", TextValue(s.UserName));
    out += "\r\n[Files]\r\n";
    out += Line("FoodFile", TextValue(s.FoodFile));
    out += Line("SekkeiFile", TextValue(s.SekkeiFile));
    out += "\r\n[Cow states]\r\n";
    out += Line("DairyStage", PlainSingle(c.DairyStage));
    out += Line("Fetus", PlainSingle(c.Fetus));
    out += Line("Dafter", PlainSingle(c.Dafter));
    out += Line("TMR", PlainSingle(c.TMR));
    // BW, San, Milk and Fat are doubles, so they go through Double, whose clamp keeps the text
    // readable as a number.
    out += Line("BW", Double(c.BW));
    out += Line("San", Double(c.San));
    out += Line("Milk", Double(c.Milk));
    out += Line("Fat", Double(c.Fat));
    out += Line("DG", PlainSingle(c.DG));
    out += Line("Nin", Int(c.Nin));
    out += "\r\n[Options]\r\n";
    out += Line("FoodFileSave", Int(s.FoodFileSave));
    out += Line("ClipOption", Int(s.ClipOption));
    out += "\r\n[Win states]\r\n";
    out += Line("Mt", PlainSingle(s.Mt));
    out += Line("Ml", PlainSingle(s.Ml));
    out += Line("Gt", PlainSingle(s.Gt));
    out += Line("Gl", PlainSingle(s.Gl));
    out += Line("Kt", PlainSingle(s.Kt));
    out += Line("Kl", PlainSingle(s.Kl));
    out += Line("Ct", PlainSingle(s.Ct));
    out += Line("Cl", PlainSingle(s.Cl));
    out += Line("SekkeiTop", Int(s.SekkeiTop));
    // The three extra sections follow SekkeiTop; the sweep section adds nothing when no price is
    // held.
    out += formatLeastCostSection(s.LeastCost);
    out += formatSweepSection(s.MilkPrice);
    out += formatWindowSection(s);
    return out;
}

// s is taken by value, so the result is base with the file applied. Empty lines and section
// headers are skipped, and each line goes to the section parsers before kKeys.
Settings ParseSettings(std::string_view bytes, Settings s) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A line ends at CR LF, or at a lone CR or LF.
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        // A CR and then an LF are skipped, so CR LF counts as one line end, while "\r\r" yields an
        // empty line that is skipped.
        if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;

        if (line.empty() || line.front() == '[') continue;
        if (parseLeastCostLine(line, s.LeastCost)) continue;
        if (parseSweepLine(line, s.MilkPrice)) continue;
        if (parseWindowLine(line, s)) continue;
        for (const char* key : kKeys) {
            const std::string_view name(key);
            // The key must be followed directly by '='. "FoodFileSave=1" fails against "FoodFile"
            // because its ninth character is 'S', then matches FoodFileSave later. Nothing is
            // trimmed, so " BW=600" matches no key, and "BW=" gives Store an empty value.
            if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=') {
                Store(name, line.substr(name.size() + 1), s);
                break;
            }
        }
    }
    return s;
}

void ApplyFirstRunValues(Settings& s) {
    // Only these fields are reset; LeastCost, MilkPrice and whatever the window section reads keep
    // what s already held.
    s.UserName = "ユーザー";
    s.FoodFile = "MvlFood.mvf";
    s.SekkeiFile = "MvlFeed.mvp";
    s.Cow = FirstRunCow();
    s.FoodFileSave = 0;
    s.ClipOption = 0;
    s.Mt = 1000;
    s.Ml = 1000;
    s.Gt = s.Gl = s.Kt = s.Kl = s.Ct = s.Cl = 0;
    s.SekkeiTop = 0;
}

Result<Settings> ReadSettingsFile(const std::string& path, const Settings& base) {
    // ParseSettings cannot fail, so the only errors come from reading the file.
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return bytes.error();
    return ParseSettings(*bytes, base);
}

SettingsOpening ReadSettings(Model& m, const WelcomeQuestion& ask, const std::string& dataFolder) {
    const std::string& path = m.SettingsFilePath;
    if (Exists(path)) {
        // The model's current settings are the base, so keys missing from the file keep their
        // values.
        Result<Settings> read = ReadSettingsFile(path, m.settings);
        if (read) {
            m.settings = std::move(*read);
            return {SettingsStart::Read, {}};
        }
        // There but unreadable: start from the first-run values and leave
        // the file alone, so that nothing the user had is overwritten.
        ApplyFirstRunValues(m.settings);
        return {SettingsStart::Read,
                Status::failure(read.kind(), "設定ファイルを読み込めません。初期値で始めます。\n" + read.message())};
    }

    // '\r' separates the lines of the welcome text handed to ask.
    std::string text = "           はじめまして！\r      MAVREL へようこそ\r\r    初期ファイルを作成します";
    if (!dataFolder.empty()) text += "\r    作成先： " + dataFolder;
    // Without a question function, or when the user declines, nothing is written and m.settings
    // stays as it was.
    if (!ask || !ask("MVS Win", text)) return {SettingsStart::Cancelled, {}};

    Status problem;
    // The defaults go in before the folder is joined to the file names, so the settings file
    // written next holds the full data paths.
    ApplyFirstRunValues(m.settings);
    if (!dataFolder.empty()) {
        // A folder that cannot be made is recorded, but the sequence goes on, and the writes below
        // report their own failures.
        Report(problem, CreateFolder(dataFolder));
        m.settings.FoodFile = JoinPath(dataFolder, m.settings.FoodFile);
        m.settings.SekkeiFile = JoinPath(dataFolder, m.settings.SekkeiFile);
    }
    Report(problem, WriteSettings(m));
    // Bare names land in the current directory.
    if (!FileExists(m.settings.FoodFile)) Report(problem, CreateEmptyFileIfMissing(m.settings.FoodFile));
    // Each data file is created only when it is missing, so a feed or design file already there is
    // kept.
    if (!Exists(m.settings.SekkeiFile)) Report(problem, CreateEmptyDesignFile(m.settings.SekkeiFile));
    return {SettingsStart::FirstRun, problem};
}

Status WriteSettings(const Model& m) {
    const Settings& s = m.settings;
    for (const std::string* text : {&s.UserName, &s.FoodFile, &s.SekkeiFile}) {
        // Checked before anything is written. A text that CP932 cannot hold, or one with a line
        // break, stops the save with kBadInput, whereas FormatSettings alone would alter it
        // through TextValue.
        if (!FitsCp932(*text) || text->find_first_of("\r\n") != std::string::npos) {
            return Status::failure(ErrorKind::kBadInput, "設定ファイルに保存できない文字があります: 「" + *text +
                                                             "」\nファイルには何も書き込んでいません。");
        }
    }
    return SaveFile(m.SettingsFilePath, FormatSettings(s));
}

}  // namespace mavrel
