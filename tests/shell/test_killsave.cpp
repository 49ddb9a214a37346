// Saves killed at random moments. A child process saves a feed file, the
// settings, a clip file and designs (written over in place, and beyond the
// end of a short file) in a loop, switching between two contents, while this
// process kills it with SIGKILL. After each kill every target reads back as
// its old or its new contents exactly, and the next save leaves no
// temporary file. MAVREL_KILL_ROUNDS sets the number of kills (300).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "output/cliptable.h"
#include "platform/fileio.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "tests/support/design.h"
#include "tests/support/files.h"
#include "tests/support/sampledata.h"

namespace mavrel {
namespace {

namespace fs = std::filesystem;
using testutil::Slurp;

constexpr std::size_t kDesignBytes = 21 * 90;

int Rounds() {
    const char* text = std::getenv("MAVREL_KILL_ROUNDS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 300;
}

// Kills hit saves, not the disk: a folder in memory where there is one,
// so that many rounds fit into a few seconds.
fs::path KillFolder() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                        : fs::temp_directory_path();
    std::string pattern = (base / "mavrel-kill-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

// What a design reads as: its title and every number the file gives.
std::string DesignAt(const std::string& path, int n) {
    auto m = std::make_unique<Model>();
    m->ActiveDesignFile = path;
    const Result<std::string> title = testutil::ApplyStoredDesign(*m, n);
    if (!title) return "unreadable";
    std::string all = *title + "|" + std::to_string(m->cow.BW) + "," + std::to_string(m->cow.Milk) + "," +
                      std::to_string(m->cow.Fat) + "," + std::to_string(m->cow.DairyStage) + "," +
                      std::to_string(m->cow.Nin);
    for (int i = 1; i <= kSlotCount; ++i) {
        const RationSlot& r = m->ration[i];
        all += "|" + r.Name + "," + std::to_string(r.Amount) + "," + std::to_string(r.PackSize) + "," +
               std::to_string(r.PackPrice);
        for (int k = 1; k <= 11; ++k) all += "," + std::to_string(r.Values[static_cast<std::size_t>(k)]);
    }
    return all;
}

std::unique_ptr<Model> DesignModel(int which) {
    auto m = std::make_unique<Model>();
    const sample::SampleDesign d = sample::Designs()[static_cast<std::size_t>(which)];
    m->cow = d.cow;
    for (const auto& [slot, contents] : d.slots) m->ration[slot] = contents;
    return m;
}

// One target of the saves with its two contents (version 0 and 1).
struct Target {
    std::string name;
    std::function<Status(int version)> save;
    std::function<std::string()> read;  // what it reads back as now
    std::vector<std::string> saved;     // what it reads back as after save(0) and save(1)
    std::vector<std::string> allowed;   // what it may read back as after a kill
};

class Saves {
public:
    explicit Saves(const fs::path& dir) : dir_(dir) {
        const auto feeds = sample::Feeds();
        for (int v = 0; v < 2; ++v) {
            feedModel_[v] = std::make_unique<Model>();
            Model& m = *feedModel_[v];
            m.ActiveFeedFile = file("feeds.mvf");
            // Version 1 holds many more feeds, so that its save takes longer.
            const int count = v == 0 ? static_cast<int>(feeds.size()) : kFeedCount;
            for (int i = 1; i <= count; ++i) {
                const auto& f = feeds[static_cast<std::size_t>(i - 1) % feeds.size()];
                m.feeds[i].Name = f.name + (v == 0 ? "" : std::to_string(i));
                for (int k = 0; k < 12; ++k) m.feeds[i].Values[static_cast<std::size_t>(k + 1)] = f.values[k] + v * 0.5;
            }
            settingsModel_[v] = std::make_unique<Model>();
            settingsModel_[v]->SettingsFilePath = file("mavrel.ini");
            ApplyFirstRunValues(settingsModel_[v]->settings);
            settingsModel_[v]->settings.UserName = v == 0 ? "ユーザー" : "別の名前";
            settingsModel_[v]->settings.Cow.BW = 600 + v * 55;
            design_[v] = DesignModel(v == 0 ? 0 : 3);
            design_[v]->ActiveDesignFile = file("inplace.mvp");
            auto clipModel = DesignModel(v == 0 ? 1 : 3);
            clip_[v].store(1 + 3 * v, *clipModel);
        }
        beyond_ = DesignModel(2);
        beyond_->ActiveDesignFile = file("short.mvp");
    }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // Both designs files start with design 1 in place; the short one ends there.
    void prepare() {
        auto first = DesignModel(1);
        first->ActiveDesignFile = file("inplace.mvp");
        ASSERT_TRUE(CreateEmptyDesignFile(first->ActiveDesignFile));
        ASSERT_TRUE(WriteDesign(*first, 1, "一番"));
        ASSERT_TRUE(WriteDesign(*design_[0], 5, "設計 版0"));
        first->ActiveDesignFile = file("short.mvp");
        ASSERT_TRUE(WriteDesign(*first, 1, "一番"));
        ASSERT_EQ(fs::file_size(file("short.mvp")), kDesignBytes);
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(WriteFeedList(*feedModel_[v]));
            feedBytes_[v] = Slurp(file("feeds.mvf"));
            ASSERT_TRUE(WriteSettings(*settingsModel_[v]));
            settingsBytes_[v] = Slurp(file("mavrel.ini"));
            ASSERT_TRUE(WriteClipFile(file("c.mvc"), clip_[v]));
            clipBytes_[v] = Slurp(file("c.mvc"));
            ASSERT_TRUE(WriteDesign(*design_[v], 5, "設計 版" + std::to_string(v)));
            inPlace_[v] = DesignAt(file("inplace.mvp"), 5);
        }
        design1_ = DesignAt(file("inplace.mvp"), 1);
        noDesign5_ = DesignAt(file("short.mvp"), 5);
        ASSERT_TRUE(WriteDesign(*beyond_, 5, "端の先"));
        beyondDesign5_ = DesignAt(file("short.mvp"), 5);
        ASSERT_NE(noDesign5_, beyondDesign5_);
        ASSERT_EQ(::truncate(file("short.mvp").c_str(), kDesignBytes), 0);
    }

    std::vector<Target> targets() {
        auto bytes = [this](const std::string& name) { return [this, name] { return Slurp(file(name)); }; };
        return {
            {"feed file",
             [this](int v) { return WriteFeedList(*feedModel_[v]); },
             bytes("feeds.mvf"),
             {feedBytes_[0], feedBytes_[1]},
             {feedBytes_[0], feedBytes_[1]}},
            {"settings",
             [this](int v) { return WriteSettings(*settingsModel_[v]); },
             bytes("mavrel.ini"),
             {settingsBytes_[0], settingsBytes_[1]},
             {settingsBytes_[0], settingsBytes_[1]}},
            {"clip file",
             [this](int v) { return WriteClipFile(file("c.mvc"), clip_[v]); },
             bytes("c.mvc"),
             {clipBytes_[0], clipBytes_[1]},
             {clipBytes_[0], clipBytes_[1]}},
            {"design written over in place",
             [this](int v) { return WriteDesign(*design_[v], 5, "設計 版" + std::to_string(v)); },
             [this] { return DesignAt(file("inplace.mvp"), 5); },
             {inPlace_[0], inPlace_[1]},
             {inPlace_[0], inPlace_[1]}},
            {"design 1 beside it",
             [](int) { return Status(); },
             [this] { return DesignAt(file("inplace.mvp"), 1); },
             {design1_, design1_},
             {design1_}},
            {"design beyond the end of a short file",
             [this](int) {
                 // The file is cut back to design 1 first (one step, never torn).
                 if (::truncate(file("short.mvp").c_str(), kDesignBytes) != 0)
                     return Status::failure(ErrorKind::kNotWritable, "truncate");
                 return WriteDesign(*beyond_, 5, "端の先");
             },
             [this] { return DesignAt(file("short.mvp"), 5) + "\n" + DesignAt(file("short.mvp"), 1); },
             {beyondDesign5_ + "\n" + design1_, beyondDesign5_ + "\n" + design1_},
             {noDesign5_ + "\n" + design1_, beyondDesign5_ + "\n" + design1_}},
        };
    }

private:
    fs::path dir_;
    std::unique_ptr<Model> feedModel_[2], settingsModel_[2], design_[2], beyond_;
    ClipTable clip_[2];
    std::string feedBytes_[2], settingsBytes_[2], clipBytes_[2], inPlace_[2];
    std::string design1_, noDesign5_, beyondDesign5_;
};

std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
    }
    return found;
}

// Saves every target in turn, switching contents each time, until killed.
[[noreturn]] void SaveForever(std::vector<Target>& targets, int ready) {
    const char go = 'g';
    if (::write(ready, &go, 1) != 1) ::_exit(3);
    for (int i = 0;; ++i) {
        for (Target& t : targets) {
            if (!t.save(i % 2)) ::_exit(2);
        }
    }
}

TEST(KillSave, EveryTargetReadsBackOldOrNewAfterAKill) {
    const fs::path dir = KillFolder();
    struct Remove {
        fs::path dir;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } remove{dir};
    Saves saves(dir);
    saves.prepare();
    if (HasFatalFailure()) return;
    std::vector<Target> targets = saves.targets();

    // One pass over the targets, to spread the kills over it.
    const auto start = std::chrono::steady_clock::now();
    for (int v : {0, 1, 0})
        for (Target& t : targets) ASSERT_TRUE(t.save(v)) << t.name;
    const auto pass =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 3;

    std::printf("one pass: %ld us\n", static_cast<long>(pass.count()));
    std::mt19937 rng(20240613);
    std::uniform_int_distribution<long> delay(0, std::max<long>(200, 2 * pass.count()));
    const int rounds = Rounds();
    int interrupted = 0;  // kills that left a temporary file: a save was cut
    for (int round = 0; round < rounds; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            SaveForever(targets, pipe[1]);
        }
        // No assertion until the child is gone.
        ::close(pipe[1]);
        char go = 0;
        const bool started = ::read(pipe[0], &go, 1) == 1;
        ::close(pipe[0]);
        if (started) ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, 0);
        ASSERT_TRUE(started);
        ASSERT_EQ(ended, child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        if (!Leftovers(dir).empty()) ++interrupted;
        for (const Target& t : targets) {
            const std::string now = t.read();
            bool known = false;
            for (const std::string& a : t.allowed) known = known || now == a;
            ASSERT_TRUE(known) << t.name << " after kill " << round;
        }
        // The next save of each target clears what the killed one left.
        for (Target& t : targets) ASSERT_TRUE(t.save(round % 2)) << t.name;
        ASSERT_EQ(Leftovers(dir), std::vector<std::string>{}) << "after kill " << round;
        for (const Target& t : targets) ASSERT_EQ(t.read(), t.saved[static_cast<std::size_t>(round % 2)]) << t.name;
    }
    std::printf("kills: %d, of them during a save that left a temporary file: %d\n", rounds, interrupted);
    RecordProperty("kills", rounds);
    RecordProperty("interrupted", interrupted);
    if (rounds >= 100) {
        EXPECT_GT(interrupted, 0) << "no kill hit a save: the delays miss the saves";
    }
}

}  // namespace
}  // namespace mavrel
