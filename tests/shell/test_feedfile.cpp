// Feed composition file: exact bytes, foreign forms, failures.
#include "shell/feedfile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/codepage.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::EntryCount;
using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;

// The example hay line and a name holding a comma, as CP932 bytes.
const std::string kHayLine = "\"\x8a\xa3\x91\x90\",88.5,10.2,5.1,50.3,2.22,1.82,0.35,0.22,30.1,35.2,60.4,45\r\n";
// The twelve numbers of kHayLine in field order; entry k goes to Values[k + 1].
const double kHayValues[] = {88.5, 10.2, 5.1, 50.3, 2.22, 1.82, 0.35, 0.22, 30.1, 35.2, 60.4, 45};

// Fills a slot with a name and the twelve values at indexes 1 to 12, and sets the matching Single
// bit for each. With single set, each value is first rounded to float, as a value read from a file
// is. So 10.2 is stored as the float nearest it rather than as the double.
void PutFeed(FeedTable& t, int slot, const std::string& name, const double (&values)[12], bool single) {
    FeedRecord& f = t[slot];
    f.clear();
    f.Name = name;
    for (int k = 0; k < 12; ++k) {
        f.Values[static_cast<std::size_t>(k + 1)] = single ? static_cast<float>(values[k]) : values[k];
        f.Single.set(static_cast<std::size_t>(k + 1), single);
    }
}

std::unique_ptr<FeedTable> NewTable() { return std::make_unique<FeedTable>(); }

// Counts slots 1 to kFeedCount whose used() holds; slot 0 is never counted, as the reading tests
// keep it apart from the list.
int UsedCount(const FeedTable& t) {
    int n = 0;
    for (int i = 1; i <= kFeedCount; ++i) n += t[i].used() ? 1 : 0;
    return n;
}

// Compares names in every slot including 0. Values from index 0 to kPrice and the Single bits are
// compared only in used slots, so stale values in unused slots don't count. A failed ASSERT here
// ends only this helper, not the calling test.
void ExpectSameTable(const FeedTable& a, const FeedTable& b) {
    for (int i = 0; i <= kFeedCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(a[i].Name, b[i].Name);
        if (!a[i].used()) continue;
        for (int k = 0; k <= kPrice; ++k) EXPECT_EQ(a[i].Values[k], b[i].Values[k]) << k;
        EXPECT_EQ(a[i].Single, b[i].Single);
    }
}

// The second expected line is the quoted name holding a comma, then kHayLine from byte 6 on. Byte
// 6 is past kHayLine's opening quote, four name bytes and closing quote. The names given here must
// come out as the CP932 bytes of the expected text.
TEST(FeedFileFormat, WritesTheExampleLinesExactly) {
    // Values read from a file (single) and typed ones (double) both give
    // the short plain form of the example.
    for (bool single : {true, false}) {
        SCOPED_TRACE(single);
        auto t = NewTable();
        PutFeed(*t, 1, "乾草", kHayValues, single);
        PutFeed(*t, 2, "配合,A", kHayValues, single);
        EXPECT_EQ(FormatFeedFile(*t), kHayLine + "\"\x94\x7a\x8d\x87,A\"" + kHayLine.substr(6));
    }
}

