// Fitting a report to the pages of its surface. A report is laid out line by
// line for one page; on a page too short for it (landscape, names that push
// amounts onto lines of their own) it would run off the bottom and lose its
// last tables, and a long name would run off the paper at the right.
#pragma once

#include <functional>

#include "platform/printsurface.h"

namespace mavrel {

// The narrowest line step a report is shrunk to before it takes a second
// page: closer lines would run the glyphs of one line into the next.
inline constexpr double kMinLineStep = 0.85;

// Draws `report` on `target` so that it fits the target's pages. The report
// is drawn once on a recording and then replayed on the target:
// - when it is taller than a page, the line step shrinks just enough for it
//   to fit on one, but not below kMinLineStep;
// - when even that is not enough, it keeps the normal step and continues on
//   further pages, each page breaking at an empty line (between two parts of
//   the report) where there is one, with the empty lines at the head of a
//   continued page left out;
// - text that would pass the page's last column is cut there (the print
//   position moves on as if it had been printed, so the lines stay as laid
//   out).
// A target without a bottom or a right edge gets the report unchanged. The
// line step is 1 again afterwards. `report` is called exactly once.
void PrintFitted(PrintSurface& target, const std::function<void(PrintSurface&)>& report);

}  // namespace mavrel
