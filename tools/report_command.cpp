// mavrel-calc report: the printed result or composition report of a stored
// design, as text lines on stdout or as a PDF page.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"
#include "output/reportpdf.h"
#include "output/resultreport.h"
#include "platform/textsurface.h"
#include "tools/commands.h"

using namespace mavrel;
using namespace mavrel::cli;

namespace {

constexpr const char* kDefaultDesigner = "ユーザー";

struct ReportOptions {
    std::vector<std::string> positional;
    std::int16_t kind = kResultReport;
    std::string owner;
    std::string designer = kDefaultDesigner;
    std::string date;  // empty: today
    std::string pdf;
    bool hasPdf = false;
};

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// YYYY-MM-DD of a real calendar day into the dialog's three boxes.
bool SplitDate(const std::string& text, PrintHeader& h) {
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

int Parse(const std::vector<std::string>& args, ReportOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-') {
            const bool valued = a == "--kind" || a == "--owner" || a == "--designer" || a == "--date" || a == "--pdf";
            if (!valued) return Fail(kExitUsage, "report: unknown option " + a + " (see mavrel-calc --help)");
            if (i + 1 >= args.size()) return Fail(kExitUsage, "report: " + a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--kind") {
                if (v == "result")
                    o.kind = kResultReport;
                else if (v == "composition")
                    o.kind = kCompositionReport;
                else
                    return Fail(kExitUsage, "report: --kind must be result or composition: " + v);
            } else if (a == "--owner") {
                o.owner = v;
            } else if (a == "--designer") {
                o.designer = v;
            } else if (a == "--date") {
                PrintHeader h;
                if (!SplitDate(v, h)) return Fail(kExitUsage, "report: --date must be a day as YYYY-MM-DD: " + v);
                o.date = v;
            } else {
                if (v.empty()) return Fail(kExitUsage, "report: --pdf needs a file name");
                o.pdf = v;
                o.hasPdf = true;
            }
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.positional.size() < 2) return Fail(kExitUsage, "report: missing arguments (see mavrel-calc --help)");
    if (o.positional.size() > 2)
        return Fail(kExitUsage, "report: unexpected argument " + o.positional[2] + " (see mavrel-calc --help)");
    return kExitOk;
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args) {
    ReportOptions o;
    if (const int rc = Parse(args, o); rc != kExitOk) return rc;

    Model m;
    int number = 0;
    std::string title;
    if (const int rc = LoadDesign(o.positional[0], o.positional[1], m, number, title); rc != kExitOk) return rc;

    if (o.date.empty())
        Today(m.printHeader);
    else
        SplitDate(o.date, m.printHeader);
    m.printHeader.Owner = o.owner;
    m.DesignerName = o.designer;
    m.ReportKind = o.kind;

    if (!o.hasPdf) {
        TextSurface surface;
        PrintReport(m, surface, kPrinterFontSizes);
        return Emit(surface.text());
    }

    if (const IoResult r = WriteReportPdfFile(m, o.pdf); !r) return Fail(kExitFileError, r.message);
    return kExitOk;
}
