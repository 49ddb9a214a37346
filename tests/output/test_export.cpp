// Exports: each folder of tests/golden/export is one case (a `source` line
// naming what to export from the sample files, and the expected CSV); the
// exported figures are the windows' own texts; the feed list CSV reads back
// through the import unchanged; the workbook's sheets hold numbers with the
// windows' formats, bold headings, column widths and marked shortfalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/calc.h"
#include "engine/feedops.h"
#include "engine/resulttext.h"
#include "feeds/feedimport.h"
#include "output/auxtext.h"
#include "output/exportformat.h"
#include "output/exportsheet.h"
#include "platform/numtext.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "tests/support/design.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

namespace fs = std::filesystem;
using testutil::Slurp;

// The sample files' folder comes from the build through the MAVREL_TEST_DATA macro; the golden
// cases sit in a sibling folder.
const fs::path kData = MAVREL_TEST_DATA;
const fs::path kGolden = kData / ".." / "golden" / "export";

// Loads stored design n from sample.mvp and recalculates it. Only when the read succeeds does it
// fill the title, as a three-digit number, a blank and the name without trailing blanks. On a
// failed read the test is marked failed, but a model is still returned.
std::unique_ptr<Model> SampleDesign(int n, std::string* title = nullptr) {
    auto m = std::make_unique<Model>();
    m->ActiveDesignFile = (kData / "sample.mvp").string();
    const Result<std::string> t = testutil::ApplyStoredDesign(*m, n);
    EXPECT_TRUE(t) << t.message();
    Recalculate(*m);
    if (title != nullptr && t) *title = FormatPattern(n, "000") + " " + TrimTrailingBlanks(*t);
    return m;
}

// If the feed file cannot be parsed, the test is marked failed and the model keeps its default
// feed table.
std::unique_ptr<Model> SampleFeeds() {
    auto m = std::make_unique<Model>();
    Result<FeedTable> read = ParseFeedFile(Slurp((kData / "sample.mvf").string()));
    EXPECT_TRUE(read) << read.message();
    if (read) m->feeds = std::move(*read);
    return m;
}

// A clip with design d stored into slot s for every pair.
std::unique_ptr<ClipTable> SampleClip(const std::vector<std::pair<int, int>>& designSlot) {
    auto clip = std::make_unique<ClipTable>();
    // Each pair is stored in the order given, under the title of its design.
    for (const auto& [design, slot] : designSlot) {
        std::string title;
        auto m = SampleDesign(design, &title);
        clip->store(slot, *m, title);
    }
    return clip;
}

// Sorted, so the parameter order and the test names do not depend on the order of the directory
// listing.
std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kGolden))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExportGolden : public ::testing::TestWithParam<std::string> {};

// source: "feeds sample.mvf", "design sample.mvp N" or "clip sample.mvp D:S ..."
// (design D stored into clip slot S, in order).
TEST_P(ExportGolden, MatchesTheExpectedCsv) {
    const fs::path dir = kGolden / GetParam();
    // The first two words of the source file are the kind of source and the sample file; for a
    // design or a clip, further numbers follow.
    std::istringstream in(Slurp((dir / "source").string()));
    std::string what, file;
    in >> what >> file;
    ASSERT_TRUE(file == "sample.mvf" || file == "sample.mvp") << file;
    // Starts as an empty text that counts as success; each branch below replaces it.
    Result<std::string> csv = std::string();
    if (what == "feeds") {
        auto m = SampleFeeds();
        csv = CsvExportFormat().render(ExportContent::kFeedList, {.feeds = &m->feeds});
    } else if (what == "design") {
        int n = 0;
        in >> n;
        std::string title;
        auto m = SampleDesign(n, &title);
        csv = CsvExportFormat().render(ExportContent::kDesign, {.design = m.get(), .designTitle = title});
    } else if (what == "clip") {
        std::vector<std::pair<int, int>> pairs;
        int design = 0, slot = 0;
        char colon = 0;
        while (in >> design >> colon >> slot) pairs.emplace_back(design, slot);
        auto clip = SampleClip(pairs);
        csv = CsvExportFormat().render(ExportContent::kClip, {.clip = clip.get()});
    } else {
        FAIL() << "unknown source " << what;
    }
    ASSERT_TRUE(csv) << csv.message();
    // Compared byte for byte, including any byte order mark and the line ends.
    EXPECT_EQ(*csv, Slurp((dir / "expected.csv").string()));
}

