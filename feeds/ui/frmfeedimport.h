// The import window FrmFeedImport ("飼料の取り込み"): a feed table from a CSV
// or TSV file shown as it will be taken into the feed list, before anything
// changes. It reads the file, maps its headings (every mapping can be
// changed by hand), and shows the plan of feed/feedimport.h: the first feeds
// as they will be stored, what will be added, replaced, skipped or refused
// and why, and the columns left unused.
//
// The window takes the feed list to plan against and gives back the plan of
// its OK; the caller applies it, so that Cancel leaves the list untouched.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "engine/model.h"
#include "feeds/feedimport.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace mavrel::ui {

class FrmFeedImport : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmFeedImport)
public:
    // Rows of the preview.
    static constexpr int kPreviewRows = static_cast<int>(kFeedImportPreviewRows);

    // list is read, never written, and must outlive the window.
    FrmFeedImport(const FeedTable& list, QWidget* parent);
    ~FrmFeedImport() override;

    // Reads path in the chosen encoding, maps its headings automatically
    // and plans. False, after a message that names the file and the reason,
    // when it cannot be read; the file shown before stays.
    bool openSource(const QString& path);

    // The plan shown; none while the mapping cannot make one (the reason is
    // in the report). After OK, the plan to apply.
    const std::optional<FeedImportPlan>& plan() const { return plan_; }

    QLabel* fileLabel() const { return file_; }
    QPushButton* chooseButton() const { return choose_; }
    QComboBox* encodingBox() const { return encoding_; }
    QComboBox* basisBox() const { return basis_; }
    QComboBox* sameNameBox() const { return sameName_; }
    // One row per column of the file: heading, field box, first value.
    QTableWidget* mappingTable() const { return mapping_; }
    // The field box of a column (0-based): "(使わない)" or a field label.
    QComboBox* fieldBox(int column) const;
    QTableWidget* previewTable() const { return preview_; }
    // Above the preview: values that look per dry matter on the fresh basis.
    QLabel* basisWarningLabel() const { return basisWarning_; }
    QPlainTextEdit* reportText() const { return report_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void chooseFile();
    void encodingChosen();
    void fieldChosen(int column);
    void showMapping();
    void replan();
    void showPlan();
    TextEncoding chosenEncoding() const;

    const FeedTable& list_;
    QString path_;
    std::optional<FeedSource> source_;
    ColumnMapping columns_;
    std::optional<FeedImportPlan> plan_;
    TextEncoding readWith_ = TextEncoding::kAuto;

    QLabel* file_ = nullptr;
    QPushButton* choose_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QComboBox* basis_ = nullptr;
    QComboBox* sameName_ = nullptr;
    QTableWidget* mapping_ = nullptr;
    QLabel* basisWarning_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// File menu "飼料の取り込み (CSV)...": the file dialog, then the import
// window over parent. OK stores the plan in m.feeds and marks the feed list
// changed (FeedTableModified), as the feed editor's changes are, for the
// feed-file commands and the quit sequence to save. True when feeds were
// taken; Cancel anywhere, or a file that cannot be read, changes nothing.
bool ImportFeedTable(Model& m, QWidget* parent);

}  // namespace mavrel::ui
