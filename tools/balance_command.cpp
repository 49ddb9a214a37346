// mavrel-calc balance: the nutrient balance of a stored design, as the two
// result grids of the main window show it or as JSON.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/resulttext.h"
#include "platform/numtext.h"
#include "tools/commands.h"

namespace mavrel::cli {

namespace {

struct BalanceOptions {
    std::string file;
    std::string number;
    bool json = false;
    bool csv = false;
};

// Widths count display cells via `DisplayWidth`, not bytes, so multi-byte labels still line up; a
// cell already wider than `width` is appended unpadded.
void PadLeft(std::string& out, std::string_view cell, std::size_t width) {
    const std::size_t w = DisplayWidth(cell);
    if (w < width) out.append(width - w, ' ');
    out += cell;
}

void PadRight(std::string& out, std::string_view cell, std::size_t width) {
    out += cell;
    const std::size_t w = DisplayWidth(cell);
    if (w < width) out.append(width - w, ' ');
}

// The two result grids as text: label column left-aligned, values
// right-aligned as in the window, two blanks between columns.
std::string BalanceText(const Model& m, int n, const std::string& title) {
    // The header line is the design number padded to three digits (1 becomes "001"), then the
    // title with trailing blanks trimmed and passed through `Printable`.
    std::string out = FormatPattern(n, "000") + " " + Printable(TrimTrailingBlanks(title)) + "\n\n";

    // A first pass collects every cell and the widest cell per column, because padding a row needs
    // the final column widths.
    std::array<std::array<std::string, kBalanceColumns>, kBalanceRows> cells;
    std::array<std::size_t, kBalanceColumns> width{};
    for (int r = 0; r < kBalanceRows; ++r)
        for (int c = 0; c < kBalanceColumns; ++c) {
            std::string& cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            cell = BalanceCellText(m, r, c);
            width[static_cast<std::size_t>(c)] = std::max(width[static_cast<std::size_t>(c)], DisplayWidth(cell));
        }
    for (const auto& row : cells) {
        // Column 0 holds the labels and is left-aligned; every value column is right-aligned, with
        // two blanks before it.
        PadRight(out, row[0], width[0]);
        for (std::size_t c = 1; c < row.size(); ++c) {
            out += "  ";
            PadLeft(out, row[c], width[c]);
        }
        out += '\n';
    }

    // A blank line separates the grid from the summary rows, which get their own label and value
    // widths.
    out += '\n';
    std::size_t labelWidth = 0, valueWidth = 0;
    std::array<std::string, kSummaryRows> values;
    for (int r = 0; r < kSummaryRows; ++r) {
        values[static_cast<std::size_t>(r)] = SummaryCellText(m, r);
        labelWidth = std::max(labelWidth, DisplayWidth(kSummaryRowLabels[static_cast<std::size_t>(r)]));
        valueWidth = std::max(valueWidth, DisplayWidth(values[static_cast<std::size_t>(r)]));
    }
    for (int r = 0; r < kSummaryRows; ++r) {
        PadRight(out, kSummaryRowLabels[static_cast<std::size_t>(r)], labelWidth);
        out += "  ";
        PadLeft(out, values[static_cast<std::size_t>(r)], valueWidth);
        out += '\n';
    }
    return out;
}

int RunBalance(const BalanceOptions& o) {
    const Result<LoadedDesign> d = LoadDesign(o.file, o.number);
    if (!d) return Fail(d.error());
    // `--csv` is tested first, but CLI11 rejects the two flags together, so at most one of them is
    // ever set.
    if (o.csv) return EmitDesignCsv(d->model, d->number, d->title);
    return Emit(o.json ? JsonText(BalanceJson(d->model, d->number, d->title))
                       : BalanceText(d->model, d->number, d->title));
}

}  // namespace

void AddBalanceCommand(CLI::App& app) {
    auto o = std::make_shared<BalanceOptions>();
    CLI::App* c = app.add_subcommand("balance",
                                     "nutrient balance of design N of FILE.mvp as the main window shows it (--json: as "
                                     "JSON, --csv: as the CSV export)");
    c->add_option("FILE", o->file, "design file (*.mvp)")->required()->type_name("");
    c->add_option("N", o->number, "design number, 1 to 300")->required()->type_name("");
    // `excludes` makes CLI11 refuse `--json` and `--csv` together before `RunBalance` runs.
    c->add_flag("--json", o->json, "every input and result at full precision, as one JSON object")
        ->excludes(c->add_flag("--csv", o->csv, "the design as the window exports it (UTF-8 CSV)"));
    OnRun(*c, [o] { return RunBalance(*o); });
}

}  // namespace mavrel::cli
