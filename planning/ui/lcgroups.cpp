/*
 * Edits the groups list in place through a table. fill() writes every group into the cells, and
 * onEdited() parses a changed cell back into its group. While fill() runs, filling_ is raised so
 * the itemChanged signals from its own setText calls are ignored. A cell that parses is stored,
 * the table is refilled and edited() is emitted. A refused cell brings a message and is refilled
 * from the group, which is unchanged. The add and remove buttons append or erase a group, refill
 * and emit edited().
 */
#include "planning/ui/lcgroups.h"

#undef slots

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "planning/limitentry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

using namespace mavrel::planning;

namespace {

// Maps a limit column to the group's optional field it edits. Any column outside the first five
// limit columns falls to maxPercentDM, so callers only pass columns from kColMinKg on.
std::optional<double>& end(GroupLimit& g, int col) {
    switch (col) {
        case LcGroupsEditor::kColMinKg:
            return g.minKg;
        case LcGroupsEditor::kColMaxKg:
            return g.maxKg;
        case LcGroupsEditor::kColMinKgDM:
            return g.minKgDM;
        case LcGroupsEditor::kColMaxKgDM:
            return g.maxKgDM;
        case LcGroupsEditor::kColMinPct:
            return g.minPercentDM;
        default:
            return g.maxPercentDM;
    }
}

// The order follows the Column enum; onEdited also uses these texts to name the column in its
// messages.
const char* const kHeaders[] = {"名前",       "スロット",   "下限 kg",  "上限 kg",
                                "下限 kg DM", "上限 kg DM", "下限 %DM", "上限 %DM"};

}  // namespace

LcGroupsEditor::LcGroupsEditor(GroupLimits& groups, QWidget* parent) : QWidget(parent), groups_(groups) {
    setObjectName("LcGroups");
    // The table starts with no rows; fill() sets the count from groups_.
    table_ = new QTableWidget(0, kCols, this);
    table_->setObjectName("GrdGroups");
    QStringList headers;
    for (const char* h : kHeaders) headers << toQString(h);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kColSlots, QHeaderView::Stretch);
    table_->setMinimumHeight(4 * (table_->fontMetrics().height() + 10));
    add_ = new QPushButton(QStringLiteral("群を追加"), this);
    add_->setObjectName("CmdAddGroup");
    add_->setAutoDefault(false);
    remove_ = new QPushButton(QStringLiteral("群を削除"), this);
    remove_->setObjectName("CmdRemoveGroup");
    remove_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    layout->addLayout(buttons);

    connect(table_, &QTableWidget::itemChanged, this, &LcGroupsEditor::onEdited);
    connect(add_, &QPushButton::clicked, this, [this] {
        GroupLimit g;
        // The name counts the groups after the push, e.g. with two groups the new one is 群3.
        g.name = "群" + std::to_string(groups_.size() + 1);
        groups_.push_back(std::move(g));
        fill();
        // Puts the cursor on the new row's slot cell, the value a new group needs next.
        table_->setCurrentCell(table_->rowCount() - 1, kColSlots);
        emit edited();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = table_->currentRow();
        // With no current row, or a row past the groups, nothing is removed and edited() is not
        // emitted.
        if (row < 0 || row >= static_cast<int>(groups_.size())) return;
        groups_.erase(groups_.begin() + row);
        fill();
        emit edited();
    });
    fill();
}

void LcGroupsEditor::fill() {
    ++filling_;
    // Shrinking drops surplus rows with their items. Growing adds empty rows, whose items are
    // created below.
    table_->setRowCount(static_cast<int>(groups_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        GroupLimit& g = groups_[static_cast<std::size_t>(row)];
        for (int col = 0; col < kCols; ++col) {
            QString text;
            if (col == kColName)
                text = toQString(g.name);
            else if (col == kColSlots)
                text = toQString(slotListText(g.slots));
            else
                text = toQString(limitEntryText(end(g, col)));
            QTableWidgetItem* item = table_->item(row, col);
            // Rows that setRowCount has just added have no items yet.
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(row, col, item);
            }
            item->setText(text);
            // Only the limit columns hold numbers, so only they are right-aligned.
            if (col >= kColMinKg) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    --filling_;
}

void LcGroupsEditor::selectGroup(int index) {
    table_->setCurrentCell(index, kColSlots);
    table_->setFocus();
}

void LcGroupsEditor::onEdited(QTableWidgetItem* item) {
    // Skips the itemChanged signals raised by fill()'s own writes.
    if (filling_ || !item) return;
    const int row = item->row(), col = item->column();
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    GroupLimit& g = groups_[static_cast<std::size_t>(row)];
    const std::string text = toUtf8String(item->text());
    // Gives the parser the group's name and column header, so a refusal says which cell was wrong.
    const std::string field = "群「" + g.name + "」の" + kHeaders[col];
    std::optional<std::string> refused;
    if (col == kColName) {
        // The name is taken exactly as typed, with no check.
        g.name = text;
    } else if (col == kColSlots) {
        const Result<std::vector<int>> slots = parseSlotList(text, field);
        if (slots)
            g.slots = *slots;
        else
            refused = slots.message();
    } else {
        // Percent columns are read on the group percent scale and the kg and kg-DM columns on the
        // slot kg scale.
        const bool percent = col == kColMinPct || col == kColMaxPct;
        const Result<std::optional<double>> v =
            parseLimitEntry(text, field, percent ? kGroupPercentScale : kSlotKgScale);
        if (v)
            end(g, col) = *v;
        else
            refused = v.message();
    }
    if (refused) {
        MessageBox(this, toQString(*refused), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        // Refilling from the unchanged group puts the old text back, and the cursor returns to the
        // refused cell.
        fill();
        table_->setCurrentCell(row, col);
        return;
    }
    // A value that was accepted is refilled too, so the cell shows it as slotListText or
    // limitEntryText writes it rather than as typed.
    fill();
    emit edited();
}

}  // namespace mavrel::ui