// A double prints with up to 15 significant digits and a float with up to 7, so 1/3 gives
// 0.333333333333333 or 0.3333333. As a double, 0.1 + 0.2 is 0.30000000000000004, which rounds to
// 0.3 at 15 digits. The float nearest 0.35 still prints as 0.35.
TEST(FeedFileFormat, SignificantDigitsFollowThePrecisionHeld) {
    struct Case {
        double value;
        bool single;
        const char* text;
    };
    const Case cases[] = {
        {1.0 / 3, false, "0.333333333333333"},
        {1.0 / 3, true, "0.3333333"},
        {0.1 + 0.2, false, "0.3"},
        {-0.125, false, "-0.125"},
        {45, true, "45"},
        {0.35, true, "0.35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = NewTable();
        PutFeed(*t, 1, "x", kHayValues, c.single);
        t->rec[1].Values[kPrice] = c.single ? static_cast<float>(c.value) : c.value;
        const std::string line = FormatFeedFile(*t);
        EXPECT_EQ(line.substr(line.rfind(',') + 1), std::string(c.text) + "\r\n");
    }
}

// Slots 2 and 3 have a dry matter of 0 and -1, and slot 7 was never filled, so only slots 1, 5 and
// 300 are written. Reading the text back numbers them 1 to 3.
TEST(FeedFileFormat, SkipsFeedsWithoutDryMatterAndUnusedRecords) {
    auto t = NewTable();
    PutFeed(*t, 1, "a", kHayValues, true);
    PutFeed(*t, 2, "zero", kHayValues, true);
    t->rec[2].Values[kDM] = 0;
    PutFeed(*t, 3, "negative", kHayValues, true);
    t->rec[3].Values[kDM] = -1;
    PutFeed(*t, 5, "b", kHayValues, true);
    t->rec[7].Values[kDM] = 50;  // stale value of an unused record
    PutFeed(*t, 300, "last", kHayValues, true);

    const Result<FeedTable> back = ParseFeedFile(FormatFeedFile(*t));
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(UsedCount(*back), 3);
    EXPECT_EQ(back->rec[1].Name, "a");
    EXPECT_EQ(back->rec[2].Name, "b");  // moved up over the gaps
    EXPECT_EQ(back->rec[3].Name, "last");

    EXPECT_EQ(FormatFeedFile(*NewTable()), "");
}

TEST(FeedFileParse, ReadsForeignForms) {
    const std::string canonical = kHayLine + "\"b\",1,2,3,4,5,6,7,8,9,10,11,12\r\n";
    const std::string forms[] = {
        // fractions without a zero, exponents, an unquoted name
        "\"\x8a\xa3\x91\x90\",88.5,10.2,5.1,50.3,2.22,1.82,.35,.22,30.1,35.2,60.4,45\r\n"
        "b,1,2,3,4,5,6,7,8,9,10,11,12\r\n",
        "\"\x8a\xa3\x91\x90\",8.85E+01,1.02e1,5.1,50.3,2.22,1.82,3.5E-01,0.22,30.1,35.2,60.4,4.5e1\r\n"
        "\"b\",1,2,3,4,5,6,7,8,9,10,11,12\r\n",
        // one record spread over lines, blanks and tabs before fields, LF only
        "\"\x8a\xa3\x91\x90\"\r\n88.5, 10.2,\t5.1,50.3,2.22,1.82\n0.35,0.22,30.1,35.2,60.4,45\n"
        "  \"b\" ,1,2,3,4,5,6,7,8,9,10,11,12",
        // blank lines before, between and after, no final line end
        "\r\n\r\n" + kHayLine + "\r\n\r\n\"b\",1,2,3,4,5,6,7,8,9,10,11,12\r\n\r\n\r\n",
    };
    const Result<FeedTable> expected = ParseFeedFile(canonical);
    ASSERT_TRUE(expected) << expected.message();
    ASSERT_EQ(UsedCount(*expected), 2);
    EXPECT_EQ(expected->rec[1].Name, "乾草");
    // Parsed values equal the float nearest each number, so a table read from text holds
    // single-precision values.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(expected->rec[1].Values[k + 1], static_cast<float>(kHayValues[k])) << k;
    EXPECT_TRUE(expected->rec[1].Single.count() == 12);

    for (const auto& f : forms) {
        SCOPED_TRACE(f);
        const Result<FeedTable> t = ParseFeedFile(f);
        ASSERT_TRUE(t) << t.message();
        ExpectSameTable(*t, *expected);
    }
}

// Values read as single, such as 1.333333, 1E-07 and 9999999, must be written back in exactly the
// same text.
TEST(FeedFileParse, ReadThenWriteKeepsTheFile) {
    const std::string file =
        kHayLine + "\"\x94\x7a\x8d\x87,A\",0.1,1.333333,-2.5,1E-07,123456.7,0,0,0,0,0,0,9999999\r\n";
    const Result<FeedTable> t = ParseFeedFile(file);
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ(t->rec[2].Name, "配合,A");
    EXPECT_EQ(FormatFeedFile(*t), file);
}

// The price field carries the record number, so slot 300 can be shown to hold the 300th record and
// no later one.
TEST(FeedFileParse, KeepsTheFirst300Of305Records) {
    std::string file;
    for (int i = 1; i <= 305; ++i)
        file += "\"feed" + std::to_string(i) + "\",1,2,3,4,5,6,7,8,9,10,11," + std::to_string(i) + "\r\n";
    const Result<FeedTable> t = ParseFeedFile(file);
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ(UsedCount(*t), 300);
    EXPECT_EQ(t->rec[300].Name, "feed300");
    EXPECT_EQ(t->rec[300].Values[kPrice], 300);
    const std::string written = FormatFeedFile(*t);
    // The written text is a byte-for-byte prefix of the input, and with 300 line ends it is
    // exactly the input's first 300 lines.
    EXPECT_EQ(written, file.substr(0, written.size()));
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 300);
}

