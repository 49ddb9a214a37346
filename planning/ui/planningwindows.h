// The planning windows as the main window opens them: the least-cost window,
// the mixer loading sheet and the milk-yield sweep, made through this table.
// The program loads them from their module, mavrel-planning.so
// (planning/ui/planningmodule.cpp), the first time one opens, so that
// neither they nor Qt Charts behind them are loaded before; the test
// programs link them and use PlanningWindowsOfThisBuild().
#pragma once

#include "platform/modules.h"

class QWidget;

namespace mavrel::ui {

class Document;

inline constexpr const char* kPlanningWindowsFile = "mavrel-planning.so";
inline constexpr const char* kPlanningWindowsEntry = "mavrel_planning_windows";

// Each makes its window over `doc` as a child window of `main`, not yet
// shown; the caller places and shows it.
struct PlanningWindowsTable {
    ModuleStamp stamp;
    QWidget* (*leastCost)(Document& doc, QWidget& main);  // FrmLeastCost
    QWidget* (*mixer)(Document& doc, QWidget& main);      // FrmMixer
    QWidget* (*milkSweep)(Document& doc, QWidget& main);  // FrmMilkSweep
    // Sweeps the cow of a window milkSweep made.
    void (*runMilkSweep)(QWidget& sweep);
};

const PlanningWindowsTable& PlanningWindowsOfThisBuild();

}  // namespace mavrel::ui
