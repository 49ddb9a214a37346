// Text files from other programs: encoding detection, delimited text,
// heading normalisation and the file-format filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/csv.h"
#include "platform/fileformat.h"
#include "platform/textfile.h"
#include "platform/textnorm.h"

namespace mavrel {
namespace {

// Dereferences ToCp932's result unchecked, so it may only be given text that fits the code page.
std::string Cp932(const std::string& utf8) { return *ToCp932(utf8); }

// Each case decodes the bytes under the asked encoding. It checks which encoding was used, whether
// a byte order mark was seen, and that the UTF-8 text comes back with the mark removed. Pure ASCII
// under kAuto reports UTF-8.
TEST(TextFile, DetectsTheEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding asked;
        TextEncoding read;
        bool bom;
    };
    const std::string text = "飼料名,DM\r\nﾁﾓｼｰ乾草,88\r\n";
    const Case cases[] = {
        {"UTF-8 with BOM", std::string(kUtf8Bom) + text, TextEncoding::kAuto, TextEncoding::kUtf8, true},
        {"UTF-8 without BOM", text, TextEncoding::kAuto, TextEncoding::kUtf8, false},
        {"CP932", Cp932(text), TextEncoding::kAuto, TextEncoding::kCp932, false},
        {"CP932 chosen", Cp932(text), TextEncoding::kCp932, TextEncoding::kCp932, false},
        {"UTF-8 chosen", text, TextEncoding::kUtf8, TextEncoding::kUtf8, false},
        {"plain ASCII", "name,DM\n", TextEncoding::kAuto, TextEncoding::kUtf8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = DecodeTextFile(c.bytes, c.asked);
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(r->encoding, c.read);
        EXPECT_EQ(r->byteOrderMark, c.bom);
        // Every case except plain ASCII must decode to the shared sample text, including the CP932
        // bytes and the text that had a mark.
        EXPECT_EQ(r->text, c.what == std::string("plain ASCII") ? "name,DM\n" : text);
    }
}

// All of these are refused as kBadFormat with a message containing the expected fragment. They
// cover zip and older workbook signatures, a UTF-16 mark, a NUL byte (reported with its line), a
// run of control characters, bytes invalid in the chosen encoding (with their line), and bytes
// that neither encoding reads under kAuto.
TEST(TextFile, RefusesWhatIsNoTextWithAMessage) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding asked;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"zip (a workbook)", std::string("PK\x03\x04\x14\x00", 6), TextEncoding::kAuto, "zip 形式"},
        {"old workbook", "\xD0\xCF\x11\xE0\xA1\xB1", TextEncoding::kAuto, "古い形式"},
        {"UTF-16",
         "\xFF\xFE"
         "a\0",
         TextEncoding::kAuto, "UTF-16"},
        {"NUL byte", std::string("name,DM\nab\0c,1\n", 15), TextEncoding::kAuto, "NUL バイトがあります: 2 行目"},
        {"control characters", std::string(40, '\x01') + "abc", TextEncoding::kAuto, "制御文字"},
        {"CP932 read as UTF-8", "name\n" + Cp932("乾草"), TextEncoding::kUtf8,
         "UTF-8 として読めない文字があります (2 行目)"},
        {"neither", "name\n\n\x81\x20", TextEncoding::kAuto, "文字コードを判別できません"},
        {"bad CP932 chosen", "a\n\x81\x20", TextEncoding::kCp932,
         "CP932 (Shift_JIS) として読めない文字があります (2 行目)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = DecodeTextFile(c.bytes, c.asked);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.kind(), ErrorKind::kBadFormat);
        EXPECT_NE(r.message().find(c.expected), std::string::npos) << r.message();
    }
}

// "Shift_JIS" is accepted as another name for CP932. An unknown name or an empty name gives an
// empty result.
TEST(TextFile, EncodingNames) {
    EXPECT_EQ(ParseTextEncoding("auto"), TextEncoding::kAuto);
    EXPECT_EQ(ParseTextEncoding("UTF-8"), TextEncoding::kUtf8);
    EXPECT_EQ(ParseTextEncoding("cp932"), TextEncoding::kCp932);
    EXPECT_EQ(ParseTextEncoding("Shift_JIS"), TextEncoding::kCp932);
    EXPECT_FALSE(ParseTextEncoding("latin1"));
    EXPECT_FALSE(ParseTextEncoding(""));
}

