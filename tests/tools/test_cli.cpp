// mavrel-calc run as a separate process on the sample files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/designfile.h"
#include "tests/support/calcrunner.h"
#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

// ---- a small JSON reader, strict enough to reject a broken document --------

struct Json {
    // kind tells which payload field is meaningful: number for Number, boolean for Bool, text for
    // String, items for Array and members for Object. The other fields keep their defaults.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Json> items;
    // Members are kept in document order as a vector, so duplicate keys are all retained and
    // lookup returns the first match.
    std::vector<std::pair<std::string, Json>> members;

    // A missing key records a non-fatal test failure and returns a shared static Null value.
    // Chained lookups such as j["a"]["b"] therefore keep going and report each missing link rather
    // than crashing.
    const Json& operator[](std::string_view key) const {
        for (const auto& [k, v] : members)
            if (k == key) return v;
        static const Json missing;
        ADD_FAILURE() << "no member " << key;
        return missing;
    }
    // An index past the end records a failure and returns the static Null value, in the same way
    // as a missing key.
    const Json& operator[](std::size_t i) const {
        static const Json missing;
        if (i >= items.size()) {
            ADD_FAILURE() << "no item " << i;
            return missing;
        }
        return items[i];
    }
};

// Recursive-descent reader over a string_view with a single cursor i_. Each method starts at i_,
// advances it past what it consumed, and returns false at the first malformed character. The
// viewed text must outlive the reader.
class JsonReader {
public:
    explicit JsonReader(std::string_view s) : s_(s) {}

    // A document is exactly one value followed only by blanks. "{\"a\":1}x" fails here because i_
    // stops at the x.
    std::optional<Json> document() {
        Json v;
        if (!value(v)) return std::nullopt;
        blanks();
        if (i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    // Only JSON's four whitespace characters count as blanks.
    void blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    // The cursor moves only when the whole word matches. substr clamps at the end of the text, so
    // a short tail such as "nu" simply compares unequal.
    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    // Dispatches on the first character, and each comma expression sets kind before returning the
    // parse result. "false" leaves boolean at its default. Anything else is tried as a number,
    // which rejects "nan".
    bool value(Json& v) {
        blanks();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') return v.kind = Json::String, string(v.text);
        if (literal("null")) return v.kind = Json::Null, true;
        if (literal("true")) return v.kind = Json::Bool, v.boolean = true, true;
        if (literal("false")) return v.kind = Json::Bool, true;
        return number(v);
    }
    // "{}" is handled before the loop. Inside the loop a key is required after every comma, so
    // "{\"a\":1,}" fails.
    bool object(Json& v) {
        v.kind = Json::Object;
        ++i_;
        blanks();
        if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
        for (;;) {
            blanks();
            std::string key;
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
            blanks();
            // The post-increment consumes the colon, so "{\"a\" 1}" fails on the 1.
            if (i_ >= s_.size() || s_[i_++] != ':') return false;
            Json item;
            if (!value(item)) return false;
            v.members.emplace_back(std::move(key), std::move(item));
            blanks();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == '}') return ++i_, true;
            if (s_[i_++] != ',') return false;
        }
    }
    // Mirrors object(). In "[1 2]" the character after 1 is neither ']' nor ',', so parsing fails.
    bool array(Json& v) {
        v.kind = Json::Array;
        ++i_;
        blanks();
        if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
        for (;;) {
            Json item;
            if (!value(item)) return false;
            v.items.push_back(std::move(item));
            blanks();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ']') return ++i_, true;
            if (s_[i_++] != ',') return false;
        }
    }
    // Encodes one code point as 1 to 4 UTF-8 bytes, chosen by range. For example, U+00E9 takes the
    // second branch: 0xC0|(0xE9>>6) gives 0xC3, and 0x80|(0xE9&0x3F) gives 0xA9.
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
            out += static_cast<char>(0xC0 | (cp >> 6)), out += static_cast<char>(0x80 | (cp & 0x3F));
        else if (cp < 0x10000)
            out += static_cast<char>(0xE0 | (cp >> 12)), out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                out += static_cast<char>(0x80 | (cp & 0x3F));
        else
            out += static_cast<char>(0xF0 | (cp >> 18)), out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    // Reads exactly four hex digits in either case, building the value four bits at a time. For
    // example, "00e9" gives 0xE9. Fewer than four characters left fails before any are read.
    bool hex4(unsigned& cp) {
        if (i_ + 4 > s_.size()) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[i_++];
            cp <<= 4;
            if (h >= '0' && h <= '9')
                cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                cp |= static_cast<unsigned>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // Called with i_ on the opening quote; decoded text is appended to out. Bytes of 0x80 and
    // above are copied unchanged, so UTF-8 text passes through as is.
    bool string(std::string& out) {
        ++i_;  // opening quote
        while (i_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            // A raw tab inside quotes, as in "\"tab\there\"", is rejected by this check.
            if (c < 0x20) return false;  // raw control characters are not allowed
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned lo = 0;
                        if (!literal("\\u") || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    utf8(out, cp);
                    break;
                }
                // Any other escape, such as "\x", fails the string.
                default:
                    return false;
            }
        }
        // Running out of text before the closing quote fails.
        return false;
    }
    // A leading zero ends the integer part on its own. In {"a":01} the number stops after the 0,
    // and the object then fails at the 1 because it expects ',' or '}'.
    bool number(Json& v) {
        const std::size_t start = i_;
        auto digits = [&] {
            const std::size_t d = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            return i_ > d;
        };
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ < s_.size() && s_[i_] == '0')
            ++i_;
        else if (!digits())
            return false;
        // A dot must be followed by at least one digit.
        if (i_ < s_.size() && s_[i_] == '.' && (++i_, !digits())) return false;
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return false;
        }
        v.kind = Json::Number;
        // Only the validated slice is handed to strtod. For example, "-2.5e3" becomes -2500.
        v.number = std::strtod(std::string(s_.substr(start, i_ - start)).c_str(), nullptr);
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Each bad case fails at a different rule: empty text, an unclosed object, a trailing comma, a
// missing comma, a leading zero, a raw tab, a bare word, trailing text, an unclosed array, a
// missing colon and an unknown escape.
TEST(JsonReader, RejectsBrokenDocuments) {
    for (const char* bad : {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\":01}", "\"tab\there\"", "nan", "{\"a\":1}x", "[1,",
                            "{\"a\" 1}", "\"\\x\""})
        EXPECT_FALSE(JsonReader(bad).document()) << bad;
    for (const char* good : {"{}", "[]", "{\"a\":[1,-2.5e3,null,true,\"\\u00e9\\\"\"]}\n"})
        EXPECT_TRUE(JsonReader(good).document()) << good;
}