// All slots start filled. Reading a one-record file leaves only slot 1 used and clears the rest to
// a dry matter of 0 and no Single bits, but slot 0 keeps its name. An empty file clears slots 1
// and up in the same way.
TEST(FeedFileParse, ShorterFileClearsTheRestKeepingTheScratchRecord) {
    ScratchDir dir;
    auto m = std::make_unique<Model>();
    m->ActiveFeedFile = dir.file("f.mvf");
    for (int i = 0; i <= kFeedCount; ++i) PutFeed(m->feeds, i, "old", kHayValues, false);
    Spit(m->ActiveFeedFile, kHayLine);
    ASSERT_TRUE(ReadFeedList(*m));
    EXPECT_EQ(UsedCount(m->feeds), 1);
    EXPECT_EQ(m->feeds[2].Values[kDM], 0);
    EXPECT_FALSE(m->feeds[2].Single.any());
    EXPECT_EQ(m->feeds[0].Name, "old");
    Spit(m->ActiveFeedFile, "");
    ASSERT_TRUE(ReadFeedList(*m));
    EXPECT_EQ(UsedCount(m->feeds), 0);
    EXPECT_EQ(m->feeds[0].Name, "old");
}

// Each text must fail with kBadFormat both when parsed directly and when read from the active
// file, and the failed read must leave the table unchanged. 1e39 is beyond the largest float,
// about 3.4e38.
TEST(FeedFileParse, ADamagedFileLeavesTheListAsItWas) {
    const std::string bad[] = {
        "\"a\",1,2,3",                                                            // ends inside a record
        "\"a\",1,2,3,4,5,6,7,8,9,10,11,12\r\n\"b\",1,2\r\n",                      // the second one does
        "\"a\",1,2,x,4,5,6,7,8,9,10,11,12\r\n",                                   // a field with no number
        "\"a\",1,2,3kg,4,5,6,7,8,9,10,11,12\r\n",                                 // garbage behind a number
        "\"a,1,2,3,4,5,6,7,8,9,10,11,12\r\n",                                     // no closing quote
        "\"a\"x,1,2,3,4,5,6,7,8,9,10,11,12\r\n",                                  // garbage behind the name
        "\"a\",1e39,2,3,4,5,6,7,8,9,10,11,12\r\n",                                // beyond single precision
        "\"a\",1,2,3,4,5,6,7,8,9,10,11\r\n\"b\",1,2,3,4,5,6,7,8,9,10,11,12\r\n",  // a field short
    };
    ScratchDir dir;
    auto m = std::make_unique<Model>();
    m->ActiveFeedFile = dir.file("f.mvf");
    PutFeed(m->feeds, 0, "scratch", kHayValues, false);
    PutFeed(m->feeds, 1, "kept", kHayValues, false);
    PutFeed(m->feeds, 299, "also kept", kHayValues, true);
    const auto before = std::make_unique<FeedTable>(m->feeds);
    for (const auto& b : bad) {
        SCOPED_TRACE(b);
        const Result<FeedTable> parsed = ParseFeedFile(b);
        EXPECT_FALSE(parsed);
        EXPECT_EQ(parsed.kind(), ErrorKind::kBadFormat);
        EXPECT_EQ(parsed.message().rfind("飼料成分ファイルの形式が正しくありません。", 0), 0u) << parsed.message();
        Spit(m->ActiveFeedFile, b);
        const Status read = ReadFeedList(*m);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.kind(), ErrorKind::kBadFormat);
        ExpectSameTable(m->feeds, *before);
    }
}

class FeedListFile : public ::testing::Test {
protected:
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
};

