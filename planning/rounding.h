// Rounding the solver's amounts to the ration grid (0.01 kg), as the window
// applies them. Rounding alone can miss a limit the solver just met (a
// binding limit sits exactly on its bound), so the rounding looks for grid
// points that still meet every limit.
#pragma once

#include <vector>

#include "planning/formulation.h"

namespace mavrel::planning {

constexpr double kUsed = 1e-7;  // kg: an amount above this is fed
constexpr double kGrid = 0.01;  // kg: the ration grid's resolution

// The amounts x of the formulation's columns on the grid, keeping the choice
// of feeds (a column at 0 stays 0, a fed one stays at least its minimum if
// used) and the columns' bounds. Plain rounding when it meets every limit;
// else, when the solver met them all (limitsMet), the cheapest grid point one
// to four steps around x that does, or the cheapest amounts with a margin
// for rounding, rounded. Single grid steps then lower what is still missed
// (for a nearest ration too), and steps that keep every limit met bring the
// cost down. `seconds` caps the one linear solve it may make.
std::vector<double> roundToGrid(const Formulation& f, const std::vector<double>& x, const std::vector<double>& lower,
                                const std::vector<double>& upper, bool limitsMet, double seconds);

}  // namespace mavrel::planning
