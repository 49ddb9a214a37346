// Clip store, clipboard text and clip file; auxiliary table texts; graph bars.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/feedops.h"
#include "engine/rationedit.h"
#include "engine/resulttext.h"
#include "output/auxtext.h"
#include "output/cliptable.h"
#include "output/graphmodel.h"
#include "platform/codepage.h"
#include "platform/numtext.h"
#include "shell/designfile.h"
#include "tests/support/design.h"

namespace fs = std::filesystem;
using namespace mavrel;

namespace {

// Reads the whole file in binary mode, so the CR LF line ends and the code page 932 bytes come
// back exactly as they were written.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the bytes exactly as given, in binary mode and after truncating, so a test can plant old
// contents or a damaged clip file byte for byte.
void Spit(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Splits on a separator of any length. A separator at the very end adds no empty last element,
// because the loop stops once p reaches the end. So "a\r\nb\r\n" gives {"a", "b"}, "a\r\n\r\n"
// gives {"a", ""}, and an empty text gives no lines. A clip file of 204 CR LF-ended lines
// therefore splits into exactly 204 strings.
std::vector<std::string> SplitLines(const std::string& text, const std::string& sep) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t e = text.find(sep, p);
        if (e == std::string::npos) {
            lines.push_back(text.substr(p));
            break;
        }
        lines.push_back(text.substr(p, e - p));
        p = e + sep.size();
    }
    return lines;
}

// Unlike SplitLines, a trailing tab yields a final empty cell, and an empty line yields one empty
// cell. So a clipboard line with a label and eight slot cells always gives 9 cells, even when
// every slot cell is empty.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t p = 0;
    for (;;) {
        const std::size_t e = line.find('\t', p);
        cells.push_back(line.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (e == std::string::npos) break;
        p = e + 1;
    }
    return cells;
}

// Gives each test its own folder under the system temp directory, named by the run's random seed
// and the test name. The folder is wiped on creation and removed on destruction, so one test never
// sees another's files.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("mavrel_clip_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Builds a path inside the test's folder.
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// A model whose results and ration are set directly, as after a calculation.
Model SampleModel() {
    Model m;
    m.cow.Milk = 35;
    // Gives each balance row r distinct values ending in .125, .375 or .25, so the rounding of
    // every shown text is visible. For example, the TDN requirement comes out as 40.125 and is
    // shown as "40.13". The CP requirement comes out as 20.125 and is shown with one decimal as
    // "20.1".
    for (int r = nDM; r <= nP; ++r) {
        m.balance.at(r, kRequirement) = 10.0 * r + 0.125;
        m.balance.at(r, kSupply) = 11.0 * r + 0.375;
        m.balance.at(r, kSufficiency) = 90.0 + r + 0.25;
    }
    // These three overrides test rounding directly: 20.358 shows as "20.36", 2780 gets its ".0",
    // and 102.37 shows as "102.4".
    m.balance.at(nDM, kRequirement) = 20.358;
    m.balance.at(nCP, kSupply) = 2780;
    m.balance.at(nDM, kSufficiency) = 102.37;
    // Sets the four fields of a ration slot that the clip reads: name, amount, pack size and pack
    // price. The cost of a slot is amount * pack price / pack size.
    auto put = [&](int i, const char* name, double amount, double size, double price) {
        m.ration[i].Name = name;
        m.ration[i].Amount = amount;
        m.ration[i].PackSize = size;
        m.ration[i].PackPrice = price;
    };
    put(1, "乾草", 8, 1, 60);
    put(2, "サイレージ", 0.25, 0, 15);  // no pack size: adds nothing to the cost
    put(11, "配合飼料", 10, 20, 1000);
    // Named but with amount 0, so the slot gets a label and a clipboard line, but its amount is
    // stored as the empty text.
    put(12, "ビートパルプ", 0, 1, 40);
    return m;
}

}  // namespace

// ---- storing, clearing -----------------------------------------------------

