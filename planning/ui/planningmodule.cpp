// The entry of the planning windows' module (planning/ui/planningwindows.h).
#include "planning/ui/planningwindows.h"

extern "C" __attribute__((visibility("default"))) const mavrel::ModuleStamp* mavrel_planning_windows() {
    return &mavrel::ui::PlanningWindowsOfThisBuild().stamp;
}
