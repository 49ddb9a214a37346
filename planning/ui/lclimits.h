// The least-cost limits of a run that are not kept in the settings: each
// slot's limits (自由/固定/除外 and kg bounds) and the groups of feeds. One
// record per document, a child object of it, so that they outlast the
// least-cost window and the milk-yield sweep reads the very limits the
// least-cost window shows. The ration limits themselves live in
// Settings::LeastCost.
#pragma once

#include <QObject>

// The planning records name a member `slots`, which is a keyword macro of Qt.
#pragma push_macro("slots")
#undef slots
#include "planning/problem.h"
#pragma pop_macro("slots")

namespace mavrel::ui {

class Document;

class LeastCostLimits : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeastCostLimits)
public:
    // The document's record, made on first use; owned by the document.
    static LeastCostLimits& of(Document& doc);

    planning::SlotLimits& slotLimits() { return slots_; }
    planning::GroupLimits& groups() { return groups_; }

    // Says that any least-cost limit changed (those of the settings too):
    // the windows that solve with them solve again.
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    explicit LeastCostLimits(QObject* parent) : QObject(parent) {}
    planning::SlotLimits slots_{};
    planning::GroupLimits groups_;
};

}  // namespace mavrel::ui
