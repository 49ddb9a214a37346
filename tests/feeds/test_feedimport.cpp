// Feed list import: each folder of tests/golden/import is one case (input.csv,
// optional options and list.mvf; the expected report.txt and expected.mvf,
// and optionally the preview.txt of --dry-run, or error.txt); adding a case
// means adding a folder. Then the rules that a
// folder shows less well: headings, the mapping by hand, where feeds go, and
// that nothing changes before the plan is applied.
#include "feeds/feedimport.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "shell/feedfile.h"
#include "tests/support/files.h"

// The heap bytes this program holds, counted while a HeapMeter is alive: a
// measure of memory that does not depend on the machine or on timing.
namespace heapmeter {
bool armed = false;
long long live = 0;
long long peak = 0;
}  // namespace heapmeter

// Not inlined, so that the compiler sees no free() of what new gave.
[[gnu::noinline]] void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    if (heapmeter::armed) {
        heapmeter::live += static_cast<long long>(malloc_usable_size(p));
        heapmeter::peak = std::max(heapmeter::peak, heapmeter::live);
    }
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (p != nullptr && heapmeter::armed) heapmeter::live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace mavrel {
namespace {

namespace fs = std::filesystem;

// The most heap held above what was held at its start, while it lives.
class HeapMeter {
public:
    HeapMeter() {
        heapmeter::live = heapmeter::peak = 0;
        heapmeter::armed = true;
    }
    ~HeapMeter() { heapmeter::armed = false; }
    HeapMeter(const HeapMeter&) = delete;
    HeapMeter& operator=(const HeapMeter&) = delete;
    std::size_t peak() const { return static_cast<std::size_t>(heapmeter::peak); }
};
using testutil::Slurp;

const fs::path kGolden = fs::path(MAVREL_TEST_DATA) / ".." / "golden" / "import";

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kGolden))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The options file holds the command line's options ("--basis dm").
struct CaseOptions {
    TextEncoding encoding = TextEncoding::kAuto;
    FeedImportOptions import;
};

CaseOptions ReadOptions(const fs::path& file) {
    CaseOptions o;
    if (!fs::exists(file)) return o;
    std::istringstream in(Slurp(file.string()));
    std::string option, value;
    while (in >> option >> value) {
        if (option == "--basis") {
            o.import.basis = ParseValueBasis(value).value();
        } else if (option == "--on-same-name") {
            o.import.sameName = ParseSameNamePolicy(value).value();
        } else if (option == "--encoding") {
            o.encoding = ParseTextEncoding(value).value();
        } else {
            ADD_FAILURE() << "unknown option " << option;
        }
    }
    return o;
}

std::string WithoutFinalLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

class ImportGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(ImportGolden, MatchesTheExpectedFiles) {
    const fs::path dir = kGolden / GetParam();
    const CaseOptions options = ReadOptions(dir / "options");
    auto m = std::make_unique<Model>();
    if (fs::exists(dir / "list.mvf")) {
        Result<FeedTable> list = ParseFeedFile(Slurp((dir / "list.mvf").string()));
        ASSERT_TRUE(list) << list.message();
        m->feeds = std::move(*list);
    }
    const std::string before = FormatFeedFile(m->feeds);

    auto source = ReadFeedSource(Slurp((dir / "input.csv").string()), options.encoding);
    Result<FeedImportPlan> plan = source
                                      ? PlanFeedImport(*source, MapHeadings(source->headings), options.import, m->feeds)
                                      : Result<FeedImportPlan>(source.error());
    if (fs::exists(dir / "error.txt")) {
        ASSERT_FALSE(plan) << "the case expects a refusal";
        EXPECT_EQ(plan.message(), WithoutFinalLineEnd(Slurp((dir / "error.txt").string())));
        return;
    }
    ASSERT_TRUE(plan) << plan.message();
    EXPECT_EQ(FeedImportReport(*plan), Slurp((dir / "report.txt").string()));
    if (fs::exists(dir / "preview.txt")) {
        EXPECT_EQ(FeedImportPreviewText(*plan, kFeedImportPreviewRows), Slurp((dir / "preview.txt").string()));
    }
    EXPECT_EQ(FormatFeedFile(m->feeds), before) << "planning changed the list";
    EXPECT_EQ(m->FeedTableModified, 0);

