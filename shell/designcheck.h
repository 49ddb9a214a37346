// Whether a file read as a design file looks like one. Reading never refuses
// a file (any file reads as its bytes say, designs beyond its end as empty
// ones, a number that is not finite as 0), so a stray file gives a plausible
// cow and ration; these checks say what is odd about it, so that a caller can
// warn before anyone relies on the figures. The windows and mavrel-calc both
// call them; they only read the file.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace mavrel {

constexpr long kDesignFileBytes = 567000;  // 6300 records of 90 bytes

// One Japanese sentence per problem, empty when there is none:
// - the file's size is not that of a design file;
// - with design 1..300, each number of that design that is not finite, and
//   each cow number outside what some way of entering the cow gives
//   (engine/cowranges.h: body weight 150 to 800 kg, parity 0 to under 25, milk 0 to 70 kg, fat 0 to 5 %, days
//   after calving 0 to 100 where the stage shows them, the codes of the
//   lists). Design 0 checks the size alone.
// Fails when the file cannot be read, or the design number is out of range.
Result<std::vector<std::string>> checkDesignFile(const std::string& path, int design = 0);

}  // namespace mavrel
