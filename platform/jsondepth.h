// How deeply arrays and objects nest in a JSON text, found before the text
// reaches a parser. A JSON value is walked recursively wherever it is copied,
// compared or written out, so a document of 100,000 nested brackets would
// overflow the stack long after it parsed; every JSON reader refuses nesting
// deeper than its format needs with this scan first.
#pragma once

#include <string_view>

namespace mavrel {

// True when arrays and objects nest more than `depth` levels anywhere in the
// text (the outermost value is level 1). Brackets inside strings do not
// count; the text need not be valid JSON. Stops at the first level too many,
// so any text is read at most once.
bool jsonNestsDeeper(std::string_view text, int depth);

}  // namespace mavrel
