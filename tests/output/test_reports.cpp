// The character-cell surface and the two reports laid out on it: the columns
// every printed page, preview and command-line listing rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "output/compositionreport.h"
#include "output/pagefit.h"
#include "output/resultreport.h"
#include "platform/numtext.h"
#include "platform/textsurface.h"
#include "shell/designfile.h"
#include "tests/support/design.h"

namespace mavrel {
namespace {

using Lines = std::vector<std::string>;

// Columns are one-based, inclusive and counted in cells, so a full-width character spans two:
// Cols(line, 4, 9) yields the three characters of "要求量".
std::string Cols(const std::string& line, int first, int last) { return TextSurface::Columns(line, first, last); }

// Trims only space characters, at both ends, so a right-aligned field compares equal to its bare
// text whatever padding surrounds it.
std::string Strip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Index of the first line containing `needle`, -1 when none.
int Find(const Lines& lines, std::string_view needle, int from = 0) {
    // Callers treat -1 as "label not printed" and guard with ASSERT before indexing with the
    // result.
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(needle) != std::string::npos) return i;
    return -1;
}

// Counts lines, not occurrences: a row holding the needle twice counts once.
int Count(const Lines& lines, std::string_view needle) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

// ---- text surface ----------------------------------------------------------

TEST(TextSurface, CellsFollowTheSingleAndDoubleByteCharacters) {
    // cells is the printed width: a double-byte character takes two cells and a single-byte one,
    // half-width katakana included, takes one. chars counts characters whatever their width, so
    // "分娩前9～4週" has seven characters in twelve cells.
    struct Case {
        const char* text;
        int cells;
        std::size_t chars;
    } cases[] = {
        {"ABC 1.5", 7, 7},
        {"ｶﾅ", 2, 2},  // half-width katakana: single byte
        {"乳牛", 4, 2},
        {"１日", 4, 2},           // full-width digit
        {"分娩前9～4週", 12, 7},  // mixed
        {"\xff"
         "A",
         2, 2},  // a stray byte takes one cell
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CellCount(c.text), c.cells);
        EXPECT_EQ(CharCount(c.text), c.chars);
        TextSurface s;
        s.printText(c.text);
        // The surface starts at column 1, so after printing it stands one past the text's width.
        EXPECT_EQ(s.column(), 1 + c.cells);
    }
    // FirstChars counts characters, not cells: the three characters "飼料A" are five cells wide.
    // Asking for more characters than exist returns the whole text.
    EXPECT_EQ(FirstChars("飼料ABC", 3), "飼料A");
    EXPECT_EQ(FirstChars("AB", 5), "AB");
}

TEST(TextSurface, TabMovesToTheColumnOrToTheNextLine) {
    struct Case {
        const char* before;
        int tab;
        Lines lines;  // after printing "x" at the tab
    } cases[] = {
        {"abc", 6, {"abc  x"}},
        {"abcde", 6, {"abcdex"}},             // already at the column: stays
        {"abcdef", 6, {"abcdef", "     x"}},  // past it: next line
        {"乳牛", 5, {"乳牛x"}},               // full-width counts two cells
        {"乳牛乳", 5, {"乳牛乳", "    x"}},
        {"", 0, {"x"}},
    };
    // Tab columns are one-based like the cursor. After "abc" the cursor is at 4, so tab 6 pads two
    // blanks. After "abcde" it is already at 6 and nothing is added. After "abcdef" it is at 7,
    // past 6, so x moves to a new line behind five blanks. "乳牛乳" leaves the cursor at 7 for the
    // same reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TextSurface s;
        s.printText(c.before);
        s.tab(c.tab);
        s.printText("x");
        EXPECT_EQ(s.lines(), c.lines);
    }
}

TEST(TextSurface, LinesLoseTrailingBlanksAndFontChangesKeepThePosition) {
    TextSurface s;
    // Font size and bold leave the column alone, so "b" follows the three blanks directly.
    // Trailing blanks never reach lines(), whether printed or made by blanks(), and a line holding
    // only blanks becomes empty.
    s.printText("a");
    s.blanks(3);
    s.setFontSize(13);
    s.setFontBold(true);
    s.printText("b  ");
    s.blanks(5);
    s.lineEnd();
    s.lineEnd();
    s.blanks(4);
    s.lineEnd();
    s.printText("c");
    EXPECT_EQ(s.lines(), (Lines{"a   b", "", "", "c"}));
    // text() ends every line with a newline, the still open "c" included. clear() then also
    // returns the cursor to column 1.
    EXPECT_EQ(s.text(), "a   b\n\n\nc\n");
    s.clear();
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(s.column(), 1);
}

TEST(TextSurface, NewPageEndsTheOpenLineAndTheTextMarksThePage) {
    TextSurface s;
    // Height 0 is the listing case: with no bottom, nothing breaks a page by itself.
    EXPECT_EQ(s.pageHeight(), 0) << "a listing has no bottom";
    EXPECT_EQ(s.pageColumns(), 0);
    s.setPage(40, 100);
    EXPECT_EQ(s.pageHeight(), 40);
    EXPECT_EQ(s.pageColumns(), 100);
    s.printText("a");
    s.lineEnd();
    s.printText("b");
    // newPage first closes the open line, so "b" stays on the first page, and the cursor restarts
    // at column 1.
    s.newPage();
    EXPECT_EQ(s.column(), 1);
    s.blanks(2);
    s.printText("c");
    s.lineEnd();
    EXPECT_EQ(s.pages(), (std::vector<Lines>{{"a", "b"}, {"  c"}}));
    EXPECT_EQ(s.lines(), (Lines{"a", "b", "  c"}));
    // In text() the page break is a form feed on a line of its own. After clear() one empty page
    // remains, never zero pages.
    EXPECT_EQ(s.text(), "a\nb\n\f\n  c\n");
    s.clear();
    EXPECT_EQ(s.pages(), std::vector<Lines>{Lines{}});
}

