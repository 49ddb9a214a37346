// mavrel-calc feeds: the feed list of a feed composition file.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/numtext.h"
#include "shell/feedfile.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

// json and csv are made exclusive by excludes, so at most one of them is set.
struct FeedsOptions {
    std::string file;
    bool json = false;
    bool csv = false;
};

// A feed value as the feed file writes it: 7 digits for values that came from
// a file, 15 for typed ones.
std::string FeedValueText(const FeedRecord& f, int v) {
    return PlainDecimal(f.Values[static_cast<std::size_t>(v)], f.digits(v));
}

nlohmann::ordered_json FeedValueJson(const FeedRecord& f, int v) {
    // The Single mark makes a value read from a single-precision field print as that single's
    // shortest text.
    return JsonNumber(f.Values[static_cast<std::size_t>(v)], f.Single[static_cast<std::size_t>(v)]);
}

int RunFeeds(const FeedsOptions& o) {
    if (Status file = CheckRegularFile(o.file); !file) return Fail(file.error());
    Model m;
    m.ActiveFeedFile = o.file;
    const Status r = ReadFeedList(m);
    if (!r) return Fail(r.kind(), "cannot read " + o.file + ": " + r.message());
    // CSV goes through the shared export format and returns before the list below is built.
    if (o.csv) return EmitFeedListCsv(m.feeds);

    nlohmann::ordered_json feeds = nlohmann::ordered_json::array();
    std::string text;
    // Feeds are indexed from 1, and unused records are skipped, so the printed numbers can have
    // gaps. That is why JSON keeps each feed's "number".
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = m.feeds[i];
        if (!f.used()) continue;
        if (o.json) {
            nlohmann::ordered_json values = nlohmann::ordered_json::array();
            for (int v = kDM; v <= kPrice; ++v) values.push_back(FeedValueJson(f, v));
            feeds.push_back({{"number", i}, {"name", f.Name}, {"values", std::move(values)}});
        } else {
            text += FormatPattern(i, "000");
            text += '\t';
            // Printable keeps a tab or control character in a name from splitting a TSV column.
            // The JSON branch relies on JsonText's escaping instead.
            text += Printable(f.Name);
            for (int v = kDM; v <= kPrice; ++v) {
                text += '\t';
                text += FeedValueText(f, v);
            }
            text += '\n';
        }
    }
    // A file with no used feed still succeeds: it prints {"feeds":[]} or nothing.
    return Emit(o.json ? JsonText(nlohmann::ordered_json{{"feeds", std::move(feeds)}}) : text);
}

}  // namespace

void AddFeedsCommand(CLI::App& app) {
    auto o = std::make_shared<FeedsOptions>();
    CLI::App* c = app.add_subcommand("feeds",
                                     "the feed list of FILE.mvf: number, name and the 12 values, tab-separated "
                                     "(--json: as JSON, --csv: as the CSV export)");
    c->add_option("FILE", o->file, "feed composition file (*.mvf)")->required()->type_name("");
    // CLI11 rejects --json with --csv as a command-line error before RunFeeds runs.
    c->add_flag("--json", o->json, "the list as one JSON object")
        ->excludes(c->add_flag("--csv", o->csv, "the list as the window exports it (UTF-8 CSV)"));
    OnRun(*c, [o] { return RunFeeds(*o); });
}

}  // namespace mavrel::cli
