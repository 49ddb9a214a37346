// Design file: record layout, offsets, reading rules and failures.
#include "shell/designfile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/numtext.h"
#include "tests/support/design.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::ApplyStoredDesign;
using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;
namespace fs = std::filesystem;

// 300 designs of 21 records of 90 bytes each: the last record, number 6300, ends at 6300 * 90.
constexpr std::size_t kCompleteSize = 567000;

// Little-endian bytes of a float, spelled out independently of the host.
std::string LE(float v) {
    // The float's bits are shifted out low byte first, so the expected bytes do not depend on the
    // host's byte order.
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The bytes of the empty header and ration row of an empty design.
const std::string kEmptyHeader = Blanks(34) +
                                 std::string(
                                     "\x00\x00\x16\x44"
                                     "\x00\x00\x40\x40",
                                     8) +
                                 std::string(4, '\0') + std::string("\x00\x00\x40\x40", 4) + std::string(40, '\0');
// An empty ration row is 34 blanks of text and 14 zero floats. The empty header differs only in
// its numbers, which the codec test checks against an encoded header with 600, 3 and 3 in numbers
// 0, 1 and 3.
const std::string kEmptyRow = Blanks(34) + std::string(56, '\0');

// Records count from 1: record 22, design 2's header, starts at byte 1890, which is 21 * 90.
std::string Record(const std::string& bytes, long record) {
    return bytes.substr(static_cast<std::size_t>(DesignRecordOffset(record)), kDesignRecordSize);
}

class DesignFile : public ::testing::Test {
protected:
    ScratchDir dir;
    // Each test starts from a default Model; some tests reset it mid-test with *m = Model() and
    // then set its design file again.
    std::unique_ptr<Model> m = std::make_unique<Model>();

    void SetUp() override { m->ActiveDesignFile = dir.file("d.mvp"); }

    void FillModel() {
        CowState& c = m->cow;
        c.BW = 650.5;
        c.San = 2;
        c.Milk = 32.25;
        c.Fat = 3.8;
        c.DG = 0.5f;
        c.Nin = 1;
        c.DairyStage = 1;
        c.Fetus = 3;
        c.TMR = 1;
        c.Dafter = 7;
        // Fills every third slot from 1 and leaves the others unused. Slot 19 gets values 19.25 to
        // 21.75 in steps of 0.25, amount 9.5, pack size 20 and pack price 1019, as the
        // write-beyond-the-end test expects.
        for (int i = 1; i <= kSlotCount; i += 3) {
            RationSlot& s = m->ration[i];
            s.Name = "飼料" + std::to_string(i);
            for (int k = 1; k <= 11; ++k) s.Values[k] = i + k / 4.0;
            s.Amount = i * 0.5;
            s.PackSize = 20;
            s.PackPrice = 1000 + i;
        }
    }
};

TEST(DesignRecordCodec, EmptyRecordsAndLittleEndianNumbers) {
    DesignRecord header;
    header.text = "";
    header.num[0] = 600;
    header.num[1] = 3;
    header.num[3] = 3;
    // A header left at its defaults except for these numbers encodes to the bytes of the empty
    // design's header.
    ASSERT_EQ(kEmptyHeader.size(), 90u);
    EXPECT_EQ(EncodeDesignRecord(header), kEmptyHeader);

    DesignRecord r;
    r.text = "乾草";
    r.num = {88.5f, -1.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12.5f, 20, 1000};
    // The title is stored in its code page form, here four bytes, and padded with blanks to 34;
    // decoding keeps the padding.
    std::string expected = "\x8a\xa3\x91\x90" + Blanks(30);
    for (float v : r.num) expected += LE(v);
    EXPECT_EQ(EncodeDesignRecord(r), expected);
    const DesignRecord back = DecodeDesignRecord(expected);
    EXPECT_EQ(back.text, "乾草" + Blanks(30));
    EXPECT_EQ(back.num, r.num);
}

TEST(DesignRecordCodec, LongTitlesAreCutAtAWholeCharacter) {
    struct Case {
        std::string title;
        std::string kept;
    };
    std::string cows32, cows17, cows16;
    for (int i = 0; i < 32; ++i) cows32 += "牛";
    for (int i = 0; i < 17; ++i) cows17 += "牛";
    for (int i = 0; i < 16; ++i) cows16 += "牛";
    // Each 牛 takes two stored bytes, so 32 of them are cut to 17, filling all 34 bytes. After an
    // 'a' only 16 fit, because a 17th would need bytes 34 and 35.
    const Case cases[] = {
        {cows32, cows17},
        {"a" + cows32, "a" + cows16 + " "},  // 33 bytes used, a blank pads the 34th
        {std::string(40, 'x'), std::string(34, 'x')},
    };
    for (const auto& c : cases) {
        DesignRecord r;
        r.text = c.title;
        const std::string bytes = EncodeDesignRecord(r);
        ASSERT_EQ(bytes.size(), 90u);
        EXPECT_EQ(DecodeDesignRecord(bytes).text, c.kept);
    }
}

TEST(DesignRecordCodec, NonFiniteNumbersReadAsZero) {
    const float odd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    std::string bytes = Blanks(34);
    // All 14 numbers cycle through infinity, minus infinity and NaN, and each reads back as zero.
    for (int k = 0; k < 14; ++k) bytes += LE(odd[k % 3]);
    const DesignRecord r = DecodeDesignRecord(bytes);
    for (float v : r.num) EXPECT_EQ(v, 0.0f);
    // A short record is an empty one.
    EXPECT_EQ(DecodeDesignRecord(bytes.substr(0, 89)).num, DesignRecord{}.num);
}

TEST_F(DesignFile, EmptyFileHasTheEmptyDesignAtEveryOffset) {
    ASSERT_TRUE(CreateEmptyDesignFile(m->ActiveDesignFile));
    const std::string bytes = Slurp(m->ActiveDesignFile);
    // An empty file is the complete 567000 bytes, with every design empty.
    ASSERT_EQ(bytes.size(), kCompleteSize);
    EXPECT_EQ(DesignHeaderRecord(2), 22);
    EXPECT_EQ(DesignRecordOffset(DesignHeaderRecord(2)), 1890);
    // The first, second, a middle and the last design are each checked record by record.
    for (int n : {1, 2, 150, 300}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Record(bytes, DesignHeaderRecord(n)), kEmptyHeader);
        for (int i = 1; i <= 20; ++i) EXPECT_EQ(Record(bytes, DesignHeaderRecord(n) + i), kEmptyRow);
    }
    // Written over in place: a longer file is not shortened.
    Spit(m->ActiveDesignFile, std::string(kCompleteSize + 10, 'z'));
    // Creating again over a longer file rewrites the first 567000 bytes in place and leaves the 10
    // extra bytes as they were.
    ASSERT_TRUE(CreateEmptyDesignFile(m->ActiveDesignFile));
    const std::string again = Slurp(m->ActiveDesignFile);
    EXPECT_EQ(again.substr(0, kCompleteSize), bytes);
    EXPECT_EQ(again.substr(kCompleteSize), std::string(10, 'z'));
}