// Drops each record's line number, so rows can be compared by their fields alone.
std::vector<std::vector<std::string>> Fields(const std::vector<CsvRecord>& records) {
    std::vector<std::vector<std::string>> out;
    for (const CsvRecord& r : records) out.push_back(r.fields);
    return out;
}

TEST(Csv, SplitsFieldsAsSpreadsheetsWriteThem) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* what;
        std::string text;
        char delimiter;
        Rows rows;
        std::vector<std::size_t> lines;
    };
    const Case cases[] = {
        {"CR LF", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"LF, no final line end", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"quoted comma and doubled quote", "\"x,y\",\"say \"\"hi\"\"\"\r\n", ',', {{"x,y", "say \"hi\""}}, {1}},
        {"line end inside quotes",
         "\"two\r\nlines\",1\r\nnext,2\r\n",
         ',',
         {{"two\r\nlines", "1"}, {"next", "2"}},
         {1, 3}},
        {"empty lines give no record", "a\r\n\r\n\nb\r\n", ',', {{"a"}, {"b"}}, {1, 4}},
        {"empty fields", ",,\r\n", ',', {{"", "", ""}}, {1}},
        {"tabs", "a\tb,c\t\"d\"\n", '\t', {{"a", "b,c", "d"}}, {1}},
        {"text after a closing quote stays", "\"12\"x,y\n", ',', {{"12x", "y"}}, {1}},
        {"decimal comma in a quoted field", "name,\"12,5\"\n", ',', {{"name", "12,5"}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = ParseCsv(c.text, c.delimiter);
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(Fields(*r), c.rows);
        std::vector<std::size_t> lines;
        for (const CsvRecord& rec : *r) lines.push_back(rec.line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(Csv, UnclosedQuoteNamesItsLine) {
    auto r = ParseCsv("a,b\r\nc,\"d,e\r\nf\r\n", ',');
    ASSERT_FALSE(r);
    EXPECT_EQ(r.kind(), ErrorKind::kBadFormat);
    EXPECT_NE(r.message().find("2 行目から"), std::string::npos) << r.message();
}

// The detected delimiter must be the one the table uses, even when others appear in names, decimal
// commas, quoted fields or a title line above the heading. With no delimiter present, the result
// is a comma.
TEST(Csv, DetectsTheSeparator) {
    struct Case {
        const char* what;
        std::string text;
        char expected;
    };
    const Case cases[] = {
        {"comma", "name,DM,CP\r\na,1,2\r\n", ','},
        {"tab", "name\tDM\tCP\r\na\t1\t2\r\n", '\t'},
        {"tab, names with commas", "name\tDM\r\n配合,乳牛用\t88\r\nb\t1\r\n", '\t'},
        {"comma, quoted tab", "name,DM\r\n\"a\tb\",1\r\n", ','},
        {"tab, decimal commas", "name\tDM\tCP\r\na\t88,5\t12,5\r\nb\t87\t10\r\n", '\t'},
        {"tab, a title line with a comma above", "成分表,2009年版\r\nname\tDM\tCP\r\na\t1\t2\r\nb\t3\t4\r\n", '\t'},
        {"comma, a title line above", "成分表,\r\nname,DM,CP\r\na,1,2\r\nb,3,4\r\n", ','},
        {"semicolon", "Feed;DM;CP\r\nHay;88;10\r\n", ';'},
        {"semicolon, decimal commas", "Feed;DM;CP\r\nHay;88,5;10,2\r\nStraw;90;4\r\n", ';'},
        {"comma, names with semicolons", "name,DM\r\n\"a;b\",1\r\nc;d,2\r\ne,3\r\n", ','},
        {"neither", "name\r\n", ','},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectCsvDelimiter(c.text), c.expected) << c.what;
}

// CsvLine quotes only fields that hold a comma, a quote, a leading or trailing blank, or a line
// end. It doubles inner quotes, ends the record with CR LF, and ParseCsv must read the line back
// into the same fields.
TEST(Csv, WritesFieldsThatReadBack) {
    const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", " padded ", "two\r\nlines", "", "12.5"};
    const std::string line = CsvLine(fields);
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\" padded \",\"two\r\nlines\",,12.5\r\n");
    auto back = ParseCsv(line, ',');
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].fields, fields);
}

// Text starting with =, +, - or @ gets a leading apostrophe. Text that already starts with an
// apostrophe is left alone, and every other text is unchanged. UnguardFormulaText must recover the
// original in every case, so it strips the apostrophe only where guarding added one.
TEST(Csv, FormulaTextIsKeptAsText) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {{"=SUM(A1)", "'=SUM(A1)"}, {"+81", "'+81"},        {"-x", "'-x"}, {"@cmd", "'@cmd"},
                          {"乾草", "乾草"},          {"'quoted", "'quoted"}, {"", ""},      {"a=b", "a=b"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GuardFormulaText(c.text), c.written) << c.text;
        EXPECT_EQ(UnguardFormulaText(GuardFormulaText(c.text)), c.text) << c.text;
    }
}

