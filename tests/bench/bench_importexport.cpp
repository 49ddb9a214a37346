// Import and export speed: a full 300-row CP932 feed table taken through
// every step before the user sees the preview, and the workbook of one design.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/calc.h"
#include "feeds/feedimport.h"
#include "output/cliptable.h"
#include "output/exportformat.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// A laboratory-style table: Japanese headings with units, 13 fields and a
// note column, names that need quoting, values with three decimals.
std::string FeedTableCp932(int rows) {
    std::string text =
        "番号,飼料名,乾物(%),粗蛋白質(%),可消化粗蛋白質(%),TDN(%),DE(Mcal/kg),ME(Mcal/kg),カルシウム(乾物中%),"
        "リン(乾物中%),粗繊維(%),ADF(%),NDF(%),価格(円/kg),備考\r\n";
    for (int i = 1; i <= rows; ++i) {
        text += std::to_string(i) + ",\"配合飼料(乳牛用, " + std::to_string(i) + "号)\"";
        for (int k = 1; k <= 12; ++k) text += "," + std::to_string(10 + (i * 7 + k * 13) % 80) + ".125";
        text += ",分析値\r\n";
    }
    return *mavrel::ToCp932(text);
}

void BM_ImportCp932Csv300(benchmark::State& state) {
    const std::string bytes = FeedTableCp932(300);
    auto list = std::make_unique<mavrel::FeedTable>();
    for (auto _ : state) {
        auto source = mavrel::ReadFeedSource(bytes, mavrel::TextEncoding::kAuto);
        auto plan = mavrel::PlanFeedImport(*source, mavrel::MapHeadings(source->headings), {}, *list);
        if (!plan || plan->taken.size() != 300) state.SkipWithError("the table was not taken whole");
        benchmark::DoNotOptimize(plan->taken.data());
    }
}
BENCHMARK(BM_ImportCp932Csv300)->Unit(benchmark::kMillisecond);

std::unique_ptr<mavrel::Model> FullDesign() {
    auto m = std::make_unique<mavrel::Model>();
    m->cow.BW = 650;
    m->cow.San = 3;
    m->cow.Milk = 35;
    m->cow.Fat = 3.8;
    m->cow.DairyStage = mavrel::kMidLateLactation;
    for (int i = 1; i <= mavrel::kSlotCount; ++i) {
        mavrel::RationSlot& s = m->ration[i];
        s.Name = "飼料 " + std::to_string(i);
        for (int k = 1; k <= 12; ++k) s.Values[static_cast<std::size_t>(k)] = 0.5 * k + i;
        s.Values[mavrel::kDM] = 85;
        s.Amount = 0.75 * i;
        s.PackSize = 20;
        s.PackPrice = 1000;
    }
    mavrel::Recalculate(*m);
    return m;
}

// The workbook assembled in memory (libxlsxwriter's own temporary file).
void BM_RenderDesignWorkbook(benchmark::State& state) {
    auto m = FullDesign();
    for (auto _ : state) {
        auto bytes = mavrel::XlsxExportFormat().render(mavrel::ExportContent::kDesign,
                                                       {.design = m.get(), .designTitle = "001 ベンチマーク"});
        if (!bytes) state.SkipWithError("no workbook");
        benchmark::DoNotOptimize(bytes->data());
    }
}
BENCHMARK(BM_RenderDesignWorkbook)->Unit(benchmark::kMillisecond);

// Written to a file as the export command does: rendered and saved safely.
void BM_WriteDesignWorkbookFile(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "mavrel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = (fs::path(pattern) / "設計.xlsx").string();
    auto m = FullDesign();
    for (auto _ : state) {
        const mavrel::Status s = mavrel::XlsxExportFormat().write(path, mavrel::ExportContent::kDesign,
                                                                  {.design = m.get(), .designTitle = "001"});
        if (!s) state.SkipWithError("cannot write the workbook");
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_WriteDesignWorkbookFile)->Unit(benchmark::kMillisecond);

}  // namespace