TEST_F(DesignFile, WriteThenReadGivesTheDesignBack) {
    ASSERT_TRUE(CreateEmptyDesignFile(m->ActiveDesignFile));
    FillModel();
    m->DesignUnsaved = 1;
    // Writing design 2 stores it from record 22, at byte 1890, and clears the unsaved flag.
    ASSERT_TRUE(WriteDesign(*m, 2, "春の設計"));
    EXPECT_EQ(m->DesignUnsaved, 0);

    const std::string bytes = Slurp(m->ActiveDesignFile);
    ASSERT_EQ(bytes.size(), kCompleteSize);
    const std::string header = bytes.substr(1890, 90);
    EXPECT_EQ(header.substr(0, 34), ToCp932("春の設計").value() + Blanks(26));
    // Header numbers come in stored order: BW, San, Milk, Fat, DG, Nin, DairyStage, Fetus, TMR,
    // Dafter, then four zero floats.
    EXPECT_EQ(header.substr(34), LE(650.5f) + LE(2) + LE(32.25f) + LE(3.8f) + LE(0.5f) + LE(1) + LE(1) + LE(3) + LE(1) +
                                     LE(7) + std::string(16, '\0'));
    // Records 1 and 43, the headers of designs 1 and 3, stay empty.
    EXPECT_EQ(Record(bytes, 1), kEmptyHeader);
    EXPECT_EQ(Record(bytes, 43), kEmptyHeader);

    const CowState cow = m->cow;
    const RationTable ration = m->ration;
    *m = Model();
    m->ActiveDesignFile = dir.file("d.mvp");
    m->DesignUnsaved = 1;
    const Result<std::string> title = ApplyStoredDesign(*m, 2);
    ASSERT_TRUE(title) << title.message();
    // The title comes back with its padding, and reading also clears the unsaved flag.
    EXPECT_EQ(*title, "春の設計" + Blanks(26));
    EXPECT_EQ(m->DesignUnsaved, 0);
    EXPECT_EQ(m->cow.BW, cow.BW);
    // Numbers pass through 4-byte floats, so a value such as 3.8 reads back as its float.
    EXPECT_EQ(m->cow.Fat, static_cast<float>(cow.Fat));
    EXPECT_EQ(m->cow.DG, cow.DG);
    EXPECT_EQ(m->cow.Nin, cow.Nin);
    EXPECT_EQ(m->cow.DairyStage, cow.DairyStage);
    EXPECT_EQ(m->cow.Fetus, cow.Fetus);
    EXPECT_EQ(m->cow.TMR, cow.TMR);
    EXPECT_EQ(m->cow.Dafter, cow.Dafter);
    for (int i = 1; i <= kSlotCount; ++i) {
        SCOPED_TRACE(i);
        const RationSlot& s = m->ration[i];
        const RationSlot& w = ration[i];
        // Names read back padded to 34 stored bytes; with the blanks trimmed they match what was
        // written.
        EXPECT_EQ(TrimTrailingBlanks(s.Name), w.Name);
        if (w.used()) {
            EXPECT_EQ(ToCp932(s.Name).value_or("").size(), 34u);  // padded as stored
        }
        for (int k = 1; k <= 11; ++k) EXPECT_EQ(s.Values[k], static_cast<float>(w.Values[k]));
        EXPECT_EQ(s.Amount, static_cast<float>(w.Amount));
        EXPECT_EQ(s.PackSize, static_cast<float>(w.PackSize));
        EXPECT_EQ(s.PackPrice, static_cast<float>(w.PackPrice));
    }
}

