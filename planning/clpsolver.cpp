// The solver module (planning/lpsolvermodule.h) on COIN-OR: CLP for a linear
// program, CBC (on CLP) when a column is integer. Both are kept silent: their
// messages would land on the terminal of mavrel-calc and in the middle of the
// program's output.
#include <coin/CbcModel.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "planning/lpsolvermodule.h"

namespace mavrel::planning {

namespace {

// The infinity that LpProblem uses for an open bound or row side; toCoin turns it into the
// library's own largest value.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Only the two infinities are mapped to ±COIN_DBL_MAX; every finite value passes through
// unchanged, so a finite bound is never widened.
double toCoin(double v) {
    if (v == kInf) return COIN_DBL_MAX;
    if (v == -kInf) return -COIN_DBL_MAX;
    return v;
}

// The library reports "no end" as a huge number.
double fromCoin(double v) { return std::abs(v) >= 1e29 ? (v > 0 ? kInf : -kInf) : v; }

// A coefficient or cost is taken only when its magnitude is below kLpLargest: infinity fails, and
// NaN fails because the comparison is false.
bool takeable(double v) { return std::abs(v) < kLpLargest; }  // false for NaN
// A bound may also be an infinity, meaning that side is open; NaN is still refused.
bool takeableBound(double v) { return takeable(v) || std::isinf(v); }

// Checks the whole problem before anything reaches the library. A column's data is taken only when
// it matches cost.size(). Each term must name a column in [0, columns). For example, a term (3,
// 1.0) in a three-column problem makes this return false, and the caller answers kOutOfRange.
bool takeable(const LpProblem& p) {
    const auto all = [](const std::vector<double>& values, bool (*ok)(double)) {
        return std::all_of(values.begin(), values.end(), ok);
    };
    // Unequal lengths would make load read colLower or colUpper past its end.
    if (p.colLower.size() != p.cost.size() || p.colUpper.size() != p.cost.size()) return false;
    if (!all(p.cost, takeable) || !all(p.colLower, takeableBound) || !all(p.colUpper, takeableBound)) return false;
    for (const LpProblem::Row& r : p.rows) {
        if (!takeableBound(r.lower) || !takeableBound(r.upper)) return false;
        for (const auto& [j, a] : r.terms)
            if (j < 0 || j >= static_cast<int>(p.cost.size()) || !takeable(a)) return false;
    }
    return true;
}

// Only the status is set; every value field keeps its default, so a caller has no numbers to read.
LpSolution outOfRange() {
    LpSolution s;
    s.status = LpStatus::kOutOfRange;
    return s;
}

// The problem in the form both loadProblem calls take. The matrix is constructed row-ordered with
// no rows and no columns, and load then grows it one row at a time.
struct Loaded {
    CoinPackedMatrix matrix{false, 0, 0};  // row ordered
    std::vector<double> colLower, colUpper, rowLower, rowUpper;
};

// Zero coefficients are dropped, so the matrix holds only nonzeros. A row with no nonzero term is
// still appended with no elements, which keeps matrix row i aligned with p.rows[i]; solveNext
// depends on that when it resets row bounds by index.
Loaded load(const LpProblem& p) {
    Loaded l;
    const int columns = static_cast<int>(p.cost.size());
    // The column count is fixed before any row is added, so a column that appears in no row still
    // exists in the model.
    l.matrix.setDimensions(0, columns);
    for (const LpProblem::Row& r : p.rows) {
        std::vector<int> index;
        std::vector<double> value;
        for (const auto& [j, a] : r.terms) {
            if (a == 0) continue;
            index.push_back(j);
            value.push_back(a);
        }
        l.matrix.appendRow(static_cast<int>(index.size()), index.data(), value.data());
        l.rowLower.push_back(toCoin(r.lower));
        l.rowUpper.push_back(toCoin(r.upper));
    }
    for (std::size_t j = 0; j < p.cost.size(); ++j) {
        l.colLower.push_back(toCoin(p.colLower[j]));
        l.colUpper.push_back(toCoin(p.colUpper[j]));
    }
    return l;
}

// Log level 0 keeps CLP silent. The costs go in unconverted because takeable has already required
// them to be finite and below kLpLargest.
void loadInto(ClpSimplex& model, const LpProblem& p) {
    const Loaded l = load(p);
    model.setLogLevel(0);
    model.loadProblem(l.matrix, l.colLower.data(), l.colUpper.data(), p.cost.data(), l.rowLower.data(),
                      l.rowUpper.data());
}

// The outcome of the model's last solve.
LpSolution collect(ClpSimplex& model, const LpProblem& p) {
    // CLP status 0 is optimal, 1 primal infeasible, and 2 dual infeasible, which is reported as
    // unbounded. Only an optimum carries values.
    LpSolution s;
    switch (model.status()) {
        case 0:
            s.status = LpStatus::kOptimal;
            break;
        case 1:
            s.status = LpStatus::kInfeasible;
            break;
        case 2:
            s.status = LpStatus::kUnbounded;
            break;
        case 3:  // stopped on time; no iteration limit is set
            s.status = LpStatus::kTimeOut;
            return s;
        default:
            s.status = LpStatus::kFailed;
            return s;
    }
    // An infeasible or unbounded result reports only its status.
    if (s.status != LpStatus::kOptimal) return s;

    const int columns = model.numberColumns();
    const int rows = model.numberRows();
    s.objective = model.objectiveValue();
    // The solution, row duals and reduced costs are copied into vectors, so the returned
    // LpSolution does not depend on the model's arrays.
    s.x.assign(model.primalColumnSolution(), model.primalColumnSolution() + columns);
    s.rowDual.assign(model.dualRowSolution(), model.dualRowSolution() + rows);
    s.reducedCost.assign(model.dualColumnSolution(), model.dualColumnSolution() + columns);
    // dualRanging gives, for every column, how far its cost may rise or fall while the basis stays
    // optimal. The entering sequences in seqUp and seqDown are not used. The columns > 0 check
    // keeps the call away from empty arrays.
    if (p.ranging && columns > 0) {
        std::vector<int> which(static_cast<std::size_t>(columns));
        for (int j = 0; j < columns; ++j) which[static_cast<std::size_t>(j)] = j;
        std::vector<int> seqUp(which.size()), seqDown(which.size());
        s.costIncrease.assign(which.size(), 0);
        s.costDecrease.assign(which.size(), 0);
        model.dualRanging(columns, which.data(), s.costIncrease.data(), seqUp.data(), s.costDecrease.data(),
                          seqDown.data());
        // The library reports an unlimited range as a value at or above 1e29, and fromCoin turns
        // that into ±infinity.
        for (double& v : s.costIncrease) v = fromCoin(v);
        for (double& v : s.costDecrease) v = fromCoin(v);
    }
    return s;
}

// Builds a new model on every call, so nothing is carried over. A negative time limit is clamped
// to 0.
LpSolution solveLinear(const LpProblem& p) {
    ClpSimplex model;
    loadInto(model, p);
    model.setMaximumWallSeconds(std::max(p.timeLimitSeconds, 0.0));
    model.initialSolve();
    return collect(model, p);
}

// An empty integer vector, or one that is all false, sends the problem to CLP alone.
bool isInteger(const LpProblem& p) {
    return std::any_of(p.integer.begin(), p.integer.end(), [](bool b) { return b; });
}

// Branch and bound through CBC, with CLP as the underlying solver. Every message handler involved
// is set to level 0: the Osi interface's, the inner ClpSimplex's, CbcModel's, and that of the
// solver the model works on. Wall-clock timing makes the time limit mean the same as it does on
// the linear path.
LpSolution solveInteger(const LpProblem& p) {
    const Loaded l = load(p);
    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.getModelPtr()->setLogLevel(0);
    solver.setHintParam(OsiDoReducePrint, true, OsiHintTry);
    solver.loadProblem(l.matrix, l.colLower.data(), l.colUpper.data(), p.cost.data(), l.rowLower.data(),
                       l.rowUpper.data());
    for (std::size_t j = 0; j < p.integer.size(); ++j)
        if (p.integer[j]) solver.setInteger(static_cast<int>(j));

    CbcModel model(solver);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.solver()->messageHandler()->setLogLevel(0);
    model.setUseElapsedTime(true);
    model.setMaximumSeconds(std::max(p.timeLimitSeconds, 0.0));
    model.branchAndBound();

    LpSolution s;
    // The time limit is checked first, so a run stopped with an incumbent is reported as kTimeOut
    // rather than kOptimal. An optimum needs both proof and a stored solution, and unbounded is
    // tested before infeasible.
    if (model.isSecondsLimitReached()) {
        s.status = LpStatus::kTimeOut;
    } else if (model.isProvenOptimal() && model.bestSolution() != nullptr) {
        s.status = LpStatus::kOptimal;
    } else if (model.isContinuousUnbounded() || model.isInitialSolveProvenDualInfeasible()) {
        s.status = LpStatus::kUnbounded;
    } else if (model.isProvenInfeasible() || model.isInitialSolveProvenPrimalInfeasible()) {
        s.status = LpStatus::kInfeasible;
    } else {
        s.status = LpStatus::kFailed;
    }
    // An integer result carries only the objective and x; duals, reduced costs and cost ranges
    // stay empty.
    if (s.status != LpStatus::kOptimal) return s;
    s.objective = model.getObjValue();
    const double* x = model.bestSolution();
    s.x.assign(x, x + model.getNumCols());
    return s;
}

LpSolution solveOnce(const LpProblem& problem) {
    if (!takeable(problem)) return outOfRange();
    return isInteger(problem) ? solveInteger(problem) : solveLinear(problem);
}

}  // namespace

// The loaded model and what of the program it was loaded from must stay the
// same for a warm start: the terms of every row; the costs may change.
struct LpSequenceState {
    // The model that stays loaded between calls, the costs last loaded into it, and a copy of each
    // row's terms for sameMatrix to compare against.
    ClpSimplex model;
    std::vector<double> cost;
    std::vector<std::vector<std::pair<int, double>>> terms;

