// The table of groups of feeds in the least-cost window: one row per group
// (名前, スロット, and its limits in kg fresh, kg of DM and % of the ration's
// DM), with 追加 and 削除. It edits the groups of LeastCostLimits in place
// and says so with edited(); a cell that cannot be read is refused with a
// message naming the group and the column, and shows what it held.
#pragma once

#include <QWidget>

#pragma push_macro("slots")
#undef slots
#include "planning/problem.h"
#pragma pop_macro("slots")

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace mavrel::ui {

class LcGroupsEditor : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LcGroupsEditor)
public:
    enum Column { kColName, kColSlots, kColMinKg, kColMaxKg, kColMinKgDM, kColMaxKgDM, kColMinPct, kColMaxPct, kCols };

    // `groups` must outlive the editor.
    LcGroupsEditor(planning::GroupLimits& groups, QWidget* parent);

    // Shows the groups as they are now (after a limits file was read).
    void fill();
    void selectGroup(int index);

    QTableWidget* GrdGroups() const { return table_; }
    QPushButton* CmdAddGroup() const { return add_; }
    QPushButton* CmdRemoveGroup() const { return remove_; }

signals:
    void edited();

private:
    void onEdited(QTableWidgetItem* item);

    planning::GroupLimits& groups_;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    int filling_ = 0;
};

}  // namespace mavrel::ui