// Numbers a design holds are singles: read back they show the text that was
// typed, not the binary value of the single, and confirming that text
// unchanged leaves the design's bytes as they were.
TEST_F(DesignFile, ReadNumbersShowTheirSingleTextAndSurviveATabThrough) {
    ASSERT_TRUE(CreateEmptyDesignFile(m->ActiveDesignFile));
    CowState& c = m->cow;
    c.BW = 652;
    c.San = 2;
    c.Milk = 32.6;
    c.Fat = 3.8;
    c.DairyStage = kMidLateLactation;
    RationSlot& s = m->ration[3];
    s.Name = "乾草";
    const double values[] = {88.5, 10.2, 5.1, 50.3, 2.22, 1.82, 0.35, 0.22, 30.1, 35.2, 60.4};
    for (int k = 1; k <= 11; ++k) s.Values[k] = values[k - 1];
    s.Amount = 0.1;
    s.PackSize = 20.5;
    s.PackPrice = 36.3;
    ASSERT_TRUE(WriteDesign(*m, 1, "設計"));

    *m = Model();
    m->ActiveDesignFile = dir.file("d.mvp");
    const Result<std::string> title = ApplyStoredDesign(*m, 1);
    ASSERT_TRUE(title) << title.message();
    // Reading puts the float itself into the double field, not a decimal rounding of it.
    EXPECT_EQ(m->cow.Fat, 3.8f) << "held as the single it is";

    const struct {
        CowNumber n;
        const char* text;
    } cow[] = {{kCowBW, "652"}, {kCowSan, "2"}, {kCowMilk, "32.6"}, {kCowFat, "3.8"}};
    // The boxes show the text that was typed, such as 32.6 and 3.8, even though the fields hold
    // floats.
    for (const auto& e : cow) EXPECT_EQ(CowNumberText(m->cow, e.n), e.text);
    const struct {
        int column;
        const char* text;
    } slot[] = {
        {kDM, "88.5"},
        {kTDN, "50.3"},
        {kDE, "2.22"},
        {kCa, "0.35"},
        {kNDF, "60.4"},
        {kAmountColumn, "0.1"},
        {kPackSizeColumn, "20.5"},
        {kPackPriceColumn, "36.3"},
        {kPrice, "1.8"},  // worked out from the pack fields, a double
    };
    for (const auto& e : slot) EXPECT_EQ(SlotNumberText(m->ration[3], e.column), e.text) << e.column;

    // Every box merely confirmed: the text shown goes back in as typed.
    for (const auto& e : cow) StoreTypedCowNumber(m->cow, e.n, NumericValue(CowNumberText(m->cow, e.n)));
    for (int column : {kPackSizeColumn, kPackPriceColumn})
        StoreTypedPackField(m->ration[3], column, NumericValue(SlotNumberText(m->ration[3], column)));
    EXPECT_EQ(m->cow.Fat, 3.8f);
    EXPECT_EQ(m->ration[3].PackPrice, 36.3f);
    ASSERT_TRUE(WriteDesign(*m, 2, "設計"));
    const std::string bytes = Slurp(m->ActiveDesignFile);
    // Design 2's records start at 22 and design 1's at 1.
    for (long r = 0; r < kRecordsPerDesign; ++r) EXPECT_EQ(Record(bytes, 22 + r), Record(bytes, 1 + r)) << r;

    // A different number typed is a double from then on.
    StoreTypedCowNumber(m->cow, kCowFat, 3.85);
    EXPECT_EQ(m->cow.Fat, 3.85);
    EXPECT_EQ(CowNumberText(m->cow, kCowFat), "3.85");
    StoreTypedPackField(m->ration[3], kPackPriceColumn, 36.35);
    EXPECT_EQ(SlotNumberText(m->ration[3], kPackPriceColumn), "36.35");
}