    ASSERT_TRUE(ApplyFeedImport(*plan, *m));
    EXPECT_EQ(FormatFeedFile(m->feeds), Slurp((dir / "expected.mvf").string()));
    EXPECT_EQ(m->FeedTableModified, plan->takesAny() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, ImportGolden, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ImportHeadings, EveryKnownNameMapsToItsField) {
    struct Case {
        int field;
        std::vector<std::string> headings;
    };
    const Case cases[] = {
        {kImportName, {"飼料名", "名称", "品名", "name", "feed", "Feed", "ＮＡＭＥ", " 飼料名 (和名)"}},
        {kDM, {"乾物", "乾物率", "DM", "dm", "ＤＭ（％）", "乾物率 (%)"}},
        {kImportMoisture, {"水分", "moisture", "水分(%)", "Moisture (%)"}},
        {kCP, {"粗蛋白質", "粗たん白質", "粗タンパク質", "CP", "CP(%)", "ＣＰ"}},
        {kDCP, {"可消化粗蛋白質", "可消化粗たん白質", "DCP"}},
        {kTDN, {"TDN", "可消化養分総量", "TDN (%)"}},
        {kDE, {"DE", "可消化エネルギー", "DE (Mcal/kg)", "ＤＥ（Ｍｃａｌ／ｋｇ）"}},
        {kME, {"ME", "代謝エネルギー", "ME(Mcal/kg)"}},
        {kCa, {"カルシウム", "Ca", "CA", "ｶﾙｼｳﾑ"}},
        {kP, {"リン", "P", "ﾘﾝ", "リン(乾物中%)"}},
        {kCF, {"粗繊維", "CF"}},
        {kADF, {"ADF", "酸性デタージェント繊維"}},
        {kNDF, {"NDF", "中性デタージェント繊維"}},
        {kPrice, {"価格", "単価", "price", "価格(円/kg)", "Price"}},
    };
    for (const Case& c : cases)
        for (const std::string& h : c.headings) EXPECT_EQ(FieldOfHeading(h), c.field) << h;
}

TEST(ImportHeadings, OtherHeadingsAreNoField) {
    for (const char* h : {"", "番号", "No", "備考", "粗脂肪", "(%)", "CPx", "乾物量", "DCP/TDN", "名"})
        EXPECT_EQ(FieldOfHeading(h), -1) << h;
}

TEST(ImportHeadings, FirstColumnOfAFieldWins) {
    const ColumnMapping m = MapHeadings({"No", "飼料名", "CP", "粗蛋白質", "名称"});
    EXPECT_EQ(m[kImportName], 1);
    EXPECT_EQ(m[kCP], 2);
    EXPECT_EQ(m[kDM], -1);
}

// The window's mapping boxes: a column taken for a field lets go of its old
// field, and the field of its old column; the result is still a mapping in
// which no column feeds two fields.
TEST(ImportHeadings, AssigningAColumnByHand) {
    const ColumnMapping automatic = MapHeadings({"飼料名", "CP", "分析CP", "乾物", "備考"});
    struct Case {
        const char* what;
        int column, field;
        std::vector<std::pair<int, int>> expected;  // field, column (the others as automatic)
    };
    const Case cases[] = {
        {"field moved to another column", 2, kCP, {{kCP, 2}}},
        {"column given another field", 1, kDCP, {{kCP, -1}, {kDCP, 1}}},
        {"column taken from a field to one in use", 3, kImportName, {{kImportName, 3}, {kDM, -1}}},
        {"column let go", 3, -1, {{kDM, -1}}},
        {"unused column let go", 4, -1, {}},
        {"same field again", 1, kCP, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnMapping mapping = automatic;
        AssignColumn(mapping, c.column, c.field);
        ColumnMapping expected = automatic;
        for (auto [field, column] : c.expected) expected[field] = column;
        EXPECT_EQ(mapping, expected);
        EXPECT_EQ(FieldOfColumn(mapping, c.column), c.field);
        for (int col = 0; col < 5; ++col) {
            int fields = 0;
            for (int f = 0; f < kImportFieldCount; ++f) fields += mapping[f] == col ? 1 : 0;
            EXPECT_LE(fields, 1) << "column " << col;
        }
    }
}

// What the import window does when the headings are not known: the user maps
// the columns by hand, and the plan follows that mapping.
TEST(FeedImport, MappingByHand) {
    auto source = ReadFeedSource("品目,乾物量,TDN,メモ\r\n乾草,88,50,x\r\n", TextEncoding::kAuto);
    ASSERT_TRUE(source) << source.message();
    ColumnMapping mapping = MapHeadings(source->headings);
    EXPECT_EQ(mapping[kImportName], -1);
    auto refused = PlanFeedImport(*source, mapping, {}, FeedTable{});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), ErrorKind::kBadFormat);

