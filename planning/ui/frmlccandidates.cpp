/*
 * Builds the candidate dialog from the model: one list item per selectable feed, carrying its feed
 * number in Qt::UserRole, two side buttons whose captions count the empty slots of each part, and
 * a check box for feeds already fed. pick reads these widgets back after the dialog closes.
 * PickCandidates wraps exec and pick into one call that yields nothing on cancel or on an empty
 * selection.
 */
#include "planning/ui/frmlccandidates.h"

// The planning records name members `slots`, a keyword macro of Qt; this
// file declares no Qt slots (Qt's own headers use Q_SLOTS).
#undef slots

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/feedops.h"
#include "planning/problem.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

// Counts the part's empty slots once, at construction; with three empty basal slots, for example,
// the caption ends "(空き 3)". The count is not refreshed while the dialog is open.
QString sideCaption(const char* caption, const Model& m, RationPart part) {
    const std::size_t free = planning::emptySlots(m.ration, part).size();
    return toQString(caption) + QStringLiteral(" (空き ") + QString::number(free) + QStringLiteral(")");
}

}  // namespace

FrmLcCandidates::FrmLcCandidates(const Model& m, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FrmLcCandidates");
    setWindowTitle(QStringLiteral("候補の飼料を追加"));
    setFont(FormFont());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("給与量 0 kg の候補として空きスロットに入れる飼料を選んでください。"), this));
    list_ = new QListWidget(this);
    list_->setObjectName("LstFeeds");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Feeds that FeedSelectable rejects are left out. Fed feeds are still listed, greyed in the
    // placeholder colour, because the include-fed box can add them.
    for (int k = 1; k <= kFeedCount; ++k) {
        if (!FeedSelectable(m, k)) continue;
        const bool fed = planning::nameInRation(m.ration, m.feeds[k].Name);
        auto* item = new QListWidgetItem(toQString(FormatPattern(k, "000") + "  " +
                                                   TrimTrailingBlanks(m.feeds[k].Name) + (fed ? "  (給与中)" : "")));
        if (fed) item->setForeground(list_->palette().placeholderText());
        // pick takes the feed number from this role, not from the item's text.
        item->setData(Qt::UserRole, k);
        list_->addItem(item);
    }
    list_->setMinimumSize(360, 320);
    layout->addWidget(list_);

    auto* sides = new QHBoxLayout;
    basal_ = new QRadioButton(sideCaption("粗飼料側 01-10", m, kBasal), this);
    basal_->setObjectName("OptBasal");
    production_ = new QRadioButton(sideCaption("濃厚飼料側 11-20", m, kProduction), this);
    production_->setObjectName("OptProduction");
    // Basal is the side chosen unless the adviser picks production.
    basal_->setChecked(true);
    sides->addWidget(basal_);
    sides->addWidget(production_);
    layout->addLayout(sides);
    includeFed_ = new QCheckBox(QStringLiteral("給与中の飼料も追加する"), this);
    includeFed_->setObjectName("ChkIncludeFed");
    layout->addWidget(includeFed_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("追加(&A)"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName("CmdOk");
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("CmdCancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Nothing to add until a feed is chosen.
    ok_->setEnabled(false);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });
}

CandidatePick FrmLcCandidates::pick() const {
    CandidatePick p;
    p.part = production_->isChecked() ? kProduction : kBasal;
    p.includeFed = includeFed_->isChecked();
    // Rows are walked in list order, so the feeds come in feed-number order, whatever order they
    // were clicked in.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) p.feeds.push_back(list_->item(row)->data(Qt::UserRole).toInt());
    return p;
}

std::optional<CandidatePick> PickCandidates(const Model& m, QWidget* parent) {
    FrmLcCandidates dlg(m, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    CandidatePick p = dlg.pick();
    // The OK button is disabled without a selection; an empty pick still gives nothing here.
    if (p.feeds.empty()) return std::nullopt;
    return p;
}

}  // namespace mavrel::ui