// NFKC turns full-width letters, digits and brackets into ASCII, half-width katakana into
// full-width, and the ideographic space into a plain blank. The folded form also lowercases. Text
// already in normal form is unchanged.
TEST(TextNorm, NfkcFoldsCompatibilityForms) {
    struct Case {
        const char* in;
        const char* nfkc;
        const char* folded;
    };
    const Case cases[] = {
        {"ＣＰ（％）", "CP(%)", "cp(%)"},
        {"ﾘﾝ", "リン", "リン"},
        {"DE　(Mcal/kg)", "DE (Mcal/kg)", "de (mcal/kg)"},
        {"１２．５", "12.5", "12.5"},
        {"粗たん白質", "粗たん白質", "粗たん白質"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeNfkc(c.in), c.nfkc) << c.in;
        EXPECT_EQ(NormalizeNfkcFolded(c.in), c.folded) << c.in;
    }
}

// Minimal FileFormat whose label serves as both name and filter label. It holds only views, so the
// label and extension array must outlive it; here they are string literals and static arrays.
class TestFormat final : public FileFormat {
public:
    TestFormat(std::string_view label, std::span<const std::string_view> ext) : label_(label), ext_(ext) {}
    std::string_view name() const override { return label_; }
    std::string_view filterLabel() const override { return label_; }
    std::span<const std::string_view> extensions() const override { return ext_; }

private:
    std::string_view label_;
    std::span<const std::string_view> ext_;
};

// DialogFilter writes a label and its patterns for each format, joining extensions with
// semicolons, then adds an all-files entry, ending every part with "|". matches accepts an
// upper-case extension but looks only at the file name's last extension. So "a.csv.bak", a folder
// named "dir.csv" and "a.xls" against "xlsx" do not match.
TEST(FileFormatList, FilterAndExtensions) {
    static constexpr std::string_view kCsv[] = {"csv", "tsv"};
    static constexpr std::string_view kXlsx[] = {"xlsx"};
    const TestFormat csv("CSVファイル(CSV)", kCsv);
    const TestFormat xlsx("Excelブック(XLSX)", kXlsx);
    const FileFormat* formats[] = {&csv, &xlsx};
    EXPECT_EQ(DialogFilter(formats), "CSVファイル(CSV)|*.csv;*.tsv|Excelブック(XLSX)|*.xlsx|全てのファイル|*.*|");
    EXPECT_TRUE(csv.matches("/tmp/飼料.CSV"));
    EXPECT_TRUE(csv.matches("a.tsv"));
    EXPECT_FALSE(csv.matches("a.csv.bak"));
    EXPECT_FALSE(csv.matches("dir.csv/file"));
    EXPECT_FALSE(xlsx.matches("a.xls"));
}

}  // namespace
}  // namespace mavrel