TEST(ClipStore, SnapshotOfResultsAmountsAndLabels) {
    Model m = SampleModel();
    m.summary[0] = 0;  // stale: the clip prices the ration afresh
    ClipTable clip;
    // Stores into slot 3 only, so the checks below can also show that every other slot stays
    // unset.
    clip.store(3, m);

    // The milk cell (row 0) and the cost cell (row 9) are the same in all three kinds of a slot.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(std::get<std::string>(clip.cells.res(k, 0, 3)), "35.0 kg") << k;
        EXPECT_EQ(std::get<std::string>(clip.cells.res(k, 9, 3)), "980.0") << k;  // 8*60 + 10*1000/20
    }
    struct Case {
        int kind, row;
        const char* text;
    };
    // Each expected text follows from SampleModel. For example, the supply of the row shown as
    // "55.38" is 11*5 + 0.375 = 55.375, rounded away from zero.
    const Case cases[] = {
        {kRequirement, nDM, "20.36"}, {kRequirement, nCP, "20.1"},  {kRequirement, nTDN, "40.13"},
        {kRequirement, nCa, "70.1"},  {kSupply, nCP, "2780.0"},     {kSupply, nDE, "55.38"},
        {kSupply, nP, "88.4"},        {kSufficiency, nDM, "102.4"}, {kSufficiency, nTDN, "94.3"},
        {kSufficiency, nME, "96.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::get<std::string>(clip.cells.res(c.kind, c.row, 3)), c.text) << c.kind << "/" << c.row;

    // A label is the two-digit ration slot number, a ")" and the name. The unnamed slot 20 keeps
    // only the prefix.
    EXPECT_EQ(clip.cells.label[1], "01)乾草");
    EXPECT_EQ(clip.cells.label[11], "11)配合飼料");
    EXPECT_EQ(clip.cells.label[20], "20)");
    // Nonzero amounts are kept as numbers, not as texts.
    EXPECT_EQ(std::get<double>(clip.cells.amt(1, 3)), 8);
    EXPECT_EQ(std::get<double>(clip.cells.amt(2, 3)), 0.25);
    EXPECT_EQ(std::get<std::string>(clip.cells.amt(12, 3)), "");  // amount 0 stores the empty text
    // Other slots stay unset.
    EXPECT_TRUE(IsUnset(clip.cells.res(3, 1, 2)));
    EXPECT_TRUE(IsUnset(clip.cells.amt(1, 4)));
}

TEST(ClipStore, CostShowsTheFigureOfTheMainWindowAndTheReport) {
    struct Case {
        double amount;
        const char* text;
    };
    // 1280.25 and 12.25 are halves: the main window and the report round them
    // away from zero, and so must the clip.
    const Case cases[] = {{1280.25, "1280.3"}, {12.25, "12.3"}, {12.35, "12.4"}, {0, "0.0"}, {1234.5, "1234.5"}};
    // With pack size 1 and pack price 1, the cost equals the amount. So each case tests only how
    // the cost is rounded, and that the clip and the main window's summary cell 6 give the same
    // text.
    for (const Case& c : cases) {
        Model m;
        m.ration[1].Name = "x";
        m.ration[1].Amount = c.amount;
        m.ration[1].PackSize = 1;
        m.ration[1].PackPrice = 1;
        ClipTable clip;
        clip.store(1, m);
        EXPECT_EQ(std::get<std::string>(clip.cells.res(1, 9, 1)), c.text) << c.amount;
        EXPECT_EQ(SummaryCellText(m, 6), c.text) << c.amount;
    }
}

TEST(ClipStore, FeedCheckAsksOnlyWhereANamedLabelChanges) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> stored;  // ration when the clip was taken
        std::vector<std::pair<int, std::string>> now;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"fresh clip", {}, {{1, "乾草"}}, false},
        {"same feeds", {{1, "乾草"}, {5, "大豆粕"}}, {{1, "乾草"}, {5, "大豆粕"}}, false},
        {"only adds feeds to empty rows", {{1, "乾草"}}, {{1, "乾草"}, {5, "大豆粕"}, {20, "塩"}}, false},
        {"slot now empty", {{1, "乾草"}, {5, "大豆粕"}}, {{1, "乾草"}}, true},
        {"other feed", {{5, "大豆粕"}}, {{5, "ふすま"}}, true},
        {"trailing blanks do not count", {{5, "大豆粕  "}}, {{5, "大豆粕"}}, false},
        {"full-width blank counts", {{5, "大豆粕"}}, {{5, "大豆粕　"}}, true},
    };
    // Takes a clip of the stored names, then compares it with a second ration. The result is true
    // only where a stored slot was named and its name is now different. Trailing half-width blanks
    // are ignored; a full-width blank counts as a change.
    for (const Case& c : cases) {
        Model m;
        for (auto& [i, name] : c.stored) m.ration[i].Name = name;
        ClipTable clip;
        clip.store(1, m);
        Model now;
        for (auto& [i, name] : c.now) now.ration[i].Name = name;
        EXPECT_EQ(clip.feedsDiffer(now.ration), c.asks) << c.what;
    }
}

