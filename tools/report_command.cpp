// mavrel-calc report: the printed result or composition report of a stored
// design, as text lines on stdout or as a PDF page.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "engine/model.h"
#include "output/reportpdf.h"
#include "output/resultreport.h"
#include "platform/namecheck.h"
#include "platform/textsurface.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

// Each field holds its default until an option overrides it. An empty date or pdf is resolved in
// RunReport.
struct ReportOptions {
    std::string file;
    std::string number;
    std::string kind = "result";
    std::string owner;
    std::string designer = "ユーザー";
    std::string date;  // empty: today
    std::string pdf;   // empty: text lines on stdout
};

bool AllDigits(std::string_view s) {
    // An empty string is not digits.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// YYYY-MM-DD of a real calendar day into the dialog's three boxes.
bool SplitDate(const std::string& text, PrintHeader& h) {
    // The text must be exactly ten characters with dashes at positions 4 and 7.
    // year_month_day::ok() then refuses month 13, or day 31 of a 30-day month. The header changes
    // only on success.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const std::string y = text.substr(0, 4), mo = text.substr(5, 2), d = text.substr(8, 2);
    if (!AllDigits(y) || !AllDigits(mo) || !AllDigits(d)) return false;
    const std::chrono::year_month_day day{std::chrono::year(std::stoi(y)),
                                          std::chrono::month(static_cast<unsigned>(std::stoi(mo))),
                                          std::chrono::day(static_cast<unsigned>(std::stoi(d)))};
    if (!day.ok()) return false;
    h.Year = y;
    h.Month = mo;
    h.Day = d;
    return true;
}

void Today(PrintHeader& h) {
    // Fills in the local date, with the year padded to four digits and the month and day to two.
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", local.tm_year + 1900);
    h.Year = buffer;
    std::snprintf(buffer, sizeof buffer, "%02d", local.tm_mon + 1);
    h.Month = buffer;
    std::snprintf(buffer, sizeof buffer, "%02d", local.tm_mday);
    h.Day = buffer;
}

// Checks of the command line; a failure reads "--option reason".
const CLI::Validator kKind(
    [](std::string& v) {
        return v == "result" || v == "composition" ? std::string() : "must be result or composition: " + v;
    },
    "");
const CLI::Validator kDate(
    [](std::string& v) {
        // A scratch header, used only to test the text.
        PrintHeader h;
        return SplitDate(v, h) ? std::string() : "must be a day as YYYY-MM-DD: " + v;
    },
    "");
// The print dialog's own check of the names at the head of the page.
const CLI::Validator kPrintedName(
    [](std::string& v) {
        // On failure, the status message follows "cannot head the page: ".
        const Status s = checkPrintedName(v);
        return s ? std::string() : "cannot head the page: " + s.message();
    },
    "");
const CLI::Validator kFileName([](std::string& v) { return v.empty() ? "needs a file name" : std::string(); }, "");

int RunReport(const ReportOptions& o) {
    Result<LoadedDesign> d = LoadDesign(o.file, o.number);
    if (!d) return Fail(d.error());
    // A non-const reference, because the print header and report fields are written into the
    // loaded model.
    Model& m = d->model;

    // The kDate validator has already accepted any non-empty date, so the result of SplitDate is
    // not checked again here.
    if (o.date.empty())
        Today(m.printHeader);
    else
        SplitDate(o.date, m.printHeader);
    m.printHeader.Owner = o.owner;
    m.DesignerName = o.designer;
    m.ReportKind = o.kind == "composition" ? kCompositionReport : kResultReport;

    // Without --pdf, the report is printed to a text surface and its lines go to stdout.
    if (o.pdf.empty()) {
        TextSurface surface;
        PrintReport(m, surface, kPrinterFontSizes);
        return Emit(surface.text());
    }
    // A build without Qt says here that it cannot write PDF.
    if (const Status r = WriteReportPdfFile(m, o.pdf); !r) return Fail(r.error());
    return kExitOk;
}

}  // namespace

void AddReportCommand(CLI::App& app) {
    auto o = std::make_shared<ReportOptions>();
    CLI::App* c = app.add_subcommand(
        "report", "the printed report of design N of FILE.mvp as text lines (UTF-8), or as a PDF page");
    c->add_option("FILE", o->file, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    // As before the rewrite, a repeated option takes its last value.
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    c->add_option("--kind", o->kind, "result (the default) or composition")
        ->check(kKind)
        ->type_name("result|composition")
        ->multi_option_policy(last);
    c->add_option("--owner", o->owner, "owner's name at the head of the page (at most 20 characters)")
        ->check(kPrintedName)
        ->type_name("NAME")
        ->multi_option_policy(last);
    c->add_option("--designer", o->designer, "designer's name (default ユーザー; at most 20 characters)")
        ->check(kPrintedName)
        ->type_name("NAME")
        ->multi_option_policy(last);
    c->add_option("--date", o->date, "date at the head of the page (default today)")
        ->check(kDate)
        ->type_name("YYYY-MM-DD")
        ->multi_option_policy(last);
    // The help text shows whether this build can write PDF.
    c->add_option("--pdf", o->pdf,
                  std::string("write the report as a one-page PDF file instead") +
                      (PdfAvailable() ? "" : " (not in this build, which has no Qt)"))
        ->check(kFileName)
        ->type_name("OUT.pdf")
        ->multi_option_policy(last);
    OnRun(*c, [o] { return RunReport(*o); });
}

}  // namespace mavrel::cli
