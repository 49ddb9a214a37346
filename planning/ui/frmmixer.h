// The mixer-wagon loading sheet window FrmMixer ("ミキサー積込表") over the
// current ration: the boxes for cows or batch weight, allowance and mixer
// capacity, the loading order with each feed's DM today, and the sheet the
// core builds from them (planning/mixer.h), with printing, preview, PDF, CSV
// and the clipboard.
//
// The window never edits the design. It follows every change the document
// announces: a new ration rebuilds the sheet, another design brings that
// design's kept settings. Settings are kept per design in the side file of
// the design file (planning/mixersettings.h) as soon as they are accepted;
// DM today lives only while the window is open. A typed value the sheet
// cannot take is refused with a message and the box shows the last good
// value again.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "engine/model.h"
#include "planning/mixer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace mavrel::ui {

class Document;

class FrmMixer : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMixer)
public:
    // A top-level window; the document must outlive it. Loads the settings of
    // the open design and builds the sheet.
    FrmMixer(Document& doc, QWidget* parent = nullptr);
    ~FrmMixer() override;

    // The accepted settings, the DM today by slot, and the sheet they give
    // (none while the ration or the settings allow none: problem() says why).
    const MixerSettings& settings() const { return settings_; }
    const DmToday& dmToday() const { return dmToday_; }
    const std::optional<MixerSheet>& sheet() const { return sheet_; }
    const std::string& problem() const { return problem_; }

    // Reads the boxes (Enter and leaving a box do this too). False, after a
    // message, when a value was refused; the boxes then show the settings
    // still in force.
    bool commitEntry();
    // Row `row` of the order table moves one place up (-1) or down (+1).
    void moveRow(int row, int delta);
    // DM today of every feed back to the feed's own DM.
    void resetDmToday();

    // The commands of the buttons; each commits the boxes first and refuses,
    // with the reason, when there is no sheet.
    void printSheet();
    // The PDF carries the owner name as a print does: asked, with the last
    // one given filled in, and kept for the next print.
    void savePdf();
    void saveCsv();
    void copySheet();

    QRadioButton* optCows() const { return optCows_; }
    QRadioButton* optBatch() const { return optBatch_; }
    QLineEdit* txtCows() const { return txtCows_; }
    QLineEdit* txtBatch() const { return txtBatch_; }
    QLineEdit* txtRefusal() const { return txtRefusal_; }
    QLineEdit* txtCapacity() const { return txtCapacity_; }
    QTableWidget* grdOrder() const { return grdOrder_; }
    QTableWidget* grdSheet() const { return grdSheet_; }
    QTableWidget* grdSummary() const { return grdSummary_; }
    QLabel* lblMessage() const { return lblMessage_; }
    QLabel* lblKept() const { return lblKept_; }

    // Column of the order table that takes DM today.
    static constexpr int kDmTodayColumn = 4;

protected:
    // A value still in a box when the window closes is taken (and kept) too.
    void closeEvent(QCloseEvent* e) override;

private:
    void followDocument();
    void loadSettings();
    bool keyChanged() const;
    void dropStaleDmToday();
    void chooseCows(bool byCows);
    void onDmEdited(QTableWidgetItem* item);
    // Takes settings and DM today when the sheet can still be built with them
    // (or could not be built before either); otherwise tells why and keeps
    // what was there.
    bool accept(const MixerSettings& settings, const DmToday& dmToday);
    void keep();
    void rebuild();
    void showEntry();
    void showOrder();
    void showSheet();
    // True when there is a sheet to print or export; tells why not otherwise.
    bool haveSheet();
    // The owner name for the PDF's page head, asked with `last` filled in;
    // none when the user cancelled.
    std::optional<std::string> askOwner(const std::string& last);

    Document& doc_;
    MixerSettings settings_;
    DmToday dmToday_{};
    // The feed each DM today was typed for: a slot given another feed drops it.
    std::array<std::string, kSlotCount + 1> dmFeed_;
    std::optional<MixerSheet> sheet_;
    std::string problem_;
    std::string keyFile_;
    int keyDesign_ = 0;
    bool keepable_ = true;  // false: the side file could not be read, so it is not written
    bool filling_ = false;
    bool committing_ = false;

    QRadioButton* optCows_ = nullptr;
    QRadioButton* optBatch_ = nullptr;
    QLineEdit* txtCows_ = nullptr;
    QLineEdit* txtBatch_ = nullptr;
    QLineEdit* txtRefusal_ = nullptr;
    QLineEdit* txtCapacity_ = nullptr;
    QTableWidget* grdOrder_ = nullptr;
    QTableWidget* grdSheet_ = nullptr;
    QTableWidget* grdSummary_ = nullptr;
    QLabel* lblMessage_ = nullptr;
    QLabel* lblKept_ = nullptr;
};

}  // namespace mavrel::ui
