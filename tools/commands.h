// Commands of mavrel-calc and the helpers they share.
//
// Adding a command (say `sweep`):
//  1. Write tools/sweep_command.cpp with one entry point,
//         void AddSweepCommand(CLI::App& app);
//     It adds the sub-command (app.add_subcommand("sweep", "one line for --help")),
//     binds its arguments and options to a struct held by a shared_ptr (so the
//     values outlive the function), and hands the work to
//         OnRun(*sub, [o] { return RunSweep(*o); });
//     The action returns an exit code: kExitOk, Fail(error) after a failure,
//     or ExitCodeFor(kind) for an outcome that printed a result all the same.
//     Checks that need no file go on the options as CLI11 validators
//     (->check(...)) whose message reads after the option's name ("must be
//     a number: x" shows as "sweep: --step must be a number: x"); their
//     failures are bad-command-line errors (exit 2).
//  2. Declare AddSweepCommand below and add it to kCommands in
//     tools/mavrel_calc.cpp; --help lists the commands in that order.
//  3. Add the file to tools/CMakeLists.txt.
//
// Rules every command keeps: build the whole output in memory and write it
// with Emit only when everything succeeded, so a failure never leaves half a
// document on stdout; report a failure as one line on stderr with Fail, whose
// exit code follows from the error kind by ExitCodeFor (never a code of the
// command's own); report doubts about an input that was still read with Warn (exit
// status unchanged). Read a design with LoadDesign; write JSON with JsonText,
// and embed the balance of a model as BalanceJson gives it, so that every
// command shows a design the same way.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/model.h"
#include "planning/limitsfile.h"
#include "platform/result.h"

namespace CLI {
class App;
}

namespace mavrel::cli {

// Exit statuses. Every failure is reported through Fail, whose status follows
// from the error's kind by ExitCodeFor; no command maps kinds to statuses of
// its own.
constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;    // missing, unreadable or unwritable file, or a file not in its format
constexpr int kExitUsage = 2;        // bad command line, or a value in a file named on it that cannot be used
constexpr int kExitInfeasible = 3;   // no ration meets every limit (optimise prints the nearest;
                                     // sweep: at a yield)
constexpr int kExitAllRejected = 4;  // import-feeds: every row was refused
constexpr int kExitNoResult = 5;     // the solver failed, ran out of time or found no finite optimum

// The exit status of a failure of this kind: the one table of every command.
constexpr int ExitCodeFor(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::kNone:
            return kExitOk;
        case ErrorKind::kFileMissing:
        case ErrorKind::kUnreadable:
        case ErrorKind::kBadFormat:
        case ErrorKind::kNotWritable:
            return kExitFileError;
        case ErrorKind::kBadInput:
            return kExitUsage;
        case ErrorKind::kInfeasible:
            return kExitInfeasible;
        case ErrorKind::kRefused:
            return kExitAllRejected;
        case ErrorKind::kUnbounded:
        case ErrorKind::kTimeOut:
        case ErrorKind::kSolverFailed:
            return kExitNoResult;
    }
    return kExitFileError;
}

// ---- registering ------------------------------------------------------------

// Runs action when the command line names this sub-command; its result is the
// process's exit code.
void OnRun(CLI::App& command, std::function<int()> action);

void AddDesignsCommand(CLI::App& app);
void AddBalanceCommand(CLI::App& app);
void AddFeedsCommand(CLI::App& app);
void AddImportFeedsCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddOptimiseCommand(CLI::App& app);
void AddReportCommand(CLI::App& app);
void AddBatchCommand(CLI::App& app);
void AddAllowableCommand(CLI::App& app);
void AddSweepCommand(CLI::App& app);

// ---- output -----------------------------------------------------------------

// Writes "mavrel-calc: message" as one line on stderr (line breaks become
// blanks, control characters and stray bytes are escaped) and returns the
// exit code of the error's kind.
int Fail(const Error& error);
int Fail(ErrorKind kind, std::string_view message);

// Writes "mavrel-calc: warning: message" as one line on stderr.
void Warn(std::string_view message);

// Writes text to stdout; kExitOk, or kExitFileError when stdout fails.
int Emit(std::string_view text);

// Text from a file made safe for a terminal and for tab-separated lines:
// C0 and C1 control characters (tab, escape sequences) become U+FFFD.
std::string Printable(std::string_view text);

// Display width of UTF-8 text in a terminal (East Asian wide characters 2).
std::size_t DisplayWidth(std::string_view text);

// The --csv outputs of feeds and balance: the files the windows export.
int EmitFeedListCsv(const FeedTable& feeds);
int EmitDesignCsv(const Model& m, int n, const std::string& title);

// ---- inputs -----------------------------------------------------------------

// Ok for an existing regular file; kFileMissing or kUnreadable otherwise. The
// file code would create a missing design file, so check before reading.
Status CheckRegularFile(const std::string& path);

// Design number 1..300 written in decimal digits only ("7", "007").
bool ParseDesignNumber(std::string_view text, int& n);

struct LoadedDesign {
    Model model;
    int number = 0;
    std::string title;  // as stored, blank padding included
};

// Reads design `numberText` of the existing design file `path` into a fresh
// model exactly as the design book does, and recalculates. Never creates a
// file. Warns (Warn) about every problem checkDesignFile finds, since the file
// is read all the same. Fails with kBadInput for a bad number, with a file
// kind when the file is missing or unreadable.
Result<LoadedDesign> LoadDesign(const std::string& path, std::string_view numberText);

// The limits of --limits FILE: the defaults when no file is named. A file that
// says something it may not is a bad input (exit 2), like a bad option.
Result<planning::LimitsFile> LoadLimits(const std::string& path);

// ---- JSON -------------------------------------------------------------------

// A number as the shortest text that reads back as the same value of its own
// type: a float (a value the files hold in single precision) as its shortest
// single-precision text, a double as its shortest double text, whole numbers
// without a decimal point, and null for NaN and infinities.
nlohmann::ordered_json JsonNumber(double value);
nlohmann::ordered_json JsonNumber(float value);
// A value the model holds as a double: as the single it is when its mark says
// it came from a single-precision field ("3.8", not 3.799999952316284).
nlohmann::ordered_json JsonNumber(double value, bool single);

// kg per day of a design's slot: while it is still the design's own amount
// (a slot the solver kept, a feed the mixer sheet did not correct) as the
// single it was read as, else as a double.
nlohmann::ordered_json AmountJson(const RationSlot& slot, double kg);
// The kg per day of slots 1..20 of `design` as an array, each as AmountJson.
nlohmann::ordered_json AmountsJson(const RationTable& design, const std::array<double, kSlotCount + 1>& amounts);

// The head of every command's JSON about a design: `design` (its number) and
// `title` (trailing blanks trimmed); the command's own keys follow.
nlohmann::ordered_json DesignJson(int design, const std::string& title);

// The document as one line of UTF-8 and a line end. Bytes that are not UTF-8
// become U+FFFD; control characters, DEL included, are escaped.
std::string JsonText(const nlohmann::ordered_json& document);

// The balance of a recalculated model as `balance --json` prints it: the
// DesignJson head, cow, ration, requirement, supply, sufficiency, auxiliary, summary,
// mix and daily_cost, in this order. Commands that show a design's balance
// embed exactly this object.
nlohmann::ordered_json BalanceJson(const Model& m, int design, const std::string& title);

}  // namespace mavrel::cli
