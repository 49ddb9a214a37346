/*
 * Runs the import dialog, in which the user picks a file, an encoding, a value basis, a same-name
 * policy and the field of each column, and sees the mapping, a preview of the stored feeds, a
 * basis warning and a report. openSource reads the file and resets the mapping from the headings.
 * Every later change goes through replan, which rebuilds the whole plan from source_, columns_,
 * the two option boxes and the feed list. showPlan then refills the preview and the OK button.
 * ImportFeedTable shows the window modally and applies the plan only when the user accepts.
 */
#include "feeds/ui/frmfeedimport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/safetext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

const QString kTitle = QStringLiteral("飼料の取り込み");
// Data of the "(使わない)" item; it matches the -1 that FeedFieldOfColumn gives for a column that
// feeds no field.
constexpr int kNoField = -1;
constexpr int kPreviewNameColumn = 3;
// The first values shown beside the headings: a cell of megabytes, such as
// a name too long to take, would hold the window for minutes.
constexpr std::size_t kShownValueChars = 40;

// Only ItemIsEnabled is set, so the cell can be neither edited nor selected.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Each item keeps its enum value as data, which chosenEncoding and replan cast back; the display
// text plays no part.
QComboBox* Choices(QWidget* parent, std::initializer_list<std::pair<QString, int>> items) {
    auto* box = new QComboBox(parent);
    for (const auto& [text, value] : items) box->addItem(text, value);
    return box;
}

}  // namespace