    // Rows are compared term by term, including order and zero entries, so a reordered row forces
    // a fresh load. Bounds are not compared because the warm path resets all of them.
    bool sameMatrix(const LpProblem& p) const {
        if (p.cost.size() != cost.size() || p.rows.size() != terms.size()) return false;
        for (std::size_t i = 0; i < terms.size(); ++i)
            if (p.rows[i].terms != terms[i]) return false;
        return true;
    }
    void remember(const LpProblem& p) {
        cost = p.cost;
        terms.clear();
        for (const LpProblem::Row& r : p.rows) terms.push_back(r.terms);
    }
};

namespace {

// The held state is taken over for the call and *held cleared, so on every return it is destroyed
// unless keep() hands it back. An out-of-range or integer problem therefore drops the held state,
// and the next linear call loads afresh. *warmStarted is only ever set to true here, so the caller
// must initialise it.
LpSolution solveNext(LpSequenceState** held, const LpProblem& p, bool* warmStarted) {
    std::unique_ptr<LpSequenceState> state(*held);
    *held = nullptr;
    const auto keep = [&] { *held = state.release(); };
    if (!takeable(p)) return outOfRange();
    if (isInteger(p)) return solveInteger(p);
    // Every row and column bound is reset from p, because the model still holds those of the
    // previous call.
    if (state && state->sameMatrix(p)) {
        ClpSimplex& model = state->model;
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            model.setRowBounds(static_cast<int>(i), toCoin(p.rows[i].lower), toCoin(p.rows[i].upper));
        for (std::size_t j = 0; j < p.cost.size(); ++j)
            model.setColumnBounds(static_cast<int>(j), toCoin(p.colLower[j]), toCoin(p.colUpper[j]));
        model.setMaximumWallSeconds(std::max(p.timeLimitSeconds, 0.0));
        if (p.cost == state->cost) {
            // The costs are those of the last basis, which stays dual
            // feasible: the dual simplex goes on from it.
            model.dual();
        } else {
            // New costs (a price varied) keep the last basis primal feasible
            // when the bounds stay too: the primal simplex goes on from it.
            for (std::size_t j = 0; j < p.cost.size(); ++j)
                model.setObjectiveCoefficient(static_cast<int>(j), p.cost[j]);
            // The new costs are recorded, so the next call's comparison is against what the model
            // now holds.
            state->cost = p.cost;
            model.primal();
        }
        *warmStarted = true;
        LpSolution s = collect(model, p);
        // Only an optimum or a timeout keeps the warm model. Any other status falls through, and
        // the reload below replaces it.
        if (s.status == LpStatus::kOptimal || s.status == LpStatus::kTimeOut) {
            keep();
            return s;
        }
        // Anything but an optimum is confirmed from scratch below.
    }
    // Assigning the new state destroys any old one still held.
    state = std::make_unique<LpSequenceState>();
    loadInto(state->model, p);
    state->remember(p);
    state->model.setMaximumWallSeconds(std::max(p.timeLimitSeconds, 0.0));
    state->model.initialSolve();
    LpSolution s = collect(state->model, p);
    // The cold state is kept whatever its status, so the next call with the same matrix can warm
    // start from it.
    keep();
    return s;
}

// Releases a state that solveNext returned through held.
void freeState(LpSequenceState* state) { delete state; }

// The stamp, carrying MAVREL_VERSION and the struct's size, is given first, followed by the three
// entry points.
const LpSolverModule kModule{{MAVREL_VERSION, sizeof(LpSolverModule)}, solveOnce, solveNext, freeState};

}  // namespace

}  // namespace mavrel::planning

// An unmangled, exported entry point. It returns the address of the module's stamp, which is the
// first member initialised in kModule.
extern "C" __attribute__((visibility("default"))) const mavrel::ModuleStamp* mavrel_solver_module() {
    return &mavrel::planning::kModule.stamp;
}