// ---- running the tool ------------------------------------------------------

using clitest::Quote;
using clitest::Slurp;

// Thin wrappers over the clitest helpers. A Result carries the exit status and the captured stdout
// and stderr as status, out and err.
class Cli : public clitest::CliTest {
protected:
    using Result = clitest::CalcRun;
    static Result Run(const std::vector<std::string>& args) { return Calc(args); }
    static std::vector<std::string> Lines(const std::string& text) { return clitest::Lines(text); }
    static std::string Data(const char* name) { return clitest::Data(name); }
};

// A line of right-aligned cells: after the label, each cell follows the
// previous one with only blanks between them, and only blanks after the last.
void ExpectCells(const std::string& line, const std::string& label, const std::vector<std::string>& cells) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    ASSERT_EQ(line.rfind(label, 0), 0u) << "[" << line << "] does not start with [" << label << "]";
    std::size_t pos = label.size();
    for (const std::string& cell : cells) {
        // Each cell is searched from the end of the previous one, so cells must appear in the
        // given order. At least one blank, and nothing but blanks, must come before each cell. For
        // example, " D M   20.36kg   20.84kg   102.4%" passes for the DM row.
        const std::size_t at = line.find(cell, pos);
        ASSERT_NE(at, std::string::npos) << "[" << cell << "] missing in [" << line << "]";
        EXPECT_GT(at, pos) << "no blank before [" << cell << "]";
        EXPECT_EQ(line.substr(pos, at - pos).find_first_not_of(' '), std::string::npos)
            << "unexpected text before [" << cell << "] in [" << line << "]";
        pos = at + cell.size();
    }
    // Only blanks may follow the last cell. A fifth cell on a nutrient row, or a second one on a
    // summary row, would fail here.
    EXPECT_EQ(line.find_first_not_of(' ', pos), std::string::npos) << "trailing text in [" << line << "]";
}