    mapping[kImportName] = 0;
    mapping[kDM] = 1;
    auto table = std::make_unique<FeedTable>();
    auto plan = PlanFeedImport(*source, mapping, {}, *table);
    ASSERT_TRUE(plan) << plan.message();
    ASSERT_EQ(plan->taken.size(), 1u);
    EXPECT_EQ(plan->taken[0].record.Name, "乾草");
    EXPECT_FLOAT_EQ(static_cast<float>(plan->taken[0].record.Values[kDM]), 88.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(plan->taken[0].record.Values[kTDN]), 50.0f);
    EXPECT_EQ(plan->ignoredColumns, (std::vector<std::string>{"メモ"}));

    mapping[kCP] = 7;  // a column the file does not have
    auto bad = PlanFeedImport(*source, mapping, {}, *table);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.kind(), ErrorKind::kBadInput);
}

void AddFeed(FeedTable& t, int k, const std::string& name) {
    t[k].Name = name;
    t[k].Values[kDM] = 88;
}

// Appended feeds go behind the last feed, then into the gaps from the top;
// what fits nowhere is named.
TEST(FeedImport, AppendedFeedsFillFromTheEndThenTheGaps) {
    auto m = std::make_unique<Model>();
    for (int k = 1; k <= kFeedCount; ++k) AddFeed(m->feeds, k, "飼料" + std::to_string(k));
    m->feeds[5].clear();
    m->feeds[9].clear();
    m->feeds[299].clear();
    m->feeds[300].clear();
    std::string csv = "飼料名,DM\r\n";
    for (int i = 1; i <= 5; ++i) csv += "新" + std::to_string(i) + ",88\r\n";
    auto source = ReadFeedSource(csv, TextEncoding::kAuto);
    ASSERT_TRUE(source);
    auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {}, m->feeds);
    ASSERT_TRUE(plan);
    std::vector<int> numbers;
    for (const ImportedFeed& f : plan->taken) numbers.push_back(f.number);
    EXPECT_EQ(numbers, (std::vector<int>{299, 300, 5, 9}));
    ASSERT_EQ(plan->notFitting.size(), 1u);
    EXPECT_EQ(plan->notFitting[0].name, "新5");
    EXPECT_EQ(plan->notFitting[0].line, 6u);
    EXPECT_EQ(plan->preview(2).size(), 2u);
    EXPECT_EQ(plan->preview(2)[1].record.Name, "新2");
    EXPECT_EQ(plan->preview(10).size(), 4u);

    ASSERT_TRUE(ApplyFeedImport(*plan, *m));
    EXPECT_EQ(m->feeds[5].Name, "新3");
    EXPECT_EQ(m->feeds[300].Name, "新2");
}

// A plan is made for one feed list; applied to a changed one it would put
// feeds over others, so it is refused and nothing changes.
TEST(FeedImport, APlanForAnotherListIsRefused) {
    auto m = std::make_unique<Model>();
    AddFeed(m->feeds, 1, "乾草");
    auto source = ReadFeedSource("飼料名,DM\r\n大豆粕,88\r\n", TextEncoding::kAuto);
    ASSERT_TRUE(source);
    auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {}, m->feeds);
    ASSERT_TRUE(plan);
    AddFeed(m->feeds, 2, "ビートパルプ");  // an edit after the preview
    const std::string before = FormatFeedFile(m->feeds);
    const Status s = ApplyFeedImport(*plan, *m);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.kind(), ErrorKind::kBadInput);
    EXPECT_EQ(FormatFeedFile(m->feeds), before);
    EXPECT_EQ(m->FeedTableModified, 0);
}

