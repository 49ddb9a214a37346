// What every fuzz target shares: a failed property stops the run with a
// message, so that libFuzzer keeps the input that showed it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mavrel::fuzz {

inline void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// Numbers that reach the calculation are finite.
inline void CheckFinite(double v, const char* what) { Check(std::isfinite(v), what); }

// Two readings of a number that went through a 7-digit text agree to it.
inline bool Close(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-6 * std::fmax(std::fabs(a), std::fabs(b));
}

}  // namespace mavrel::fuzz
