// Commands of mavrel-calc and the small helpers they share.
//
// A command gets the arguments that follow its name. It builds its whole
// output in memory and writes it with Emit only when everything succeeded, so
// a failure never leaves half a document on stdout; a failure is one line on
// stderr (Fail) and a non-zero exit code.
//
// Adding a command: declare its Run function here, put it in a source file of
// its own under tools/, add that file to the mavrel-calc target and add one
// line to the command table in tools/mavrel_calc.cpp.
#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model.h"
#include "feeds/feedimport.h"
#include "platform/textfile.h"

namespace mavrel::cli {

constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;    // missing, unreadable or unwritable file
constexpr int kExitUsage = 2;        // bad command line
constexpr int kExitAllRejected = 4;  // import-feeds: every row was refused
constexpr int kExitInfeasible = 3;   // optimise: no ration meets every limit; the nearest is printed
constexpr int kExitNoResult = 5;     // optimise: the solver failed or ran out of time

// Writes "mavrel-calc: message" on stderr and returns code.
int Fail(int code, std::string_view message);

// Writes text to stdout; kExitOk, or kExitFileError when stdout fails.
int Emit(std::string_view text);

struct Arguments {
    std::vector<std::string> positional;
    std::set<std::string, std::less<>> options;  // e.g. "--json"
    bool has(std::string_view option) const { return options.count(option) != 0; }
};

// Splits args into positional arguments and options. An argument starting
// with "-" that is not one of `known`, or a positional count outside
// [minPositional, maxPositional], is a usage error (message printed).
int ParseArguments(const std::vector<std::string>& args, std::string_view command,
                   std::initializer_list<std::string_view> known, std::size_t minPositional, std::size_t maxPositional,
                   Arguments& out);

// Design number 1..300 written in decimal digits only ("7", "007").
bool ParseDesignNumber(std::string_view text, int& n);

// Reads design `numberText` of the existing design file `path` into a fresh
// model exactly as the design book does, and recalculates. Never creates a
// file. Returns kExitOk, or the exit code after printing the failure.
int LoadDesign(const std::string& path, std::string_view numberText, Model& m, int& n, std::string& title);

// Display width of UTF-8 text in a terminal (East Asian wide characters 2).
std::size_t DisplayWidth(std::string_view text);

// import-feeds TARGET.mvf SOURCE.csv [--basis fresh|dm]
// [--on-same-name append|replace|skip] [--encoding auto|utf-8|cp932] [--dry-run]
struct ImportFeedsOptions {
    std::string target;
    std::string source;
    ValueBasis basis = ValueBasis::kFresh;
    SameNamePolicy sameName = SameNamePolicy::kAppend;
    TextEncoding encoding = TextEncoding::kAuto;
    bool dryRun = false;
};
int ParseImportFeeds(const std::vector<std::string>& args, ImportFeedsOptions& options);
int ImportFeeds(const ImportFeedsOptions& options);

// export FILE.mvp N --xlsx OUT.xlsx
struct ExportOptions {
    std::string designFile;
    std::string number;
    std::string xlsx;
};
int ParseExport(const std::vector<std::string>& args, ExportOptions& options);
int ExportDesign(const ExportOptions& options);

// optimise FILE.mvp N [--limits LIMITS.json] [--json]
struct OptimiseOptions {
    std::string designFile;
    std::string number;  // as typed; checked when the design is read
    std::optional<std::string> limitsFile;
    bool json = false;
};
int ParseOptimise(const std::vector<std::string>& args, OptimiseOptions& options);
int Optimise(const OptimiseOptions& options);

// "001 計算例": the design number and its title without trailing blanks.
std::string DesignTitle(int n, const std::string& title);
// The --csv outputs of feeds and balance: the files the windows export.
int EmitFeedListCsv(const FeedTable& feeds);
int EmitDesignCsv(const Model& m, int n, const std::string& title);

// Text from a file made safe for a terminal: control characters become U+FFFD.
std::string Printable(std::string_view text);

// The object `balance --json` prints for design n of the model (with "\n").
std::string BalanceJson(const Model& m, int n, const std::string& title);

}  // namespace mavrel::cli

int RunDesignsCommand(const std::vector<std::string>& args);
int RunBalanceCommand(const std::vector<std::string>& args);
int RunFeedsCommand(const std::vector<std::string>& args);
// Mixer-wagon loading sheet; tools/batch_command.cpp.
int RunBatchCommand(const std::vector<std::string>& args);
// Allowable milk per nutrient; tools/allowable_command.cpp.
int RunAllowableCommand(const std::vector<std::string>& args);
// Feed table import; tools/import_command.cpp.
int RunImportFeedsCommand(const std::vector<std::string>& args);
// Design as a workbook; tools/export_command.cpp.
int RunExportCommand(const std::vector<std::string>& args);

// Least-cost ration; tools/optimise_command.cpp.
int RunOptimiseCommand(const std::vector<std::string>& args);

// Printed result report; implemented in tools/report_command.cpp, which is not
// part of the build yet.
int RunReportCommand(const std::vector<std::string>& args);
