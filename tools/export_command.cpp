// mavrel-calc's exports: the feed list and a design's balance as CSV (the
// --csv of feeds and balance), and a design as an Excel workbook (export).
// The files are the ones the windows write, through the same export formats.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "output/exportformat.h"
#include "tools/commands.h"

namespace mavrel::cli {

int EmitFeedListCsv(const FeedTable& feeds) {
    auto csv = CsvExportFormat().render(ExportContent::kFeedList, {.feeds = &feeds});
    if (!csv) return Fail(csv.error());
    return Emit(*csv);
}

int EmitDesignCsv(const Model& m, int n, const std::string& title) {
    auto csv =
        CsvExportFormat().render(ExportContent::kDesign, {.design = &m, .designTitle = ExportDesignTitle(n, title)});
    if (!csv) return Fail(csv.error());
    return Emit(*csv);
}

namespace {

struct ExportOptions {
    std::string designFile;
    std::string number;
    std::string xlsx;
};

int exportDesign(const ExportOptions& o) {
    const Result<LoadedDesign> d = LoadDesign(o.designFile, o.number);
    if (!d) return Fail(d.error());
    const Status s = XlsxExportFormat().write(
        o.xlsx, ExportContent::kDesign, {.design = &d->model, .designTitle = ExportDesignTitle(d->number, d->title)});
    // The message names the workbook and says why.
    if (!s) return Fail(s.error());
    return kExitOk;
}

}  // namespace

void AddExportCommand(CLI::App& app) {
    auto o = std::make_shared<ExportOptions>();
    CLI::App* c = app.add_subcommand("export", "design N of FILE.mvp as an Excel workbook (sheet 設計)");
    c->add_option("FILE", o->designFile, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    c->add_option("--xlsx", o->xlsx, "the workbook to write")->required()->type_name("OUT.xlsx");
    OnRun(*c, [o] { return exportDesign(*o); });
}

}  // namespace mavrel::cli
