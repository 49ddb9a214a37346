// mavrel-calc designs: the 300 design titles of a design file.
#include <CLI/CLI.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/numtext.h"
#include "shell/designcheck.h"
#include "shell/designfile.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

struct DesignsOptions {
    std::string file;
};

int RunDesigns(const DesignsOptions& o) {
    // The file is checked before anything reads it. Only a check that succeeds produces warnings;
    // a failed checkDesignFile is passed over here, unlike in LoadDesign.
    if (Status file = CheckRegularFile(o.file); !file) return Fail(file.error());
    const Result<DesignTitles> titles = ListDesignTitles(o.file);
    if (!titles) return Fail(titles.kind(), "cannot read " + o.file + ": " + titles.message());
    if (const auto problems = checkDesignFile(o.file); problems)
        for (const std::string& p : *problems) Warn(p);

    std::string out;
    // Every number from 1 to kDesignCount gets a line, even when its title is blank. The titles
    // are zero-based, hence n - 1.
    for (int n = 1; n <= kDesignCount; ++n) {
        out += FormatPattern(n, "000");
        out += ' ';
        out += Printable(TrimTrailingBlanks((*titles)[static_cast<std::size_t>(n - 1)]));
        out += '\n';
    }
    // The list is built whole first, so stdout gets either all of it or nothing.
    return Emit(out);
}

}  // namespace

void AddDesignsCommand(CLI::App& app) {
    auto o = std::make_shared<DesignsOptions>();
    CLI::App* c = app.add_subcommand("designs", "the 300 designs of FILE.mvp, one a line: number, a blank, the title");
    c->add_option("FILE", o->file, "design file (*.mvp)")->required()->type_name("");
    OnRun(*c, [o] { return RunDesigns(*o); });
}

}  // namespace mavrel::cli
