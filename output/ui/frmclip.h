// Clip window "クリップ": up to eight calculated rations side by side, copied
// to the clipboard and kept in clip files. Hidden, never closed, while the
// program runs, so the clips last until the end.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <array>

#include "engine/model.h"
#include "output/cliptable.h"

class QAction;
class QCheckBox;
class QComboBox;

namespace mavrel::ui {

class Document;
class Grid;

// A tool-strip image: pressed picture while a button is held on it, normal
// picture on release; a release over it runs the tool.
class ToolImage : public QLabel {
    Q_OBJECT
public:
    ToolImage(QPixmap normal, QPixmap pressed, QString hint, QWidget* parent);
    const QString& hint() const { return hint_; }

signals:
    void triggered();
    void hovered(const QString& hint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPixmap normal_, pressed_;
    QString hint_;
};

// Slot button: reports every release over it, of any mouse button, with the
// modifier keys held.
class SlotButton : public QPushButton {
    Q_OBJECT
public:
    SlotButton(int slot, QWidget* parent);

signals:
    void released(int slot, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int slot_;
};

class FrmClip : public QMainWindow {
    Q_OBJECT
public:
    // The main window is the parent; the clip stands beside it. A stored
    // slot is headed by the design the document shows; the document must
    // outlive the window.
    FrmClip(Document& doc, QWidget* mainWindow);

    ClipTable& table() { return clip_; }

    // Stores the current design into slot n, asking first when the ration's
    // feeds differ from the stored labels.
    void storeSlot(int n);
    // A slot button released: Shift alone clears the slot, anything else stores.
    void slotReleased(int n, Qt::KeyboardModifiers modifiers);
    // Clears everything after the question.
    void clearAll();
    void copyToClipboard();
    void saveClipFile();
    // The comparison as a CSV file (ExportContent::kClip).
    void exportComparison();
    void openClipFile();
    // Loads path as the open command does once its dialog has answered;
    // true when the whole file was read.
    bool loadClipFile(const QString& path);
    void refresh();
    // The check box from the ClipOption setting (after the settings dialog).
    void applyClipOption();

    Grid* upperGrid() const { return grdClip_; }
    Grid* lowerGrid() const { return grdClip2_; }
    QComboBox* kindSelector() const { return cboClip_; }
    QCheckBox* clipCheck() const { return chkClip_; }
    SlotButton* slotButton(int n) const { return slots_[static_cast<std::size_t>(n - 1)]; }
    ToolImage* tool(int i) const { return tools_[static_cast<std::size_t>(i)]; }
    QLabel* hintLabel() const { return hint_; }
    // "Shift+Click     Clear" over the labels' column.
    QLabel* shiftLabel() const { return shiftLabel_; }
    // Menu commands by name: "open", "save", "export", "close", "copy",
    // "clear".
    QAction* command(const char* name) const;

signals:
    // Hidden by its close tool, menu or frame: the View item loses its check.
    void hiddenByUser();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools(QWidget* strip);
    void layOut();
    void hideByUser();
    bool handleKey(QKeyEvent* event);
    void watchKeys(QWidget* w);

    const Document& doc_;
    Model& m_;
    QWidget* main_;
    ClipTable clip_;
    QWidget* central_ = nullptr;
    QWidget* strip_ = nullptr;
    std::array<ToolImage*, 5> tools_{};
    QLabel* hint_ = nullptr;
    QComboBox* cboClip_ = nullptr;
    QCheckBox* chkClip_ = nullptr;
    QLabel* shiftLabel_ = nullptr;
    std::array<SlotButton*, kClipSlots> slots_{};
    Grid* grdClip_ = nullptr;
    Grid* grdClip2_ = nullptr;
    QAction* actOpen_ = nullptr;
    QAction* actSave_ = nullptr;
    QAction* actExport_ = nullptr;
    QAction* actClose_ = nullptr;
    QAction* actCopy_ = nullptr;
    QAction* actClear_ = nullptr;
};

}  // namespace mavrel::ui
