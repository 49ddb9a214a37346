// mavrel-calc's exports: the feed list and a design's balance as CSV (the
// --csv of feeds and balance), and a design as an Excel workbook (export).
// The files are the ones the windows write, through the same export formats.
#include <memory>
#include <string>
#include <vector>

#include "engine/numtext.h"
#include "output/exportformat.h"
#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;

namespace mavrel::cli {

std::string DesignTitle(int n, const std::string& title) {
    return FormatPattern(n, "000") + " " + TrimTrailingBlanks(title);
}

int EmitFeedListCsv(const FeedTable& feeds) {
    auto csv = CsvExportFormat().render(ExportContent::kFeedList, {.feeds = &feeds});
    if (!csv) return Fail(kExitFileError, csv.message());
    return Emit(*csv);
}

int EmitDesignCsv(const Model& m, int n, const std::string& title) {
    auto csv = CsvExportFormat().render(ExportContent::kDesign, {.design = &m, .designTitle = DesignTitle(n, title)});
    if (!csv) return Fail(kExitFileError, csv.message());
    return Emit(*csv);
}

int ParseExport(const std::vector<std::string>& args, ExportOptions& o) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--xlsx") {
            if (i + 1 >= args.size()) return Fail(kExitUsage, "export: --xlsx needs a file name");
            o.xlsx = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail(kExitUsage, "export: unknown option " + a + " (see mavrel-calc --help)");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2 || o.xlsx.empty())
        return Fail(kExitUsage, "export: FILE.mvp N --xlsx OUT.xlsx (see mavrel-calc --help)");
    o.designFile = positional[0];
    o.number = positional[1];
    return kExitOk;
}

int ExportDesign(const ExportOptions& o) {
    auto m = std::make_unique<Model>();
    int n = 0;
    std::string title;
    if (int rc = LoadDesign(o.designFile, o.number, *m, n, title); rc != kExitOk) return rc;
    const Status s = XlsxExportFormat().write(o.xlsx, ExportContent::kDesign,
                                              {.design = m.get(), .designTitle = DesignTitle(n, title)});
    if (!s) return Fail(kExitFileError, "cannot write " + o.xlsx + ": " + s.message());
    return kExitOk;
}

}  // namespace mavrel::cli

int RunExportCommand(const std::vector<std::string>& args) {
    ExportOptions options;
    if (int rc = ParseExport(args, options); rc != kExitOk) return rc;
    return ExportDesign(options);
}
