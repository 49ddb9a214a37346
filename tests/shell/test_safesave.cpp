// Every writer of the program against protected files, full disks, leftovers
// of killed saves and interrupted in-place writes.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/cliptable.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "platform/undojournal.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "tests/support/design.h"
#include "tests/support/files.h"
#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

using testutil::ScratchDir;
using testutil::Slurp;
using testutil::Spit;
namespace fs = std::filesystem;

constexpr std::size_t kDesignBytes = 21 * 90;

std::unique_ptr<Model> SampleDesignModel(int which) {
    auto m = std::make_unique<Model>();
    const sample::SampleDesign d = sample::Designs()[static_cast<std::size_t>(which)];
    m->cow = d.cow;
    for (const auto& [slot, contents] : d.slots) m->ration[slot] = contents;
    return m;
}

// A design file with designs 1 and 5 written: what the in-place writers
// write over.
std::string DesignFileBytes(const ScratchDir& dir) {
    const std::string path = dir.file("source.mvp");
    auto m = SampleDesignModel(0);
    m->ActiveDesignFile = path;
    EXPECT_TRUE(CreateEmptyDesignFile(path));
    EXPECT_TRUE(WriteDesign(*m, 1, "一番"));
    EXPECT_TRUE(WriteDesign(*m, 5, "旧い設計"));
    const std::string bytes = Slurp(path);
    fs::remove(path);
    return bytes;
}

// One writer of the program, saving to path.
struct Writer {
    const char* what;
    const char* file;
    bool design;  // in place, over a design file
    std::function<Status(const std::string& path)> save;
    const char* message;  // the start of its failure message
};

std::vector<Writer> Writers() {
    return {
        {"feed file", "f.mvf", false,
         [](const std::string& path) {
             auto m = std::make_unique<Model>();
             m->ActiveFeedFile = path;
             m->feeds[1].Name = "乾草";
             m->feeds[1].Values[kDM] = 88.5;
             return WriteFeedList(*m);
         },
         "ファイルに書き込めません: "},
        {"settings", "mavrel.ini", false,
         [](const std::string& path) {
             auto m = std::make_unique<Model>();
             m->SettingsFilePath = path;
             ApplyFirstRunValues(m->settings);
             return WriteSettings(*m);
         },
         "ファイルに書き込めません: "},
        {"clip file", "c.mvc", false,
         [](const std::string& path) {
             ClipTable clip;
             auto m = SampleDesignModel(0);
             clip.store(2, *m);
             return WriteClipFile(path, clip);
         },
         "ファイル書込エラー"},
        {"design written in place", "d.mvp", true,
         [](const std::string& path) {
             auto m = SampleDesignModel(3);
             m->ActiveDesignFile = path;
             return WriteDesign(*m, 5, "新しい設計");
         },
         "ファイルエラーです。\nファイルに書き込めません: "},
        {"design deleted", "d.mvp", true,
         [](const std::string& path) {
             auto m = SampleDesignModel(3);
             m->ActiveDesignFile = path;
             return DeleteDesign(*m, 5);
         },
         "ファイルエラーです。\nファイルに書き込めません: "},
        {"empty design file written over", "d.mvp", true,
         [](const std::string& path) { return CreateEmptyDesignFile(path); },
         "ファイルエラーです。\nファイルに書き込めません: "},
    };
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended (and been reaped).
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A file the user made read-only is refused, also when the tests run as
// root, whom the system itself would let write it.
TEST(SafeSave, ReadOnlyFilesAreRefusedWithTheWriteFailureMessage) {
    ScratchDir dir;
    const std::string designBytes = DesignFileBytes(dir);
    for (const Writer& w : Writers()) {
        for (mode_t mode : {0444, 0400, 0000}) {
            SCOPED_TRACE(std::string(w.what) + " mode " + std::to_string(mode));
            const std::string path = dir.file(w.file);
            const std::string old = w.design ? designBytes : "old contents\r\n";
            Spit(path, old);
            fs::permissions(path, static_cast<fs::perms>(mode));
            const Status r = w.save(path);
            EXPECT_FALSE(r);
            EXPECT_EQ(r.kind(), ErrorKind::kNotWritable);
            EXPECT_EQ(r.message().rfind(w.message, 0), 0u) << r.message();
            if (std::string(w.message) != "ファイル書込エラー") {
                EXPECT_NE(r.message().find(path + " (読み取り専用のファイルです)"), std::string::npos) << r.message();
            }
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(Slurp(path), old);
            EXPECT_EQ(Names(dir.path()), std::vector<std::string>{w.file});
            fs::remove(path);
        }
    }
}

TEST(SafeSave, AReadOnlyFileBehindALinkIsRefusedToo) {
    ScratchDir dir;
    Spit(dir.file("real.mvf"), "old");
    fs::permissions(dir.file("real.mvf"), fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink("real.mvf", dir.path() / "link.mvf");
    const Status s = SaveFile(dir.file("link.mvf"), "new");
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("読み取り専用"), std::string::npos) << s.message();
    EXPECT_EQ(Slurp(dir.file("real.mvf")), "old");
}

// A write that fails part-way (the file size limit stands in for a full
// disk) is reported, and the old file stays exactly as it was.
TEST(SafeSave, AWriteFailingPartWayLeavesTheOldFileExactly) {
    ScratchDir dir;
    const std::string designBytes = DesignFileBytes(dir);
    // Inside design 5's ration rows: its header and the first rows fit below.
    const rlim_t insideDesign5 = 4 * kDesignBytes + 90 + 400;
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        const std::string path = dir.file(w.file);
        const std::string old = w.design ? designBytes : std::string("old contents\r\n");
        Spit(path, old);
        Status r;
        {
            testutil::FileSizeLimit limit(w.design ? insideDesign5 : 20);
            r = w.save(path);
        }
        EXPECT_FALSE(r);
        EXPECT_EQ(r.kind(), ErrorKind::kNotWritable);
        EXPECT_EQ(r.message().rfind(w.message, 0), 0u) << r.message();
        EXPECT_EQ(Slurp(path), old);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{w.file});
        fs::remove(path);
    }
}

