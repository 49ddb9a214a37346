// The solver module, mavrel-solver.so (planning/clpsolver.cpp, the only code
// that links the solver library): solveLp and LpSequence
// (planning/lpsolver.cpp) load it on the first solve and call it through
// this table, so that nothing of the solver is loaded before it is needed.
#pragma once

#include "planning/lpsolver.h"
#include "platform/modules.h"

namespace mavrel::planning {

inline constexpr const char* kLpSolverModuleFile = "mavrel-solver.so";
inline constexpr const char* kLpSolverModuleEntry = "mavrel_solver_module";

struct LpSolverModule {
    ModuleStamp stamp;
    // What solveLp gives.
    LpSolution (*solve)(const LpProblem& problem);
    // What LpSequence::solve gives: *state is the solver state the last
    // program of the sequence left (null at first), which the call takes
    // over and replaces; warmStarted is set when it started from that state.
    LpSolution (*solveNext)(LpSequenceState** state, const LpProblem& problem, bool* warmStarted);
    void (*freeState)(LpSequenceState* state);
};

}  // namespace mavrel::planning