TEST(ClipStore, ClearSlotTouchesOnlyThatSlotAndClearAllResetsLabels) {
    Model m = SampleModel();
    ClipTable clip;
    // Every slot holds the same ration, so after clearing slot 3, any difference between slots
    // comes from clearSlot alone.
    for (int n = 1; n <= kClipSlots; ++n) clip.store(n, m, "00" + std::to_string(n) + " 設計");
    clip.clearSlot(3);
    EXPECT_EQ(clip.from[3], "") << "a cleared slot names no design";
    EXPECT_EQ(clip.from[4], "004 設計");
    // In the cleared slot, every result cell of every kind and row becomes the empty text, and its
    // amounts show nothing. Every other slot still shows the 8.0 of hay.
    for (int n = 1; n <= kClipSlots; ++n) {
        const bool cleared = n == 3;
        for (int k = 1; k <= 3; ++k)
            for (int r = 0; r < kClipRows; ++r)
                EXPECT_EQ(std::get<std::string>(clip.cells.res(k, r, n)).empty(), cleared) << n << k << r;
        EXPECT_EQ(ClipAmountText(clip.cells.amt(1, n)), cleared ? "" : "8.0") << n;
    }
    EXPECT_EQ(clip.cells.label[1], "01)乾草");  // labels stay

    // clearAll empties every design name and every cell, and turns the labels back into their bare
    // prefixes. With no named label left, no ration counts as different.
    clip.clearAll();
    for (int n = 1; n <= kClipSlots; ++n) EXPECT_EQ(clip.from[static_cast<std::size_t>(n)], "") << n;
    for (int i = 1; i <= kSlotCount; ++i) EXPECT_EQ(clip.cells.label[static_cast<std::size_t>(i)], ClipLabelPrefix(i));
    for (int n = 1; n <= kClipSlots; ++n) {
        EXPECT_EQ(std::get<std::string>(clip.cells.res(2, 4, n)), "");
        EXPECT_EQ(std::get<std::string>(clip.cells.amt(11, n)), "");
    }
    EXPECT_FALSE(clip.feedsDiffer(RationTable{}));
}