INSTANTIATE_TEST_SUITE_P(Folders, ExportGolden, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the hyphens in folder names become underscores.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Every figure of the balance and summary blocks is the text of the main
// window's cell without its unit; the auxiliary indices are the table's.
TEST(ExportFigures, AreTheWindowsTexts) {
    for (int n : {1, 2, 3, 4}) {
        SCOPED_TRACE(n);
        auto m = SampleDesign(n);
        const ExportSheet sheet = DesignSheet(*m, "");
        std::vector<std::string> balance, summary, aux;
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const ExportRow& row = sheet.rows[r];
            if (row.empty()) continue;
            // Blocks are found by their first cell and row width. The balance block starts at a
            // 7-cell "DM" row, with 8 rows of figures in columns 2–5. The summary block starts at
            // a 2-cell "NR" row. The auxiliary block starts at a 7-cell "NR" row, with the three
            // parts in columns 1, 3 and 5.
            const std::string first = ExportCellText(row[0]);
            if (first == "DM" && row.size() == 7)
                for (std::size_t k = 0; k < 8; ++k)
                    for (int c : {2, 3, 4, 5})
                        balance.push_back(ExportCellText(sheet.rows[r + k][static_cast<std::size_t>(c)]));
            if (first == "NR" && row.size() == 2)
                for (std::size_t k = 0; k < kSummaryRows; ++k) summary.push_back(ExportCellText(sheet.rows[r + k][1]));
            if (first == "NR" && row.size() == 7)
                for (std::size_t k = 0; k < kAuxRows; ++k)
                    for (int p = 1; p <= 3; ++p)
                        aux.push_back(ExportCellText(sheet.rows[r + k][static_cast<std::size_t>(2 * p - 1)]));
        }
        ASSERT_EQ(balance.size(), 32u);
        ASSERT_EQ(summary.size(), static_cast<std::size_t>(kSummaryRows));
        ASSERT_EQ(aux.size(), 12u);
        std::size_t i = 0;
        for (int r = nDM; r <= nP; ++r)
            for (int c = 1; c <= 4; ++c, ++i) {
                const std::string window = BalanceCellText(*m, r, c);
                const CellFormat f = BalanceCellFormat(r, c);
                // The exported figure plus its format's unit suffix must equal the window's text.
                // An empty figure gets no suffix.
                EXPECT_EQ(balance[i] + (balance[i].empty() ? "" : std::string(f.suffix)), window) << r << "," << c;
            }
        for (int r = 0; r < kSummaryRows; ++r)
            EXPECT_EQ(summary[static_cast<std::size_t>(r)] + std::string(SummaryCellFormat(r).suffix),
                      SummaryCellText(*m, r));
        i = 0;
        for (int r = 1; r <= kAuxRows; ++r)
            for (int p = 1; p <= 3; ++p, ++i)
                EXPECT_EQ(aux[i] + std::string(AuxRangeText(r, p)), AuxCellText(m->aux, r, p));
    }
}

