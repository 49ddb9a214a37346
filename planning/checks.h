// Checks of a least-cost problem before it is solved, in plain Japanese, each
// naming the field at fault so that the window can select it. Errors stop the
// solve (solveLeastCost fails with ErrorKind::kBadInput and their messages);
// warnings go along with the result.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "planning/problem.h"

namespace mavrel::planning {

enum class Severity { kError, kWarning };

struct Finding {
    Severity severity = Severity::kError;
    FieldRef field;
    std::string message;
};

// Every finding, errors first in field order: the cow (body weight, a
// requirement of 0), numbers out of range or a min above its max, the
// number of feeds, no free candidate, kept amounts already over a nutrient's
// max, a nutrient min that no candidate supplies; then the warnings (a
// candidate without a price, which the solver takes as free).
std::vector<Finding> checkProblem(const Problem& p);

bool hasErrors(const std::vector<Finding>& findings);

// What is wrong with a group, naming it: no name, a name used twice, no
// slots, a slot outside 1..20 or given twice, a slot `isCandidate` refuses
// (when given), a bad number, a min above its max, no limit at all. The
// limits file refuses such a group as the checks do.
std::optional<std::string> groupError(const GroupLimit& g, const std::vector<GroupLimit>& all,
                                      const std::function<bool(int)>& isCandidate);

}  // namespace mavrel::planning
