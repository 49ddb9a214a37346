// mavrel-calc: the nutrient balance of a stored design, the design titles and
// the feed list, on the command line. All logic is the engine's and the file
// code's; this file only parses arguments and lays out text.
#include <sys/stat.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "engine/numtext.h"
#include "engine/resulttext.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

// One line for a terminal: newlines in a message (e.g. a file error) would
// break the one-line contract of Fail.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

}  // namespace

// Text from a file, made safe for a terminal and for tab-separated lines:
// C0 and C1 control characters (tab, escape sequences) become U+FFFD.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            out += "\xEF\xBF\xBD";
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {

// Regular file that exists; the file code would create a missing design file.
bool IsReadableFile(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why = "no such file: " + path;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file: " + path;
        return false;
    }
    return true;
}

}  // namespace

int Fail(int code, std::string_view message) {
    std::string line = "mavrel-calc: " + OneLine(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return code;
}

int Emit(std::string_view text) {
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return ok ? kExitOk : Fail(kExitFileError, "cannot write the output");
}

int ParseArguments(const std::vector<std::string>& args, std::string_view command,
                   std::initializer_list<std::string_view> known, std::size_t minPositional, std::size_t maxPositional,
                   Arguments& out) {
    out = {};
    for (const std::string& a : args) {
        if (a.size() > 1 && a[0] == '-') {
            bool found = false;
            for (std::string_view k : known) found = found || a == k;
            if (!found)
                return Fail(kExitUsage, std::string(command) + ": unknown option " + a + " (see mavrel-calc --help)");
            out.options.insert(a);
        } else {
            out.positional.push_back(a);
        }
    }
    if (out.positional.size() < minPositional)
        return Fail(kExitUsage, std::string(command) + ": missing arguments (see mavrel-calc --help)");
    if (out.positional.size() > maxPositional)
        return Fail(kExitUsage, std::string(command) + ": unexpected argument " + out.positional[maxPositional] +
                                    " (see mavrel-calc --help)");
    return kExitOk;
}

bool ParseDesignNumber(std::string_view text, int& n) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    if (value < 1 || value > kDesignCount) return false;
    n = value;
    return true;
}

int LoadDesign(const std::string& path, std::string_view numberText, Model& m, int& n, std::string& title) {
    if (!ParseDesignNumber(numberText, n))
        return Fail(kExitUsage, "design number must be 1 to 300: " + std::string(numberText));
    std::string why;
    if (!IsReadableFile(path, why)) return Fail(kExitFileError, why);
    m = Model{};
    m.ActiveDesignFile = path;
    const IoResult r = ReadDesign(m, n, title);
    if (!r) return Fail(kExitFileError, "cannot read design " + std::to_string(n) + " of " + path + ": " + r.message);
    Recalculate(m);
    return kExitOk;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        char32_t cp = c;
        if (c >= 0xF0)
            len = 4, cp = c & 0x07;
        else if (c >= 0xE0)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xC0)
            len = 2, cp = c & 0x1F;
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        // Half-width katakana and other narrow forms take one column.
        const bool wide = cp >= 0x1100 && !(cp >= 0xFF61 && cp <= 0xFFDC) && !(cp >= 0xFFE8 && cp <= 0xFFEE);
        width += wide ? 2 : 1;
    }
    return width;
}

// ---- JSON -----------------------------------------------------------------

namespace {

// Appends s as a JSON string. Control characters are escaped; bytes that are
// not well-formed UTF-8 become U+FFFD so the document stays valid.
void AppendJsonString(std::string& out, std::string_view s) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 0x0F];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // Well-formed multibyte sequence (no overlongs, no surrogates, <= U+10FFFF)?
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        bool ok = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            const unsigned char tlo = k == 1 ? lo : 0x80, thi = k == 1 ? hi : 0xBF;
            ok = t >= tlo && t <= thi;
        }
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

// Shortest text that reads back as the same value of the value's own type.
template <typename T>
void AppendJsonNumber(std::string& out, T value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendJsonInt(std::string& out, long value) { out += std::to_string(value); }

void Key(std::string& out, std::string_view key) {
    AppendJsonString(out, key);
    out += ':';
}

constexpr std::array<std::string_view, 9> kNutrientKeys = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};
constexpr std::array<std::string_view, 4> kPartKeys = {"", "Basal", "Production", "Total"};
constexpr std::array<std::string_view, 5> kAuxKeys = {"", "NR", "DM_BW", "TDN_BW", "DCP_W"};