// A shortfall is what the window shows below 100.0 %.
TEST(ExportFigures, ShortfallFollowsTheShownSufficiency) {
    auto m = SampleDesign(1);
    struct Case {
        double sufficiency;
        bool shortfall;
    };
    // The window shows 99.94 as 99.9, which is a shortfall, and 99.95 as 100.0, which is not. The
    // mark follows the rounded text, not the raw value.
    for (const Case c : {Case{99.94, true}, Case{99.95, false}, Case{100, false}, Case{0, true}, Case{150, false}}) {
        m->balance.at(nCP, kSufficiency) = c.sufficiency;
        const ExportSheet sheet = DesignSheet(*m, "");
        bool found = false;
        for (const ExportRow& row : sheet.rows)
            if (row.size() == 7 && ExportCellText(row[0]) == "CP") {
                // Column 4 of the 7-cell CP row is the sufficiency cell that carries the mark.
                EXPECT_EQ(row[4].shortfall, c.shortfall) << c.sufficiency;
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

// The feed list export read back by the import gives the same feed file.
TEST(FeedListRoundTrip, ExportThenImportKeepsEveryFeed) {
    auto m = SampleFeeds();
    FeedTable& t = m->feeds;
    // Typed values (double), single values with seven digits, names that
    // need quoting, half-width katakana, a feed the file would drop.
    t[8].Name = "ﾁﾓｼｰ 2番草, 再生";
    t[8].Values = {0, 86.25, 7.125, 3.5, 48.75, 2.15, 1.76, 0.45, 0.26, 31.2, 37.5, 62.1, 12345};
    t[9].Name = "精密値";
    for (int k = kDM; k <= kPrice; ++k) {
        // Cast to float and marked as single, so the feed file writes seven significant digits,
        // and the round trip must keep exactly those.
        t[9].Values[static_cast<std::size_t>(k)] = static_cast<float>(k * 1.2345678);
        t[9].Single.set(static_cast<std::size_t>(k));
    }
    t[10].Name = "DMなし";
    t[12].Name = "=1+1 配合";  // a spreadsheet would run it as a formula
    t[12].Values[kDM] = 60;
    t[11].Name = "Ca (乾物中%) 強化, 粉末";
    t[11].Values[kDM] = 50;

    auto csv = CsvExportFormat().render(ExportContent::kFeedList, {.feeds = &t});
    ASSERT_TRUE(csv);
    // A name starting with "=" is written with a leading apostrophe, so a spreadsheet reads it as
    // text.
    EXPECT_NE(csv->find(",'=1+1 配合,"), std::string::npos) << "kept as text";
    auto source = ReadFeedSource(*csv, TextEncoding::kAuto);
    ASSERT_TRUE(source) << source.message();
    auto back = std::make_unique<Model>();
    // Headings are mapped by their names and planned into the new model's feed table, with the
    // default options.
    auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {}, back->feeds);
    ASSERT_TRUE(plan) << plan.message();
    EXPECT_TRUE(plan->rejected.empty()) << FeedImportReport(*plan);
    EXPECT_TRUE(plan->missingFields.empty());
    // The number column is the only column the import does not use.
    EXPECT_EQ(plan->ignoredColumns, (std::vector<std::string>{"番号"}));
    ASSERT_TRUE(ApplyFeedImport(*plan, *back));
    // Comparing the formatted feed files checks every name and value at the precision the file
    // keeps.
    EXPECT_EQ(FormatFeedFile(back->feeds), FormatFeedFile(t));
    EXPECT_EQ(back->feeds[8].Name, t[8].Name);
    // Unchanged as the feed file holds values: its seven digits.
    for (int k = kDM; k <= kPrice; ++k) EXPECT_EQ(FeedValueText(back->feeds[9], k), FeedValueText(t[9], k));
}

TEST(ExportFormats, FiltersAndChoiceByExtension) {
    EXPECT_EQ(ExportDialogFilter(ExportContent::kDesign),
              "CSVファイル(CSV)|*.csv|Excelブック(XLSX)|*.xlsx|全てのファイル|*.*|");
    EXPECT_EQ(ExportDialogFilter(ExportContent::kFeedList), "CSVファイル(CSV)|*.csv|全てのファイル|*.*|");
    // The extension is matched without regard to case. A clip cannot go to a workbook, and an
    // unknown extension gives no format.
    EXPECT_EQ(ExportFormatForPath("a/設計.XLSX", ExportContent::kDesign), &XlsxExportFormat());
    EXPECT_EQ(ExportFormatForPath("設計.csv", ExportContent::kDesign), &CsvExportFormat());
    EXPECT_EQ(ExportFormatForPath("比較.xlsx", ExportContent::kClip), nullptr);
    EXPECT_EQ(ExportFormatForPath("設計.txt", ExportContent::kDesign), nullptr);
    // The workbook has no feed list form, and it refuses one as bad input. A CSV design export
    // with no design also fails.
    auto refused = XlsxExportFormat().render(ExportContent::kFeedList, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), ErrorKind::kBadInput);
    EXPECT_FALSE(CsvExportFormat().render(ExportContent::kDesign, {}));
}

// The title line names the design as the main window's caption does; with
// no design read or written there is none, and the sheet has no title row.
TEST(ExportFormats, DesignTitleLine) {
    // The number is always three digits, and trailing blanks are dropped. Design 0 gives no title.
    EXPECT_EQ(ExportDesignTitle(1, "計算例 泌乳中～後期  "), "001 計算例 泌乳中～後期");
    EXPECT_EQ(ExportDesignTitle(300, "乾乳牛"), "300 乾乳牛");
    EXPECT_EQ(ExportDesignTitle(0, "計算例"), "");
    auto m = SampleDesign(1);
    auto titled = CsvExportFormat().render(ExportContent::kDesign, {.design = m.get(), .designTitle = "001 計算例"});
    auto untitled = CsvExportFormat().render(ExportContent::kDesign, {.design = m.get()});
    ASSERT_TRUE(titled && untitled);
    // The CSV starts with a UTF-8 byte order mark, directly followed by the title row.
    EXPECT_EQ(titled->rfind("\xEF\xBB\xBF設計,001 計算例\r\n", 0), 0u) << *titled;
    EXPECT_EQ(untitled->find("設計,"), std::string::npos);
}

// A failed write leaves the old file; a good one replaces it whole.
TEST(ExportFormats, WriteReplacesTheFileSafely) {
    testutil::ScratchDir dir;
    auto m = SampleDesign(1);
    const std::string path = dir.file("設計.csv");
    testutil::Spit(path, "old");
    ASSERT_TRUE(CsvExportFormat().write(path, ExportContent::kDesign, {.design = m.get()}));
    // The old "old" text is gone; the new file starts with the byte order mark.
    EXPECT_EQ(Slurp(path).substr(0, 3), "\xEF\xBB\xBF");
    const Status bad =
        CsvExportFormat().write(dir.file("no/such/folder.csv"), ExportContent::kDesign, {.design = m.get()});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.kind(), ErrorKind::kNotWritable);
    // The failed write adds nothing to the folder, so the replaced file is its only entry.
    EXPECT_EQ(testutil::EntryCount(dir.path()), 1);
}