TEST(TextSurface, FirstCellsKeepsWholeCharacters) {
    struct Case {
        const char* text;
        int cells;
        const char* kept;
    } cases[] = {
        {"abc", 2, "ab"}, {"あいう", 3, "あ"}, {"aあb", 2, "a"}, {"ｱｲｳ", 2, "ｱｲ"}, {"abc", 0, ""}, {"ab", 9, "ab"},
    };
    // A character that would straddle the limit is dropped whole: in "aあb" at two cells, "a" takes
    // one, and "あ" would need two more, so only "a" is kept.
    for (const Case& c : cases) EXPECT_EQ(FirstCells(c.text, c.cells), c.kept) << c.text << " " << c.cells;
}

TEST(TextSurface, NumberItemsCarryABlankOrMinusInFrontAndABlankBehind) {
    struct Case {
        double value;
        bool single;
        const char* text;
    } cases[] = {
        {600, false, " 600 "}, {3.8, false, " 3.8 "}, {-2.25, false, "-2.25 "},
        {0, false, " 0 "},     {0.1f, true, " 0.1 "}, {-0.3f, true, "-0.3 "},
    };
    for (const Case& c : cases) {
        TextSurface s;
        // Positive numbers and zero get a leading blank where a minus would stand, so signed
        // values line up. printSingle prints the float 0.1f as 0.1.
        if (c.single)
            s.printSingle(static_cast<float>(c.value));
        else
            s.printNumber(c.value);
        s.printText("|");
        EXPECT_EQ(s.lines().at(0), std::string(c.text) + "|");
    }
}

// ---- result report ---------------------------------------------------------

class ResultReport : public ::testing::Test {
protected:
    // Every result-report case starts from this cow: 600 kg, third calving, 30 kg of milk at 3.8 %
    // fat, mid-to-late lactation and not pregnant. It also sets a header with a date and an owner.
    ResultReport() {
        m.DesignerName = "山田";
        m.printHeader = {"2024", "03", "07", "佐藤牧場"};
        m.cow.BW = 600;
        m.cow.San = 3;
        m.cow.Milk = 30;
        m.cow.Fat = 3.8;
        m.cow.DairyStage = kMidLateLactation;
        m.cow.Nin = kNoPregnancy;
    }

    // Of the nutrient values only DM is set here. The fixture's model is shared by the loops
    // inside a case, so a loop that needs a clean ration resets it itself.
    void Feed(int slot, const std::string& name, double amount, double price = 0) {
        RationSlot& s = m.ration[slot];
        s.Name = name;
        s.Values[kDM] = 88;
        s.Amount = amount;
        s.PackSize = 1;
        s.PackPrice = price;
    }

    Lines Print() {
        TextSurface s;
        // No page is set on this surface, so the report comes out as one uninterrupted listing.
        PrintResultReport(m, s, {13, 9.75f});
        return s.lines();
    }

    std::string Line(const Lines& lines, std::string_view label) {
        // A missing label is reported as a failure and yields an empty string, so the column
        // checks that follow fail without indexing past the vector.
        const int i = Find(lines, label);
        EXPECT_GE(i, 0) << label;
        return i < 0 ? std::string() : lines[static_cast<std::size_t>(i)];
    }

    Model m;
};

TEST_F(ResultReport, RequirementAndSupplyKeepTheirPointsInOneColumn) {
    // value, its text with one trailing zero dropped
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"}, {12.34, "12.34"}, {10, "10.0"}, {1234.56, "1234.56"},
        {0, "0.0"},     {0.05, "0.05"},   {7.1, "7.1"}, {999.995, "1000.0"},
    };
    // Requirements take the cases in order and supplies take them reversed, so each nutrient
    // column is checked with two texts of different lengths.
    for (int k = nDM; k <= nP; ++k) {
        m.balance.at(k, kRequirement) = cases[k - 1].value;
        m.balance.at(k, kSupply) = cases[8 - k].value;
    }
    const Lines lines = Print();
    const std::string req = Line(lines, "要求量");
    const std::string sup = Line(lines, "給与量");
    for (int k = nDM; k <= nP; ++k) {
        SCOPED_TRACE(k);
        // The point is fixed in column 10k+9 and the field spans 10k+4 to 10k+11. For k = 1 the
        // point is in column 19, so "12.5" fills 17 to 20 and "12.34" fills 17 to 21.
        const int point = 10 * k + 9;
        EXPECT_EQ(Cols(req, point, point), ".");
        EXPECT_EQ(Cols(sup, point, point), ".");
        EXPECT_EQ(Strip(Cols(req, 10 * k + 4, 10 * k + 11)), cases[k - 1].text);
        EXPECT_EQ(Strip(Cols(sup, 10 * k + 4, 10 * k + 11)), cases[8 - k].text);
    }
    // The label fills columns 4 to 9, ahead of the first field at 14.
    EXPECT_EQ(Cols(req, 4, 9), "要求量");
}

TEST_F(ResultReport, SufficiencyAndDryMatterContentEndInColumnTenKPlusEleven) {
    const double values[] = {95.04, 100, 0, 123.45, 7.25, 1000, 88.8, 64.96};
    for (int k = nDM; k <= nP; ++k) {
        m.balance.at(k, kSufficiency) = values[k - 1];
        // The DM content of nutrient k is kept at summary[k + 2]. It is read from the values array
        // backwards so the two rows differ.
        m.summary[static_cast<std::size_t>(k + 2)] = values[8 - k];
    }
    const Lines lines = Print();
    const std::string suf = Line(lines, "充足率");
    const std::string dm = Line(lines, "DM含量");
    for (int k = nDM; k <= nP; ++k) {
        SCOPED_TRACE(k);
        // Both rows are right-aligned in "##0.0" to column 10k+11. That column holds a digit and
        // the next one is blank: 21 and 22 for k = 1.
        const int end = 10 * k + 11;
        EXPECT_EQ(Strip(Cols(suf, end - 7, end)), FormatPattern(values[k - 1], "##0.0"));
        EXPECT_NE(Cols(suf, end, end), " ");
        EXPECT_EQ(Cols(suf, end + 1, end + 1), " ");
        if (k == nDM) {
            // The DM row has no entry for DM itself, so its first field stays blank.
            EXPECT_EQ(Strip(Cols(dm, 10, end)), "") << "the DM column stays empty";
            continue;
        }
        EXPECT_EQ(Strip(Cols(dm, end - 7, end)), FormatPattern(values[8 - k], "##0.0"));
        EXPECT_EQ(Cols(dm, end + 1, end + 1), " ");
    }
    EXPECT_EQ(Strip(Cols(suf, 1, 9)), "充足率");
}

