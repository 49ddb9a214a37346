// The one place that talks to a solver library: a linear or mixed-integer
// program in, its solution out. planning/leastcost.cpp builds the programs;
// swapping the solver means rewriting only the solver module
// (planning/clpsolver.cpp: COIN-OR CLP, and CBC when a column is integer),
// which the first solve loads (planning/lpsolvermodule.h).
#pragma once

#include <string>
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

// kOutOfRange: a number the library cannot take (a bound, cost or
// coefficient that is NaN or of magnitude kLpLargest or more, an infinite cost
// or coefficient); the program never reaches the library, which would stop
// the process on some of them and take others for infinite. kUnavailable:
// the solver module could not be loaded (lpSolverProblem() says why).
enum class LpStatus { kOptimal, kInfeasible, kUnbounded, kTimeOut, kFailed, kOutOfRange, kUnavailable };

// Far beyond any figure of a ration, far below the magnitude from which the
// library takes a bound for infinite (1e27) or aborts (1e100).
inline constexpr double kLpLargest = 1e15;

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

// Why the solver module could not be loaded (Japanese, naming the module), or
// empty when it is loaded. Loads it when no solve has yet.
std::string lpSolverProblem();

struct LpSequenceState;

// Solves linear programs one after another, each from where the last one
// ended when only the bounds of rows and columns or the costs changed in
// between (the programs of a sweep over the cow's requirement, or over a
// price): a program whose matrix or size differ, or one with an integer
// column, is solved afresh as solveLp solves it. The solution is one solveLp could give; a start from
// the last basis only gets there in fewer steps. Owns its solver state; not
// to be shared between threads.
class LpSequence {
public:
    LpSequence();
    ~LpSequence();
    LpSequence(const LpSequence&) = delete;
    LpSequence& operator=(const LpSequence&) = delete;

    LpSolution solve(const LpProblem& problem);
    // How many solves started from the last basis (for the tests).
    int warmStarts() const { return warmStarts_; }

private:
    LpSequenceState* state_ = nullptr;  // owned; the solver module's
    int warmStarts_ = 0;
};

}  // namespace mavrel::planning