// ---- the workbook, read back with unzip ---------------------------------

std::string Unzip(const std::string& zip, const std::string& member) {
    // Runs the unzip tool through the shell with its errors discarded. A missing member, or a
    // missing tool, gives an empty text, which the workbook test checks for first.
    const std::string command = "unzip -p '" + zip + "' '" + member + "' 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Gives the chosen capture group of every match, in order.
std::vector<std::string> All(const std::string& text, const std::string& pattern, int group = 1) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[group].str());
    return out;
}

// The parts of styles.xml a cell's look depends on.
struct Look {
    std::string numberFormat;
    bool bold = false;
    bool filled = false;
};

// Rebuilds the style table in order, so a cell's style index picks its look. Number format ids
// start with the built-in 0, 1 and 2, and numFmt entries add to them or replace them. A font is
// bold when its entry holds <b/>.
std::vector<Look> CellLooks(const std::string& styles) {
    std::map<int, std::string> formats = {{0, "General"}, {1, "0"}, {2, "0.00"}};
    const std::regex numFmt(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re");
    for (auto it = std::sregex_iterator(styles.begin(), styles.end(), numFmt); it != std::sregex_iterator(); ++it)
        formats[std::stoi((*it)[1])] = (*it)[2];
    // Only the fonts and cellXfs sections are searched, so font entries and xf entries elsewhere
    // in styles.xml are not counted.
    const std::string fonts = styles.substr(styles.find("<fonts"), styles.find("</fonts>") - styles.find("<fonts"));
    const std::vector<std::string> fontList = All(fonts, "<font>([\\s\\S]*?)</font>");
    const std::string xfs = styles.substr(styles.find("<cellXfs"), styles.find("</cellXfs>") - styles.find("<cellXfs"));
    std::vector<Look> looks;
    const std::regex xf(R"re(<xf numFmtId="(\d+)" fontId="(\d+)" fillId="(\d+)")re");
    for (auto it = std::sregex_iterator(xfs.begin(), xfs.end(), xf); it != std::sregex_iterator(); ++it) {
        Look l;
        l.numberFormat = formats[std::stoi((*it)[1])];
        const std::size_t font = static_cast<std::size_t>(std::stoi((*it)[2]));
        l.bold = font < fontList.size() && fontList[font].find("<b/>") != std::string::npos;
        l.filled = std::stoi((*it)[3]) >= 2;  // fills 0 and 1 are the workbook's defaults
        looks.push_back(l);
    }
    return looks;
}

// Converts a 0-based row and column into a cell reference, with columns counted in base 26 with no
// zero digit. Column 0 gives A, 25 gives Z and 26 gives AA: for 26, c = 27 adds 'A', then c = 1
// adds another 'A'.
std::string CellRef(std::size_t row, std::size_t col) {
    std::string letters;
    for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

struct XmlCell {
    int style = 0;
    bool shared = false;  // a text
    std::string value;
};

std::map<std::string, XmlCell> SheetCells(const std::string& sheet) {
    std::map<std::string, XmlCell> cells;
    // Matches only cells whose attributes come in the order r, s, t and whose content is at most
    // one <v>. A missing s means style 0, and t="s" marks a shared string.
    const std::regex c(R"re(<c r="([A-Z]+\d+)"( s="(\d+)")?( t="(\w+)")?>(<v>([^<]*)</v>)?</c>)re");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), c); it != std::sregex_iterator(); ++it) {
        XmlCell x;
        x.style = (*it)[3].matched ? std::stoi((*it)[3]) : 0;
        x.shared = (*it)[5] == "s";
        x.value = (*it)[7];
        cells[(*it)[1]] = x;
    }
    return cells;
}