TEST_F(ResultReport, RationColumnsFillFromTheTopAndCutALoneRightName) {
    // Slots 2, 5 and 9 fill the left column and 11 to 20 the right one, each from the top in slot
    // order, skipping unfed slots. With three feeds on the left and five on the right, rows four
    // and five have a blank left half.
    const std::string longName(40, 'N');
    Feed(2, "チモシー乾草", 8);
    Feed(5, "コーンサイレージ  ", 20.5);  // trailing blanks trimmed
    Feed(9, "アルファルファ乾草", 3);
    Feed(7, "給与なし", 0);  // not fed: not listed
    Feed(11, "配合飼料(乳牛用)", 10);
    Feed(12, "大豆粕", 1.5);
    Feed(14, "ビートパルプ", 2);
    Feed(17, longName, 0.25);
    Feed(20, "炭酸カルシウム", 0.1);
    const Lines lines = Print();
    const int head = Find(lines, "飼  料  名");
    ASSERT_GE(head, 0);
    // The heading starts in column 8, and each amount column is headed "kg" in columns 40-41 and
    // 89-90.
    EXPECT_EQ(TextSurface::ColumnOf(lines[head], "飼  料  名"), 8);
    EXPECT_EQ(Cols(lines[head], 40, 41), "kg");
    EXPECT_EQ(Cols(lines[head], 89, 90), "kg");
    const std::string rule = lines[static_cast<std::size_t>(head + 1)];
    // Each column has 42 dashes, one run from column 3 and the other from column 52, with seven
    // blanks between them.
    EXPECT_EQ(rule, "  " + std::string(42, '-') + std::string(7, ' ') + std::string(42, '-'));

    struct Row {
        const char* left;
        const char* leftAmount;
        std::string right;
        const char* rightAmount;
    } rows[] = {
        {"チモシー乾草", "8.00", "配合飼料(乳牛用)", "10.00"},
        {"コーンサイレージ", "20.50", "大豆粕", "1.50"},
        {"アルファルファ乾草", "3.00", "ビートパルプ", "2.00"},
        {"", "", longName.substr(0, 34), "0.25"},
        {"", "", "炭酸カルシウム", "0.10"},
    };
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(r);
        const std::string& line = lines.at(head + 2 + r);
        const Row& row = rows[r];
        if (*row.left) {
            EXPECT_EQ(TextSurface::ColumnOf(line, row.left), 4);
            // Left amounts have two decimals and are right-aligned to column 43, with column 44
            // kept blank.
            EXPECT_EQ(Strip(Cols(line, 36, 43)), row.leftAmount);
            EXPECT_EQ(Cols(line, 44, 44), " ");
        } else {
            EXPECT_EQ(Strip(Cols(line, 1, 52)), "");
        }
        // The right name column is 53 to 86, 34 cells wide. The 40-cell name is cut to 34 cells so
        // its amount stays on the row, in columns 87 to 92.
        EXPECT_EQ(Strip(Cols(line, 53, 86)), row.right);
        EXPECT_EQ(TextSurface::ColumnOf(line, row.right), 53);
        EXPECT_EQ(Strip(Cols(line, 87, 92)), row.rightAmount);
        // Trailing blanks are dropped, so a row ending at cell 92 shows that the right amount
        // closes every row.
        EXPECT_EQ(CellCount(line), 92);
    }
    EXPECT_EQ(lines.at(head + 2 + std::size(rows)), rule) << "five rows, then the rule";
}

TEST_F(ResultReport, ANameReachingPastTheAmountPutsTheAmountOnTheNextLine) {
    const std::string fullWidth = "あいうえおかきくけこさしすせそたち";  // 17 chars, 34 cells
    Feed(1, fullWidth, 1);
    Feed(11, fullWidth, 2);
    Feed(2, std::string(40, 'L'), 3);
    const Lines lines = Print();
    // The first row carries slot 1 on the left and slot 11 on the right, both with the same
    // 34-cell name.
    const int first = Find(lines, fullWidth);
    ASSERT_GE(first, 0);
    // 34 cells fit in both columns.
    EXPECT_EQ(Cols(lines[first], 38, 43), "  1.00");
    EXPECT_EQ(TextSurface::ColumnOf(lines[first], fullWidth), 4);
    EXPECT_EQ(Strip(Cols(lines[first], 53, 86)), fullWidth);
    EXPECT_EQ(Strip(Cols(lines[first], 87, 92)), "2.00");
    // 40 cells run to column 43: the amount goes to column 40 of the next line.
    const std::string& longLine = lines.at(first + 1);
    // A left name is not cut the way the right one is in the previous case.
    EXPECT_EQ(Strip(longLine), std::string(40, 'L'));
    EXPECT_EQ(lines.at(first + 2), std::string(39, ' ') + "3.00");
}