// A socket file at path, as a program serving on it leaves one.
bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A save renamed its file over a pipe, a socket or a device node, leaving a
// regular file in its place (as root, /dev/null itself). Every writer
// refuses them, naming the file and what it is, and leaves them as they are.
// The device is made here, a null device of the scratch folder's own, so
// that a save that still replaced it would harm nothing; making one needs
// root, and without it that row is left out.
TEST(SafeSave, APipeASocketOrADeviceIsRefusedAndStaysWhatItIs) {
    ScratchDir dir;
    struct Special {
        const char* what;
        std::function<bool(const std::string&)> make;
        mode_t type;
        const char* reason;
    };
    const Special specials[] = {
        {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, S_IFIFO,
         "通常のファイルではありません (名前付きパイプ)"},
        {"socket", MakeSocket, S_IFSOCK, "通常のファイルではありません (ソケット)"},
        {"null device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
         S_IFCHR, "通常のファイルではありません (デバイス)"},
    };
    for (const Writer& w : Writers()) {
        for (const Special& sp : specials) {
            SCOPED_TRACE(std::string(w.what) + " over a " + sp.what);
            const std::string path = dir.file(w.file);
            if (!sp.make(path)) {
                EXPECT_EQ(sp.type, S_IFCHR) << "only a device needs root";
                continue;
            }
            const Status r = w.save(path);
            EXPECT_FALSE(r);
            EXPECT_EQ(r.kind(), ErrorKind::kNotWritable);
            EXPECT_EQ(r.message().rfind(w.message, 0), 0u) << r.message();
            if (std::string(w.message) != "ファイル書込エラー") {
                EXPECT_NE(r.message().find(path + " (" + sp.reason + ")"), std::string::npos) << r.message();
            }
            EXPECT_EQ(TypeOf(path), sp.type);
            EXPECT_EQ(Names(dir.path()), std::vector<std::string>{w.file});
            fs::remove(path);
        }
    }
    // A link is followed: to a pipe it is refused, and both stay.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0666), 0);
    fs::create_symlink("pipe", dir.path() / "link.mvf");
    const Status s = SaveFile(dir.file("link.mvf"), "new");
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("名前付きパイプ"), std::string::npos) << s.message();
    EXPECT_EQ(TypeOf(dir.file("pipe")), S_IFIFO);
    EXPECT_EQ(TypeOf(dir.file("link.mvf")), S_IFLNK);
}