// Header numbers written raw, then read back through the rules of reading.
TEST_F(DesignFile, ReadingRoundsCodesAndWakesADryCowWithMilk) {
    struct Case {
        float milk, stage, nin, fetus, tmr, dafter;
        std::int16_t wantStage, wantNin, wantFetus, wantTmr, wantDafter;
    };
    // Stage 0 with milk reads as 2, and so does a stage that rounds to 0, such as 0.49; stage 1 is
    // kept. Codes round half to even: 1.5 and 2.5 both go to 2, 0.5 to 0, 4.5 to 4, -1.5 to -2 and
    // 99.5 to 100. 1e9 days saturate at 32767, the largest int16.
    const Case cases[] = {
        {20, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},                // dry with milk: stage 2
        {0, 0, 2, 1, 1, 3, 0, 2, 1, 1, 3},                 // dry without milk stays dry
        {20, 1, -1, 3, 0, 10, 1, -1, 3, 0, 10},            // early lactation kept
        {0, 1.5f, 2.5f, 0.5f, 1.4f, 4.5f, 2, 2, 0, 1, 4},  // halves to the even one
        {0, 0.4f, -1.5f, 2.6f, 0.6f, 99.5f, 0, -2, 3, 1, 100},
        {5, 0.49f, 0, 0, 0, 1e9f, 2, 0, 0, 0, 32767},  // rounds to 0 (dry), milk: 2; saturates
    };
    for (const auto& c : cases) {
        // The trace value only has to tell the cases apart.
        SCOPED_TRACE(c.milk + c.stage * 10 + c.nin * 100);
        DesignRecord h;
        h.text = "t";
        h.num = {600, 3, c.milk, 3.5f, 0, c.nin, c.stage, c.fetus, c.tmr, c.dafter, 0, 0, 0, 0};
        // The file holds only design 1's header; its ration rows lie beyond the end and read as
        // empty.
        Spit(m->ActiveDesignFile, EncodeDesignRecord(h));
        const Result<std::string> title = ApplyStoredDesign(*m, 1);
        ASSERT_TRUE(title) << title.message();
        EXPECT_EQ(m->cow.DairyStage, c.wantStage);
        EXPECT_EQ(m->cow.Nin, c.wantNin);
        EXPECT_EQ(m->cow.Fetus, c.wantFetus);
        EXPECT_EQ(m->cow.TMR, c.wantTmr);
        EXPECT_EQ(m->cow.Dafter, c.wantDafter);
    }
}