// Every cell of the sheet against the worksheet XML: numbers as numbers with
// the pattern as number format, texts as texts, headings bold, shortfalls
// filled; and the column widths.
void ExpectSheet(const ExportSheet& sheet, const std::string& xml, const std::vector<Look>& looks) {
    const std::map<std::string, XmlCell> cells = SheetCells(xml);
    int numbers = 0, shortfalls = 0, headings = 0;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const ExportCell& e = sheet.rows[r][c];
            const std::string ref = CellRef(r, c);
            SCOPED_TRACE(sheet.name + " " + ref + " " + ExportCellText(e));
            // Empty cells, including empty texts, must not be written to the sheet at all.
            if (e.kind == ExportCell::Kind::kEmpty || (e.kind == ExportCell::Kind::kText && e.text.empty())) {
                EXPECT_EQ(cells.count(ref), 0u);
                continue;
            }
            ASSERT_EQ(cells.count(ref), 1u);
            const XmlCell& x = cells.at(ref);
            ASSERT_LT(static_cast<std::size_t>(x.style), looks.size());
            const Look& look = looks[static_cast<std::size_t>(x.style)];
            EXPECT_EQ(look.bold, e.heading);
            EXPECT_EQ(look.filled, e.shortfall);
            if (e.kind == ExportCell::Kind::kNumber) {
                ++numbers;
                EXPECT_FALSE(x.shared);
                // The shortest text of the value: 0.07, not 0.07000000000000001.
                char shortest[32];
                // The written value must be the shortest text that reads back as the same double,
                // which is what std::to_chars gives with no precision.
                EXPECT_EQ(x.value, std::string(shortest, std::to_chars(shortest, shortest + 32, e.value).ptr));
                // A cell with no pattern uses the General format.
                EXPECT_EQ(look.numberFormat, e.pattern.empty() ? "General" : std::string(e.pattern));
            } else {
                EXPECT_TRUE(x.shared);
            }
            shortfalls += e.shortfall ? 1 : 0;
            headings += e.heading ? 1 : 0;
        }
    EXPECT_GT(numbers, 40);
    EXPECT_GT(headings, 5);
    // Only <col> entries covering a single column count. The widths may differ from the sheet's by
    // up to one unit.
    const std::vector<std::string> widths = All(xml, R"re(<col min="(\d+)" max="\1" width="([\d.]+)")re", 2);
    ASSERT_EQ(widths.size(), sheet.columnWidths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(std::stod(widths[i]), sheet.columnWidths[i], 1.0) << "column " << i;
    (void)shortfalls;
}

