// The search box over a list of the 300 feeds (row k-1 = feed k), as in the
// feed selection dialog and the picker: as the user types, the rows whose
// feed name does not contain the text (feeds/feedsearch.h) are hidden. The
// rows keep their places, so a row still means its feed code.
#pragma once

#include <QLineEdit>

#include "engine/model.h"

class QListWidget;

namespace mavrel::ui {

class FeedSearchBox : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedSearchBox)
public:
    // The list and the feed table must outlive the box.
    FeedSearchBox(QListWidget& list, const FeedTable& feeds, QWidget* parent);
    ~FeedSearchBox() override;

    // Hides and shows the rows afresh (after feeds were moved or renamed).
    // A current row that is hidden gives way to the first row shown.
    void refilter();

private:
    QListWidget& list_;
    const FeedTable& feeds_;
};

}  // namespace mavrel::ui