// Design 1 gives 19 lines: the title, a blank line, the header, eight nutrient rows, a blank line
// and seven summary rows.
TEST_F(Cli, BalanceShowsTheWorkedExampleAsTheGridsDo) {
    const Result r = Run({"balance", Data("sample.mvp"), "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 19u) << r.out;

    EXPECT_EQ(lines[0], "001 " + sample::Designs()[0].title);
    EXPECT_EQ(lines[1], "");
    // The header has an empty label, and each heading carries its own leading blanks, which the
    // cell search requires in order.
    ExpectCells(lines[2], "", {"  要求量", "  給与量", "  充足率", "  DM含量"});
    // Supply, sufficiency and contents worked out by hand from the ration.
    ExpectCells(lines[3], " D M", {"20.36kg", "20.84kg", "102.4%"});
    // Cells such as "2921.2 g " include their trailing blank, so the alignment of the unit column
    // is checked as well.
    ExpectCells(lines[4], " C P", {"2921.2 g ", "2780.0 g ", "95.2%", "13.3%  "});
    ExpectCells(lines[5], " DCP", {"1869.2 g ", "1940.0 g ", "103.8%", "9.3%  "});
    ExpectCells(lines[6], " TDN", {"14.54kg", "14.30kg", "98.4%", "68.6%  "});
    ExpectCells(lines[7], " D E", {"64.12Mcal", "63.00Mcal", "98.3%", "3.0/kg"});
    ExpectCells(lines[8], " M E", {"52.58Mcal", "51.72Mcal", "98.4%", "2.5/kg"});
    ExpectCells(lines[9], " Ca", {"125.5 g ", "122.4 g ", "97.5%", "0.6%  "});
    ExpectCells(lines[10], "  P", {"75.1 g ", "82.7 g ", "110.1%", "0.4%  "});
    EXPECT_EQ(lines[11], "");
    ExpectCells(lines[12], " N  R", {"6.37 "});
    ExpectCells(lines[13], "D M/BW", {"3.47%"});
    ExpectCells(lines[14], "LDM/DM", {"57.77%"});
    ExpectCells(lines[15], "C F/DM", {"21.11%"});
    ExpectCells(lines[16], "ADF/DM", {"27.26%"});
    ExpectCells(lines[17], "NDF/DM", {"47.02%"});
    ExpectCells(lines[18], " 価 格", {"1280.0"});
}

// Cells that the partial rows above leave out, for the other sample cows.
TEST_F(Cli, BalanceOfOtherDesigns) {
    // Each case checks one cell, the first after the label, on one line of one design's output.
    struct Case {
        const char* design;
        int line;
        const char* label;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        // Dry cow close to calving: requirement of the pregnancy table.
        {"2", 3, " D M", {"8.86kg"}},
        {"2", 4, " C P", {"989.4 g "}},
        {"2", 9, " Ca", {"46.0 g "}},
        // Early lactation at day 75: the week factor lowers DM only.
        {"3", 3, " D M", {"21.39kg"}},
        {"003", 3, " D M", {"21.39kg"}},
        // First-calf heifer on a TMR.
        {"4", 4, " C P", {"3069.9 g "}},
        {"4", 8, " M E", {"56.62Mcal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("design ") + c.design + " " + c.label);
        const Result r = Run({"balance", Data("sample.mvp"), c.design});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_GT(lines.size(), static_cast<std::size_t>(c.line));
        const std::string& line = lines[static_cast<std::size_t>(c.line)];
        ASSERT_EQ(line.rfind(c.label, 0), 0u) << line;
        // The first non-blank character after the label must be where the expected cell starts, so
        // the value has to sit in the first column.
        const std::size_t at = line.find(c.cells[0], std::string(c.label).size());
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_EQ(line.find_first_not_of(' ', std::string(c.label).size()), at) << line;
    }
}

// Cells of a line after its label, split at runs of two or more blanks
// (a cell holds at most single blanks inside; trailing blanks are dropped).
std::vector<std::string> Cells(const std::string& line, const std::string& label) {
    // Splits the text after the label into cells. For example, " D M     8.86kg    0.00kg    0.0%"
    // gives {"8.86kg", "0.00kg", "0.0%"}.
    std::vector<std::string> cells;
    EXPECT_EQ(line.rfind(label, 0), 0u) << line;
    std::size_t i = label.size();
    while (true) {
        i = line.find_first_not_of(' ', i);
        if (i == std::string::npos) break;
        // A single blank stays inside a cell, so "0.0 g" is one cell; the first double blank ends
        // it.
        std::size_t end = line.find("  ", i);
        if (end == std::string::npos) end = line.size();
        std::string cell = line.substr(i, end - i);
        while (!cell.empty() && cell.back() == ' ') cell.pop_back();
        cells.push_back(cell);
        i = end;
    }
    return cells;
}

TEST_F(Cli, BalanceOfAnEmptyDesignShowsZeroSupply) {
    const Result r = Run({"balance", Data("sample.mvp"), "300"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 19u);
    // The title line of an empty design is just its number and a blank.
    EXPECT_EQ(lines[0], "300 ");
    const char* labels[] = {" D M", " C P", " DCP", " TDN", " D E", " M E", " Ca", "  P"};
    const char* supply[] = {"0.00kg", "0.0 g", "0.0 g", "0.00kg", "0.00Mcal", "0.00Mcal", "0.0 g", "0.0 g"};
    const char* content[] = {"", "0.0%", "0.0%", "0.0%", "0.0/kg", "0.0/kg", "0.0%", "0.0%"};
    for (int i = 0; i < 8; ++i) {
        // The requirement of the file's default cow, then the zero columns.
        std::vector<std::string> want = {supply[i], "0.0%"};
        // The DM row has no content cell, so it expects only supply and sufficiency after the
        // requirement.
        if (*content[i]) want.push_back(content[i]);
        std::vector<std::string> got = Cells(lines[static_cast<std::size_t>(3 + i)], labels[i]);
        // got holds the requirement cell in front of the cells in want, hence the extra one.
        ASSERT_EQ(got.size(), want.size() + 1) << lines[static_cast<std::size_t>(3 + i)];
        // The requirement must not begin with "0.0". That prefix covers both "0.0 g" and "0.00kg",
        // so a requirement of zero is caught whichever format it uses.
        EXPECT_NE(got[0].rfind("0.0", 0), 0u) << "requirement " << got[0];
        got.erase(got.begin());
        EXPECT_EQ(got, want) << labels[i];
    }
    EXPECT_EQ(Cells(lines[18], " 価 格"), std::vector<std::string>{"0.0"});
}

TEST_F(Cli, BalanceJsonHoldsEveryResultAtFullPrecision) {
    const Result r = Run({"balance", Data("sample.mvp"), "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::optional<Json> doc = JsonReader(r.out).document();
    ASSERT_TRUE(doc) << r.out;
    const Json& j = *doc;

    EXPECT_EQ(j["design"].number, 1);
    EXPECT_EQ(j["title"].text.rfind(sample::Designs()[0].title, 0), 0u);
    const Json& cow = j["cow"];
    EXPECT_EQ(cow["BW"].number, 600);
    EXPECT_EQ(cow["San"].number, 3);
    EXPECT_EQ(cow["Milk"].number, 30);
    EXPECT_FLOAT_EQ(static_cast<float>(cow["Fat"].number), 3.8f);
    EXPECT_EQ(cow["DairyStage"].number, kMidLateLactation);
    for (const char* k : {"DG", "Nin", "Fetus", "TMR", "Dafter"}) EXPECT_EQ(cow[k].kind, Json::Number) << k;

    // The ration always lists 20 slots. Index 10 is slot 11, and index 5 is an unused slot whose
    // amount is 0.
    ASSERT_EQ(j["ration"].items.size(), 20u);
    const Json& slot11 = j["ration"][10];
    EXPECT_EQ(slot11["name"].text.rfind("配合飼料(乳牛用)", 0), 0u);
    ASSERT_EQ(slot11["values"].items.size(), 12u);
    EXPECT_EQ(slot11["values"][11].number, 50);  // price per kg from the pack fields
    EXPECT_EQ(slot11["amount"].number, 10);
    // A pack_price of 1000 over a pack_size of 20 gives the 50 per kg checked as the twelfth value
    // above.
    EXPECT_EQ(slot11["pack_size"].number, 20);
    EXPECT_EQ(slot11["pack_price"].number, 1000);
    EXPECT_EQ(j["ration"][5]["amount"].number, 0);

    // The file holds single-precision numbers, so the cow's fat is 3.8f and
    // the feed values are floats. Worked out from those, a printout rounded
    // to fewer than about ten digits would miss.
    const double fat = 3.8f;
    // The expected value is computed in double from fat widened from 3.8f. With a tolerance of
    // 1e-10, the output must carry nearly all its digits.
    EXPECT_NEAR(j["requirement"]["DM"].number, 2.9812 + 0.00905 * 600 + 0.41055 * 30 * (0.4 + 0.15 * fat), 1e-10);
    // double(0.7f) is about 0.699999988, so 20 of them differ from 14 by about 2.4e-7. This
    // detects supply worked out from 0.7 rather than from the stored single.
    EXPECT_NEAR(j["supply"]["DE"].number, 8 * double(2.0f) + 20 * double(0.7f) + 10 * double(3.3f), 1e-10);
    struct Cell {
        const char* column;
        const char* nutrient;
        double value, tolerance;
    };
    // Each cell has its own tolerance, from 0.01 for hand-rounded requirements down to 1e-4 for
    // supplies.
    const Cell cells[] = {
        {"requirement", "CP", 2921.17, 0.01},  {"requirement", "DCP", 1869.20, 0.01},
        {"requirement", "TDN", 14.540, 0.001}, {"requirement", "DE", 64.120, 0.001},
        {"requirement", "ME", 52.578, 0.001},  {"requirement", "Ca", 125.51, 0.01},
        {"requirement", "P", 75.10, 0.01},     {"supply", "DM", 20.84, 1e-4},
        {"supply", "CP", 2780, 1e-3},          {"supply", "DCP", 1940, 1e-3},
        {"supply", "TDN", 14.3, 1e-4},         {"supply", "DE", 63.0, 1e-4},
        {"supply", "ME", 51.72, 1e-4},         {"supply", "Ca", 122.36, 1e-3},
        {"supply", "P", 82.7, 1e-3},           {"sufficiency", "DM", 102.37, 0.005},
        {"sufficiency", "CP", 95.17, 0.005},   {"sufficiency", "P", 110.12, 0.005},
    };
    for (const Cell& c : cells)
        EXPECT_NEAR(j[c.column][c.nutrient].number, c.value, c.tolerance) << c.column << " " << c.nutrient;

    struct Aux {
        const char* part;
        double nr, dmbw, tdnbw, dcpw;
    };
    // Each of the three parts must hold all four ratios, each within 0.0005 of its figure.
    for (const Aux& a : {Aux{"Basal", 11.593, 2.007, 1.133, 1.929}, Aux{"Production", 4.357, 1.467, 1.25, 14.0},
                         Aux{"Total", 6.371, 3.473, 2.383, 5.105}}) {
        const Json& p = j["auxiliary"][a.part];
        EXPECT_NEAR(p["NR"].number, a.nr, 0.0005) << a.part;
        EXPECT_NEAR(p["DM_BW"].number, a.dmbw, 0.0005) << a.part;
        EXPECT_NEAR(p["TDN_BW"].number, a.tdnbw, 0.0005) << a.part;
        EXPECT_NEAR(p["DCP_W"].number, a.dcpw, 0.0005) << a.part;
    }

    const float mix[] = {38, 54.8f, 7.3f, 5.1f, 37.6f, 1.66f, 1.36f, 0.59f, 0.4f, 11.6f, 14.9f, 25.8f, 33.7f};
    ASSERT_EQ(j["mix"].items.size(), 13u);
    // Each mix value is narrowed to float and compared exactly, so the output must round to these
    // very singles.
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(static_cast<float>(j["mix"][i].number), mix[i]) << "mix " << i;

    ASSERT_EQ(j["summary"].items.size(), 14u);
    // The first summary item equals daily_cost, checked at the end.
    EXPECT_EQ(j["summary"][0].number, 1280);
    EXPECT_NEAR(j["summary"][3].number, 57.77, 0.005);
    EXPECT_NEAR(j["summary"][4].number, 13.34, 0.005);
    EXPECT_NEAR(j["summary"][6].number, 68.62, 0.005);
    EXPECT_NEAR(j["summary"][9].number, 0.587, 0.0005);
    EXPECT_EQ(j["daily_cost"].number, 1280);
}

// Values held in single precision (the design's numbers, the ME requirement,
// the daily cost) are written as the singles they are, not as the binary
// expansion a double would print (3.799999952316284).
TEST_F(Cli, BalanceJsonWritesSinglesAsTheSinglesTheyAre) {
    const Result r = Run({"balance", Data("sample.mvp"), "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each fragment includes the following comma, bracket or brace. "3.8," therefore fails both if
    // the longer expansion is printed and if any further digits follow.
    for (const char* text :
         {"\"Fat\":3.8,", "\"values\":[88,6,3,45,2,1.64,0.4,0.25,30,36,60,60]",
          "\"values\":[25,2.5,1.5,16,0.7,0.58,0.3,0.07,7,9,15,15]", "\"ME\":52.57802,", "\"daily_cost\":1280}"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

// Titles with quotes, backslashes and control characters stay valid JSON and
// read back unchanged; the text outputs show control characters as U+FFFD,
// so a title can neither break a line apart nor send escape sequences to the
// terminal.
TEST_F(Cli, TitlesWithSpecialCharacters) {
    // A fresh design file in the fixture's directory receives six designs, numbered 1 to 6 in
    // title order.
    const std::string path = dir_ + "/escape.mvp";
    ASSERT_TRUE(CreateEmptyDesignFile(path));
    // The titles cover quotes, a backslash, a tab, low control bytes, non-ASCII text and a
    // terminal escape sequence.
    const std::string titles[] = {"say \"hi\"", "back\\slash", "tab\there", std::string("ctl\x01\x1f") + "x",
                                  "乳牛/A",     "\x1b[31mred"};
    auto shown = [](const std::string& t) {
        std::string s;
        for (char c : t) s += static_cast<unsigned char>(c) < 0x20 ? std::string("\uFFFD") : std::string(1, c);
        return s;
    };
    int n = 1;
    for (const std::string& t : titles) {
        Model m;
        m.ActiveDesignFile = path;
        m.cow = sample::Designs()[0].cow;
        // Each design reuses the cow of the first sample design and differs only in its title.
        ASSERT_TRUE(WriteDesign(m, n++, t));
    }
    n = 1;
    for (const std::string& t : titles) {
        const Result r = Run({"balance", path, std::to_string(n++), "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::optional<Json> doc = JsonReader(r.out).document();
        ASSERT_TRUE(doc) << r.out;
        // Trailing blanks are trimmed before the comparison, so only the title's own characters
        // have to round-trip through JSON.
        EXPECT_EQ(TrimTrailingBlanks((*doc)["title"].text), t);

        const Result text = Run({"balance", path, std::to_string(n - 1)});
        ASSERT_EQ(text.status, 0) << text.err;
        // The first four bytes of the output, the number and its blank, are taken as they are. The
        // rest of the first line must be the rendered title.
        EXPECT_EQ(Lines(text.out).at(0), text.out.substr(0, 4) + shown(t));
    }
    const Result list = Run({"designs", path});
    ASSERT_EQ(list.status, 0) << list.err;
    const std::vector<std::string> lines = Lines(list.out);
    // The list still has 300 lines. The six written titles are checked after the four-character
    // number prefix.
    ASSERT_EQ(lines.size(), 300u);
    for (std::size_t i = 0; i < std::size(titles); ++i) EXPECT_EQ(lines[i].substr(4), shown(titles[i]));
}

TEST_F(Cli, DesignsListsAllThreeHundred) {
    const Result r = Run({"designs", Data("sample.mvp")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 300u);
    std::vector<std::string> titles(300);
    // Titles are placed by number minus one. A design without a sample entry keeps an empty title,
    // so its line is just the number and a blank.
    for (const sample::SampleDesign& d : sample::Designs()) titles[static_cast<std::size_t>(d.number - 1)] = d.title;
    for (int n = 1; n <= 300; ++n) {
        char number[24];
        // Three zero-padded digits and a blank, so 7 becomes "007 ".
        std::snprintf(number, sizeof number, "%03d ", n);
        EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)], number + titles[static_cast<std::size_t>(n - 1)]);
    }
}

TEST_F(Cli, DesignsOfAShortFileReadAsEmpty) {
    const std::string path = dir_ + "/short.mvp";
    // A zero-byte file must still list all 300 designs, each with an empty title.
    std::ofstream(path, std::ios::binary).write("", 0);
    const Result r = Run({"designs", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines[0], "001 ");
    EXPECT_EQ(lines[299], "300 ");
}

// n tabs always give n+1 fields, and empty fields are kept. For example, "a\t\tb" gives {"a", "",
// "b"}, and a line with no tab gives one field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t t; (t = line.find('\t', start)) != std::string::npos; start = t + 1)
        f.push_back(line.substr(start, t - start));
    f.push_back(line.substr(start));
    return f;
}

TEST_F(Cli, FeedsListsTheFeedFile) {
    const std::vector<sample::SampleFeed> feeds = sample::Feeds();
    const Result r = Run({"feeds", Data("sample.mvf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), feeds.size());
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        const std::vector<std::string> f = SplitTabs(lines[i]);
        // Each line has 14 fields: the number, the name and twelve values.
        ASSERT_EQ(f.size(), 14u) << lines[i];
        char number[24];
        std::snprintf(number, sizeof number, "%03zu", i + 1);
        EXPECT_EQ(f[0], number);
        EXPECT_EQ(f[1], feeds[i].name);
        for (std::size_t v = 0; v < 12; ++v)
            EXPECT_EQ(std::strtof(f[v + 2].c_str(), nullptr), static_cast<float>(feeds[i].values[v])) << lines[i];
    }

    const Result j = Run({"feeds", Data("sample.mvf"), "--json"});
    ASSERT_EQ(j.status, 0) << j.err;
    const std::optional<Json> doc = JsonReader(j.out).document();
    ASSERT_TRUE(doc) << j.out;
    const Json& list = (*doc)["feeds"];
    ASSERT_EQ(list.items.size(), feeds.size());
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        EXPECT_EQ(list[i]["number"].number, static_cast<double>(i + 1));
        EXPECT_EQ(list[i]["name"].text, feeds[i].name);
        ASSERT_EQ(list[i]["values"].items.size(), 12u);
        for (std::size_t v = 0; v < 12; ++v)
            EXPECT_EQ(static_cast<float>(list[i]["values"][v].number), static_cast<float>(feeds[i].values[v]));
    }
}

// A tab or escape in a feed name cannot shift the tab-separated columns.
TEST_F(Cli, FeedNamesKeepTheColumns) {
    const std::string path = dir_ + "/controls.mvf";
    // Each line holds a quoted name, twelve numbers and a CRLF ending. The names carry a raw tab
    // and a raw escape byte.
    std::ofstream(path, std::ios::binary) << "\"tab\there\",88,6,3,45,2,1.64,0.4,0.25,30,36,60,60\r\n"
                                          << "\"esc\x1b[2Jx\",25,2.5,1.5,16,0.7,0.58,0.3,0.07,7,9,15,15\r\n";
    const Result r = Run({"feeds", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    // Exactly 14 fields shows the tab inside the name did not add a column.
    EXPECT_EQ(SplitTabs(lines[0]).size(), 14u);
    EXPECT_EQ(SplitTabs(lines[0])[1], "tab\uFFFDhere");
    EXPECT_EQ(SplitTabs(lines[1])[1], "esc\uFFFD[2Jx");
    // No escape byte may appear anywhere in the output.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST_F(Cli, EmptyFeedFileListsNothing) {
    const std::string path = dir_ + "/empty.mvf";
    std::ofstream(path, std::ios::binary).write("", 0);
    const Result text = Run({"feeds", path});
    EXPECT_EQ(text.status, 0) << text.err;
    // An empty feed file gives no text at all, and in JSON an empty "feeds" array rather than a
    // missing member.
    EXPECT_EQ(text.out, "");
    const Result json = Run({"feeds", path, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::optional<Json> doc = JsonReader(json.out).document();
    ASSERT_TRUE(doc) << json.out;
    EXPECT_EQ((*doc)["feeds"].kind, Json::Array);
    EXPECT_TRUE((*doc)["feeds"].items.empty());
}

// A full disk on stdout is a failure, not a silent success.
TEST_F(Cli, FailedOutputIsReported) {
    const std::string err = dir_ + "/full.err";
    // Runs through the shell with stdout redirected to /dev/full, where every write fails for lack
    // of space. stderr goes to a file for inspection.
    const std::string cmd =
        Quote(clitest::CalcPath()) + " designs " + Quote(Data("sample.mvp")) + " >/dev/full 2>" + Quote(err);
    const int rc = std::system(cmd.c_str());
    // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode into a normal exit
    // and its code.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string message = Slurp(err);
    EXPECT_EQ(message.rfind("mavrel-calc: ", 0), 0u) << message;
    // The message must be exactly one line: the first newline is also the last character.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

TEST_F(Cli, HelpExplainsEveryCommand) {
    for (const char* flag : {"--help", "-h"}) {
        // Both spellings must print the same command words to stdout, exit with 0 and leave stderr
        // empty.
        const Result r = Run({flag});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char* word : {"designs", "balance", "feeds", "--json"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

// Every failure: the exit code, nothing on stdout, one line on stderr, and no
// file created.
TEST_F(Cli, BadInputFailsCleanly) {
    const std::string sample = Data("sample.mvp");
    const std::string missing = dir_ + "/missing.mvp";
    const std::string truncated = dir_ + "/truncated.mvf", notNumber = dir_ + "/notnumber.mvf";
    std::ofstream(truncated, std::ios::binary) << "\"abc\",1,2\r\n";
    std::ofstream(notNumber, std::ios::binary) << "\"abc\",x,2,3,4,5,6,7,8,9,10,11,12\r\n";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Exit status 2 covers bad commands, wrong argument counts and malformed design numbers.
    // Status 1 covers files that are missing, are directories or hold malformed feed lines. Design
    // numbers must be plain digits from 1 to 300.
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"--frobnicate"}, 2},
        {{"designs"}, 2},
        {{"designs", sample, "extra"}, 2},
        {{"designs", sample, "--json"}, 2},
        {{"designs", missing}, 1},
        {{"designs", dir_}, 1},
        {{"balance"}, 2},
        {{"balance", sample}, 2},
        {{"balance", sample, "0"}, 2},
        {{"balance", sample, "301"}, 2},
        {{"balance", sample, "abc"}, 2},
        {{"balance", sample, "1.5"}, 2},
        {{"balance", sample, "1x"}, 2},
        {{"balance", sample, " 1"}, 2},
        {{"balance", sample, ""}, 2},
        {{"balance", sample, "-1"}, 2},
        {{"balance", sample, "99999999999999999999"}, 2},
        {{"balance", sample, "1", "2"}, 2},
        {{"balance", sample, "1", "--xml"}, 2},
        {{"balance", missing, "1"}, 1},
        {{"balance", missing, "1", "--json"}, 1},
        {{"balance", dir_, "1"}, 1},
        {{"feeds"}, 2},
        {{"feeds", Data("sample.mvf"), "--xml"}, 2},  // --csv became an option of feeds
        {{"feeds", dir_ + "/missing.mvf"}, 1},
        {{"feeds", dir_}, 1},
        {{"feeds", truncated}, 1},
        {{"feeds", notNumber, "--json"}, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Each argument is shown in brackets in the trace, so an empty argument appears as [] and
        // a leading blank stays visible.
        for (const std::string& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("mavrel-calc: ", 0), 0u) << r.err;
        struct stat st {};
        // After every case the missing design path must still not exist, so no failing command
        // created it.
        EXPECT_NE(::stat(missing.c_str(), &st), 0) << "the tool created " << missing;
    }
}

}  // namespace
}  // namespace mavrel
