/*
 * Builds the paying-feeds list. show() clears the list and, without a problem, a solution or row
 * duals, only explains why nothing is listed. Otherwise it lists each feed whose entry price pays
 * for the side the radio buttons choose, keeping the feed number in the item's Qt::UserRole. The
 * add button gathers the selected numbers and side() into a CandidatePick for addRequested. A side
 * switch only emits sideChanged, so the owner must call show() again for the prices to match that
 * side.
 */
#include "planning/ui/lcfeedlist.h"

#undef slots

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "planning/explain.h"
#include "platform/numtext.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

using namespace mavrel::planning;

LcFeedList::LcFeedList(QWidget* parent) : QWidget(parent) {
    setObjectName("LcFeedList");
    note_ = new QLabel(this);
    note_->setObjectName("LblPaying");
    note_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName("LstPaying");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    basal_ = new QRadioButton(QStringLiteral("粗飼料側 01-10"), this);
    basal_->setObjectName("OptPayingBasal");
    production_ = new QRadioButton(QStringLiteral("濃厚飼料側 11-20"), this);
    production_->setObjectName("OptPayingProduction");
    // The production side is the default, so side() is kProduction until the user picks the basal
    // side.
    production_->setChecked(true);
    add_ = new QPushButton(QStringLiteral("候補に追加(&P)"), this);
    add_->setObjectName("CmdAddPaying");
    add_->setAutoDefault(false);
    // Adding stays off until something is selected; show() turns it off again because it clears
    // the list.
    add_->setEnabled(false);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("入れる側"), this));
    row->addWidget(basal_);
    row->addWidget(production_);
    row->addStretch();
    row->addWidget(add_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
    layout->addLayout(row);

    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { add_->setEnabled(!list_->selectedItems().isEmpty()); });
    // The two buttons are exclusive, so basal_ toggles on every switch in either direction and one
    // signal per switch is enough.
    connect(basal_, &QRadioButton::toggled, this, [this] { emit sideChanged(); });
    connect(add_, &QPushButton::clicked, this, [this] {
        CandidatePick pick;
        pick.part = side();
        // Rows are read top to bottom, so pick.feeds keeps the list's order and holds the feed
        // numbers show() stored, not row indexes.
        for (int r = 0; r < list_->count(); ++r)
            if (list_->item(r)->isSelected()) pick.feeds.push_back(list_->item(r)->data(Qt::UserRole).toInt());
        if (!pick.feeds.empty()) emit addRequested(pick);
    });
}

RationPart LcFeedList::side() const { return basal_->isChecked() ? kBasal : kProduction; }

void LcFeedList::show(const Problem* p, const Solution* s, const FeedTable& feeds) {
    list_->clear();
    add_->setEnabled(false);
    if (!p || !s) {
        note_->setText(QStringLiteral("「計算」のあと、飼料リストのうち入れれば費用が下がる飼料をここに示します。"));
        return;
    }
    // Entry prices are derived from the row duals, so a solution without them gets a note and an
    // empty list.
    if (s->rowDuals.empty()) {
        note_->setText(QStringLiteral("この結果からは飼料リストの飼料の価値を求められません。"));
        return;
    }
    int shown = 0;
    for (const FeedEntryPrice& e : feedListEntryPrices(*p, *s, feeds, side())) {
        // Feeds that would not lower the cost at their price are left out, so the list can end up
        // empty even when prices were found.
        if (!e.pays()) continue;
        auto* item = new QListWidgetItem(toQString(FormatPattern(e.number, "000") + "  " + e.name + "  " +
                                                   yenText(e.entryPricePerKg) + " 円/kg (いま " +
                                                   yenText(e.pricePerKg) + " 円/kg)"));
        item->setData(Qt::UserRole, e.number);
        list_->addItem(item);
        ++shown;
    }
    // The count tells apart a list with nothing to offer from one that shows feeds.
    note_->setText(shown > 0 ? QStringLiteral("費用を下げる飼料 (この価格より安ければ使われます。差の大きい順)")
                             : QStringLiteral("飼料リストに、いまの価格で費用を下げる飼料はありません。"));
}

}  // namespace mavrel::ui
