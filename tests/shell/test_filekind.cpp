// The kind of a file handed to the program: told by contents, settled by the
// extension; and what start-up makes of its command line's files.
#include "shell/filekind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/calc.h"
#include "engine/model.h"
#include "output/cliptable.h"
#include "shell/designfile.h"
#include "tests/support/design.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;
namespace fs = std::filesystem;

// Path of a file in the test data folder named by the MAVREL_TEST_DATA macro.
std::string Data(const char* name) { return std::string(MAVREL_TEST_DATA) + "/" + name; }

// A clip with one stored ration (quoted texts, numbers, empty cells).
std::string StoredClipBytes(const std::string& path) {
    // Builds a clip holding stored design 1 of the sample file, recalculated and stored at
    // position 3, writes it to path and returns the bytes. The EXPECTs record failures but still
    // return whatever was written.
    auto m = std::make_unique<Model>();
    m->ActiveDesignFile = Data("sample.mvp");
    EXPECT_TRUE(testutil::ApplyStoredDesign(*m, 1));
    Recalculate(*m);
    ClipTable clip;
    clip.store(3, *m);
    EXPECT_TRUE(WriteClipFile(path, clip).ok());
    return Slurp(path);
}

// Text of a feed file with the given number of records, all with the same values and named feed1,
// feed2 and so on.
std::string FeedFileOf(int records) {
    std::string bytes;
    for (int i = 1; i <= records; ++i)
        bytes += "\"feed" + std::to_string(i) + "\",88.5,10.2,5.1,50.3,2.22,1.82,0.35,0.22,30.1,35.2,60.4,45\r\n";
    return bytes;
}

class FileKinds : public ::testing::Test {
protected:
    ScratchDir dir;
    // Writes bytes to a file of that name in the scratch folder and returns its path.
    std::string put(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        Spit(path, bytes);
        return path;
    }
};

