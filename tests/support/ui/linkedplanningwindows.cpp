// Linked into a window suite, names the planning windows linked into it, so
// that the main window opens those rather than loading their module (which
// would bring a second copy of the same code). Set before main, as it only
// keeps the table's address.
#include "planning/ui/planningwindows.h"
#include "shell/ui/toolwindows.h"

namespace {

[[maybe_unused]] const bool linked = [] {
    mavrel::ui::UseLinkedPlanningWindows(mavrel::ui::PlanningWindowsOfThisBuild());
    return true;
}();

}  // namespace