TEST_F(DesignFile, PricePerKgComesFromThePackFields) {
    struct Case {
        float size, price;
        double perKg;
    };
    // Price per kg is pack price over pack size, rounded to one decimal with halves to even: 100 /
    // 3 = 33.33 gives 33.3, 1 / 4 = 0.25 gives 0.2, and 3 / 4 = 0.75 gives 0.8. A size of zero or
    // below gives 0.
    const Case cases[] = {{20, 1000, 50}, {0, 1000, 0}, {-5, 1000, 0}, {3, 100, 33.3}, {4, 1, 0.2}, {4, 3, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size * 10000 + c.price);
        DesignRecord row;
        row.text = "x";
        row.num[12] = c.size;
        row.num[13] = c.price;
        // An empty header followed by one row, so the pack fields are those of slot 1.
        Spit(m->ActiveDesignFile, EncodeDesignRecord(DesignRecord{}) + EncodeDesignRecord(row));
        const Result<std::string> title = ApplyStoredDesign(*m, 1);
        ASSERT_TRUE(title) << title.message();
        EXPECT_NEAR(m->ration[1].Values[kPrice], c.perKg, 1e-9);
    }
}

TEST_F(DesignFile, RecordsBeyondTheEndReadAsAnEmptyDesign) {
    FillModel();
    // Design 1 and half of design 2's header: the rest is beyond the end.
    Spit(m->ActiveDesignFile, kEmptyHeader + std::string(20 * 90, '\0') + kEmptyHeader.substr(0, 50));
    for (int n : {2, 3, 300}) {
        SCOPED_TRACE(n);
        // The model is refilled each pass, so the defaults seen come from reading and not from the
        // previous pass.
        FillModel();
        const Result<std::string> title = ApplyStoredDesign(*m, n);
        ASSERT_TRUE(title) << title.message();
        EXPECT_EQ(*title, Blanks(34));
        // 600, 3 and 3 are the numbers of the empty design's header.
        EXPECT_EQ(m->cow.BW, 600);
        EXPECT_EQ(m->cow.San, 3);
        EXPECT_EQ(m->cow.Milk, 0);
        EXPECT_EQ(m->cow.Fat, 3);
        EXPECT_EQ(m->cow.DairyStage, 0);
        for (int i = 1; i <= kSlotCount; ++i) {
            EXPECT_FALSE(m->ration[i].used()) << i;  // a blank stored name is an unused slot
            EXPECT_EQ(m->ration[i].Amount, 0);
        }
    }
}