// Doubles typed in and written without Single bits still give the example line. A read replaces
// slots 1 and up and clears the flag, but keeps slot 0.
TEST_F(FeedListFile, WriteThenReadClearsTheFlag) {
    m->ActiveFeedFile = dir.file("f.mvf");
    PutFeed(m->feeds, 1, "乾草", kHayValues, false);
    m->FeedTableModified = 1;
    ASSERT_TRUE(WriteFeedList(*m));
    EXPECT_EQ(m->FeedTableModified, 0);
    EXPECT_EQ(Slurp(m->ActiveFeedFile), kHayLine);

    m->feeds[1].Name = "changed";
    m->feeds[0].Name = "scratch";
    m->FeedTableModified = 1;
    ASSERT_TRUE(ReadFeedList(*m));
    EXPECT_EQ(m->feeds[1].Name, "乾草");
    EXPECT_EQ(m->feeds[0].Name, "scratch");
    EXPECT_EQ(m->FeedTableModified, 0);

    m->feeds[1].clear();
    ASSERT_TRUE(WriteFeedList(*m));
    EXPECT_EQ(Slurp(m->ActiveFeedFile), "");  // an empty list is a 0-byte file
}

// A read fails here in four ways: no file, a folder, a damaged file, and a named pipe with no
// writer. The pipe must be reported as unreadable rather than waited on, or the test would hang.
// After each failure the table and the flag stay as they were.
TEST_F(FeedListFile, FailedReadKeepsTableAndFlag) {
    std::filesystem::create_directory(dir.path() / "folder");
    Spit(dir.file("bad.mvf"), kHayLine + "\"b\",1,2");
    ASSERT_EQ(::mkfifo(dir.file("pipe.mvf").c_str(), 0600), 0);
    const struct {
        std::string path;
        ErrorKind kind;
    } cases[] = {
        {dir.file("missing.mvf"), ErrorKind::kFileMissing},
        {dir.file("folder"), ErrorKind::kUnreadable},
        {dir.file("bad.mvf"), ErrorKind::kBadFormat},
        {dir.file("pipe.mvf"), ErrorKind::kUnreadable},
    };
    PutFeed(m->feeds, 1, "mine", kHayValues, false);
    m->FeedTableModified = 1;
    const auto before = std::make_unique<FeedTable>(m->feeds);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        m->ActiveFeedFile = c.path;
        const Status r = ReadFeedList(*m);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.kind(), c.kind);
        EXPECT_FALSE(r.message().empty());
        ExpectSameTable(m->feeds, *before);
        EXPECT_EQ(m->FeedTableModified, 1);
    }
}

// Two cases fail on the path and two on a name the file can't hold. In each, the flag stays 1 and
// the folder keeps its entry count, so no temporary file or new folder is left. The name cases
// give kBadInput with the name in the message.
TEST_F(FeedListFile, FailedWriteKeepsOldFileAndFlag) {
    struct Case {
        const char* what;
        std::string path;
        std::string name;
        bool namesFeed;
    };
    std::filesystem::create_directory(dir.path() / "folder");
    Spit(dir.file("old.mvf"), "old bytes");
    const Case cases[] = {
        {"folder missing", dir.file("gone/f.mvf"), "乾草", false},
        {"folder in place of the file", dir.file("folder"), "乾草", false},
        {"quote in a name", dir.file("old.mvf"), "say \"hay\"", true},
        {"character without CP932 form", dir.file("old.mvf"), "건초", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutFeed(m->feeds, 7, c.name, kHayValues, false);
        m->ActiveFeedFile = c.path;
        m->FeedTableModified = 1;
        const int entries = EntryCount(dir.path());
        const Status r = WriteFeedList(*m);
        EXPECT_FALSE(r);
        EXPECT_EQ(m->FeedTableModified, 1);
        EXPECT_EQ(EntryCount(dir.path()), entries);
        if (c.namesFeed) {
            EXPECT_EQ(r.kind(), ErrorKind::kBadInput);
            EXPECT_NE(r.message().find(c.name), std::string::npos) << r.message();
        }
    }
    EXPECT_EQ(Slurp(dir.file("old.mvf")), "old bytes");
}

}  // namespace
}  // namespace mavrel
