// The ration operations window FrmKyuyo ("給与飼料操作(05)"): the feed
// picker of one ration slot. Choosing a feed of the list puts it into
// CurrentRationSlot (through the document) and closes the window; from the
// same list a feed's composition can be edited and feeds can be moved up and
// down.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <functional>

#include "engine/model.h"

class QAction;
class QMenu;

namespace mavrel::ui {

class Document;
class FeedSearchBox;

// Where the picker stood when it last closed (twips) and the first entry it
// showed (0 = feed 1). Held while the program runs; a place or size of 0 has
// not been stored yet.
struct PickerWindowPlace {
    double Top = 0;
    double Left = 0;
    double Width = 0;
    double Height = 0;
    int TopIndex = 0;
};
PickerWindowPlace& PickerPlace();

// The feed list reports a mouse press after it has moved its selection to
// the pressed entry. A head (the search box) may stand inside its frame above
// the entries.
class FeedPickerList : public QListWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedPickerList)
public:
    using QListWidget::QListWidget;
    // The list takes `head` as its child, at its own height above the entries.
    void setHead(QWidget* head);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeHead();
    QWidget* head_ = nullptr;
};

class FrmKyuyo : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmKyuyo)
public:
    // Reads CurrentRationSlot for the caption; placed where it last closed,
    // or first 200 twips below and 2500 right of the main window's corner.
    FrmKyuyo(Document& doc, QWidget* mainWindow);
    ~FrmKyuyo() override;

    FeedPickerList* LstFood() const { return lstFood_; }
    // Above the list: filters it as the user types a part of a name (Enter
    // chooses the selected feed, the arrow keys move in the list).
    FeedSearchBox* TxtSearch() const { return txtSearch_; }
    QMenu* MnuRight() const { return mnuRight_; }
    QAction* MnuSelect() const { return mnuSelect_; }
    QAction* MnuSeibun() const { return mnuSeibun_; }

    // How MnuRight is shown on a right-button press; by default exec() at
    // the mouse. Tests replace it to choose an entry without a real popup.
    using PopupRunner = std::function<void(QMenu& menu)>;
    void setPopupRunner(PopupRunner runner);

    // The selected feed (1..300), 0 when no entry is selected.
    int selectedFeed() const;
    // First visible entry of the list (0 = feed 1).
    int topIndex() const;

    // Every closing stores the window's place.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QString entryText(int k) const;
    void rewriteEntry(int k);
    void onMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void choose();
    void editComposition();
    void moveFeed(int direction);

    Document& doc_;
    Model& m_;  // the feed list is edited here directly
    FeedPickerList* lstFood_ = nullptr;
    FeedSearchBox* txtSearch_ = nullptr;
    QMenu* mnuRight_ = nullptr;
    QAction* mnuSelect_ = nullptr;
    QAction* mnuSeibun_ = nullptr;
    PopupRunner popup_;
    int pendingTop_ = 0;
    bool topApplied_ = false;
};

// Shows the picker modally over the main window for CurrentRationSlot.
void ShowFeedPicker(Document& doc, QWidget* mainWindow);

}  // namespace mavrel::ui