TEST_F(ResultReport, CostLineAfterTheRationOnlyWhenThereIsACost) {
    struct Case {
        double amount, price;
    } cases[] = {{10, 50}, {8, 1234.56}, {0.5, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Each case starts from an empty ration, so only slot 1's hay makes the day's cost.
        m.ration = RationTable{};
        Feed(1, "乾草", c.amount, c.price);
        const Lines lines = Print();
        const int costLine = Find(lines, "１日 ");
        // The expected figure comes from ComputeDailyCost itself, so the case checks placement
        // rather than arithmetic. A non-positive cost, as with amount and price 0, prints no line
        // at all.
        const float cost = ComputeDailyCost(m);
        if (cost <= 0) {
            EXPECT_EQ(costLine, -1);
            continue;
        }
        ASSERT_GE(costLine, 0);
        const std::string& line = lines[static_cast<std::size_t>(costLine)];
        const std::string number = FormatPattern(cost, "####0.0");
        EXPECT_EQ(line.substr(line.size() - 4), " 円");
        // Tab counted by characters: the number ends in column 89 and "円"
        // stands in columns 91 and 92 whatever the cost's length.
        const int numberLength = static_cast<int>(number.size());
        // A number of length L fills columns 90-L to 89. For example, five characters land in 85
        // to 89, with 84 and 90 blank.
        EXPECT_EQ(Cols(line, 90 - numberLength, 89), number);
        EXPECT_EQ(Cols(line, 89 - numberLength, 89 - numberLength), " ");
        EXPECT_EQ(Cols(line, 90, 90), " ");
        EXPECT_EQ(TextSurface::ColumnOf(line, "円"), 91);
        // The label is placed by character count, not cells. With a five-character number, "１日  円"
        // plus the number makes ten characters, so "１日" starts at column 80.
        EXPECT_EQ(TextSurface::ColumnOf(line, "１日"), 90 - static_cast<int>(CharCount("１日  円" + number)));
        EXPECT_EQ(lines.at(costLine - 1), lines.at(costLine - 3)) << "half rule just above";
    }
}

TEST_F(ResultReport, AnEmptyRationPrintsTwoRulesZeroSupplyAndNoCost) {
    m.ration = RationTable{};
    // Recalculate fills the requirements, so the zero supply below stands against a real
    // requirement.
    Recalculate(m);
    ASSERT_GT(m.balance.at(nTDN, kRequirement), 0);
    const Lines lines = Print();
    const int head = Find(lines, "飼  料  名");
    ASSERT_GE(head, 0);
    // With no feed listed, the closing rule follows the heading rule directly, then comes an empty
    // line.
    EXPECT_EQ(lines.at(head + 1), lines.at(head + 2));
    EXPECT_EQ(lines.at(head + 1).substr(0, 5), "  ---");
    EXPECT_EQ(lines.at(head + 3), "");
    EXPECT_EQ(Find(lines, "１日"), -1);
    for (const char* label : {"給与量", "充足率"}) {
        const std::string row = Line(lines, label);
        // Supply and sufficiency read "0.0" in every nutrient field rather than blanks.
        for (int k = nDM; k <= nP; ++k) EXPECT_EQ(Strip(Cols(row, 10 * k + 4, 10 * k + 11)), "0.0") << label << k;
    }
}

TEST_F(ResultReport, HeaderLeavesTwelveBlanksForAnEmptyOwner) {
    struct Case {
        PrintHeader header;
        std::string designer;
        std::string line;
    } cases[] = {
        {{"2024", "03", "07", ""}, "山田", "  2024年03月07日" + std::string(12, ' ') + "設計:山田 (By MVS WIN)"},
        {{"2024", "03", "07", "佐藤"}, "山田", "  2024年03月07日      佐藤  様      設計:山田 (By MVS WIN)"},
        {{"", "1", "", "x"}, "", "  年1月日      x  様      設計: (By MVS WIN)"},
    };
    // With an owner, the name and "様" sit between six-blank gaps; without one, twelve blanks
    // replace that whole part. Empty date parts leave only their units, and "1" is not padded to
    // two digits.
    for (const Case& c : cases) {
        m.printHeader = c.header;
        m.DesignerName = c.designer;
        const Lines lines = Print();
        EXPECT_EQ(lines.at(0), c.line);
        EXPECT_EQ(lines.at(1), "");
        EXPECT_EQ(lines.at(2), "");
        // The title begins in column 41, and two empty lines close the head, so the cow lines
        // start at index 6.
        EXPECT_EQ(lines.at(3), std::string(40, ' ') + "乳牛飼料計算");
        EXPECT_EQ(lines.at(4), "");
        EXPECT_EQ(lines.at(5), "");
    }
}

TEST_F(ResultReport, CowLinesForDryAndLactatingCows) {
    struct Case {
        const char* what;
        int stage, nin, fetus, tmr, dafter;
        double milk, fat;
        float dg;
        std::string line1, line2;
        bool fromDesign = false;  // milk and fat marked single, as a design read leaves them
    } cases[] = {
        {"dry, ten weeks or more", kDry, 0, 1, 0, 0, 0, 0, 0, "     乾乳期     分娩10週以上前",
         "     体重 :  600 kg       3  産"},
        // The stage texts are those of the main window for the same code;
        // "妊娠末期" stays with code 1.
        {"dry, nine to four weeks", kDry, 1, 1, 0, 0, 0, 0, 0, "     乾乳期     分娩前9～4週     肉用種(単胎)",
         "     体重 :  600 kg       3  産      妊娠末期"},
        {"dry, last three weeks", kDry, 2, 3, 1, 0, 0, 3.5, 0, "     乾乳期     分娩前3週～分娩     交雑種     TMR",
         "     体重 :  600 kg       3  産      乳脂率 :  3.5 %"},
        {"dry, none chosen", kDry, -1, 2, 0, 0, 0, 0, 0, "     乾乳期", "     体重 :  600 kg       3  産"},
        {"early lactation", kEarlyLactation, -1, 0, 0, 5, 35, 3.5, 0.5f, "     泌乳初期     分娩後 5 日",
         "     体重 :  600 kg       3  産      乳量 :  35 kg      乳脂率 :  3.5 %      増体量 :  0.5 kg/day"},
        // Figures read from a design file are single precision.
        {"from a design file", kMidLateLactation, -1, 0, 0, 0, static_cast<float>(32.6), static_cast<float>(3.8), 0,
         "     泌乳中～後期", "     体重 :  600 kg       3  産      乳量 :  32.6 kg      乳脂率 :  3.8 %", true},
        {"typed digits", kMidLateLactation, -1, 0, 0, 0, 32.123456789, 0, 0, "     泌乳中～後期",
         "     体重 :  600 kg       3  産      乳量 :  32.123456789 kg"},
        {"mid to late, milk 0", kMidLateLactation, -1, 0, 1, 0, 0, 3.8, 0, "     泌乳中～後期     TMR",
         "     体重 :  600 kg       3  産      乳脂率 :  3.8 %"},
        {"lactating, pregnant", kMidLateLactation, 2, 0, 0, 0, 30, 0, -0.25f, "     泌乳中～後期     乳用種",
         "     体重 :  600 kg       3  産      乳量 :  30 kg      増体量 : -0.25 kg/day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's cow is reused across cases, so each case sets every cow field the two
        // lines draw on.
        m.cow.DairyStage = static_cast<std::int16_t>(c.stage);
        m.cow.Nin = static_cast<std::int16_t>(c.nin);
        m.cow.Fetus = static_cast<std::int16_t>(c.fetus);
        m.cow.TMR = static_cast<std::int16_t>(c.tmr);
        m.cow.Dafter = static_cast<std::int16_t>(c.dafter);
        m.cow.Milk = c.milk;
        m.cow.Fat = c.fat;
        // Milk and fat are flagged single precision, as a design read leaves them, so the float
        // 32.6 prints as 32.6.
        m.cow.Single[kCowMilk] = c.fromDesign;
        m.cow.Single[kCowFat] = c.fromDesign;
        m.cow.DG = c.dg;
        const Lines lines = Print();
        // In these cases a breed text appears only when Nin is above 0, and "TMR" only when TMR is
        // set. A zero milk, fat or gain leaves its item out, while typed milk keeps every digit.
        EXPECT_EQ(lines.at(6), c.line1);
        EXPECT_EQ(lines.at(7), c.line2);
        EXPECT_EQ(lines.at(8), "");
        EXPECT_EQ(lines.at(9), "");
    }
}

TEST_F(ResultReport, DaysAfterCalvingPrintAsDaysSinceCalving) {
    m.cow.DairyStage = kEarlyLactation;
    struct Case {
        std::int16_t dafter;
        const char* line;
    } cases[] = {
        {0, "     泌乳初期     分娩後 0 日"},
        {20, "     泌乳初期     分娩後 20 日"},
        {100, "     泌乳初期     分娩後 100 日"},
    };
    for (const Case& c : cases) {
        m.cow.Dafter = c.dafter;
        // Days since calving print unpadded, so the line grows with the number.
        EXPECT_EQ(Print().at(6), c.line) << c.dafter;
    }
}

TEST_F(ResultReport, NumbersOfADesignPrintAsTheyShow) {
    // Singles lying just below the texts they show (32.35, 1.005, 2.675).
    const std::string path = ::testing::TempDir() + "report_numbers.mvp";
    m.ActiveDesignFile = path;
    m.cow.Milk = 32.35;
    m.cow.Fat = 3.8;
    Feed(1, "乾草", 1.005);
    m.ration[1].Values[kDE] = 2.675;
    ASSERT_TRUE(CreateEmptyDesignFile(path));
    ASSERT_TRUE(WriteDesign(m, 1, "設計"));
    ASSERT_TRUE(testutil::ApplyStoredDesign(m, 1));
    std::remove(path.c_str());

    const Lines lines = Print();
    EXPECT_EQ(lines.at(7), "     体重 :  600 kg       3  産      乳量 :  32.35 kg      乳脂率 :  3.8 %");
    // Rounding starts from the text a single shows. The stored 1.005 prints as 1.01 to two places,
    // and the same holds for DE 2.675 in the composition report below.
    EXPECT_EQ(Strip(Cols(Line(lines, "乾草"), 38, 43)), "1.01");
    TextSurface composition;
    PrintCompositionReport(m, composition, {13, 9.75f});
    EXPECT_EQ(Strip(Cols(composition.lines().at(Find(composition.lines(), "乾草")), 62, 67)), "2.68")
        << "DE ends in column 67";
}

TEST_F(ResultReport, PregnancyTextsMatchTheStagesTheCalculationUses) {
    // Code 2 carries the larger pregnancy addition, so it must print as the
    // stage closest to calving.
    m.cow = CowState{};
    // A fresh 650 kg dry cow makes the three runs differ only in Nin.
    m.cow.BW = 650;
    m.cow.DairyStage = kDry;
    double tdn[3] = {};
    std::string text[3];
    for (int nin = 0; nin <= 2; ++nin) {
        m.cow.Nin = static_cast<std::int16_t>(nin);
        Recalculate(m);
        tdn[nin] = m.balance.at(nTDN, kRequirement);
        const std::string line = Print().at(6);
        // Takes the text after "乾乳期" and cuts it at the next five-blank gap, which leaves the
        // stage text without breed or TMR items.
        text[nin] = Strip(line.substr(line.find("乾乳期") + std::string("乾乳期").size()));
        const auto cut = text[nin].find("     ");
        if (cut != std::string::npos) text[nin].resize(cut);
    }
    EXPECT_LT(tdn[0], tdn[1]);
    EXPECT_LT(tdn[1], tdn[2]);
    EXPECT_EQ(text[0], "分娩10週以上前");
    EXPECT_EQ(text[1], "分娩前9～4週");
    EXPECT_EQ(text[2], "分娩前3週～分娩");
}

TEST_F(ResultReport, NutrientFibreAndIndexTables) {
    // summary[11] to [13] print as the CF, ADF and NDF ratios. CF has two decimals, so 18.456
    // prints as 18.46; the other two have one.
    m.summary[11] = 18.456;
    m.summary[12] = 22;
    m.summary[13] = 35.1;
    const double values[4][3] = {{8.5, 4.012, 0}, {2.25, 123.4, 3.1}, {1.005, 0, 0.96}, {10, 13.25, 99.999}};
    // aux holds the index table by part and index: kBasal to kTotal across, kNR to kDCPW down,
    // four rows of three.
    for (int i = kNR; i <= kDCPW; ++i)
        for (int p = kBasal; p <= kTotal; ++p) m.aux.at(p, i) = values[i - 1][p - 1];
    const Lines lines = Print();

    const std::string head = Line(lines, "D M");
    const char* names[] = {"D M", "C P", "DCP", "TDN", "D E", "M E", "Ca", "P"};
    EXPECT_EQ(TextSurface::ColumnOf(head, "D M"), 18);
    // "D M" starts in column 18, while the other labels follow 10k+7 (27 for "C P", 87 for "P"),
    // so the loop starts at k = 2.
    for (int k = 2; k <= 8; ++k) {
        const std::string name = names[k - 1];
        EXPECT_EQ(Cols(head, 10 * k + 7, 10 * k + 6 + static_cast<int>(name.size())), name) << k;
    }
    const int h = Find(lines, "D M");
    // Rules of 90 dashes frame four table rows, and the units line below starts in column 49.
    EXPECT_EQ(lines.at(h + 1), "  " + std::string(90, '-'));
    EXPECT_EQ(lines.at(h + 6), lines.at(h + 1));
    EXPECT_EQ(lines.at(h + 7), std::string(48, ' ') + "( DM,TDN:kg   CP,DCP,Ca,P:g   DE,ME:Mcal )");

    EXPECT_EQ(Line(lines, "CF/DM"), "      CF/DM : 18.46    ADF/DM : 22.0    NDF/DM : 35.1");

    const int ih = Find(lines, "基 礎");
    ASSERT_GE(ih, 0);
    // Index headings start every 20 columns from 16. Each value takes six cells, followed by its
    // eleven-cell bracketed range; an empty range shows as "(    -    )".
    EXPECT_EQ(TextSurface::ColumnOf(lines[ih], "    基 礎"), 16);
    EXPECT_EQ(TextSurface::ColumnOf(lines[ih], "    生 産"), 36);
    EXPECT_EQ(TextSurface::ColumnOf(lines[ih], "    合 計"), 56);
    EXPECT_EQ(lines.at(ih + 1), "  " + std::string(71, '-'));
    EXPECT_EQ(lines.at(ih + 6), lines.at(ih + 1));
    EXPECT_EQ(ih + 7, static_cast<int>(lines.size())) << "the rule ends the report";
    const char* labels[] = {"N R", "DM/BW", "TDN/BW", "DCP/W"};
    const char* ranges[4][3] = {{"( 7.5- 9.5)", "( 3.8- 4.2)", "(    -    )"},
                                {"( 1.4- 1.8)", "(    -    )", "( 2.5- 3.5)"},
                                {"( 0.9- 1.1)", "(    -    )", "(    -    )"},
                                {"(    -    )", "(12.8-13.8)", "(    -    )"}};
    for (int i = 0; i < 4; ++i) {
        const std::string& row = lines.at(ih + 2 + i);
        EXPECT_EQ(Strip(Cols(row, 1, 15)), labels[i]);
        EXPECT_EQ(TextSurface::ColumnOf(row, labels[i]), 4);
        for (int p = 0; p < 3; ++p) {
            const int at = 16 + 20 * p;
            // "00.00" pads to two integer digits, so 8.5 prints as 08.50, while 123.4 widens to
            // 123.40 in the same six cells.
            EXPECT_EQ(Strip(Cols(row, at, at + 5)), FormatPattern(values[i][p], "00.00")) << i << p;
            EXPECT_EQ(Cols(row, at + 6, at + 16), ranges[i][p]);
        }
    }
    EXPECT_EQ(Strip(Cols(lines.at(ih + 2), 16, 21)), "08.50");
    EXPECT_EQ(Strip(Cols(lines.at(ih + 3), 36, 41)), "123.40");
}

// Below the nutrient table, in its columns: the milk each nutrient carries,
// "*" on the limiting one; the worked example carries 28.33 kg by CP (figures
// worked by hand in test_allowable.cpp; ME: (14.099 + 1.15281 m)(1 + 0.04 m /
// 15) = 51.72 at m = 29.38; with 3 kg of a 99 % DM mineral the DM column is
// (23.81 - 8.4112) / (0.41055 x 0.97) = 38.67).
TEST_F(ResultReport, AllowableMilkRowUnderTheTable) {
    // Three feeds go into slots 1, 2 and 11 at 8, 20 and 10 kg. Their eleven values run in order
    // from kDM to kNDF.
    const double feeds[3][11] = {{88, 6, 3, 45, 2.0, 1.64, 0.4, 0.25, 30, 36, 60},
                                 {25, 2.5, 1.5, 16, 0.7, 0.58, 0.3, 0.07, 7, 9, 15},
                                 {88, 18, 14, 75, 3.3, 2.7, 0.9, 0.7, 6, 10, 20}};
    const int slots[3] = {1, 2, 11};
    const double amounts[3] = {8, 20, 10};
    for (int f = 0; f < 3; ++f) {
        Feed(slots[f], "飼料", amounts[f]);
        for (int k = kDM; k <= kNDF; ++k) m.ration[slots[f]].Values[static_cast<std::size_t>(k)] = feeds[f][k - 1];
    }
    struct Case {
        const char* what;
        double calciumKg;  // of a pure mineral in slot 3
        double hayKg;
        std::vector<std::string> cells;  // DM to P
        int limiting;
    } cases[] = {
        {"worked example", 0, 8, {"31.21", "28.33", "31.28", "29.37", "29.33", "29.38", "29.13", "33.64"}, nCP},
        {"Ca plentiful", 3, 8, {"38.67", "28.33", "31.28", "29.37", "29.33", "29.38", "> 100", "33.64"}, nCP},
        {"hay alone",
         0,
         2,
         {"維持不足", "維持不足", "維持不足", "維持不足", "維持不足", "維持不足", "維持不足", "維持不足"},
         nCP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 3 is rewritten in every case. At 0 kg, in the worked example, it adds nothing.
        Feed(3, "炭酸カルシウム", c.calciumKg);
        m.ration[3].Values[kDM] = 99;
        m.ration[3].Values[kCa] = 38;
        m.ration[1].Amount = c.hayKg;
        // For hay alone the other two feeds drop to zero; they are restored at the end of the loop
        // body for the next case.
        if (c.hayKg == 2) m.ration[2].Amount = m.ration[11].Amount = 0;
        Recalculate(m);
        const Lines lines = Print();
        const int h = Find(lines, "D M");
        // The row sits at h + 8: after the heading, the rule, four rows, the closing rule and the
        // units line.
        const std::string& row = lines.at(h + 8);
        EXPECT_EQ(Cols(row, 1, 11), "   許容乳量") << row;
        for (int k = nDM; k <= nP; ++k) {
            SCOPED_TRACE(k);
            // Cells are right-aligned to 10k+11 like the table above, and the limiting nutrient
            // takes "*" in the next column. When every cell reads 維持不足, CP is still marked.
            const int end = 10 * k + 11;
            EXPECT_EQ(Strip(Cols(row, end - 7, end)), c.cells[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(Cols(row, end + 1, end + 1), k == c.limiting ? "*" : " ");
        }
        EXPECT_EQ(TextSurface::ColumnOf(row, "*制限"), 94);
        EXPECT_EQ(lines.at(h + 9), "") << "two empty lines still follow";
        EXPECT_EQ(lines.at(h + 10), "");
        m.ration[2].Amount = 20;
        m.ration[11].Amount = 10;
    }
}

TEST_F(ResultReport, AFullRationFitsOnePage) {
    // Every slot is fed, with the amount equal to its number, and priced, and a gain is set so the
    // gain item prints as well.
    for (int i = 1; i <= kSlotCount; ++i) Feed(i, "飼料" + std::to_string(i), i, 10);
    m.cow.DG = 0.5f;
    const Lines lines = Print();
    EXPECT_EQ(Count(lines, "飼料"), 10 + 1);
    // The whole report, from head to index table, must stay within 47 lines.
    EXPECT_LE(lines.size(), 47u);
    EXPECT_EQ(lines.back(), "  " + std::string(71, '-'));
}

// ---- fitting the page --------------------------------------------------------

// Long feed names, as a feed list may hold them: every amount goes on a line
// of its own and the right names reach past the paper's edge.
class FittedReport : public ResultReport {
protected:
    FittedReport() {
        // Each name is "飼料", the slot number and 60 Ns, longer than either name column. So every
        // left amount drops to its own line, and right names run past column 92.
        for (int i = 1; i <= kSlotCount; ++i) Feed(i, "飼料" + std::to_string(i) + std::string(60, 'N'), i, 10);
        m.cow.DG = 0.5f;
    }
    TextSurface PrintOn(int lines, int columns) {
        TextSurface s;
        s.setPage(lines, columns);
        PrintResultReport(m, s, {13, 9.75f});
        return s;
    }
    static Lines NonEmpty(const Lines& lines) {
        // Empty lines are dropped before comparing, so spacing lost at a page break does not count
        // as a lost row.
        Lines out;
        for (const std::string& l : lines)
            if (!l.empty()) out.push_back(l);
        return out;
    }
};

TEST_F(FittedReport, ShortPagesCloseUpTheLinesThenTakeMorePagesAndLoseNothing) {
    const Lines whole = Print();
    const int n = static_cast<int>(whole.size());
    ASSERT_GT(n, 60) << "the names must make the report long";
    ASSERT_EQ(whole.back(), "  " + std::string(71, '-'));
    // The parts: the head (ten lines), the ration (36 lines without an empty
    // one, as every name pushes its amount down), the tables below.
    struct Case {
        const char* what;
        int pageLines;
        std::size_t pages;
        bool shrunk, partsWhole;
    };
    // A tenth short still fits by closing up the lines. Four fifths needs a second page for the
    // tables. At 40 lines the ration stands alone on a page, making three pages. At 20 lines the
    // ration itself is split, so parts no longer end at page ends.
    const Case cases[] = {
        {"no bottom", 0, 1, false, true},
        {"exactly tall enough", n, 1, false, true},
        {"a tenth short: closer lines", n - n / 10, 1, true, true},
        {"too short to close up: the tables go on", n * 4 / 5, 2, false, true},
        {"the ration alone on a page", 40, 3, false, true},
        {"shorter than the ration", 20, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextSurface s = PrintOn(c.pageLines, 0);
        const std::vector<Lines> pages = s.pages();
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_EQ(NonEmpty(s.lines()), NonEmpty(whole)) << "every row printed, in order";
        EXPECT_EQ(s.lineStep(), 1) << "the step is reset after the report";
        if (c.shrunk) {
            // When lines are only closed up, the single page carries exactly the unfitted lines;
            // only the step changes.
            EXPECT_EQ(pages[0], whole);
        } else if (c.pageLines > 0) {
            // Otherwise no page holds more lines than the page height.
            for (const Lines& page : pages) EXPECT_LE(static_cast<int>(page.size()), c.pageLines);
        }
        for (std::size_t p = 1; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            ASSERT_FALSE(pages[p].empty());
            EXPECT_NE(pages[p].front(), "") << "a continued page starts with print";
            if (c.partsWhole) {
                EXPECT_EQ(pages[p - 1].back(), "") << "the page before ends between two parts";
            }
        }
    }
}

// The line steps a report asks of its surface.
class StepSurface : public TextSurface {
public:
    // Records each requested step before passing it on, so a case can see both the fitted step and
    // the reset that follows.
    void setLineStep(double factor) override {
        steps.push_back(factor);
        TextSurface::setLineStep(factor);
    }
    std::vector<double> steps;
};

TEST_F(FittedReport, TheStepClosesUpJustEnoughAndNotBelowItsLeast) {
    const int n = static_cast<int>(Print().size());
    // The last line needs its own height, the n - 1 above it their steps.
    const int least = static_cast<int>(std::ceil(kMinLineStep * (n - 1) + 1));
    struct Case {
        int pageLines;
        double step;  // 0: the normal step and a second page
    };
    // A page of n - 5 lines solves (n - 1)s + 1 = n - 5, so s = (n - 6)/(n - 1). One line below
    // the least, the report keeps step 1 and breaks onto a second page.
    const Case cases[] = {
        {n, 1},
        {n - 5, (n - 6.0) / (n - 1.0)},
        {least, (least - 1.0) / (n - 1.0)},
        {least - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageLines);
        StepSurface s;
        s.setPage(c.pageLines, 0);
        PrintResultReport(m, s, {13, 9.75f});
        // Every case asks for exactly two steps: the chosen one, then 1 to restore the surface.
        ASSERT_EQ(s.steps.size(), 2u);
        EXPECT_EQ(s.steps.back(), 1);
        if (c.step > 0) {
            EXPECT_NEAR(s.steps.front(), c.step, 1e-6);
            EXPECT_EQ(s.pages().size(), 1u);
        } else {
            EXPECT_EQ(s.steps.front(), 1);
            EXPECT_EQ(s.pages().size(), 2u);
        }
    }
}

TEST_F(FittedReport, NamesAreCutAtThePagesLastColumn) {
    const TextSurface s = PrintOn(0, 100);
    const Lines lines = s.lines();
    const Lines whole = Print();
    ASSERT_EQ(lines.size(), whole.size()) << "cutting moves no line";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(whole[i]);
        EXPECT_LE(CellCount(lines[i]), 100);
        // Each line is the unfitted one cut to 100 cells, keeping whole characters; no line is
        // added or moved.
        EXPECT_EQ(lines[i], FirstCells(whole[i], 100));
    }
    // A right name runs to the edge, its amount stays on the next line.
    const int right = Find(lines, "飼料11");
    ASSERT_GE(right, 0);
    EXPECT_EQ(CellCount(lines[static_cast<std::size_t>(right)]), 100);
    // The amount under a right name stays right-aligned to column 92 on the following line.
    EXPECT_EQ(Strip(Cols(lines.at(static_cast<std::size_t>(right) + 1), 87, 92)), "11.00");
}

// ---- composition report ----------------------------------------------------

class CompositionReport : public ResultReport {
protected:
    // Sets the eleven values at indices 1 to 11, kDM to kNDF, and the amount, which defaults to 1
    // kg.
    void Values(int slot, const std::string& name, const std::array<double, 11>& v, double amount = 1) {
        RationSlot& s = m.ration[slot];
        s.Name = name;
        for (int k = 1; k <= 11; ++k) s.Values[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(k - 1)];
        s.Amount = amount;
    }
    Lines PrintComposition() {
        TextSurface s;
        PrintCompositionReport(m, s, {13, 9.75f});
        return s.lines();
    }
};

TEST_F(CompositionReport, ValuesEndInColumnSixKPlusThirtySeven) {
    const std::array<double, 11> hay{88, 6.04, 3, 45.55, 2, 1.645, 0.5, 0.25, 30, 36, 60};
    const std::array<double, 11> lime{99, 0, 0, 0, 0, 0, 38, 0, 0, 0, 100.25};
    // A feed at 0 kg is still listed, but a feed with zero DM is not, whatever its other values.
    Values(3, "チモシー乾草 ", hay, 0);  // no amount fed: listed all the same
    Values(4, "DMなし", {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    Values(15, "炭酸カルシウム", lime);
    const Lines lines = PrintComposition();
    EXPECT_EQ(lines.at(3), std::string(44, ' ') + "給与飼料成分");
    const int head = Find(lines, "飼  料  名");
    // The composition title starts in column 45, and the heading sits at index 6, after the same
    // six head lines.
    ASSERT_EQ(head, 6);
    const char* names[] = {"D M", "C P", "DCP", "TDN", "D E", "M E", "Ca", "P", "C F", "ADF", "NDF"};
    for (int k = 1; k <= 11; ++k) {
        const std::string name = names[k - 1];
        // Nutrient labels start at column 34+6k: 40 for "D M", 100 for "NDF".
        EXPECT_EQ(Cols(lines[head], 34 + 6 * k, 33 + 6 * k + static_cast<int>(name.size())), name) << k;
    }
    const std::string rule = "  " + std::string(102, '-');
    EXPECT_EQ(lines.at(head + 1), rule);
    EXPECT_EQ(Find(lines, "DMなし"), -1);

    const std::array<double, 11>* rows[] = {&hay, &lime};
    const char* feedNames[] = {"チモシー乾草", "炭酸カルシウム"};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const std::string& line = lines.at(head + 2 + 2 * r);
        EXPECT_EQ(TextSurface::ColumnOf(line, feedNames[r]), 4);
        EXPECT_EQ(lines.at(head + 3 + 2 * r), "") << "an empty line after each feed";
        for (int k = 1; k <= 11; ++k) {
            // Value k ends in column 6k+37, so 43 for DM and 103 for NDF. DE, ME, Ca and P (k 5 to
            // 8) show two decimals, the rest one.
            const int end = 6 * k + 37;
            const char* pattern = (k >= 5 && k <= 8) ? "##0.00" : "##0.0";
            EXPECT_EQ(Strip(Cols(line, end - 5, end)), FormatPattern((*rows[r])[k - 1], pattern)) << k;
            EXPECT_NE(Cols(line, end, end), " ") << k;
        }
        EXPECT_EQ(CellCount(line), 103);
    }
    const std::string& hayLine = lines.at(head + 2);
    EXPECT_EQ(Cols(hayLine, 40, 43), "88.0");
    EXPECT_EQ(Cols(hayLine, 76, 79), "0.50");
    // Lime's 100.25 to one decimal is "100.3", filling all of columns 99 to 103.
    EXPECT_EQ(Cols(lines.at(head + 4), 99, 103), "100.3");
    EXPECT_EQ(lines.at(head + 6), rule);
    EXPECT_EQ(lines.at(head + 7), std::string(53, ' ') + "( Ca,P : DM %,   DE,ME : Mcal/kg,   他は原物中 % )");
    // Two feeds, each followed by an empty line, then the closing rule and the units line: head +
    // 8 lines in all.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(head + 8));
}

TEST_F(CompositionReport, EmptyRationAndFullRation) {
    Lines lines = PrintComposition();
    // Empty ration: six head lines, the heading, two back-to-back rules and the units line make
    // ten.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.at(7), lines.at(8));
    EXPECT_NE(lines.at(9).find("他は原物中"), std::string::npos);

    for (int i = 1; i <= kSlotCount; ++i) Values(i, "F" + std::to_string(i), {88, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    lines = PrintComposition();
    // Twenty fed slots each print one line holding "88.0" plus an empty line: 8 + 40 + 2 = 50
    // lines.
    EXPECT_EQ(lines.size(), 50u);
    EXPECT_EQ(Count(lines, "88.0"), 20);
}

TEST_F(CompositionReport, ReportKindChoosesTheReport) {
    TextSurface s;
    for (std::int16_t kind : {kResultReport, kCompositionReport}) {
        // The surface is cleared between kinds, so one report's title cannot satisfy the other's
        // check.
        s.clear();
        m.ReportKind = kind;
        PrintReport(m, s, {13, 9.75f});
        EXPECT_EQ(Find(s.lines(), "乳牛飼料計算") >= 0, kind == kResultReport);
        EXPECT_EQ(Find(s.lines(), "給与飼料成分") >= 0, kind == kCompositionReport);
    }
}

}  // namespace
}  // namespace mavrel