// Reasons put a blank between a field in Latin letters and the Japanese
// after it, and none after a Japanese one.
TEST(FeedImport, ReasonsAreSpacedAlike) {
    const struct {
        const char* csv;
        const char* reason;
    } cases[] = {
        {"飼料名,DM,CP,価格\n乾草,88,x,40\n", "CP が数値ではありません: 「x」"},
        {"飼料名,DM,CP,価格\n乾草,88,10,x\n", "価格が数値ではありません: 「x」"},
        {"飼料名,DM,CP,価格\n乾草,88,10,-5\n", "価格が範囲外です (0 以上): -5"},
        {"飼料名,水分,CP\n乾草,x,10\n", "水分が数値ではありません: 「x」"},
        {"飼料名,水分,CP\n乾草,120,10\n", "水分が範囲外です (0～100): 120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        auto source = ReadFeedSource(c.csv, TextEncoding::kAuto);
        ASSERT_TRUE(source);
        auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {}, FeedTable{});
        ASSERT_TRUE(plan) << plan.message();
        ASSERT_EQ(plan->rejected.size(), 1u);
        EXPECT_EQ(plan->rejected[0].reason, c.reason);
    }
    auto source = ReadFeedSource("飼料名,DM\n乾草,88\n", TextEncoding::kAuto);
    ASSERT_TRUE(source);
    ColumnMapping mapping = MapHeadings(source->headings);
    mapping[kPrice] = 5;
    EXPECT_EQ(PlanFeedImport(*source, mapping, {}, FeedTable{}).message(),
              "価格の列 (6 列目) はファイルにありません。");
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A table far longer than the list can take costs its text and the rows the
// plan keeps: no record per row, and a report of a few lines.
TEST(FeedImportSize, ALongTableIsHeldAsItsTextAndTheRowsKept) {
    std::string csv = "飼料名,DM,CP,TDN,価格\r\n";
    for (int i = 0; i < 40000; ++i) csv += "飼料" + std::to_string(i) + ",88.5,12.25,70.5,45\r\n";
    auto list = std::make_unique<FeedTable>();
    std::size_t peak = 0;
    std::string report;
    {
        HeapMeter meter;
        auto source = ReadFeedSource(csv, TextEncoding::kAuto);
        ASSERT_TRUE(source) << source.message();
        auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {}, *list);
        ASSERT_TRUE(plan) << plan.message();
        report = FeedImportReport(*plan);
        peak = meter.peak();
        EXPECT_EQ(plan->rowCount, 40000u);
        EXPECT_EQ(plan->taken.size(), 300u);
        ASSERT_EQ(plan->notFitting.size(), 1u);
        EXPECT_EQ(plan->notFitting[0].line, 302u);
        EXPECT_EQ(plan->moreNotFitting, 39699u);
    }
    EXPECT_LT(peak, 2 * csv.size()) << "heap held while reading and planning";
    ASSERT_LT(report.size(), 1000u);
    EXPECT_EQ(report,
              "追加 300 件、置換 0 件、スキップ 0 件、不採用 39700 件 (40000 行中)\n"
              "文字コード: UTF-8、区切り: カンマ\n"
              "列がないため 0 にした項目: DCP DE ME Ca P CF ADF NDF\n"
              "302 行目 「飼料300」 入りきらない: 飼料リストが 300 件でいっぱいです\n"
              "ほか 39699 行も入りきりません\n");
}