// A save by root (through sudo, say) replaced the user's file with one of
// root's own, which the user could then no longer write. The tests run as
// root here and in CI; elsewhere the case cannot be made.
TEST(SafeSave, ASaveKeepsTheOwnerGroupAndModeOfTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ScratchDir dir;
    const std::string designBytes = DesignFileBytes(dir);
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 8765;
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        const std::string path = dir.file(w.file);
        Spit(path, w.design ? designBytes : "old contents\r\n");
        ASSERT_EQ(::chown(path.c_str(), kUser, kGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const Status r = w.save(path);
        ASSERT_TRUE(r) << r.message();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kUser);
        EXPECT_EQ(st.st_gid, kGroup);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_NE(Slurp(path), "old contents\r\n");
        fs::remove(path);
    }
}

// A design written beyond the end of a shorter file, the write failing
// after the place of its title: the old code had written the title first and
// left a design listed as saved whose ration was lost.
TEST(SafeSave, ADesignFailingBeyondTheEndLeavesNoDesignBehind) {
    ScratchDir dir;
    const std::string path = dir.file("short.mvp");
    const std::string full = DesignFileBytes(dir);
    const std::string shortFile = full.substr(0, kDesignBytes);  // design 1 only
    auto m = SampleDesignModel(0);
    m->ActiveDesignFile = path;
    m->DesignUnsaved = 1;
    for (rlim_t limit :
         {rlim_t{kDesignBytes + 10}, rlim_t{4 * kDesignBytes + 90 + 200}, rlim_t{5 * kDesignBytes - 1}}) {
        SCOPED_TRACE(limit);
        Spit(path, shortFile);
        Status r;
        {
            testutil::FileSizeLimit cap(limit);
            r = WriteDesign(*m, 5, "新しい設計");
        }
        EXPECT_FALSE(r);
        EXPECT_EQ(m->DesignUnsaved, 1);
        EXPECT_EQ(Slurp(path), shortFile);
        const Result<DesignTitles> titles = ListDesignTitles(path);
        ASSERT_TRUE(titles) << titles.message();
        EXPECT_EQ(TrimTrailingBlanks((*titles)[4]), "");
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"short.mvp"});
    }
    // Without the limit the same write completes.
    ASSERT_TRUE(WriteDesign(*m, 5, "新しい設計"));
    const Result<std::string> title = testutil::ApplyStoredDesign(*m, 5);
    ASSERT_TRUE(title) << title.message();
    EXPECT_EQ(TrimTrailingBlanks(*title), "新しい設計");
    EXPECT_EQ(fs::file_size(path), 5 * kDesignBytes);
}

// What a design reads as: its title and every number the file gives.
std::string DesignAt(const std::string& path, int n) {
    auto m = std::make_unique<Model>();
    m->ActiveDesignFile = path;
    const Result<std::string> title = testutil::ApplyStoredDesign(*m, n);
    EXPECT_TRUE(title) << title.message();
    std::string all = TrimTrailingBlanks(title ? *title : std::string()) + "|" + std::to_string(m->cow.BW) + "," +
                      std::to_string(m->cow.Milk) + "," + std::to_string(m->cow.DairyStage);
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& r = m->ration[i];
        all += "|" + r.Name + "," + std::to_string(r.Amount) + "," + std::to_string(r.Values[kCP]) + "," +
               std::to_string(r.PackPrice);
    }
    return all;
}