// Number amounts show with at least one decimal and at most three, so 1.23456 becomes "1.235".
// Texts that read as numbers are shown the same way ("3" becomes "3.0"). Any other text passes
// through unchanged, and both the empty text and an unset cell show "".
TEST(ClipStore, AmountTexts) {
    struct Case {
        ClipCell cell;
        const char* shown;
    };
    const Case cases[] = {
        {3.0, "3.0"},
        {0.25, "0.25"},
        {1.23456, "1.235"},
        {12.5, "12.5"},
        {std::string("3"), "3.0"},
        {std::string("0.25"), "0.25"},
        {std::string(""), ""},
        {ClipCell{}, ""},
        {std::string("abc"), "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClipAmountText(c.cell), c.shown) << c.shown;
}

// Drops the first three characters of a label, counting a kanji as one character, and then any
// trailing blanks. A label read from a file need not carry the "05)" prefix, so "乾草一番刈り" loses
// "乾草一". A label shorter than three characters gives "".
TEST(ClipStore, LabelNameDropsThreeCharactersNotBytes) {
    EXPECT_EQ(ClipLabelName("05)乾草  "), "乾草");
    EXPECT_EQ(ClipLabelName("05)"), "");
    EXPECT_EQ(ClipLabelName("乾草一番刈り"), "番刈り");  // a label read from a file
    EXPECT_EQ(ClipLabelName("ab"), "");
}

// ---- clipboard --------------------------------------------------------------

TEST(ClipClipboard, BothOrdersOfTheCheckBox) {
    // The second slot gets amount 3 and milk 20, so the two columns of the clipboard text differ,
    // and each can be told apart.
    Model m = SampleModel();
    ClipTable clip;
    clip.store(1, m);
    m.ration[1].Amount = 3;
    m.cow.Milk = 20;
    clip.store(2, m);

    // Lines end in a lone CR, including the last one. The named feeds are ration slots 1, 2, 11
    // and 12; unnamed slots get no line.
    for (bool amountsFirst : {false, true}) {
        const std::string text = clip.clipboardText(amountsFirst);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\r');
        const auto lines = SplitLines(text, "\r");
        // milk line, 9 result lines, an empty line, 4 named feeds
        ASSERT_EQ(lines.size(), 1u + 9u + 1u + 4u) << amountsFirst;
        EXPECT_EQ(lines[0], "\t35.0 kg\t20.0 kg\t\t\t\t\t\t");
        const std::size_t results = amountsFirst ? 6 : 1;
        const std::size_t feeds = amountsFirst ? 1 : 11;
        EXPECT_EQ(lines[amountsFirst ? 5 : 10], "");
        for (int r = 1; r <= 9; ++r) {
            const auto cells = SplitTabs(lines[results + static_cast<std::size_t>(r) - 1]);
            ASSERT_EQ(cells.size(), 9u);
            // Without a selected kind set, the result lines carry the kind 3 cells, which are the
            // same cells upperText shows.
            EXPECT_EQ(cells[0], clip.upperText(r, 0));
            EXPECT_EQ(cells[1], std::get<std::string>(clip.cells.res(3, r, 1)));
        }
        EXPECT_EQ(lines[results], "DM\t102.4\t102.4\t\t\t\t\t\t");
        // Amounts use the amount format: hay is 8.0 in slot 1 and 3.0 in slot 2. Beet pulp, with
        // amount 0, leaves both cells empty.
        EXPECT_EQ(lines[feeds], "乾草\t8.0\t3.0\t\t\t\t\t\t");
        EXPECT_EQ(lines[feeds + 1], "サイレージ\t0.25\t0.25\t\t\t\t\t\t");
        EXPECT_EQ(lines[feeds + 2], "配合飼料\t10.0\t10.0\t\t\t\t\t\t");
        EXPECT_EQ(lines[feeds + 3], "ビートパルプ\t\t\t\t\t\t\t\t");
    }
}

TEST(ClipClipboard, SelectedKindDecidesTheResultRows) {
    Model m = SampleModel();
    ClipTable clip;
    clip.store(1, m);
    // Index 0 is unused. Kinds 1–3 give the DM requirement (20.358), the DM supply (11*1 + 0.375 =
    // 11.375) and the DM sufficiency (102.37), each rounded as the window rounds it.
    const char* dmFor[] = {"", "20.36", "11.38", "102.4"};
    for (int kind = 1; kind <= 3; ++kind) {
        clip.selectedKind = kind;
        const auto lines = SplitLines(clip.clipboardText(false), "\r");
        EXPECT_EQ(SplitTabs(lines[1])[1], dmFor[kind]) << kind;
        EXPECT_EQ(clip.upperText(1, 1), dmFor[kind]);
    }
}

// ---- clip file --------------------------------------------------------------

TEST(ClipFile, FreshClipWritesEmptyResultLinesBareLabelsAndEmptyAmounts) {
    // A clip never stored is written as 24 result lines of ten empty, unquoted fields, then 20
    // quoted bare labels, then 160 empty amount lines. That makes kClipFileLines = 204.
    TempDir dir;
    ClipTable clip;
    const fs::path path = dir / "fresh.mvc";
    ASSERT_TRUE(WriteClipFile(path.string(), clip));

    std::string expected;
    for (int i = 0; i < 24; ++i) expected += ",,,,,,,,,\r\n";
    for (int i = 1; i <= 20; ++i) expected += "\"" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ")\"\r\n";
    for (int i = 0; i < 160; ++i) expected += "\r\n";
    EXPECT_EQ(Slurp(path), expected);
    EXPECT_EQ(SplitLines(expected, "\r\n").size(), static_cast<std::size_t>(kClipFileLines));
}

// The design goes through the design file and back, so the amounts are exactly the values the file
// held.
TEST(ClipFile, NumbersOfADesignKeepTheTextTheyShow) {
    TempDir dir;
    Model m = SampleModel();
    m.cow.Milk = 32.35;
    m.ration[1].Amount = 0.1;
    m.ration[2].Amount = 1.005;
    m.ActiveDesignFile = (dir / "d.mvp").string();
    ASSERT_TRUE(CreateEmptyDesignFile(m.ActiveDesignFile));
    ASSERT_TRUE(WriteDesign(m, 1, "設計"));
    ASSERT_TRUE(testutil::ApplyStoredDesign(m, 1));
    // Stored as a float, so the clip file must write the text the grid shows ("0.3"), not the
    // float's longer decimal expansion.
    SetAmount(m, 12, 0.3f);  // typed into the ration grid, which holds singles

    ClipTable clip;
    clip.store(1, m);
    EXPECT_EQ(clip.upperText(0, 1), "32.4 kg") << "from the 32.35 the window shows";
    const std::vector<std::string> lines = SplitLines(FormatClipText(clip.cells), "\r\n");
    ASSERT_EQ(lines.size(), 204u);
    struct Case {
        int slot;
        const char* field;  // line 44 + slot: the amounts of clip slot 1
        const char* shown;
    };
    const Case cases[] = {{1, "0.1", "0.1"}, {2, "1.005", "1.005"}, {11, "10", "10.0"}, {12, "0.3", "0.3"}};
    for (const Case& c : cases) {
        // The amounts of slot 1 start after 24 result lines and 20 labels, so ration slot i is at
        // index 43 + i. The file keeps the shortest text ("10"), while the lower grid shows
        // "10.0".
        EXPECT_EQ(lines[static_cast<std::size_t>(43 + c.slot)], c.field) << c.slot;
        EXPECT_EQ(clip.lowerText(c.slot - 1, 1), c.shown) << c.slot;
    }
}

TEST(ClipFile, LoadAndSaveAgainTurnsAmountsIntoQuotedTexts) {
    TempDir dir;
    Model m = SampleModel();
    ClipTable clip;
    m.ration[1].Amount = 3;
    // Stored under a design title. The title belongs to the table, not to the file, as the next
    // check confirms.
    clip.store(2, m, "003 三番");
    const fs::path first = dir / "first.mvc", second = dir / "second.mvc";
    ASSERT_TRUE(WriteClipFile(first.string(), clip));
    EXPECT_EQ(Slurp(first).find(*ToCp932("三番")), std::string::npos) << "the file keeps its format";

    // Names go to the file in code page 932.
    const std::string bytes = Slurp(first);
    const auto lines = SplitLines(bytes, "\r\n");
    ASSERT_EQ(lines.size(), 204u);
    // Labels are written quoted and in code page 932.
    EXPECT_EQ(lines[24], *ToCp932("\"01)乾草\""));
    // In the amounts block, slot n, ration slot i is at index 24 + 20 + 20*(n-1) + (i-1). Stored
    // numbers go out unquoted, amount 0 goes out as a quoted empty text, and unset cells go out as
    // an empty line.
    EXPECT_EQ(lines[24 + 20 + 20 + 0], "3");  // slot 2, ration slot 1: a number, no quotes
    EXPECT_EQ(lines[24 + 20 + 20 + 1], "0.25");
    EXPECT_EQ(lines[24 + 20 + 20 + 11], "\"\"");  // amount 0: the empty text
    EXPECT_EQ(lines[24 + 20 + 0], "");            // slot 1 never stored: unset
    EXPECT_EQ(lines[8], ",,,,,,,,,");             // supply, slot 1: never stored
    EXPECT_EQ(lines[9], *ToCp932("\"35.0 kg\",\"11.38\",\"2780.0\",\"33.4\",\"44.38\",\"55.38\",\"66.38\","
                                 "\"77.4\",\"88.4\",\"680.0\""));  // supply, slot 2; cost 3*60 + 10*1000/20

    // The design name is set beforehand so the test can show that taking cells from a file clears
    // it.
    ClipTable loaded;
    loaded.from[2] = "001 前の設計";
    Result<ClipCells> read = ReadClipFile(first.string());
    ASSERT_TRUE(read) << read.message();
    loaded.takeFileCells(std::move(*read));
    EXPECT_EQ(loaded.from[2], "") << "a clip from a file names no design";
    // Cells read from a file are texts: the amount 3 comes back as "3", and the grids format it as
    // a number again.
    EXPECT_EQ(std::get<std::string>(loaded.cells.amt(1, 2)), "3");
    EXPECT_EQ(loaded.lowerText(0, 2), "3.0");
    EXPECT_EQ(loaded.lowerText(1, 2), "0.25");
    EXPECT_EQ(loaded.lowerText(0, 0), "01)乾草");
    EXPECT_EQ(loaded.upperText(1, 2), "102.4");
    // Although the cells are now texts, the clipboard gives exactly the text of the table the file
    // was written from.
    EXPECT_EQ(loaded.clipboardText(true), clip.clipboardText(true));

    // The second save quotes every text. Amounts become "\"3\"", and unset cells and empty result
    // fields become quoted empty texts. Lines that were already quoted come out unchanged.
    ASSERT_TRUE(WriteClipFile(second.string(), loaded));
    const auto again = SplitLines(Slurp(second), "\r\n");
    ASSERT_EQ(again.size(), 204u);
    EXPECT_EQ(again[24 + 20 + 20 + 0], "\"3\"");
    EXPECT_EQ(again[24 + 20 + 20 + 1], "\"0.25\"");
    EXPECT_EQ(again[24 + 20 + 0], "\"\"");  // unset became the empty text
    EXPECT_EQ(again[0], "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"");
    EXPECT_EQ(again[9], lines[9]);
    EXPECT_EQ(again[24], lines[24]);
}

TEST(ClipFile, FieldsAreReadAcrossLinesQuotesAndBlanks) {
    // Each case rewrites the start of a fresh file's text and checks the first
    // cells read.
    struct Case {
        const char* what;
        std::string head;  // replaces the first line
        std::vector<std::string> firstCells;
    };
    const std::vector<Case> cases = {
        {"plain", "a,b,c,d,e,f,g,h,i,j", {"a", "b", "c", "j"}},
        {"blanks around unquoted", "  12  ,b,c,d,e,f,g,h,i,j", {"12", "b", "c", "j"}},
        {"text after a closing quote skipped", "\"x,y\"junk,b,c,d,e,f,g,h,i,j", {"x,y", "b", "c", "j"}},
        {"blank before a quote", "  \"q\",b,c,d,e,f,g,h,i,j", {"q", "b", "c", "j"}},
        {"fields over two lines", "a,b,c\r\nd,e,f,g,h,i,j", {"a", "b", "c", "j"}},
        {"lone LF ends a line", "a,b,c,d,e\nf,g,h,i,j", {"a", "b", "c", "j"}},
    };
    // The fresh file's text without its first line. Each case's head stands in for the ten fields
    // of kind 1, slot 1.
    const std::string fresh = FormatClipText(ClipCells{});
    const std::string rest = fresh.substr(fresh.find("\r\n") + 2);
    for (const Case& c : cases) {
        // The reader counts fields, not lines: ten fields may spread over two lines, and a lone LF
        // also ends a line. It stays in step, because slot 2 is still empty and label 1 is still
        // "01)".
        const Result<ClipCells> read = ParseClipText(c.head + "\r\n" + rest);
        ASSERT_TRUE(read) << c.what;
        const ClipCells& cells = *read;
        EXPECT_EQ(std::get<std::string>(cells.res(1, 0, 1)), c.firstCells[0]) << c.what;
        EXPECT_EQ(std::get<std::string>(cells.res(1, 1, 1)), c.firstCells[1]) << c.what;
        EXPECT_EQ(std::get<std::string>(cells.res(1, 2, 1)), c.firstCells[2]) << c.what;
        EXPECT_EQ(std::get<std::string>(cells.res(1, 9, 1)), c.firstCells[3]) << c.what;
        EXPECT_EQ(std::get<std::string>(cells.res(1, 0, 2)), "") << c.what;
        EXPECT_EQ(cells.label[1], "01)") << c.what;
    }
}

TEST(ClipFile, FailedReadSaysWhyAndGivesNoCells) {
    TempDir dir;
    Model m = SampleModel();
    ClipTable source;
    source.store(1, m);
    source.store(5, m);
    const fs::path good = dir / "good.mvc";
    ASSERT_TRUE(WriteClipFile(good.string(), source));
    const std::string bytes = Slurp(good);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The offset of the first quoted label. Cutting at that offset + 3 leaves a quote that is
    // never closed.
    const std::size_t labels = bytes.find(*ToCp932("\"01)"));
    const std::vector<Case> cases = {
        {"cut half-way", bytes.substr(0, bytes.size() / 2)},
        {"cut inside a quoted label", bytes.substr(0, labels + 3)},
        {"last line missing", bytes.substr(0, bytes.size() - 2)},
        {"empty file", ""},
    };
    // Every damaged or empty file gives kBadFormat with exactly the read error heading. A missing
    // file, checked after the loop, gives kFileMissing and a message that only starts with that
    // heading.
    for (const Case& c : cases) {
        const fs::path bad = dir / "bad.mvc";
        Spit(bad, c.bytes);
        const Result<ClipCells> r = ReadClipFile(bad.string());
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.kind(), ErrorKind::kBadFormat) << c.what;
        EXPECT_EQ(r.message(), "ファイル読込エラー") << c.what;
    }
    const Result<ClipCells> missing = ReadClipFile((dir / "none.mvc").string());
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.kind(), ErrorKind::kFileMissing);
    EXPECT_EQ(missing.message().rfind("ファイル読込エラー\n", 0), 0u) << missing.message();

    // The whole file is taken over.
    Model other = SampleModel();
    // Slot 2 is stored from a different ration before the file is taken over, so the checks can
    // show that nothing of it remains.
    other.ration[1].Name = "別の飼料";
    ClipTable clip;
    clip.store(2, other);
    Result<ClipCells> read = ReadClipFile(good.string());
    ASSERT_TRUE(read) << read.message();
    clip.takeFileCells(std::move(*read));
    // The labels and slots come from the file: its slot 2 was never stored, so that slot is empty,
    // and its slot 5 holds the sample design.
    EXPECT_EQ(clip.lowerText(0, 0), "01)乾草");
    EXPECT_EQ(clip.upperText(0, 2), "");
    EXPECT_EQ(clip.upperText(0, 5), "35.0 kg");
}

TEST(ClipFile, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    const fs::path path = dir / "keep.mvc";
    // Planted before the failed write, so the test can show that the file is left exactly as it
    // was.
    Spit(path, "old contents");
    Model m = SampleModel();
    // A four-byte UTF-8 character with no code page 932 form.
    m.ration[1].Name = "\xF0\x9F\x90\x84";  // no code page 932 form
    ClipTable clip;
    clip.store(1, m);
    const Status r = WriteClipFile(path.string(), clip);
    EXPECT_FALSE(r);
    EXPECT_EQ(Slurp(path), "old contents");

    // A missing folder is a different failure, kNotWritable.
    const fs::path noFolderPath = dir / "no" / "such.mvc";
    const Status noFolder = WriteClipFile(noFolderPath.string(), ClipTable{});
    EXPECT_FALSE(noFolder);

    // Each message names the file and why it could not be written.
    struct Case {
        const char* what;
        // A reference into the two Status values above, which live until the end of the test.
        const Status& result;
        ErrorKind kind;
        std::string path, reason;
    };
    const Case cases[] = {
        {"a name without a code page 932 form", r, ErrorKind::kBadInput, path.string(), "01)\xF0\x9F\x90\x84"},
        {"no such folder", noFolder, ErrorKind::kNotWritable, noFolderPath.string(),
         "ファイルまたはフォルダがありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.kind(), c.kind);
        // Each message starts with the write error heading and names the path and the reason. For
        // the name, the reason is the label with its "01)" prefix.
        EXPECT_EQ(c.result.message().rfind("ファイル書込エラー\n", 0), 0u) << c.result.message();
        EXPECT_NE(c.result.message().find(c.path), std::string::npos) << c.result.message();
        EXPECT_NE(c.result.message().find(c.reason), std::string::npos) << c.result.message();
    }
}

TEST(ClipFile, BytesThatAreNoCharacterAreAReadErrorNamingTheLine) {
    TempDir dir;
    Model m = SampleModel();
    ClipTable source;
    source.store(1, m);
    const fs::path good = dir / "good.mvc";
    ASSERT_TRUE(WriteClipFile(good.string(), source));
    const std::string bytes = Slurp(good);
    // Start of line n (1-based) of the file.
    auto lineStart = [&bytes](int n) {
        std::size_t at = 0;
        for (int i = 1; i < n; ++i) at = bytes.find("\r\n", at) + 2;
        return at;
    };

    struct Case {
        const char* what;
        int line;
        std::string bad;  // put at the start of the label's text
    };
    const Case cases[] = {
        {"a byte no character starts with", 25, "\x80"},
        {"a lead byte without its trail byte", 26, "\x81\x20"},
        {"a lead byte before the last line end", 204, "\xFC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = bytes;
        // On the last line, the lead byte goes just before the final CR LF, so its missing trail
        // byte is the line end. On the other lines it goes just after the opening quote.
        if (c.line == 204)
            damaged.insert(damaged.size() - 2, c.bad);
        else
            damaged.insert(lineStart(c.line) + 1, c.bad);  // behind the opening quote
        const fs::path bad = dir / "bad.mvc";
        Spit(bad, damaged);
        const Result<ClipCells> r = ReadClipFile(bad.string());
        EXPECT_FALSE(r);
        EXPECT_EQ(r.kind(), ErrorKind::kBadFormat);
        EXPECT_EQ(r.message().rfind("ファイル読込エラー\n", 0), 0u) << r.message();
        EXPECT_NE(r.message().find(bad.string()), std::string::npos) << r.message();
        // The message gives the 1-based line of the bad byte as " n 行目".
        EXPECT_NE(r.message().find(" " + std::to_string(c.line) + " 行目"), std::string::npos) << r.message();
    }
    // The same file without the damage reads, and saves again.
    Result<ClipCells> read = ReadClipFile(good.string());
    ASSERT_TRUE(read) << read.message();
    ClipTable clip;
    clip.takeFileCells(std::move(*read));
    EXPECT_TRUE(WriteClipFile((dir / "again.mvc").string(), clip));
}

// The caption is the word for clip, five blanks, then the path just as it was given.
TEST(ClipFile, CaptionNamesThePath) { EXPECT_EQ(ClipCaption("/a/b.mvc"), "クリップ     /a/b.mvc"); }

// ---- auxiliary index table ---------------------------------------------------

TEST(AuxText, IndexWithItsRange) {
    struct Case {
        int row, part;
        double value;
        const char* text;
    };
    // The value is shown with two decimals, followed by the range in parentheses, with each bound
    // right-aligned to four places. A row and part with no range show "(    -    )".
    const Case cases[] = {
        {kDCPW, kProduction, 13.1, "13.10(12.8-13.8)"}, {kTDNBW, kBasal, 1.02, "1.02( 0.9- 1.1)"},
        {kNR, kBasal, 8.456, "8.46( 7.5- 9.5)"},        {kNR, kProduction, 4.357, "4.36( 3.8- 4.2)"},
        {kNR, kTotal, 6.371, "6.37(    -    )"},        {kDMBW, kBasal, 2.007, "2.01( 1.4- 1.8)"},
        {kDMBW, kProduction, 0, "0.00(    -    )"},     {kDMBW, kTotal, 3.473, "3.47( 2.5- 3.5)"},
        {kTDNBW, kProduction, 1.25, "1.25(    -    )"}, {kTDNBW, kTotal, 2.383, "2.38(    -    )"},
        {kDCPW, kBasal, 1.929, "1.93(    -    )"},      {kDCPW, kTotal, 105.125, "105.13(    -    )"},
    };
    for (const Case& c : cases) {
        AuxiliaryIndices aux;
        // Note the argument order: at takes the part and then the row, while AuxCellText takes the
        // row and then the part.
        aux.at(c.part, c.row) = c.value;
        EXPECT_EQ(AuxCellText(aux, c.row, c.part), c.text) << c.row << "/" << c.part;
    }
}

TEST(AuxText, HeadingsAndLabels) {
    EXPECT_EQ(AuxPartHeading(kBasal), "     基  礎");
    EXPECT_EQ(AuxPartHeading(kProduction), "     生  産");
    EXPECT_EQ(AuxPartHeading(kTotal), "     合  計");
    const char* labels[] = {" N  R", "D M/BW", "TDN/BW", "DCP/ W"};
    // The labels are numbered from 1 and are fixed-width texts with their own blanks.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(AuxRowLabel(r), labels[r - 1]);
}

// ---- sufficiency graph --------------------------------------------------------

TEST(GraphBars, FromSufficiency) {
    struct Case {
        double sufficiency;
        bool bar;
        double top;
    };
    // A top above 200 is cut to 200. Zero and negative sufficiencies draw no bar, while any
    // positive value, even 0.5, does.
    const Case cases[] = {{100, true, 100}, {250, true, 200}, {200, true, 200}, {0, false, 0},
                          {-3, false, 0},   {0.5, true, 0.5}, {150, true, 150}, {37.5, true, 37.5}};
    NutrientBalance b;
    for (int i = 1; i <= 8; ++i) b.at(i, kSufficiency) = cases[i - 1].sufficiency;
    const auto bars = SufficiencyBars(b);
    std::size_t k = 0;
    for (int i = 1; i <= 8; ++i) {
        const Case& c = cases[i - 1];
        if (!c.bar) continue;
        ASSERT_LT(k, bars.size());
        EXPECT_EQ(bars[k].nutrient, i);
        // Each nutrient takes 100 units along the axis and its bar is the middle 50. For example,
        // nutrient 1 spans 25 to 75, and nutrient 8 spans 725 to 775.
        EXPECT_EQ(bars[k].left, 100.0 * (i - 1) + 25);
        EXPECT_EQ(bars[k].right, 100.0 * (i - 1) + 75);
        EXPECT_EQ(bars[k].top, c.top) << i;
        ++k;
    }
    // Only nutrients with a positive sufficiency produce a bar, in nutrient order, with nothing
    // extra.
    EXPECT_EQ(k, bars.size());
}

TEST(GraphBars, PixelsOfTheScale) {
    for (int h : {111, 200, 57}) {
        // The scale maps 200 to the top pixel row and 0 to the bottom row h - 1. Values above 200
        // stay at the top row.
        EXPECT_EQ(GraphPixelY(200, h), 0);
        EXPECT_EQ(GraphPixelY(0, h), h - 1);  // kept inside the area
        EXPECT_LT(GraphPixelY(150, h), GraphPixelY(100, h));
        EXPECT_LT(GraphPixelY(100, h), GraphPixelY(50, h));
        EXPECT_EQ(GraphPixelY(250, h), 0);
    }
    // The x scale maps 0 to 800 onto pixels 0 to width - 1, so 800 on a width of 241 lands on
    // pixel 240.
    EXPECT_EQ(GraphPixelX(0, 241), 0);
    EXPECT_EQ(GraphPixelX(800, 241), 240);
}