// Rows refused are named up to a limit and counted beyond it; a full list
// still lets a listed feed be replaced or skipped further down.
TEST(FeedImportSize, RefusalsAreCountedBeyondTheLimitAndAFullListStillReplaces) {
    auto m = std::make_unique<Model>();
    for (int k = 1; k <= kFeedCount; ++k) AddFeed(m->feeds, k, "飼料" + std::to_string(k));
    std::string csv = "飼料名,DM\r\n";
    for (int i = 0; i < 500; ++i) csv += "不良" + std::to_string(i) + ",abc\r\n";
    for (int i = 0; i < 500; ++i) csv += "新" + std::to_string(i) + ",88\r\n";
    csv += "飼料7,90\r\n";
    auto source = ReadFeedSource(csv, TextEncoding::kAuto);
    ASSERT_TRUE(source);
    struct Case {
        SameNamePolicy policy;
        std::size_t replaced, skipped;
    };
    for (const Case& c : {Case{SameNamePolicy::kReplace, 1, 0}, Case{SameNamePolicy::kSkip, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {ValueBasis::kFresh, c.policy}, m->feeds);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->replaced(), c.replaced);
        EXPECT_EQ(plan->skipped.size(), c.skipped);
        EXPECT_EQ(plan->rejected.size(), kListedRejections);
        EXPECT_EQ(plan->rejected.back().line, 101u);
        EXPECT_EQ(plan->moreRejected, 400u);
        EXPECT_EQ(plan->notFitting.size(), 1u);
        EXPECT_EQ(plan->moreNotFitting, 499u);
        const std::string report = FeedImportReport(*plan);
        EXPECT_NE(report.find("不採用 1000 件 (1001 行中)"), std::string::npos) << report;
        EXPECT_NE(report.find("\nほか 400 行も不採用です\n"), std::string::npos);
        EXPECT_NE(report.find("\nほか 499 行も入りきりません\n"), std::string::npos);
        // Counts, encoding, missing fields; the feed replaced; the rows named; the two counts.
        EXPECT_EQ(LineCount(report), 3 + c.replaced + c.skipped + kListedRejections + 1 + 2);
    }
}

// Names, headings and cells go to a terminal: their control characters
// (an escape sequence recolours it, a carriage return hides a line) are
// shown escaped, the report's own line ends kept.
TEST(FeedImport, TheReportEscapesControlCharactersFromTheFile) {
    const std::string csv =
        "飼料名,DM,列\x1B[31m赤\r\n"
        "名\x1B]0;title\x07前,abc,x\r\n"
        "乾草,1\x1B[2J,x\r\n";
    auto source = ReadFeedSource(csv, TextEncoding::kUtf8);
    ASSERT_TRUE(source) << source.message();
    auto plan = PlanFeedImport(*source, MapHeadings(source->headings), {}, FeedTable{});
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->rejected.size(), 2u);
    const std::string report = FeedImportReport(*plan);
    for (char c : report) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << report;
    EXPECT_NE(report.find("「列\\x1B[31m赤」"), std::string::npos) << report;
    EXPECT_NE(report.find("2 行目 「名\\x1B]0;title\\x07前」 不採用"), std::string::npos) << report;
    EXPECT_NE(report.find("「1\\x1B[2J」"), std::string::npos) << report;
}

TEST(FeedImport, CommandLineWords) {
    EXPECT_EQ(ParseValueBasis("fresh"), ValueBasis::kFresh);
    EXPECT_EQ(ParseValueBasis("dm"), ValueBasis::kDryMatter);
    EXPECT_FALSE(ParseValueBasis("DM%"));
    EXPECT_EQ(ParseSameNamePolicy("append"), SameNamePolicy::kAppend);
    EXPECT_EQ(ParseSameNamePolicy("replace"), SameNamePolicy::kReplace);
    EXPECT_EQ(ParseSameNamePolicy("skip"), SameNamePolicy::kSkip);
    EXPECT_FALSE(ParseSameNamePolicy("overwrite"));
}

TEST(FeedImport, DialogFilterAndFileErrors) {
    EXPECT_EQ(FeedImportDialogFilter(), "CSVファイル(CSV;TSV;TXT)|*.csv;*.tsv;*.txt|全てのファイル|*.*|");
    testutil::ScratchDir dir;
    auto missing = ReadFeedSourceFile(dir.file("なし.csv"), TextEncoding::kAuto);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.kind(), ErrorKind::kFileMissing);
    auto folder = ReadFeedSourceFile(dir.path().string(), TextEncoding::kAuto);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.kind(), ErrorKind::kUnreadable);
    testutil::Spit(dir.file("空.csv"), "");
    auto empty = ReadFeedSourceFile(dir.file("空.csv"), TextEncoding::kAuto);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.kind(), ErrorKind::kBadFormat);
    EXPECT_NE(empty.message().find(dir.file("空.csv")), std::string::npos) << "the message names the file";
}

}  // namespace
}  // namespace mavrel
