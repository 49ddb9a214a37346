// The one place that talks to a solver library: a linear or mixed-integer
// program in, its solution out. planning/leastcost.cpp builds the programs;
// swapping the solver means rewriting only the implementation of solveLp
// (planning/clpsolver.cpp: COIN-OR CLP, and CBC when a column is integer).
#pragma once

#include <utility>
#include <vector>

namespace mavrel::planning {

// Minimise cost . x subject to rowLower <= A x <= rowUpper and
// colLower <= x <= colUpper; infinite bounds are +-infinity.
struct LpProblem {
    std::vector<double> cost, colLower, colUpper;
    std::vector<bool> integer;  // by column; any true makes it a MIP
    struct Row {
        std::vector<std::pair<int, double>> terms;  // column, coefficient
        double lower, upper;
    };
    std::vector<Row> rows;
    double timeLimitSeconds = 5;
    bool ranging = false;  // fill costDecrease/costIncrease (LP only)
};

enum class LpStatus { kOptimal, kInfeasible, kUnbounded, kTimeOut, kFailed };

struct LpSolution {
    LpStatus status = LpStatus::kFailed;
    double objective = 0;
    std::vector<double> x;
    // LP only: dual of each row (change of the objective per unit rise of the
    // row's active bound), reduced cost of each column, and how far each
    // column's cost may fall or rise before the basis changes (+inf: no end).
    std::vector<double> rowDual, reducedCost;
    std::vector<double> costDecrease, costIncrease;
};

LpSolution solveLp(const LpProblem& problem);

}  // namespace mavrel::planning