// Without the undo copy (a folder closed to new files) the order of the
// steps alone decides what a crash leaves. The write is cut after every
// record of every step (a record goes to the file in one small write): a
// title stands only over a complete design, and the designs before it read
// as empty or as they were.
TEST(DesignWriteOrder, ACrashAnywhereLeavesTheDesignAsItWasOrComplete) {
    ScratchDir dir;
    const std::string full = DesignFileBytes(dir);
    const std::string path = dir.file("d.mvp");
    auto m = SampleDesignModel(3);
    m->ActiveDesignFile = path;
    Spit(path, full);
    ASSERT_TRUE(WriteDesign(*m, 5, "新しい設計"));
    const std::string written = DesignAt(path, 5);
    const std::string header = Slurp(path).substr(4 * kDesignBytes, 90);
    const std::string rows = Slurp(path).substr(4 * kDesignBytes + 90, kDesignBytes - 90);
    ASSERT_TRUE(DeleteDesign(*m, 5));
    const std::string deleted = DesignAt(path, 5);
    const std::string withoutDesign5 = Slurp(path);
    const std::string deletedHeader = withoutDesign5.substr(4 * kDesignBytes, 90);
    const std::string deletedRows = withoutDesign5.substr(4 * kDesignBytes + 90, kDesignBytes - 90);

    // Writing over a design that has a title relies on the undo copy: its
    // old title would stand over the new rows in between.
    struct Case {
        const char* what;
        std::string old;
        bool erase;  // a delete: the title goes first
    };
    const Case cases[] = {
        {"written into an empty file", "", false},
        {"written beyond the end of design 1", full.substr(0, kDesignBytes), false},
        {"written into a file cut inside its title", full.substr(0, 4 * kDesignBytes + 50), false},
        {"written over a deleted design", withoutDesign5, false},
        {"deleted in place", full, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& old = c.old;
        Spit(path, old);
        const std::string before = DesignAt(path, 5);
        const std::string after = c.erase ? deleted : written;
        const auto steps =
            DesignWriteSteps(old.size(), 5, c.erase ? deletedHeader : header, c.erase ? deletedRows : rows, c.erase);
        // The step's patches in order, the first `cut` bytes of them.
        auto apply = [](std::string& file, const PatchStep& step, std::size_t cut) {
            for (const FilePatch& p : step) {
                const std::size_t n = std::min(cut, p.bytes.size());
                if (file.size() < p.offset + n) file.resize(p.offset + n, '\0');
                file.replace(p.offset, n, p.bytes.substr(0, n));
                cut -= n;
            }
        };
        std::string file = old;
        for (const PatchStep& step : steps) {
            std::size_t total = 0;
            for (const FilePatch& p : step) total += p.bytes.size();
            for (std::size_t cut = 0; cut <= total; cut += 90) {
                std::string crashed = file;
                apply(crashed, step, cut);
                Spit(path, crashed);
                const std::string now = DesignAt(path, 5);
                // A design with a title is exactly the old or the new one.
                if (now.rfind("|", 0) != 0) {
                    ASSERT_TRUE(now == before || now == after) << cut << "\n" << now;
                }
                const Result<DesignTitles> titles = ListDesignTitles(path);
                ASSERT_TRUE(titles) << titles.message();
                for (int n = 2; n <= 4; ++n) ASSERT_EQ(TrimTrailingBlanks((*titles)[n - 1]), "") << n;
            }
            apply(file, step, total);
        }
        Spit(path, file);
        EXPECT_EQ(DesignAt(path, 5), after);
    }
}

// Temporary files that killed saves left beside the same target go at its
// next save; those of other files, of a process still at work, and other
// names stay.
TEST(SafeSave, LeftoversOfKilledSavesGoAtTheNextSave) {
    ScratchDir dir;
    const std::string designBytes = DesignFileBytes(dir);
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string alive = std::to_string(::getppid());
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        const std::string name = w.file;
        Spit(dir.file(name), w.design ? designBytes : "old");
        const std::vector<std::string> stale = {name + ".~" + ended + "-0.tmp", name + ".~" + ended + "-17.tmp",
                                                name + ".~" + self + "-3.tmp"};
        const std::vector<std::string> kept = {name + ".~" + alive + "-1.tmp", "other" + name + ".~" + ended + "-0.tmp",
                                               name + ".~x-1.tmp", name + ".tmp"};
        for (const auto& f : stale) Spit(dir.file(f), "half a save");
        for (const auto& f : kept) Spit(dir.file(f), "not ours");
        ASSERT_TRUE(w.save(dir.file(name)));
        std::vector<std::string> expected = kept;
        expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(dir.path()), expected);
        for (const auto& f : kept) fs::remove(dir.file(f));
        fs::remove(dir.file(name));
    }
}

