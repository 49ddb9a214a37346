/*
 * Forwards each solve to the solver module's table. Module() loads that table once, on first use,
 * and keeps it for the process. When loading failed, every solve returns kUnavailable and
 * lpSolverProblem gives the load's message. LpSequence keeps the module's state between solves and
 * hands it back for freeing.
 */
#include "planning/lpsolver.h"

#include "planning/lpsolvermodule.h"

namespace mavrel::planning {

namespace {

const Result<const LpSolverModule*>& Module() {
    static const Result<const LpSolverModule*> module =
        LoadModuleTable<LpSolverModule>(kLpSolverModuleFile, kLpSolverModuleEntry);
    return module;
}

LpSolution unavailable() {
    LpSolution s;
    s.status = LpStatus::kUnavailable;
    return s;
}

}  // namespace

LpSolution solveLp(const LpProblem& problem) {
    const auto& module = Module();
    return module ? (*module)->solve(problem) : unavailable();
}

std::string lpSolverProblem() { return Module() ? std::string() : Module().message(); }

LpSequence::LpSequence() = default;

LpSequence::~LpSequence() {
    // state_ is set only by solveNext, which runs only when the module loaded, so the table is
    // there to free it.
    if (state_ != nullptr) (*Module())->freeState(state_);
}

LpSolution LpSequence::solve(const LpProblem& problem) {
    const auto& module = Module();
    if (!module) return unavailable();
    bool warm = false;
    LpSolution s = (*module)->solveNext(&state_, problem, &warm);
    if (warm) ++warmStarts_;
    return s;
}

}  // namespace mavrel::planning