// Only the last extension of the last path part counts, in any letter case. A name that is only
// the extension, an extension on a folder part, a further extension after it, or an empty path
// gives no kind.
TEST(FileKindExtension, NamesTheThreeKindsInAnyCase) {
    const std::vector<std::pair<std::string, std::optional<FileKind>>> cases = {
        {"a.mvp", FileKind::kDesign}, {"/x/B.MVP", FileKind::kDesign}, {"c.Mvf", FileKind::kFeed},
        {"d.mvc", FileKind::kClip},   {"e.mvc.txt", std::nullopt},     {"mvp", std::nullopt},
        {".mvf", std::nullopt},       {"dir.mvp/file", std::nullopt},  {"", std::nullopt},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(KindFromExtension(path), kind) << path;
}

// Every file here must be identified by its contents and found to fit them, whatever its name.
// sample.mvp must be exactly 567000 bytes, since the damaged cases below count from that size.
TEST_F(FileKinds, ContentsNameTheKindWhateverTheExtension) {
    const std::string design = Slurp(Data("sample.mvp"));
    const std::string feed = Slurp(Data("sample.mvf"));
    ASSERT_EQ(design.size(), 567000u);
    const std::string freshClip = FormatClipText(ClipCells{});  // ASCII: the same bytes in CP932
    const std::string storedClip = StoredClipBytes(dir.file("stored.mvc"));
    std::string oneDesign(design.substr(0, 21 * 90));  // a short file, as a new design 1 leaves it

    struct Case {
        const char* name;
        std::string bytes;
        FileKind expect;
    };
    const std::vector<Case> cases = {
        {"sample.mvp", design, FileKind::kDesign},
        {"short.mvp", oneDesign, FileKind::kDesign},
        {"sample.mvf", feed, FileKind::kFeed},
        {"fresh.mvc", freshClip, FileKind::kClip},
        {"stored.mvc", storedClip, FileKind::kClip},
        // A wrong or missing extension: the contents decide.
        {"design.mvf", design, FileKind::kDesign},
        {"designs", design, FileKind::kDesign},
        {"feeds.mvp", feed, FileKind::kFeed},
        {"feeds.txt", feed, FileKind::kFeed},
        {"clip.mvf", storedClip, FileKind::kClip},
        {"clip", freshClip, FileKind::kClip},
        // 40 feed records are more than the clip reader's 420 fields, yet no clip.
        {"many", FeedFileOf(40), FileKind::kFeed},
        {"many.mvc", FeedFileOf(40), FileKind::kFeed},
        // Empty: an empty design file or feed list; the extension settles it.
        {"empty.mvp", "", FileKind::kDesign},
        {"empty.mvf", "", FileKind::kFeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<FileIdentity> id = IdentifyFile(put(c.name, c.bytes));
        ASSERT_TRUE(id) << id.message();
        EXPECT_EQ(id->kind, c.expect);
        EXPECT_TRUE(id->contentsFit);
    }
}

// For damaged contents the kind comes from the extension and contentsFit is false. The reason
// holds the size for a design of the wrong length (567000 - 7 = 566993, 567000 + 90 = 567090), the
// record number for a feed file, and the file name otherwise.
TEST_F(FileKinds, DamagedFilesKeepTheirExtensionsKindAndSayWhy) {
    const std::string design = Slurp(Data("sample.mvp"));
    std::string nanDesign = design;
    const char nan[4] = {0, 0, static_cast<char>(0xC0), 0x7F};  // a NaN as body weight of design 1
    nanDesign.replace(34, 4, nan, 4);
    const std::string freshClip = FormatClipText(ClipCells{});

    struct Case {
        const char* name;
        std::string bytes;
        FileKind expect;
        const char* reasonHas;
    };
    const std::vector<Case> cases = {
        {"cut.mvp", design.substr(0, design.size() - 7), FileKind::kDesign, "566993"},
        {"long.mvp", design + std::string(90, ' '), FileKind::kDesign, "567090"},
        {"nan.mvp", nanDesign, FileKind::kDesign, "nan.mvp"},
        {"text.mvp", "hello\r\n", FileKind::kDesign, "text.mvp"},
        {"badnumber.mvf", "\"hay\",88.5,x,5\r\n", FileKind::kFeed, "1 件目"},
        {"cut.mvf", "\"hay\",88.5,10", FileKind::kFeed, "1 件目"},
        {"cut.mvc", freshClip.substr(0, 300), FileKind::kClip, "cut.mvc"},
        {"empty.mvc", "", FileKind::kClip, "empty.mvc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<FileIdentity> id = IdentifyFile(put(c.name, c.bytes));
        ASSERT_TRUE(id) << id.message();
        EXPECT_EQ(id->kind, c.expect);
        EXPECT_FALSE(id->contentsFit);
        EXPECT_NE(id->reason.find(c.reasonHas), std::string::npos) << id->reason;
    }
}

// These files give no identity at all. A missing file is kFileMissing with or without an
// extension, a folder is kUnreadable, and text that fits no kind is kBadFormat. An empty file with
// no extension is kBadFormat too, since it could be an empty design file or an empty feed list.
// Each message includes the path.
TEST_F(FileKinds, MissingUnreadableAndUnknownFilesAreErrorsOfTheirKind) {
    fs::create_directory(dir.path() / "folder.mvp");
    struct Case {
        std::string path;
        ErrorKind expect;
    };
    const std::vector<Case> cases = {
        {dir.file("missing.mvf"), ErrorKind::kFileMissing},
        {dir.file("missing"), ErrorKind::kFileMissing},
        {dir.file("folder.mvp"), ErrorKind::kUnreadable},
        {put("notes.txt", "hello, world\r\n"), ErrorKind::kBadFormat},
        {put("empty", ""), ErrorKind::kBadFormat},  // design or feed list: nothing settles it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<FileIdentity> id = IdentifyFile(c.path);
        ASSERT_FALSE(id);
        EXPECT_EQ(id.kind(), c.expect);
        EXPECT_NE(id.message().find(c.path), std::string::npos) << id.message();
    }
}

// No files give no kind and no notices. One good file is planned with its path and kind. A bad or
// missing one gives no kind and exactly one notice, which includes the path. That notice's title
// and lead text depend on the kind its extension names, or on there being no known extension.
TEST_F(FileKinds, StartOpensTheFirstGoodFileAndWordsFailuresAsTheFileMenu) {
    const std::string design = put("book.mvp", Slurp(Data("sample.mvp")));
    const std::string feed = put("feeds.mvf", Slurp(Data("sample.mvf")));
    const std::string clip = put("clip.mvc", FormatClipText(ClipCells{}));
    const std::string badFeed = put("bad.mvf", "\"hay\",x\r\n");
    const std::string badDesign = put("bad.mvp", "hello\r\n");
    const std::string badClip = put("bad.mvc", "\"01)\"\r\n");
    const std::string unknown = put("notes.txt", "hello\r\n");

    EXPECT_FALSE(PlanStartOpening({}).kind);
    EXPECT_TRUE(PlanStartOpening({}).notices.empty());

    struct Case {
        std::string path;
        std::optional<FileKind> kind;
        const char* title;  // of the one notice; null: none
        const char* text;
    };
    const std::vector<Case> cases = {
        {design, FileKind::kDesign, nullptr, nullptr},
        {feed, FileKind::kFeed, nullptr, nullptr},
        {clip, FileKind::kClip, nullptr, nullptr},
        {badFeed, std::nullopt, "注意", "飼料成分ファイル「"},
        {dir.file("gone.mvf"), std::nullopt, "注意", "飼料成分ファイル「"},
        {badDesign, std::nullopt, "Mvs Win", "ファイルエラーです。"},
        {dir.file("gone.mvp"), std::nullopt, "Mvs Win", "ファイルエラーです。"},
        {badClip, std::nullopt, "File Error", "ファイル読込エラー"},
        {unknown, std::nullopt, "注意", "ファイル「"},
        {dir.file("gone"), std::nullopt, "注意", "ファイルを開けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const StartOpening plan = PlanStartOpening({c.path});
        EXPECT_EQ(plan.kind, c.kind);
        if (!c.title) {
            EXPECT_EQ(plan.path, c.path);
            EXPECT_TRUE(plan.notices.empty());
            continue;
        }
        ASSERT_EQ(plan.notices.size(), 1u);
        EXPECT_EQ(plan.notices[0].title, c.title);
        // rfind at position 0 only tests that the notice text starts with the expected lead.
        EXPECT_EQ(plan.notices[0].text.rfind(c.text, 0), 0u) << plan.notices[0].text;
        EXPECT_NE(plan.notices[0].text.find(c.path), std::string::npos) << plan.notices[0].text;
    }
}

// Only the first file is opened. Every further one is listed in a single notice after a fixed
// lead, in order and one per line, without being checked, so the nonexistent "b c.mvc" appears as
// given. When the first file fails, the later good feed file is not opened in its place, and two
// notices result.
TEST_F(FileKinds, FurtherFilesAreNamedInOneNoticeAndTheFirstIsStillOpened) {
    const std::string feed = put("feeds.mvf", Slurp(Data("sample.mvf")));
    const StartOpening plan = PlanStartOpening({feed, dir.file("a.mvp"), "b c.mvc"});
    EXPECT_EQ(plan.kind, FileKind::kFeed);
    EXPECT_EQ(plan.path, feed);
    ASSERT_EQ(plan.notices.size(), 1u);
    EXPECT_EQ(plan.notices[0].text,
              "開けるファイルは一つだけです。次のファイルは開いていません:\n" + dir.file("a.mvp") + "\nb c.mvc");

    const StartOpening both = PlanStartOpening({dir.file("gone.mvf"), feed});
    EXPECT_FALSE(both.kind);
    EXPECT_EQ(both.notices.size(), 2u);
}

}  // namespace
}  // namespace mavrel