// A killed in-place save leaves its undo copy: readers see the old design
// until the next save puts the old bytes back and removes the copy.
class InterruptedDesignWrite : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir.file("d.mvp");
    std::string journal;
    std::string old;

    // The file as a save killed after writing design 5's rows and title.
    void Interrupt(bool whole, bool sameFile) {
        old = DesignFileBytes(dir);
        Spit(path, old);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        UndoJournal j;
        j.device = static_cast<std::uint64_t>(st.st_dev);
        j.inode = static_cast<std::uint64_t>(st.st_ino) + (sameFile ? 0 : 1);
        j.oldSize = old.size();
        const std::uint64_t at = 4 * kDesignBytes;
        j.ranges.push_back({at, old.substr(at, kDesignBytes)});
        std::string torn = old;
        torn.replace(at, 40, std::string(40, 'N'));  // a new title over the old one
        torn.replace(at + 200, 10, std::string(10, 'R'));
        Spit(path, torn);
        std::string bytes = EncodeUndoJournal(j);
        if (!whole) bytes.pop_back();
        journal = dir.file("d.mvp.~" + std::to_string(EndedProcess()) + "-0.tmp");
        Spit(journal, bytes);
    }

    std::string Title5() {
        const Result<DesignTitles> titles = ListDesignTitles(path);
        EXPECT_TRUE(titles) << titles.message();
        return titles ? TrimTrailingBlanks((*titles)[4]) : std::string();
    }
};

TEST_F(InterruptedDesignWrite, ReadsAsTheOldDesignUntilTheNextSaveRestoresIt) {
    Interrupt(true, true);
    EXPECT_EQ(Title5(), "旧い設計");
    Spit(dir.file("old.mvp"), old);
    auto m = std::make_unique<Model>();
    auto was = std::make_unique<Model>();
    m->ActiveDesignFile = path;
    was->ActiveDesignFile = dir.file("old.mvp");
    const Result<std::string> title = testutil::ApplyStoredDesign(*m, 5);
    const Result<std::string> oldTitle = testutil::ApplyStoredDesign(*was, 5);
    ASSERT_TRUE(title && oldTitle);
    EXPECT_EQ(TrimTrailingBlanks(*title), "旧い設計");
    EXPECT_EQ(*title, *oldTitle);
    EXPECT_EQ(m->cow.BW, was->cow.BW);
    for (int i = 1; i <= kSlotCount; ++i) {
        EXPECT_EQ(m->ration[i].Name, was->ration[i].Name) << i;
        EXPECT_EQ(m->ration[i].Amount, was->ration[i].Amount) << i;
    }
    EXPECT_NE(Slurp(path), old);  // the file itself is torn
    fs::remove(dir.file("old.mvp"));

    // The next save of the file (another design) restores it first.
    auto other = SampleDesignModel(1);
    other->ActiveDesignFile = path;
    ASSERT_TRUE(WriteDesign(*other, 9, "九番"));
    const std::string now = Slurp(path);
    EXPECT_EQ(now.substr(0, 8 * kDesignBytes), old.substr(0, 8 * kDesignBytes));
    EXPECT_EQ(now.substr(9 * kDesignBytes), old.substr(9 * kDesignBytes));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(Title5(), "旧い設計");
}

TEST_F(InterruptedDesignWrite, AnUndoCopyCutOffOrOfAnotherFileIsIgnoredAndRemoved) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        Interrupt(whole, !whole);
        const std::string torn = Slurp(path);
        EXPECT_EQ(Title5(), "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN");  // read as the file holds it
        auto m = SampleDesignModel(1);
        m->ActiveDesignFile = path;
        ASSERT_TRUE(WriteDesign(*m, 9, "九番"));
        EXPECT_EQ(Slurp(path).substr(0, 8 * kDesignBytes), torn.substr(0, 8 * kDesignBytes));
        EXPECT_FALSE(fs::exists(journal));
    }
}

TEST(UndoJournal, RoundTripAndAnyDamageMakesItNone) {
    UndoJournal j;
    j.device = 0x0102030405060708ull;
    j.inode = 77;
    j.existed = true;
    j.oldSize = 1000;
    j.ranges = {{10, "abc"}, {990, std::string(10, '\0')}};
    const std::string bytes = EncodeUndoJournal(j);
    const auto back = DecodeUndoJournal(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->device, j.device);
    EXPECT_EQ(back->inode, j.inode);
    EXPECT_EQ(back->oldSize, j.oldSize);
    ASSERT_EQ(back->ranges.size(), 2u);
    EXPECT_EQ(back->ranges[0].offset, 10u);
    EXPECT_EQ(back->ranges[0].bytes, "abc");
    EXPECT_EQ(back->ranges[1].bytes, std::string(10, '\0'));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string bad = bytes;
        bad[i] ^= 0x20;
        EXPECT_FALSE(DecodeUndoJournal(bad)) << i;
        EXPECT_FALSE(DecodeUndoJournal(bytes.substr(0, i))) << i;
    }
    // A range outside the old file is not one this program wrote.
    j.ranges = {{995, "0123456789"}};
    EXPECT_FALSE(DecodeUndoJournal(EncodeUndoJournal(j)));
}