void AppendBalanceColumn(std::string& out, const Model& m, int column) {
    out += '{';
    for (int n = nDM; n <= nP; ++n) {
        if (n != nDM) out += ',';
        Key(out, kNutrientKeys[static_cast<std::size_t>(n)]);
        AppendJsonNumber(out, m.balance.at(n, column));
    }
    out += '}';
}

}  // namespace

std::string BalanceJson(const Model& m, int n, const std::string& title) {
    std::string out = "{";
    Key(out, "design");
    AppendJsonInt(out, n);
    out += ',';
    Key(out, "title");
    AppendJsonString(out, title);

    const CowState& c = m.cow;
    out += ',';
    Key(out, "cow");
    out += '{';
    Key(out, "BW"), AppendJsonNumber(out, c.BW), out += ',';
    Key(out, "San"), AppendJsonNumber(out, c.San), out += ',';
    Key(out, "Milk"), AppendJsonNumber(out, c.Milk), out += ',';
    Key(out, "Fat"), AppendJsonNumber(out, c.Fat), out += ',';
    Key(out, "DG"), AppendJsonNumber(out, c.DG), out += ',';
    Key(out, "DairyStage"), AppendJsonInt(out, c.DairyStage), out += ',';
    Key(out, "Nin"), AppendJsonInt(out, c.Nin), out += ',';
    Key(out, "Fetus"), AppendJsonInt(out, c.Fetus), out += ',';
    Key(out, "TMR"), AppendJsonInt(out, c.TMR), out += ',';
    Key(out, "Dafter"), AppendJsonInt(out, c.Dafter);
    out += '}';

    out += ',';
    Key(out, "ration");
    out += '[';
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& s = m.ration[i];
        if (i != 1) out += ',';
        out += '{';
        Key(out, "name"), AppendJsonString(out, s.Name), out += ',';
        Key(out, "values");
        out += '[';
        for (int v = kDM; v <= kPrice; ++v) {
            if (v != kDM) out += ',';
            AppendJsonNumber(out, s.Values[static_cast<std::size_t>(v)]);
        }
        out += "],";
        Key(out, "amount"), AppendJsonNumber(out, s.Amount), out += ',';
        Key(out, "pack_size"), AppendJsonNumber(out, s.PackSize), out += ',';
        Key(out, "pack_price"), AppendJsonNumber(out, s.PackPrice);
        out += '}';
    }
    out += ']';

    out += ',';
    Key(out, "requirement"), AppendBalanceColumn(out, m, kRequirement), out += ',';
    Key(out, "supply"), AppendBalanceColumn(out, m, kSupply), out += ',';
    Key(out, "sufficiency"), AppendBalanceColumn(out, m, kSufficiency), out += ',';

    Key(out, "auxiliary");
    out += '{';
    for (int p = kBasal; p <= kTotal; ++p) {
        if (p != kBasal) out += ',';
        Key(out, kPartKeys[static_cast<std::size_t>(p)]);
        out += '{';
        for (int x = kNR; x <= kDCPW; ++x) {
            if (x != kNR) out += ',';
            Key(out, kAuxKeys[static_cast<std::size_t>(x)]);
            AppendJsonNumber(out, m.aux.at(p, x));
        }
        out += '}';
    }
    out += "},";

    Key(out, "summary");
    out += '[';
    for (std::size_t i = 0; i < m.summary.size(); ++i) {
        if (i != 0) out += ',';
        AppendJsonNumber(out, m.summary[i]);
    }
    out += "],";
    Key(out, "mix");
    out += '[';
    for (std::size_t i = 0; i < m.mix.size(); ++i) {
        if (i != 0) out += ',';
        AppendJsonNumber(out, m.mix[i]);
    }
    out += "],";
    Key(out, "daily_cost");
    AppendJsonNumber(out, m.summary[0]);
    out += "}\n";
    return out;
}