TEST(Workbook, DesignAndComparisonSheets) {
    testutil::ScratchDir dir;
    std::string title;
    auto m = SampleDesign(1, &title);
    // Design 2 goes into clip slot 1 and design 1 into slot 3, so the comparison sheet has a gap
    // at slot 2.
    auto clip = SampleClip({{2, 1}, {1, 3}});
    const std::string path = dir.file("設計.xlsx");
    ASSERT_TRUE(XlsxExportFormat().write(path, ExportContent::kDesign,
                                         {.design = m.get(), .designTitle = title, .clip = clip.get()}));

    const std::string workbook = Unzip(path, "xl/workbook.xml");
    ASSERT_FALSE(workbook.empty()) << "unzip found no workbook";
    EXPECT_EQ(All(workbook, R"re(<sheet name="([^"]+)")re"), (std::vector<std::string>{"設計", "比較"}));
    const std::vector<Look> looks = CellLooks(Unzip(path, "xl/styles.xml"));
    const ExportSheet design = DesignSheet(*m, title);
    const ExportSheet comparison = ClipSheet(*clip);
    // Sheet 1 is the design and sheet 2 the comparison, matching the order of the sheet names
    // above.
    ExpectSheet(design, Unzip(path, "xl/worksheets/sheet1.xml"), looks);
    ExpectSheet(comparison, Unzip(path, "xl/worksheets/sheet2.xml"), looks);

    // Design 1 falls short in CP, TDN, DE, ME and Ca; they are marked.
    int marked = 0;
    for (const ExportRow& row : design.rows)
        for (const ExportCell& c : row) marked += c.shortfall ? 1 : 0;
    EXPECT_EQ(marked, 5);
    const std::string strings = Unzip(path, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("計算例"), std::string::npos);
    EXPECT_NE(strings.find("チモシー乾草"), std::string::npos);
}

// Every sheet prints landscape, one page wide however many pages long, with its
// heading row repeated on each page and frozen in the window.
TEST(Workbook, SheetsPrintOnePageWideWithTheirHeadings) {
    testutil::ScratchDir dir;
    std::string title;
    auto m = SampleDesign(1, &title);
    auto clip = SampleClip({{2, 1}});
    const std::string path = dir.file("設計.xlsx");
    ASSERT_TRUE(XlsxExportFormat().write(path, ExportContent::kDesign,
                                         {.design = m.get(), .designTitle = title, .clip = clip.get()}));
    // Both sheets repeat row 1 when printed; the names are listed with 比較 first.
    EXPECT_EQ(All(Unzip(path, "xl/workbook.xml"), R"re(<definedName name="_xlnm.Print_Titles"[^>]*>([^<]*)<)re"),
              (std::vector<std::string>{"'比較'!$1:$1", "'設計'!$1:$1"}));
    for (const char* sheet : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        SCOPED_TRACE(sheet);
        const std::string xml = Unzip(path, sheet);
        // fitToHeight="0" leaves the page count along the sheet free, while the page is fitted to
        // one page wide.
        EXPECT_NE(xml.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos) << xml;
        EXPECT_EQ(All(xml, R"re(<pageSetup ([^/]*)/>)re"),
                  (std::vector<std::string>{"fitToHeight=\"0\" orientation=\"landscape\""}));
        // The first row is frozen, and scrolling starts at A2.
        EXPECT_EQ(
            All(xml, R"re(<pane ([^/]*)/>)re"),
            (std::vector<std::string>{"ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\""}));
    }
}

TEST(Workbook, NoComparisonSheetWithoutClippedRations) {
    testutil::ScratchDir dir;
    auto m = SampleDesign(2);
    const ClipTable empty;
    // Both a missing clip and a clip with nothing stored give only the design sheet.
    for (const ClipTable* clip : {static_cast<const ClipTable*>(nullptr), &empty}) {
        const std::string path = dir.file("設計.xlsx");
        ASSERT_TRUE(XlsxExportFormat().write(path, ExportContent::kDesign, {.design = m.get(), .clip = clip}));
        EXPECT_EQ(All(Unzip(path, "xl/workbook.xml"), R"re(<sheet name="([^"]+)")re"),
                  (std::vector<std::string>{"設計"}));
    }
}

}  // namespace
}  // namespace mavrel