TEST(UndoJournal, ApplyGivesTheOldWindow) {
    UndoJournal j;
    j.oldSize = 12;
    j.ranges = {{2, "ab"}, {8, "xyz"}};
    struct Case {
        std::uint64_t offset;
        std::string now, old;
    };
    const Case cases[] = {
        {0, "0123456789ABCDEF", "01ab4567xyzB"},  // grown past the old size: cut
        {3, "3456789", "b4567xy"},
        {9, "9AB", "yzB"},
        {12, "CDEF", ""},
    };
    for (const auto& c : cases) {
        std::string window = c.now;
        ApplyUndo(j, c.offset, window);
        EXPECT_EQ(window, c.old) << c.offset;
    }
    j.existed = false;
    std::string window = "new file";
    ApplyUndo(j, 0, window);
    EXPECT_EQ(window, "");
}

// Whatever the feed file writer writes, its reader takes back: at the ends
// of the single-precision range, beyond it and at the smallest magnitudes.
TEST(FeedFileLimits, WriterAndReaderAgreeAtTheSinglePrecisionLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        bool single;
        float expected;  // what is read back
    };
    const Case cases[] = {
        {FLT_MAX, false, FLT_MAX},  // 15 digits rounded up past the range before
        {-FLT_MAX, false, -FLT_MAX},
        {FLT_MAX, true, 3.402823e38f},  // 7 digits stay below it
        {1e39, false, FLT_MAX},         // typed beyond the range: held at its end
        {-DBL_MAX, false, -FLT_MAX},
        {1e39, true, 3.402823e38f},
        {inf, false, 0},
        {FLT_MIN, true, 1.175494e-38f},  // 7 digits of it
        {FLT_TRUE_MIN, true, FLT_TRUE_MIN},
        {1e-320, false, 0},  // below the single range: reads as 0
        {3.4028235677973366e38, false, FLT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.single ? " single" : " double"));
        auto t = std::make_unique<FeedTable>();
        FeedRecord& f = t->rec[1];
        f.Name = "端";
        f.Values[kDM] = 50;
        f.Single.set(kDM);
        for (int k = kCP; k <= kPrice; ++k) {
            f.Values[static_cast<std::size_t>(k)] = c.value;
            f.Single.set(static_cast<std::size_t>(k), c.single);
        }
        const std::string bytes = FormatFeedFile(*t);
        const Result<FeedTable> back = ParseFeedFile(bytes);
        ASSERT_TRUE(back) << back.message() << "\n" << bytes;
        for (int k = kCP; k <= kPrice; ++k) EXPECT_EQ(static_cast<float>(back->rec[1].Values[k]), c.expected) << k;
        // Read back, the file writes itself again unchanged.
        const Result<FeedTable> again = ParseFeedFile(FormatFeedFile(*back));
        ASSERT_TRUE(again) << again.message();
        EXPECT_EQ(FormatFeedFile(*again), FormatFeedFile(*back));
    }
}

TEST(SettingsLimits, TheLargestNumbersReadBackAsThemselves) {
    Settings s;
    ApplyFirstRunValues(s);
    s.Cow.BW = DBL_MAX;
    s.Cow.San = -DBL_MAX;
    s.Mt = FLT_MAX;
    s.MixerPlace = {FLT_MAX, -FLT_MAX};
    Settings back;
    back = ParseSettings(FormatSettings(s), back);
    // Written and read whole; a cow number no entry keeps reads as the
    // first-run cow's.
    EXPECT_EQ(back.Cow.BW, 600);
    EXPECT_EQ(back.Cow.San, 3);
    EXPECT_NEAR(back.Mt / FLT_MAX, 1, 1e-6);
    EXPECT_NEAR(back.MixerPlace.left / FLT_MAX, 1, 1e-6);
    EXPECT_NEAR(back.MixerPlace.top / -FLT_MAX, 1, 1e-6);
    Settings again;
    again = ParseSettings(FormatSettings(back), again);
    EXPECT_EQ(FormatSettings(again), FormatSettings(back));
}

}  // namespace
}  // namespace mavrel
