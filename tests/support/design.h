// A design read in the tests as the design book and mavrel-calc read it.
#pragma once

#include <string>

#include "engine/model.h"
#include "engine/rationedit.h"
#include "platform/result.h"
#include "shell/designfile.h"

namespace mavrel::testutil {

// Design n of m.ActiveDesignFile (ReadStoredDesign) applied to m
// (ApplyDesign); the title as stored. On failure m is as it was.
inline Result<std::string> ApplyStoredDesign(Model& m, int n) {
    const Result<StoredDesign> d = ReadStoredDesign(m.ActiveDesignFile, n);
    if (!d) return d.error();
    ApplyDesign(m, d->cow, d->ration);
    return d->title;
}

}  // namespace mavrel::testutil