namespace {

// ---- text tables ----------------------------------------------------------

void PadLeft(std::string& out, std::string_view cell, std::size_t width) {
    const std::size_t w = DisplayWidth(cell);
    if (w < width) out.append(width - w, ' ');
    out += cell;
}

void PadRight(std::string& out, std::string_view cell, std::size_t width) {
    out += cell;
    const std::size_t w = DisplayWidth(cell);
    if (w < width) out.append(width - w, ' ');
}

// The two result grids as text: label column left-aligned, values
// right-aligned as in the window, two blanks between columns.
std::string BalanceText(const Model& m, int n, const std::string& title) {
    std::string out = FormatPattern(n, "000") + " " + Printable(TrimTrailingBlanks(title)) + "\n\n";

    std::array<std::array<std::string, kBalanceColumns>, kBalanceRows> cells;
    std::array<std::size_t, kBalanceColumns> width{};
    for (int r = 0; r < kBalanceRows; ++r)
        for (int c = 0; c < kBalanceColumns; ++c) {
            std::string& cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            cell = BalanceCellText(m, r, c);
            width[static_cast<std::size_t>(c)] = std::max(width[static_cast<std::size_t>(c)], DisplayWidth(cell));
        }
    for (const auto& row : cells) {
        PadRight(out, row[0], width[0]);
        for (std::size_t c = 1; c < row.size(); ++c) {
            out += "  ";
            PadLeft(out, row[c], width[c]);
        }
        out += '\n';
    }

    out += '\n';
    std::size_t labelWidth = 0, valueWidth = 0;
    std::array<std::string, kSummaryRows> values;
    for (int r = 0; r < kSummaryRows; ++r) {
        values[static_cast<std::size_t>(r)] = SummaryCellText(m, r);
        labelWidth = std::max(labelWidth, DisplayWidth(kSummaryRowLabels[static_cast<std::size_t>(r)]));
        valueWidth = std::max(valueWidth, DisplayWidth(values[static_cast<std::size_t>(r)]));
    }
    for (int r = 0; r < kSummaryRows; ++r) {
        PadRight(out, kSummaryRowLabels[static_cast<std::size_t>(r)], labelWidth);
        out += "  ";
        PadLeft(out, values[static_cast<std::size_t>(r)], valueWidth);
        out += '\n';
    }
    return out;
}

// A feed value as the feed file writes it: 7 digits for values that came from
// a file, 15 for typed ones.
std::string FeedValueText(const FeedRecord& f, int v) {
    return PlainDecimal(f.Values[static_cast<std::size_t>(v)], f.Single[static_cast<std::size_t>(v)] ? 7 : 15);
}

void AppendFeedValueJson(std::string& out, const FeedRecord& f, int v) {
    const double x = f.Values[static_cast<std::size_t>(v)];
    if (f.Single[static_cast<std::size_t>(v)])
        AppendJsonNumber(out, static_cast<float>(x));
    else
        AppendJsonNumber(out, x);
}

}  // namespace

}  // namespace mavrel::cli

using namespace mavrel;
using namespace mavrel::cli;

int RunDesignsCommand(const std::vector<std::string>& args) {
    Arguments a;
    if (int rc = ParseArguments(args, "designs", {}, 1, 1, a); rc != kExitOk) return rc;
    const std::string& path = a.positional[0];
    if (std::string why; !IsReadableFile(path, why)) return Fail(kExitFileError, why);

    std::array<std::string, kDesignCount> titles;
    const IoResult r = ListDesignTitles(path, titles);
    if (!r) return Fail(kExitFileError, "cannot read " + path + ": " + r.message);
    std::string out;
    for (int n = 1; n <= kDesignCount; ++n) {
        out += FormatPattern(n, "000");
        out += ' ';
        out += Printable(TrimTrailingBlanks(titles[static_cast<std::size_t>(n - 1)]));
        out += '\n';
    }
    return Emit(out);
}

int RunBalanceCommand(const std::vector<std::string>& args) {
    Arguments a;
    if (int rc = ParseArguments(args, "balance", {"--json", "--csv"}, 2, 2, a); rc != kExitOk) return rc;
    if (a.has("--json") && a.has("--csv")) return Fail(kExitUsage, "balance: --json and --csv exclude each other");
    Model m;
    int n = 0;
    std::string title;
    if (int rc = LoadDesign(a.positional[0], a.positional[1], m, n, title); rc != kExitOk) return rc;
    if (a.has("--csv")) return EmitDesignCsv(m, n, title);
    return Emit(a.has("--json") ? BalanceJson(m, n, title) : BalanceText(m, n, title));
}

int RunFeedsCommand(const std::vector<std::string>& args) {
    Arguments a;
    if (int rc = ParseArguments(args, "feeds", {"--json", "--csv"}, 1, 1, a); rc != kExitOk) return rc;
    if (a.has("--json") && a.has("--csv")) return Fail(kExitUsage, "feeds: --json and --csv exclude each other");
    const std::string& path = a.positional[0];
    if (std::string why; !IsReadableFile(path, why)) return Fail(kExitFileError, why);

    Model m;
    m.ActiveFeedFile = path;
    const IoResult r = ReadFeedList(m);
    if (!r) return Fail(kExitFileError, "cannot read " + path + ": " + r.message);
    if (a.has("--csv")) return EmitFeedListCsv(m.feeds);

    const bool json = a.has("--json");
    std::string out = json ? "{\"feeds\":[" : "";
    bool first = true;
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = m.feeds[i];
        if (!f.used()) continue;
        if (json) {
            if (!first) out += ',';
            out += "{\"number\":" + std::to_string(i) + ",\"name\":";
            AppendJsonString(out, f.Name);
            out += ",\"values\":[";
            for (int v = kDM; v <= kPrice; ++v) {
                if (v != kDM) out += ',';
                AppendFeedValueJson(out, f, v);
            }
            out += "]}";
        } else {
            out += FormatPattern(i, "000");
            out += '\t';
            out += Printable(f.Name);
            for (int v = kDM; v <= kPrice; ++v) {
                out += '\t';
                out += FeedValueText(f, v);
            }
            out += '\n';
        }
        first = false;
    }
    if (json) out += "]}\n";
    return Emit(out);
}

