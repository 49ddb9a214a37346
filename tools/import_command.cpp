// mavrel-calc import-feeds: a CSV or TSV feed table into a feed file, by the
// same rules as the import window. Prints what was added, replaced, skipped
// and refused; writes the feed file (atomically, through the feed file
// writer) only without --dry-run and only when at least one feed was taken,
// and only after the report has reached stdout.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "feeds/feedimport.h"
#include "platform/safetext.h"
#include "platform/textfile.h"
#include "shell/feedfile.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

struct ImportFeedsOptions {
    std::string target;
    std::string source;
    std::string basis = "fresh";
    std::string sameName = "append";
    std::string encoding = "auto";
    bool dryRun = false;
};

// Checks of the words; a failure reads "--option reason".
const CLI::Validator kBasis(
    [](std::string& v) { return ParseValueBasis(v) ? std::string() : "must be fresh or dm: " + v; }, "");
const CLI::Validator kSameName(
    [](std::string& v) { return ParseSameNamePolicy(v) ? std::string() : "must be append, replace or skip: " + v; },
    "");
const CLI::Validator kEncoding(
    [](std::string& v) { return ParseTextEncoding(v) ? std::string() : "must be auto, utf-8 or cp932: " + v; }, "");

int importFeeds(const ImportFeedsOptions& o) {
    auto m = std::make_unique<Model>();
    m->ActiveFeedFile = o.target;
    if (const Status r = ReadFeedList(*m); !r) return Fail(r.kind(), "cannot read " + o.target + ": " + r.message());

    auto source = ReadFeedSourceFile(o.source, *ParseTextEncoding(o.encoding));
    if (!source) return Fail(source.kind(), "import-feeds: " + source.message());
    FeedImportOptions options;
    options.basis = *ParseValueBasis(o.basis);
    options.sameName = *ParseSameNamePolicy(o.sameName);
    auto plan = PlanFeedImport(*source, MapHeadings(source->headings), options, m->feeds);
    // A table without a name or DM column is a file the import cannot use.
    if (!plan) return Fail(ErrorKind::kBadFormat, "cannot import " + o.source + ": " + plan.message());

    // The report goes out before the feed file changes: when it cannot be
    // written, the import has not happened and the target is as it was.
    if (const int emitted = Emit(FeedImportReport(*plan)); emitted != kExitOk) return emitted;
    const std::string target = escapeControls(o.target);
    std::string closing;
    if (!plan->takesAny()) {
        closing = "取り込む飼料がないため " + target + " は変えていません。\n";
    } else if (o.dryRun) {
        if (const int emitted = Emit(FeedImportPreviewText(*plan, kFeedImportPreviewRows)); emitted != kExitOk)
            return emitted;
        closing = "--dry-run: " + target + " は変えていません。\n";
    } else {
        if (const Status s = ApplyFeedImport(*plan, *m); !s) return Fail(ErrorKind::kBadFormat, s.message());
        if (const Status r = WriteFeedList(*m); !r)
            return Fail(r.kind(), "cannot write " + o.target + ": " + r.message());
        closing = target + " に書き込みました。\n";
    }
    if (const int emitted = Emit(closing); emitted != kExitOk) return emitted;
    // Rows there were, and none was taken or skipped: every one was refused.
    if (plan->rowCount > 0 && !plan->takesAny() && plan->skipped.empty()) {
        return Fail(ErrorKind::kRefused, "import-feeds: every row of " + o.source + " was refused");
    }
    return kExitOk;
}

}  // namespace

void AddImportFeedsCommand(CLI::App& app) {
    auto o = std::make_shared<ImportFeedsOptions>();
    CLI::App* c = app.add_subcommand(
        "import-feeds",
        "takes the feeds of a CSV or TSV table into the existing feed file TARGET; prints what was added, replaced, "
        "skipped and refused (exit status 4: every row refused)");
    c->add_option("TARGET", o->target, "feed composition file (*.mvf) to take the feeds into; must exist")
        ->required()
        ->type_name("");
    c->add_option("SOURCE", o->source, "the table, CSV or TSV")->required()->type_name("");
    c->add_option("--basis", o->basis, "values per kg of fresh matter (the default) or of dry matter")
        ->check(kBasis)
        ->type_name("fresh|dm");
    c->add_option("--on-same-name", o->sameName, "a feed of the same name: append (the default), replace or skip")
        ->check(kSameName)
        ->type_name("append|replace|skip");
    c->add_option("--encoding", o->encoding, "the table's text: auto (the default), utf-8 or cp932")
        ->check(kEncoding)
        ->type_name("auto|utf-8|cp932");
    c->add_flag("--dry-run", o->dryRun,
                "report and show the first 20 feeds as they will be stored; TARGET stays as it is");
    OnRun(*c, [o] { return importFeeds(*o); });
}

}  // namespace mavrel::cli