FrmFeedImport::FrmFeedImport(const FeedTable& list, QWidget* parent) : QDialog(parent), list_(list) {
    setObjectName("FrmFeedImport");
    setWindowTitle(kTitle);
    setFont(FormFont());
    resize(960, 680);

    file_ = new QLabel(this);
    file_->setObjectName("LblFile");
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    choose_ = new QPushButton(QStringLiteral("参照..."), this);
    choose_->setObjectName("CmdChoose");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("ファイル:"), this));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose_);

    encoding_ = Choices(this, {{toQString(TextEncodingName(TextEncoding::kAuto)), int(TextEncoding::kAuto)},
                               {toQString(TextEncodingName(TextEncoding::kUtf8)), int(TextEncoding::kUtf8)},
                               {toQString(TextEncodingName(TextEncoding::kCp932)), int(TextEncoding::kCp932)}});
    encoding_->setObjectName("CboEncoding");
    basis_ = Choices(this, {{QStringLiteral("現物あたり"), int(ValueBasis::kFresh)},
                            {QStringLiteral("乾物あたり"), int(ValueBasis::kDryMatter)}});
    basis_->setObjectName("CboBasis");
    sameName_ = Choices(this, {{QStringLiteral("別の飼料として追加する"), int(SameNamePolicy::kAppend)},
                               {QStringLiteral("置き換える"), int(SameNamePolicy::kReplace)},
                               {QStringLiteral("取り込まない"), int(SameNamePolicy::kSkip)}});
    sameName_->setObjectName("CboSameName");
    auto* options = new QFormLayout;
    options->addRow(QStringLiteral("文字コード:"), encoding_);
    options->addRow(QStringLiteral("値の基準:"), basis_);
    options->addRow(QStringLiteral("同じ名前の飼料:"), sameName_);

    // One row per source column: its heading, a box that chooses its field, and its value in the
    // first data row.
    mapping_ = new QTableWidget(0, 3, this);
    mapping_->setObjectName("GrdMapping");
    mapping_->setHorizontalHeaderLabels(
        {QStringLiteral("見出し"), QStringLiteral("取り込む項目"), QStringLiteral("1 件目の値")});
    // The headings and the first values share the width the window gives;
    // the field boxes keep theirs.
    mapping_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mapping_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    mapping_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto* mappingFrame = new QGroupBox(QStringLiteral("列の割り当て"), this);
    (new QVBoxLayout(mappingFrame))->addWidget(mapping_);

    basisWarning_ = new QLabel(this);
    basisWarning_->setObjectName("LblBasisWarning");
    basisWarning_->setWordWrap(true);
    // The warning shows in red and stays hidden until a plan has one.
    QPalette red = basisWarning_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    basisWarning_->setPalette(red);
    basisWarning_->hide();
    preview_ = new QTableWidget(0, 0, this);
    preview_->setObjectName("GrdPreview");
    QStringList headings;
    for (const std::string& h : FeedImportPreviewHeadings()) headings << toQString(h);
    preview_->setColumnCount(static_cast<int>(headings.size()));
    preview_->setHorizontalHeaderLabels(headings);
    preview_->verticalHeader()->hide();
    // The figures take what they need; the name, then the notes, the rest.
    preview_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    preview_->horizontalHeader()->setSectionResizeMode(kPreviewNameColumn, QHeaderView::Stretch);
    auto* previewFrame =
        new QGroupBox(QStringLiteral("取り込まれる飼料 (先頭 %1 件、記憶される値)").arg(kPreviewRows), this);
    auto* previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->addWidget(basisWarning_);
    previewLayout->addWidget(preview_);

    report_ = new QPlainTextEdit(this);
    report_->setObjectName("TxtReport");
    report_->setReadOnly(true);
    auto* reportFrame = new QGroupBox(QStringLiteral("取り込みの結果"), this);
    (new QVBoxLayout(reportFrame))->addWidget(report_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("取り込む"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName("CmdOk");
    cancel_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName("CmdCancel");
    // OK stays off until showPlan finds a plan that takes at least one row.
    ok_->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addLayout(options);
    top->addWidget(mappingFrame, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(top, 2);
    layout->addWidget(previewFrame, 3);
    layout->addWidget(reportFrame, 2);
    layout->addWidget(buttons);

    connect(choose_, &QPushButton::clicked, this, &FrmFeedImport::chooseFile);
    // A change of encoding rereads the file; a change of basis or same-name policy only replans
    // the source already read.
    connect(encoding_, &QComboBox::currentIndexChanged, this, &FrmFeedImport::encodingChosen);
    connect(basis_, &QComboBox::currentIndexChanged, this, &FrmFeedImport::replan);
    connect(sameName_, &QComboBox::currentIndexChanged, this, &FrmFeedImport::replan);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FrmFeedImport::~FrmFeedImport() = default;

TextEncoding FrmFeedImport::chosenEncoding() const {
    return static_cast<TextEncoding>(encoding_->currentData().toInt());
}

// Returns nullptr for a row outside the table; each row's box is the cell widget in column 1.
QComboBox* FrmFeedImport::fieldBox(int column) const {
    if (column < 0 || column >= mapping_->rowCount()) return nullptr;
    return qobject_cast<QComboBox*>(mapping_->cellWidget(column, 1));
}

// On failure only a message is shown, and the path, source, mapping and encoding of the last good
// read stay. On success the mapping is rebuilt from the headings, so any hand changes are lost on
// every reread.
bool FrmFeedImport::openSource(const QString& path) {
    const TextEncoding encoding = chosenEncoding();
    Result<FeedSource> read = ReadFeedSourceFile(toUtf8String(path), encoding);
    if (!read) {
        MessageBox(this, QStringLiteral("飼料表を取り込めません。\n") + toQString(read.message()), kTitle, Buttons::Ok,
                   Icon::Exclamation);
        return false;
    }
    path_ = path;
    // This is the encoding as chosen, which may be kAuto, not the one detected; encodingChosen
    // compares the box against it.
    readWith_ = encoding;
    source_ = std::move(*read);
    columns_ = MapHeadings(source_->headings);
    file_->setText(path_);
    showMapping();
    replan();
    return true;
}

void FrmFeedImport::chooseFile() {
    FileDialogSpec spec;
    spec.title = kTitle;
    spec.filter = toQString(FeedImportDialogFilter());
    spec.fileName = path_;
    spec.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (const std::optional<QString> path = OpenFileDialog(this, spec)) openSource(*path);
}

void FrmFeedImport::encodingChosen() {
    // There is nothing to reread before a file is open, or when the box is back on the encoding
    // already used.
    if (path_.isEmpty() || chosenEncoding() == readWith_) return;
    if (openSource(path_)) return;
    // The file as shown stays, and so does the encoding it was read in.
    const QSignalBlocker hold(encoding_);
    // The blocker keeps this reset from firing encodingChosen again and rereading the file.
    encoding_->setCurrentIndex(encoding_->findData(int(readWith_)));
}

void FrmFeedImport::showMapping() {
    // Called only after a successful read, so source_ holds a value here.
    const int columns = static_cast<int>(source_->headings.size());
    mapping_->clearContents();
    mapping_->setRowCount(columns);
    const std::vector<std::string>& first = source_->firstRow;
    for (int c = 0; c < columns; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        mapping_->setItem(c, 0, Cell(toQString(source_->headings[i])));
        auto* box = new QComboBox(mapping_);
        // Item 0 stands for no field, followed by fields 0..13 in order, so findData(-1) selects
        // "(使わない)".
        box->addItem(QStringLiteral("(使わない)"), kNoField);
        for (int f = 0; f < kImportFieldCount; ++f) box->addItem(toQString(ImportFieldLabel(f)), f);
        // The selection is set before the box is connected, so filling the table does not call
        // fieldChosen.
        box->setCurrentIndex(box->findData(FieldOfColumn(columns_, c)));
        mapping_->setCellWidget(c, 1, box);
        connect(box, &QComboBox::currentIndexChanged, this, [this, c] { fieldChosen(c); });
        // If the first row has fewer fields than there are headings, the cell stays empty; longer
        // values are shortened to kShownValueChars.
        mapping_->setItem(c, 2, Cell(i < first.size() ? toQString(excerpt(first[i], kShownValueChars)) : QString()));
    }
}

void FrmFeedImport::fieldChosen(int column) {
    // AssignColumn frees the field's old column and the column's old field: if DM is on column 2
    // and is then chosen for column 5, column 2 is left with no field.
    AssignColumn(columns_, column, fieldBox(column)->currentData().toInt());
    // The boxes of the columns that let go of the field follow.
    for (int c = 0; c < mapping_->rowCount(); ++c) {
        QComboBox* box = fieldBox(c);
        // Blocked so that syncing a box does not reenter fieldChosen; replan then runs once for
        // the whole change.
        const QSignalBlocker hold(box);
        box->setCurrentIndex(box->findData(FieldOfColumn(columns_, c)));
    }
    replan();
}

void FrmFeedImport::replan() {
    // The old plan is dropped first, so a failed plan leaves no plan: OK goes off and the preview
    // empties.
    plan_.reset();
    if (!source_) return;
    FeedImportOptions options;
    options.basis = static_cast<ValueBasis>(basis_->currentData().toInt());
    options.sameName = static_cast<SameNamePolicy>(sameName_->currentData().toInt());
    Result<FeedImportPlan> planned = PlanFeedImport(*source_, columns_, options, list_);
    if (planned) {
        plan_ = std::move(*planned);
        report_->setPlainText(toQString(FeedImportReport(*plan_)));
    } else {
        // The failure reason stays in the report pane; possible reasons are no name column, no DM
        // or moisture column, or a column the source lacks.
        report_->setPlainText(toQString(planned.message()) + QStringLiteral("\n列の割り当てを変えると取り込めます。"));
    }
    showPlan();
}

void FrmFeedImport::showPlan() {
    preview_->clearContents();
    preview_->setRowCount(0);
    // A plan with only refused rows can be reported but not applied.
    ok_->setEnabled(plan_ && plan_->takesAny());
    const std::string warning = plan_ ? FeedImportBasisWarning(*plan_) : std::string();
    basisWarning_->setText(toQString(warning));
    basisWarning_->setVisible(!warning.empty());
    if (!plan_) return;
    // Shows at most kFeedImportPreviewRows feeds, each already formatted as the feed file writes
    // it.
    const std::vector<std::vector<std::string>> shown = FeedImportPreviewCells(*plan_, kFeedImportPreviewRows);
    preview_->setRowCount(static_cast<int>(shown.size()));
    for (std::size_t row = 0; row < shown.size(); ++row)
        for (std::size_t col = 0; col < shown[row].size(); ++col)
            preview_->setItem(static_cast<int>(row), static_cast<int>(col), Cell(toQString(shown[row][col])));
}

// Returns true only when feeds were stored. It returns false for a cancelled file choice, an
// unreadable file, a cancelled window or a refused apply.
bool ImportFeedTable(Model& m, QWidget* parent) {
    FileDialogSpec spec;
    spec.title = kTitle;
    spec.filter = toQString(FeedImportDialogFilter());
    spec.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    const std::optional<QString> path = OpenFileDialog(parent, spec);
    if (!path) return false;
    // The window plans against m.feeds by reference, and ApplyFeedImport still refuses the plan if
    // m.feeds is no longer the list the plan was made for.
    FrmFeedImport window(m.feeds, parent);
    // For an unreadable file, openSource has already shown the message, and the window never
    // opens.
    if (!window.openSource(*path)) return false;
    // Accepting needs OK, which requires a plan, but plan() is still checked so that a null plan
    // is never applied.
    if (window.exec() != QDialog::Accepted || !window.plan()) return false;
    if (const Status applied = ApplyFeedImport(*window.plan(), m); !applied) {
        MessageBox(parent, toQString(applied.message()), kTitle, Buttons::Ok, Icon::Exclamation);
        return false;
    }
    // An applied plan that took no rows changed nothing, so it counts as false.
    return window.plan()->takesAny();
}

}  // namespace mavrel::ui
