// The design book FrmSekkei ("給与設計書"): the 300 designs of the active
// design file, read, written and deleted one at a time; and the File menu
// commands that open it, create a new design file and switch to another.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <string_view>

#include "engine/model.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mavrel::ui {

class Document;
class EntryBox;
class FrmMain;
class NameBox;

// "007 乳牛A": the number as "000", a blank and the title without its
// trailing blanks.
QString DesignListEntry(int n, std::string_view title);
// "乳牛飼料計算     ( 5) 乳牛A": the main window's caption naming design n;
// "乳牛飼料計算" alone for n 0 (no design).
QString DesignCaption(int n, std::string_view title);
// The title as the design file keeps it: cut to the bytes of the record,
// trailing blanks removed.
std::string StoredDesignTitle(std::string_view typed);

class FrmSekkei : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmSekkei)
public:
    // Lists the designs of ActiveDesignFile; placed 550 twips below and 300
    // right of mainWindow's corner. A design read goes to the document as one
    // edit, a design written as the design shown; the caption follows the
    // document (FollowDesignCaption). The document must outlive the dialog.
    FrmSekkei(Document& doc, QWidget* mainWindow);
    ~FrmSekkei() override;

    EntryBox* TxtNumber() const { return number_; }
    NameBox* TxtName() const { return name_; }
    QListWidget* LstSekkei() const { return list_; }
    QLabel* LblNumber() const { return lblNumber_; }
    QLabel* LblTitle() const { return lblTitle_; }
    QPushButton* CmdRead() const { return read_; }
    QPushButton* CmdWright() const { return write_; }
    QPushButton* CmdDel() const { return delete_; }
    QPushButton* CmdCancel() const { return cancel_; }

    // Index of the list's first visible entry.
    int firstVisibleEntry() const;

    // Reads the design whose number is typed; over an unsaved design only
    // after the user agreed.
    void readDesign();
    void writeDesign();
    void deleteDesign();

    // Every way of closing stores the list position in SekkeiTop.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The design number typed, or 0 after telling the user it is not one.
    int checkedNumber(const char* message);
    void copyFromList(bool number, bool title);
    void setUnderlines(bool number, bool title);
    void showFileError(const std::string& message);
    // Puts the file's own title of design n back into its entry (after a
    // failure, when nobody knows what reached the disk).
    void reloadEntry(int n);

    Document& doc_;
    Model& m_;  // the design file and the list position are run values
    QWidget* mainWindow_;
    QLabel* lblNumber_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    EntryBox* number_ = nullptr;
    NameBox* name_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool shown_ = false;
};

// MnuSekkei: the design book modally over the main window.
void ShowDesignBook(FrmMain& main);
// MnuNewSekkeiFile: an empty design file at a chosen path becomes the active
// one. MnuChangeSekkeiFile: a chosen existing file becomes the active one.
// Cancel in the file dialog ends either silently.
void NewDesignFile(QWidget* parent, Model& m);
void ChangeDesignFile(QWidget* parent, Model& m);
// mainWindow's caption names the design shown (DesignCaption), or the program
// alone, after every change of it: a read, a write, undo and redo.
void FollowDesignCaption(Document& doc, QWidget& mainWindow);
// Enables and connects MnuSekkei, MnuNewSekkeiFile and MnuChangeSekkeiFile;
// the main window's caption follows the design shown.
void ConnectDesignBook(FrmMain& main);

}  // namespace mavrel::ui
