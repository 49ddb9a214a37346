// mavrel-calc import-feeds: a CSV or TSV feed table into a feed file, by the
// same rules as the import window. Prints what was added, replaced, skipped
// and refused; writes the feed file (atomically, through the feed file
// writer) only without --dry-run and only when at least one feed was taken.
#include <memory>
#include <string>
#include <vector>

#include "feeds/feedimport.h"
#include "shell/feedfile.h"
#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;

namespace mavrel::cli {

int ParseImportFeeds(const std::vector<std::string>& args, ImportFeedsOptions& o) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        if (a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        if (a == "--dry-run") {
            o.dryRun = true;
            continue;
        }
        // "--basis dm" or "--basis=dm".
        std::string value;
        if (const std::size_t eq = a.find('='); eq != std::string::npos) {
            value = a.substr(eq + 1);
            a.resize(eq);
        } else if (a == "--basis" || a == "--on-same-name" || a == "--encoding") {
            if (i + 1 >= args.size()) return Fail(kExitUsage, "import-feeds: " + a + " needs a value");
            value = args[++i];
        }
        if (a == "--basis") {
            const auto basis = ParseValueBasis(value);
            if (!basis) return Fail(kExitUsage, "import-feeds: --basis must be fresh or dm: " + value);
            o.basis = *basis;
        } else if (a == "--on-same-name") {
            const auto policy = ParseSameNamePolicy(value);
            if (!policy)
                return Fail(kExitUsage, "import-feeds: --on-same-name must be append, replace or skip: " + value);
            o.sameName = *policy;
        } else if (a == "--encoding") {
            const auto encoding = ParseTextEncoding(value);
            if (!encoding) return Fail(kExitUsage, "import-feeds: --encoding must be auto, utf-8 or cp932: " + value);
            o.encoding = *encoding;
        } else {
            return Fail(kExitUsage, "import-feeds: unknown option " + a + " (see mavrel-calc --help)");
        }
    }
    if (positional.size() != 2)
        return Fail(kExitUsage, "import-feeds: TARGET.mvf and SOURCE.csv are needed (see mavrel-calc --help)");
    o.target = positional[0];
    o.source = positional[1];
    return kExitOk;
}

int ImportFeeds(const ImportFeedsOptions& o) {
    auto m = std::make_unique<Model>();
    m->ActiveFeedFile = o.target;
    if (const IoResult r = ReadFeedList(*m); !r)
        return Fail(kExitFileError, "cannot read " + o.target + ": " + r.message);

    auto source = ReadFeedSourceFile(o.source, o.encoding);
    if (!source) return Fail(kExitFileError, "import-feeds: " + source.message());
    FeedImportOptions options;
    options.basis = o.basis;
    options.sameName = o.sameName;
    auto plan = PlanFeedImport(*source, MapHeadings(source->headings), options, m->feeds);
    if (!plan) return Fail(kExitFileError, "cannot import " + o.source + ": " + plan.message());

    std::string out = FeedImportReport(*plan);
    if (!plan->takesAny()) {
        out += "取り込む飼料がないため " + o.target + " は変えていません。\n";
    } else if (o.dryRun) {
        out += "--dry-run: " + o.target + " は変えていません。\n";
    } else {
        if (const Status s = ApplyFeedImport(*plan, *m); !s) return Fail(kExitFileError, s.message());
        if (const IoResult r = WriteFeedList(*m); !r)
            return Fail(kExitFileError, "cannot write " + o.target + ": " + r.message);
        out += o.target + " に書き込みました。\n";
    }
    const int emitted = Emit(out);
    if (emitted != kExitOk) return emitted;
    // Rows there were, and none was taken or skipped: every one was refused.
    if (plan->rowCount > 0 && !plan->takesAny() && plan->skipped.empty())
        return Fail(kExitAllRejected, "import-feeds: every row of " + o.source + " was refused");
    return kExitOk;
}

}  // namespace mavrel::cli

int RunImportFeedsCommand(const std::vector<std::string>& args) {
    ImportFeedsOptions options;
    if (int rc = ParseImportFeeds(args, options); rc != kExitOk) return rc;
    return ImportFeeds(options);
}