TEST_F(DesignFile, WritingBeyondTheEndFillsTheGapWithEmptyDesigns) {
    FillModel();
    // Starting from an empty file and from one that ends inside design 1's first row, both grow to
    // the complete size.
    for (const auto& start : {std::string(), kEmptyHeader + kEmptyRow.substr(0, 10)}) {
        SCOPED_TRACE(start.size());
        Spit(m->ActiveDesignFile, start);
        ASSERT_TRUE(WriteDesign(*m, 300, "last"));
        const std::string bytes = Slurp(m->ActiveDesignFile);
        ASSERT_EQ(bytes.size(), kCompleteSize);  // design 300 ends the complete file
        // Record 6280 is design 300's header, at 21 * 299 + 1.
        EXPECT_EQ(bytes.substr(DesignRecordOffset(6280), 4), "last");
        EXPECT_EQ(Record(bytes, 6300), kEmptyRow);  // slot 20 is unused
        EXPECT_EQ(Record(bytes, 6299),
                  EncodeDesignRecord(DesignRecord{
                      "飼料19",
                      {19.25f, 19.5f, 19.75f, 20, 20.25f, 20.5f, 20.75f, 21, 21.25f, 21.5f, 21.75f, 9.5f, 20, 1019}}));

        const Result<DesignTitles> titles = ListDesignTitles(m->ActiveDesignFile);
        ASSERT_TRUE(titles) << titles.message();
        // Designs 1 to 299 are written empty to fill the gap, and all of them list blank titles.
        for (int n = 1; n < 300; ++n) {
            ASSERT_EQ((*titles)[n - 1], Blanks(34)) << n;
            ASSERT_EQ(Record(bytes, DesignHeaderRecord(n)), kEmptyHeader) << n;
            ASSERT_EQ(Record(bytes, DesignHeaderRecord(n) + 20), kEmptyRow) << n;
        }
        EXPECT_EQ((*titles)[299], "last" + Blanks(30));
    }
}

TEST_F(DesignFile, DeleteKeepsPartOfTheCurrentCow) {
    ASSERT_TRUE(CreateEmptyDesignFile(m->ActiveDesignFile));
    FillModel();
    ASSERT_TRUE(WriteDesign(*m, 5, "to delete"));
    for (double milk : {0.0, 25.0}) {
        SCOPED_TRACE(milk);
        FillModel();
        m->cow.Milk = milk;
        m->cow.BW = 555;
        m->DesignUnsaved = 1;
        // Deleting leaves the unsaved flag as it was.
        ASSERT_TRUE(DeleteDesign(*m, 5));
        EXPECT_EQ(m->DesignUnsaved, 1);
        // The deleted design reads back with the current cow's BW, Milk and Nin, a stage of 2 with
        // milk and 0 without, no fetus, no days after calving, a blank title and no ration.
        const Result<std::string> title = ApplyStoredDesign(*m, 5);
        ASSERT_TRUE(title) << title.message();
        EXPECT_EQ(*title, Blanks(34));
        EXPECT_EQ(m->cow.BW, 555);
        EXPECT_EQ(m->cow.Milk, milk);
        EXPECT_EQ(m->cow.Nin, 1);
        EXPECT_EQ(m->cow.DairyStage, milk > 0 ? 2 : 0);
        EXPECT_EQ(m->cow.Fetus, 0);
        EXPECT_EQ(m->cow.Dafter, 0);
        for (int i = 1; i <= kSlotCount; ++i) EXPECT_FALSE(m->ration[i].used()) << i;
    }
}