namespace {

struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>&);
    std::string_view usage;  // arguments and a short description for --help
};

// One line per command; --help lists them in this order. The printed report
// (RunReportCommand, tools/report_command.cpp) joins with one more line here.
constexpr Command kCommands[] = {
    {"designs", RunDesignsCommand, "designs FILE.mvp\n      the 300 designs, one a line: number, a blank, the title"},
    {"balance", RunBalanceCommand,
     "balance FILE.mvp N [--json | --csv]\n"
     "      nutrient balance of design N (1 to 300) as the main window shows it;\n"
     "      --json: every input and result at full precision;\n"
     "      --csv: the design as the window exports it (UTF-8 CSV)"},
    {"feeds", RunFeedsCommand,
     "feeds FILE.mvf [--json | --csv]\n      the feed list: number, name and the 12 values (tab-separated);\n      "
     "--csv: as the window exports it (UTF-8 CSV)"},
    {"import-feeds", RunImportFeedsCommand,
     "import-feeds TARGET.mvf SOURCE.csv [--basis fresh|dm] [--on-same-name append|replace|skip]\n"
     "             [--encoding auto|utf-8|cp932] [--dry-run]\n      takes the feeds of a CSV or TSV table into "
     "the existing feed file TARGET;\n      prints what was added, replaced, skipped and refused; writes TARGET only "
     "without\n      --dry-run and only when a feed was taken"},
    {"export", RunExportCommand, "export FILE.mvp N --xlsx OUT.xlsx\n      design N as an Excel workbook (sheet 設計)"},
    {"optimise", RunOptimiseCommand,
     "optimise FILE.mvp N [--limits LIMITS.json] [--json]\n      the least-cost amounts of design N's feeds "
     "within the limits (JSON file),\n      why they cost what they cost, or the nearest ration when no amounts "
     "meet them"},
    {"report", RunReportCommand,
     "report FILE.mvp N [--kind result|composition] [--owner NAME] [--designer NAME]\n             [--date YYYY-MM-DD] "
     "[--pdf OUT.pdf]\n      the printed report of design N as text lines (UTF-8), or as a PDF page"},
    {"batch", RunBatchCommand,
     "batch FILE.mvp N (--cows C | --batch-kg K) [--refusal PCT] [--dm SLOT=PCT]...\n             [--capacity KG] "
     "[--order SLOT,SLOT,...] [--json|--csv]\n      mixer-wagon loading sheet of design N for C cows or a batch of K "
     "kg as fed;\n      --dm: a feed's DM % today; --capacity: split into the fewest equal loads"},
    {"allowable", RunAllowableCommand,
     "allowable FILE.mvp N [--json]\n      milk (kg/day) the ration of design N carries by CP, DCP, TDN, DE, ME, Ca "
     "and P,\n      the limiting nutrient, and the yield whose expected DM intake equals the ration's DM"},
};

std::string HelpText() {
    std::string out =
        "usage: mavrel-calc COMMAND ARGUMENTS\n"
        "Evaluates MAVREL design and feed files without the windows.\n\n"
        "commands:\n";
    for (const Command& c : kCommands) {
        out += "  ";
        out += c.usage;
        out += '\n';
    }
    out +=
        "\nexit status: 0 success, 1 file error, 2 bad command line (optimise: also a bad\n"
        "limits file, or limits the checks before solving refuse), 4 import-feeds\n"
        "refused every row; optimise: 3 no ration meets every limit (the nearest is\n"
        "printed), 5 the solver failed or ran out of time.\n"
        "Output is UTF-8; errors are one line on stderr.\n";
    return out;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return Emit(HelpText());
    if (args.empty()) return Fail(kExitUsage, "missing command (see mavrel-calc --help)");
    const std::string name = args.front();
    args.erase(args.begin());
    for (const Command& c : kCommands)
        if (c.name == name) return c.run(args);
    return Fail(kExitUsage, "unknown command " + name + " (see mavrel-calc --help)");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(kExitFileError, std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail(kExitFileError, "internal error");
    }
}
