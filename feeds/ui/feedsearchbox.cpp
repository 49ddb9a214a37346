/*
 * Filters a feed list widget by the typed text: each edit reruns refilter, which hides the rows
 * whose feed name fails FeedSearch and moves the current row to a visible one.
 */
#include "feeds/ui/feedsearchbox.h"

#include <QListWidget>

#include "feeds/feedsearch.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

FeedSearchBox::FeedSearchBox(QListWidget& list, const FeedTable& feeds, QWidget* parent)
    : QLineEdit(parent), list_(list), feeds_(feeds) {
    setObjectName("TxtSearch");
    setPlaceholderText(QStringLiteral("飼料名で検索"));
    setToolTip(QStringLiteral("飼料名の一部 (ひらがな・カタカナ、全角・半角を問わず)"));
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, &FeedSearchBox::refilter);
}

FeedSearchBox::~FeedSearchBox() = default;

void FeedSearchBox::refilter() {
    const FeedSearch search(toUtf8String(text()));
    int firstShown = -1;
    for (int row = 0; row < list_.count() && row < kFeedCount; ++row) {
        // Row r shows feed r+1 because the table counts feeds from 1; rows beyond kFeedCount are
        // left alone.
        const bool shown = search.matches(feeds_[row + 1].Name);
        list_.setRowHidden(row, !shown);
        if (shown && firstShown < 0) firstShown = row;
    }
    const int current = list_.currentRow();
    // When nothing matches, a hidden current row stays current.
    if ((current < 0 || list_.isRowHidden(current)) && firstShown >= 0) list_.setCurrentRow(firstShown);
    if (list_.currentItem()) list_.scrollToItem(list_.currentItem());
}

}  // namespace mavrel::ui