TEST_F(DesignFile, ListingAMissingFileCreatesItEmpty) {
    const Result<DesignTitles> titles = ListDesignTitles(m->ActiveDesignFile);
    ASSERT_TRUE(titles) << titles.message();
    // The missing file is created with no bytes, which lists only blank titles.
    EXPECT_TRUE(fs::exists(m->ActiveDesignFile));
    EXPECT_EQ(fs::file_size(m->ActiveDesignFile), 0u);
    for (const auto& t : *titles) EXPECT_EQ(t, Blanks(34));

    // A pipe in place of the file does not hang the listing.
    ASSERT_EQ(::mkfifo(dir.file("pipe.mvp").c_str(), 0600), 0);
    (void)ListDesignTitles(dir.file("pipe.mvp"));
    EXPECT_FALSE(ReadStoredDesign(dir.file("pipe.mvp"), 1));

    // No folder: nothing is created, the failure is reported as a file
    // missing.
    const std::string nowhere = dir.file("gone/d.mvp");
    const Result<DesignTitles> none = ListDesignTitles(nowhere);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.kind(), ErrorKind::kFileMissing);
    EXPECT_EQ(ReadStoredDesign(nowhere, 1).kind(), ErrorKind::kFileMissing);
    // A missing folder is not created.
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

TEST_F(DesignFile, FailuresAreReportedAndChangeNothing) {
    fs::create_directory(dir.path() / "folder");
    struct Case {
        const char* what;
        std::string path;
        std::size_t sizeLimit;  // 0: none
    };
    const Case cases[] = {
        {"folder missing", dir.file("gone/d.mvp"), 0},
        {"folder in place of the file", dir.file("folder"), 0},
        {"disk full", dir.file("small.mvp"), 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillModel();
        m->ActiveDesignFile = c.path;
        m->DesignUnsaved = 1;
        std::optional<testutil::FileSizeLimit> limit;
        // Writing design 300 grows the file to 567000 bytes, past this case's 100000-byte limit.
        if (c.sizeLimit) limit.emplace(c.sizeLimit);
        const Status w = WriteDesign(*m, 300, "t");
        EXPECT_FALSE(w);
        EXPECT_EQ(w.kind(), ErrorKind::kNotWritable);
        // The message starts with the file error text; rfind at position 0 tests only the start.
        EXPECT_EQ(w.message().rfind("ファイルエラーです。", 0), 0u) << w.message();
        EXPECT_EQ(m->DesignUnsaved, 1);
        EXPECT_FALSE(DeleteDesign(*m, 300));
        // With the size limit a shortened file is left behind, so there is no read failure to
        // check.
        if (c.sizeLimit) continue;  // the file exists there, shorter
        const Result<std::string> title = ApplyStoredDesign(*m, 1);
        EXPECT_FALSE(title);
        EXPECT_EQ(title.message().rfind("ファイルエラーです。", 0), 0u) << title.message();
        // A failed read leaves the model as FillModel set it.
        EXPECT_EQ(m->cow.BW, 650.5);
        EXPECT_EQ(m->DesignUnsaved, 1);
    }
}

TEST_F(DesignFile, UnstorableTextsAndNumbersWriteNothing) {
    ASSERT_TRUE(CreateEmptyDesignFile(m->ActiveDesignFile));
    const std::string before = Slurp(m->ActiveDesignFile);
    FillModel();
    m->DesignUnsaved = 1;
    // A title with characters the code page lacks is refused.
    EXPECT_FALSE(WriteDesign(*m, 1, "설계"));
    m->ration[4].Name = "😀";
    const Status r = WriteDesign(*m, 1, "ok");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
    // The message names the character that cannot be stored.
    EXPECT_NE(r.message().find("😀"), std::string::npos);
    // Here 0 is refused as well, by writing, reading and deleting alike, unlike in the design
    // check.
    for (int n : {0, -1, 301}) {
        EXPECT_EQ(WriteDesign(*m, n, "ok").kind(), ErrorKind::kBadInput);
        EXPECT_EQ(ReadStoredDesign(m->ActiveDesignFile, n).kind(), ErrorKind::kBadInput);
        EXPECT_EQ(DeleteDesign(*m, n).kind(), ErrorKind::kBadInput);
    }
    EXPECT_EQ(m->DesignUnsaved, 1);
    // Nothing that was refused changed the file or the unsaved flag.
    EXPECT_EQ(Slurp(m->ActiveDesignFile), before);
}

}  // namespace
}  // namespace mavrel
