// File speed: reading a full feed list, listing the design titles and
// writing one design, each on a temporary file.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/designfile.h"
#include "shell/feedfile.h"

namespace {

namespace fs = std::filesystem;

// Makes a uniquely named folder under the system temporary directory and removes it with
// everything inside when destroyed. If mkdtemp fails, path_ stays empty and file returns the bare
// name.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "mavrel-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, so on success pattern holds the name
        // of the folder it created.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Fills every feed 1..kFeedCount with a name and twelve values, and sets the Single flag for each
// of those twelve.
std::unique_ptr<mavrel::Model> ModelWithFullFeedList() {
    auto m = std::make_unique<mavrel::Model>();
    for (int i = 1; i <= mavrel::kFeedCount; ++i) {
        mavrel::FeedRecord& f = m->feeds[i];
        f.Name = "配合飼料(乳牛用) " + std::to_string(i);
        for (int k = 1; k <= 12; ++k) {
            // Values rise with both column and feed, for example k 1, feed 1 gives 0.37 + 1.13 =
            // 1.5.
            f.Values[static_cast<std::size_t>(k)] = static_cast<float>(0.37 * k + 1.13 * i);
            f.Single.set(static_cast<std::size_t>(k));
        }
    }
    return m;
}

void BM_ReadFeedList300(benchmark::State& state) {
    TempFolder dir;
    auto m = ModelWithFullFeedList();
    m->ActiveFeedFile = dir.file("feeds.mvf");
    // The file is written once before timing, so each iteration reads the same file back into the
    // model.
    if (!mavrel::WriteFeedList(*m)) {
        state.SkipWithError("cannot write the feed file");
        return;
    }
    for (auto _ : state) {
        const mavrel::Status r = mavrel::ReadFeedList(*m);
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(BM_ReadFeedList300)->Unit(benchmark::kMicrosecond);

void BM_ListDesignTitles300(benchmark::State& state) {
    TempFolder dir;
    auto m = std::make_unique<mavrel::Model>();
    m->ActiveDesignFile = dir.file("designs.mvp");
    // The file starts empty and receives kDesignCount designs of the empty model, titled by
    // number, so the listing reads a full file. Any failed write skips the benchmark.
    mavrel::CreateEmptyDesignFile(m->ActiveDesignFile);
    for (int n = 1; n <= mavrel::kDesignCount; ++n) {
        if (!mavrel::WriteDesign(*m, n, "設計 " + std::to_string(n))) {
            state.SkipWithError("cannot write the design file");
            return;
        }
    }
    for (auto _ : state) {
        const mavrel::Result<mavrel::DesignTitles> r = mavrel::ListDesignTitles(m->ActiveDesignFile);
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(BM_ListDesignTitles300)->Unit(benchmark::kMicrosecond);

void BM_WriteOneDesign(benchmark::State& state) {
    TempFolder dir;
    auto m = std::make_unique<mavrel::Model>();
    m->ActiveDesignFile = dir.file("designs.mvp");
    mavrel::CreateEmptyDesignFile(m->ActiveDesignFile);
    for (int i = 1; i <= mavrel::kSlotCount; ++i) {
        m->ration[i].Name = "飼料 " + std::to_string(i);
        for (int k = 1; k <= 12; ++k) m->ration[i].Values[static_cast<std::size_t>(k)] = 0.5 * k + i;
        m->ration[i].Amount = 0.25 * i;
        m->ration[i].PackSize = 20;
        m->ration[i].PackPrice = 1000;
    }
    int n = 0;
    for (auto _ : state) {
        // The slot number cycles 1..kDesignCount (n 0 gives 1, n kDesignCount gives 1 again), so
        // writes overwrite existing designs in turn.
        const mavrel::Status r = mavrel::WriteDesign(*m, 1 + n++ % mavrel::kDesignCount, "ベンチマーク設計");
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(BM_WriteOneDesign)->Unit(benchmark::kMicrosecond);

}  // namespace
