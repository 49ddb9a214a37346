/*
 * The mixer loading-sheet window. It builds a sheet from the document's model, the mixer settings
 * of the shown design (cows or batch weight, refusal, capacity, loading order) and per-slot
 * overrides of today's dry matter, and shows it as an order table, a summary and the sheet table.
 * Every edit goes through accept, which first builds a trial sheet, then stores the settings,
 * saves them to the design's side file when that is allowed, and rebuilds. followDocument reloads
 * the settings when the shown design or its file changes; otherwise it drops stale overrides and
 * rebuilds. The print, PDF, CSV and copy commands commit the boxes first and need a built sheet.
 */
#include "planning/ui/frmmixer.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "engine/ui/document.h"
#include "output/exportformat.h"
#include "output/ui/frmprint.h"
#include "output/ui/reportpdf.h"
#include "planning/mixerentry.h"
#include "planning/mixerreport.h"
#include "planning/mixersettings.h"
#include "planning/mixertable.h"
#include "platform/fileio.h"
#include "platform/namecheck.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/paintersurface.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

const char* const kCaption = "ミキサー積込表";
// Headings of the order table: showOrder fills columns 0 to 3 and kDmTodayColumn, the only column
// it makes editable.
const char* const kOrderColumns[] = {"順", "No.", "飼料名", "乾物%", "本日乾物%"};

// Every warning of this window uses the caption as its title, an OK button and the exclamation
// icon.
void Warn(QWidget* parent, const std::string& text) {
    MessageBox(parent, toQString(text), toQString(kCaption), Buttons::Ok, Icon::Exclamation);
}

// A read-only, single-selection table with no row numbers; its row height is the font height plus
// 6 pixels. The order table widens its edit triggers afterwards.
QTableWidget* Table(QWidget* parent, const char* name, int columns) {
    auto* t = new QTableWidget(0, columns, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

// Sets a cell's text, reusing its item: the order table is rewritten from
// inside its own change signal.
void SetCell(QTableWidget* t, int row, int col, const std::string& text, bool right, bool editable = false) {
    QTableWidgetItem* item = t->item(row, col);
    // A new item is made only for an empty cell, so rewriting a row leaves the item that raised
    // itemChanged in place.
    if (item == nullptr) {
        item = new QTableWidgetItem;
        t->setItem(row, col, item);
    }
    item->setText(toQString(text));
    item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The flags are reset on every write, so a cell is editable only while the caller asks for it.
    item->setFlags(editable ? flags | Qt::ItemIsEditable : flags);
}

// Every column is right-aligned except column 2 (the feed name) and, in a two-column table such as
// the summary, column 0. A summary row {label, value} is therefore aligned left, then right.
void SetLine(QTableWidget* t, int row, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c)
        SetCell(t, row, static_cast<int>(c), cells[c], c != 2 && !(t->columnCount() == 2 && c == 0));
}

// Identifies a slot's feed by its trimmed name and its table DM, joined by a tab. Replacing the
// feed or changing its DM gives a different key, which dropStaleDmToday relies on.
std::string FeedKey(const RationSlot& s) { return TrimTrailingBlanks(s.Name) + '\t' + PlainDouble(s.Values[kDM]); }

// The printed sheet as of now; later edits do not change a page being shown.
ReportPage SheetPage(Model& m, const MixerSheet& sheet) {
    // The lambda copies the sheet but holds the model by reference, so the model must outlive the
    // page.
    return {toQString(kCaption),
            [&m, sheet](PrintSurface& s, const ReportFontSizes& sizes) { printMixerSheet(m, sheet, s, sizes); }};
}

bool SameSettings(const MixerSettings& a, const MixerSettings& b) {
    // Compares cows, batchKg, refusalPercent, capacityKg and order. A false result decides whether
    // a commit rebuilds the sheet and whether accept saves the settings.
    return a.cows == b.cows && a.batchKg == b.batchKg && a.refusalPercent == b.refusalPercent &&
           a.capacityKg == b.capacityKg && a.order == b.order;
}

}  // namespace

// Qt::Window gives the form its own window over its parent. loadSettings runs last because it
// fills widgets and connects nothing.
FrmMixer::FrmMixer(Document& doc, QWidget* parent) : QWidget(parent, Qt::Window), doc_(doc) {
    setObjectName(QStringLiteral("FrmMixer"));
    setWindowTitle(toQString(kCaption));
    setWindowIcon(ProgramIcon());
    setFont(FormFont());

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    layout->addLayout(boxes);
    auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(100);
        // Each box commits on editingFinished. An entry that is refused restores every box from
        // settings_.
        connect(b, &QLineEdit::editingFinished, this, &FrmMixer::commitEntry);
        return b;
    };
    auto label = [this](const char* text, QWidget* buddy = nullptr) {
        auto* l = new QLabel(toQString(text), this);
        if (buddy) l->setBuddy(buddy);
        return l;
    };
    optCows_ = new QRadioButton(QStringLiteral("頭数(&N)"), this);
    optCows_->setObjectName(QStringLiteral("OptCows"));
    optBatch_ = new QRadioButton(QStringLiteral("バッチ重量(&B)"), this);
    optBatch_->setObjectName(QStringLiteral("OptBatch"));
    txtCows_ = box("TxtCows");
    txtBatch_ = box("TxtBatch");
    txtRefusal_ = box("TxtRefusal");
    txtCapacity_ = box("TxtCapacity");
    boxes->addWidget(optCows_, 0, 0);
    boxes->addWidget(txtCows_, 0, 1);
    boxes->addWidget(label("頭 (1～9999)"), 0, 2);
    boxes->addWidget(optBatch_, 0, 3);
    boxes->addWidget(txtBatch_, 0, 4);
    boxes->addWidget(label("kg (現物)"), 0, 5);
    boxes->addWidget(label("残飼の見込み(&R)", txtRefusal_), 1, 0);
    boxes->addWidget(txtRefusal_, 1, 1);
    boxes->addWidget(label("% (0～20、各飼料に加算)"), 1, 2);
    boxes->addWidget(label("ミキサー容量(&C)", txtCapacity_), 1, 3);
    boxes->addWidget(txtCapacity_, 1, 4);
    boxes->addWidget(label("kg (空欄: 制限なし)"), 1, 5);
    boxes->setColumnStretch(6, 1);
    // toggled fires for the button switched off as well as the one switched on. Acting only on the
    // second runs chooseCows once per switch.
    connect(optCows_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chooseCows(true);
    });
    connect(optBatch_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chooseCows(false);
    });

    lblKept_ = new QLabel(this);
    lblKept_->setObjectName(QStringLiteral("LblKept"));
    lblKept_->setWordWrap(true);
    layout->addWidget(lblKept_);

    auto* middle = new QHBoxLayout;
    layout->addLayout(middle);
    grdOrder_ = Table(this, "GrdOrder", 5);
    // Any cell can start an edit, but SetCell makes only the today-DM cells editable.
    grdOrder_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    QStringList orderHeads;
    for (const char* h : kOrderColumns) orderHeads << toQString(h);
    grdOrder_->setHorizontalHeaderLabels(orderHeads);
    grdOrder_->setToolTip(
        QStringLiteral("本日乾物%: 今日の乾物率を入力すると、1頭あたりの乾物量が変わらないよう現物量を補正します"));
    // itemChanged also fires for the window's own writes. onDmEdited ignores those while filling_
    // is set.
    connect(grdOrder_, &QTableWidget::itemChanged, this, &FrmMixer::onDmEdited);
    middle->addWidget(grdOrder_, 3);
    auto* moves = new QVBoxLayout;
    middle->addLayout(moves);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(toQString(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* up = button("CmdUp", "上へ(&U)");
    QPushButton* down = button("CmdDown", "下へ(&D)");
    QPushButton* resetDm = button("CmdResetDm", "乾物率を戻す");
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addWidget(resetDm);
    moves->addStretch();
    connect(up, &QPushButton::clicked, this, [this] { moveRow(grdOrder_->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveRow(grdOrder_->currentRow(), +1); });
    connect(resetDm, &QPushButton::clicked, this, &FrmMixer::resetDmToday);
    grdSummary_ = Table(this, "GrdSummary", 2);
    grdSummary_->horizontalHeader()->hide();
    // Every line of the summary without scrolling.
    const int summaryLines = static_cast<int>(mixerSummaryCells(MixerSheet{}).size());
    // The line count comes from an empty MixerSheet, so the height assumes that every sheet has
    // the same number of summary lines.
    grdSummary_->setMinimumHeight(summaryLines * grdSummary_->verticalHeader()->defaultSectionSize() + 6);
    middle->addWidget(grdSummary_, 2);

    grdSheet_ = Table(this, "GrdSheet", static_cast<int>(kMixerColumns.size()));
    QStringList sheetHeads;
    for (const std::string& h : kMixerColumns) sheetHeads << toQString(h);
    grdSheet_->setHorizontalHeaderLabels(sheetHeads);
    layout->addWidget(grdSheet_, 1);

    lblMessage_ = new QLabel(this);
    lblMessage_->setObjectName(QStringLiteral("LblMessage"));
    lblMessage_->setWordWrap(true);
    QPalette red = lblMessage_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    // The red label holds problem_ whenever no sheet could be built, and is cleared once one is.
    lblMessage_->setPalette(red);
    layout->addWidget(lblMessage_);

    auto* commands = new QHBoxLayout;
    layout->addLayout(commands);
    QPushButton* print = button("CmdPrint", "印刷(&P)...");
    QPushButton* pdf = button("CmdPdf", "PDF保存...");
    QPushButton* csv = button("CmdCsv", "CSV保存...");
    QPushButton* copy = button("CmdCopy", "コピー");
    QPushButton* close = button("CmdClose", "閉じる");
    for (QPushButton* b : {print, pdf, csv, copy}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(close);
    connect(print, &QPushButton::clicked, this, &FrmMixer::printSheet);
    connect(pdf, &QPushButton::clicked, this, &FrmMixer::savePdf);
    connect(csv, &QPushButton::clicked, this, &FrmMixer::saveCsv);
    connect(copy, &QPushButton::clicked, this, &FrmMixer::copySheet);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    resize(820, 600);
    // Connected only after every widget exists, since followDocument rebuilds all the tables.
    connect(&doc_, &Document::changed, this, &FrmMixer::followDocument);
    loadSettings();
}

FrmMixer::~FrmMixer() = default;

void FrmMixer::closeEvent(QCloseEvent* e) {
    // A value typed but not yet confirmed is committed, and saved, before the window closes. The
    // close goes ahead even if the commit is refused.
    commitEntry();
    QWidget::closeEvent(e);
}

// ------------------------------------------------------------------ following the design

bool FrmMixer::keyChanged() const {
    // The design number and its file name together key the saved settings.
    const WindowState& w = doc_.windows();
    return w.ShownDesign != keyDesign_ || w.ShownDesignFile != keyFile_;
}

void FrmMixer::followDocument() {
    // Another design on show means its own settings file and no overrides. For the same design,
    // model edits only need stale overrides dropped and the sheet rebuilt.
    if (keyChanged()) {
        loadSettings();
        return;
    }
    dropStaleDmToday();
    rebuild();
}

void FrmMixer::loadSettings() {
    keyDesign_ = doc_.windows().ShownDesign;
    keyFile_ = doc_.windows().ShownDesignFile;
    // Overrides and their feed keys are cleared for every design loaded, even when the design is
    // unchanged.
    dmToday_ = {};
    dmFeed_ = {};
    keepable_ = true;
    QString kept;
    // Settings are read only for a numbered design that came from a file. Otherwise settings_
    // stays as it was and nothing is saved.
    if (keyDesign_ > 0 && !keyFile_.empty()) {
        const Result<MixerSettings> r = loadMixerSettings(keyFile_, keyDesign_);
        if (r) {
            settings_ = *r;
            kept = QStringLiteral("設計 %1 の設定は %2 に保存します。")
                       .arg(keyDesign_)
                       .arg(toQString(mixerSettingsPath(keyFile_)));
        } else {
            // The side file is left as it is; the sheet starts afresh.
            settings_ = MixerSettings{};
            Warn(this, "積込表の設定を読めませんでした。\n" + r.message());
            kept = QStringLiteral("設定ファイルを読めなかったため、設定は保存されません。");
            // A false keepable_ stops keep() from overwriting the unreadable file with the fresh
            // settings.
            keepable_ = false;
        }
    } else {
        kept = QStringLiteral("設計書から読み込んだ設計ではないため、設定はこの画面を閉じるまで有効です。");
    }
    lblKept_->setText(kept);
    rebuild();
    showEntry();
}

void FrmMixer::dropStaleDmToday() {
    const RationTable& ration = doc_.model().ration;
    // Slots run from 1 to kSlotCount and the override arrays are indexed by slot number. An
    // override goes when its slot is empty or holds another feed or DM. For example, a value of 32
    // entered against a table DM of 35 is dropped once the table DM becomes 36.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (dmToday_[i] && (ration[slot].Amount <= 0 || FeedKey(ration[slot]) != dmFeed_[i])) dmToday_[i].reset();
    }
}

// ------------------------------------------------------------------ entries

bool FrmMixer::commitEntry() {
    // Returns true without reading while the window fills its own boxes, or while a commit is
    // already running and a warning or a nested editingFinished would start a second one.
    if (committing_ || filling_) return true;
    committing_ = true;
    MixerEntry entry;
    entry.byCows = optCows_->isChecked();
    entry.cows = toUtf8String(txtCows_->text());
    entry.batchKg = toUtf8String(txtBatch_->text());
    entry.refusal = toUtf8String(txtRefusal_->text());
    entry.capacity = toUtf8String(txtCapacity_->text());
    bool ok = true;
    // readMixerEntry parses the box texts against the current settings. On an error the boxes are
    // restored from settings_.
    const Result<MixerSettings> r = readMixerEntry(entry, settings_);
    if (!r) {
        Warn(this, r.message());
        showEntry();
        ok = false;
    } else if (!SameSettings(*r, settings_)) {
        ok = accept(*r, dmToday_);
    }
    committing_ = false;
    return ok;
}

void FrmMixer::chooseCows(bool byCows) {
    // Returns when the mode chosen is already the mode of settings_, where a set cows value means
    // cows mode.
    if (filling_ || byCows == settings_.cows.has_value()) return;
    // The other box starts from what the sheet already holds.
    QLineEdit* target = byCows ? txtCows_ : txtBatch_;
    if (target->text().trimmed().isEmpty() && sheet_) {
        // An empty box is seeded from the sheet: cows are rounded and at least 1 (37.6 gives "38",
        // 0.3 gives "1"), and batch weight gets one decimal (1234.56 gives "1234.6").
        const std::string text =
            byCows ? PlainDouble(std::max(1.0, std::round(sheet_->cows))) : FormatPattern(sheet_->batchKg, "###0.0");
        target->setText(toQString(text));
    }
    txtCows_->setEnabled(byCows);
    txtBatch_->setEnabled(!byCows);
    // The commit turns the radio choice and the seeded text into settings. A refused value puts
    // the boxes back.
    commitEntry();
}

void FrmMixer::onDmEdited(QTableWidgetItem* item) {
    // Only user edits in the today-DM column count. The slot number comes from the UserRole data
    // that showOrder stores in column 0.
    if (filling_ || item == nullptr || item->column() != kDmTodayColumn) return;
    const QTableWidgetItem* first = grdOrder_->item(item->row(), 0);
    if (first == nullptr) return;
    const int slot = first->data(Qt::UserRole).toInt();
    const RationTable& ration = doc_.model().ration;
    const Result<std::optional<double>> r = readDmToday(ration, slot, toUtf8String(item->text()));
    if (!r) {
        Warn(this, r.message());
        // Rewrites the order table from within its own itemChanged, which puts back the previous
        // value.
        showOrder();
        return;
    }
    DmToday dm = dmToday_;
    const auto i = static_cast<std::size_t>(slot);
    // The feed's own DM needs no correction.
    dm[i] = *r && **r != ration[slot].Values[kDM] ? *r : std::nullopt;
    // The feed key is stored only once the override is accepted, so that a later change of the
    // slot's feed can drop it.
    if (accept(settings_, dm)) dmFeed_[i] = FeedKey(ration[slot]);
}

void FrmMixer::moveRow(int row, int delta) {
    // The order is settings_.order reconciled with the ration by loadingOrder, matching the rows
    // showOrder shows.
    std::vector<int> order = loadingOrder(doc_.model().ration, settings_.order);
    const int to = row + delta;
    // A move past either end is ignored: moving row 0 up gives to = -1.
    if (row < 0 || to < 0 || row >= static_cast<int>(order.size()) || to >= static_cast<int>(order.size())) return;
    std::swap(order[static_cast<std::size_t>(row)], order[static_cast<std::size_t>(to)]);
    MixerSettings s = settings_;
    s.order = order;
    // The current cell follows the moved row only when the new order is accepted.
    if (accept(s, dmToday_)) grdOrder_->setCurrentCell(to, 0);
}

// Clears every override. The settings are unchanged, so nothing is saved.
void FrmMixer::resetDmToday() { accept(settings_, DmToday{}); }

// Builds a trial sheet with the reconciled order. A failure is refused only while a sheet is
// shown. With no sheet, the new values are taken anyway, so the user can leave a failing state,
// and rebuild reports the problem.
bool FrmMixer::accept(const MixerSettings& settings, const DmToday& dmToday) {
    MixerSettings restored = settings;
    restored.order = loadingOrder(doc_.model().ration, settings.order);
    const Result<MixerSheet> trial = buildMixerSheet(doc_.model(), restored, dmToday);
    if (!trial && sheet_) {
        Warn(this, trial.message());
        showEntry();
        showOrder();
        return false;
    }
    // settings_ keeps the order as given, and each use reconciles it again. Overrides alone never
    // trigger a save.
    const bool changed = !SameSettings(settings, settings_);
    settings_ = settings;
    dmToday_ = dmToday;
    if (changed) keep();
    rebuild();
    showEntry();
    return true;
}

void FrmMixer::keep() {
    // Saves only for a numbered design from a file whose settings file was readable. A failed save
    // is warned about, and the settings stay in use.
    if (keyDesign_ <= 0 || keyFile_.empty() || !keepable_) return;
    const Status r = saveMixerSettings(keyFile_, keyDesign_, settings_);
    if (!r) Warn(this, "積込表の設定を保存できませんでした。\n" + r.message());
}

// ------------------------------------------------------------------ showing

void FrmMixer::rebuild() {
    MixerSettings restored = settings_;
    restored.order = loadingOrder(doc_.model().ration, settings_.order);
    Result<MixerSheet> r = buildMixerSheet(doc_.model(), restored, dmToday_);
    if (r) {
        sheet_ = std::move(*r);
        // The built sheet is given the shown design's title for printing and export.
        sheet_->design = ExportDesignTitle(doc_.windows().ShownDesign, doc_.windows().ShownDesignTitle);
        problem_.clear();
    } else {
        sheet_.reset();
        // problem_ is shown in the red label, and every command repeats it while there is no
        // sheet.
        problem_ = r.message();
    }
    showOrder();
    showSheet();
}

void FrmMixer::showEntry() {
    // filling_ keeps the radio toggles and box signals from committing while the boxes are
    // rewritten. Only the active mode's box gets new text.
    filling_ = true;
    const MixerEntry e = mixerEntryText(settings_);
    optCows_->setChecked(e.byCows);
    optBatch_->setChecked(!e.byCows);
    if (e.byCows)
        txtCows_->setText(toQString(e.cows));
    else
        txtBatch_->setText(toQString(e.batchKg));
    txtCows_->setEnabled(e.byCows);
    txtBatch_->setEnabled(!e.byCows);
    txtRefusal_->setText(toQString(e.refusal));
    txtCapacity_->setText(toQString(e.capacity));
    filling_ = false;
}

void FrmMixer::showOrder() {
    filling_ = true;
    const RationTable& ration = doc_.model().ration;
    const std::vector<int> order = loadingOrder(ration, settings_.order);
    grdOrder_->setRowCount(static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int slot = order[i];
        const RationSlot& s = ration[slot];
        const int row = static_cast<int>(i);
        const std::optional<double>& today = dmToday_[static_cast<std::size_t>(slot)];
        SetCell(grdOrder_, row, 0, std::to_string(i + 1), true);
        // Column 0 shows the loading position and keeps the slot number for onDmEdited.
        grdOrder_->item(row, 0)->setData(Qt::UserRole, slot);
        SetCell(grdOrder_, row, 1, FormatPattern(slot, "00"), true);
        SetCell(grdOrder_, row, 2, TrimTrailingBlanks(s.Name), false);
        const int tableDigits = s.digits(kDM);
        SetCell(grdOrder_, row, 3, mixerDmText(s.Values[kDM], tableDigits), true);
        // The today-DM cell shows the override, or else the table DM with the table's digits. Bold
        // marks an override.
        SetCell(grdOrder_, row, kDmTodayColumn, today ? mixerDmText(*today) : mixerDmText(s.Values[kDM], tableDigits),
                true, true);
        QFont font = grdOrder_->font();
        font.setBold(today.has_value());
        grdOrder_->item(row, kDmTodayColumn)->setFont(font);
    }
    filling_ = false;
}

void FrmMixer::showSheet() {
    if (!sheet_) {
        grdSheet_->setRowCount(0);
        grdSummary_->setRowCount(0);
        lblMessage_->setText(toQString(problem_));
        return;
    }
    const MixerSheet& s = *sheet_;
    // One row per feed, plus the total line.
    grdSheet_->setRowCount(static_cast<int>(s.rows.size()) + 1);
    for (std::size_t i = 0; i < s.rows.size(); ++i) SetLine(grdSheet_, static_cast<int>(i), mixerRowCells(s, i));
    SetLine(grdSheet_, static_cast<int>(s.rows.size()), mixerTotalCells(s));
    const std::vector<std::vector<std::string>> summary = mixerSummaryCells(s);
    grdSummary_->setRowCount(static_cast<int>(summary.size()));
    for (std::size_t i = 0; i < summary.size(); ++i) SetLine(grdSummary_, static_cast<int>(i), summary[i]);
    lblMessage_->clear();
}

// ------------------------------------------------------------------ commands

bool FrmMixer::haveSheet() {
    // Commits the boxes first, so that every command uses what is typed. Returns false after a
    // warning when there is no sheet.
    if (!commitEntry()) return false;
    if (sheet_) return true;
    Warn(this, problem_);
    return false;
}

void FrmMixer::printSheet() {
    if (!haveSheet()) return;
    Model& m = doc_.model();
    const ReportPage page = SheetPage(m, *sheet_);
    // The page holds a copy of the sheet as it stands now.
    RunPrintCommand(m, this, page, QStringLiteral("積込表印刷"));
}

void FrmMixer::savePdf() {
    if (!haveSheet()) return;
    FileDialogSpec spec;
    spec.title = QStringLiteral("積込表をPDFで保存");
    spec.filter = QStringLiteral("PDFファイル(PDF)|*.pdf|全てのファイル|*.*|");
    spec.defaultExt = QStringLiteral("pdf");
    spec.fileName = QStringLiteral("積込表.pdf");
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    Model& m = doc_.model();
    // The owner is asked before the file. Cancelling either dialog leaves the model's print header
    // untouched.
    const std::optional<std::string> owner = askOwner(m.printHeader.Owner);
    if (!owner) return;
    const std::optional<QString> path = SaveFileDialog(this, spec);
    if (!path) return;
    // As the print dialog does: today's date, and the name kept for the next
    // print or PDF.
    const QDate today = QDate::currentDate();
    // Zero-padded date fields: 5 March gives month "03" and day "05".
    m.printHeader.Year = toUtf8String(QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')));
    m.printHeader.Month = toUtf8String(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    m.printHeader.Day = toUtf8String(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    m.printHeader.Owner = *owner;
    const ReportPage page = SheetPage(m, *sheet_);
    const Result<QByteArray> pdf = ReportPdfBytes(page, DefaultReportPageLayout());
    if (!pdf) {
        Warn(this, pdf.message());
        return;
    }
    // The PDF bytes are written through SaveFile, and a failure is only warned about.
    const Status r = SaveFile(toFilePath(*path), std::string_view(pdf->constData(), pdf->size()));
    if (!r) Warn(this, r.message());
}

std::optional<std::string> FrmMixer::askOwner(const std::string& last) {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DlgPdfOwner"));
    dialog.setWindowTitle(QStringLiteral("積込表をPDFで保存"));
    dialog.setLabelText(QStringLiteral("畜主氏名 (積込表の見出しに入ります):"));
    dialog.setTextValue(toQString(last));
    // Asks again until checkPrintedName accepts the name, keeping the rejected text in the box.
    // Cancelling returns nullopt.
    while (dialog.exec() == QDialog::Accepted) {
        const std::string owner = toUtf8String(dialog.textValue());
        const Status ok = checkPrintedName(owner);
        if (ok) return owner;
        Warn(this, "畜主氏名: " + ok.message());
    }
    return std::nullopt;
}

void FrmMixer::saveCsv() {
    if (!haveSheet()) return;
    FileDialogSpec spec;
    spec.title = QStringLiteral("積込表をCSVで保存");
    spec.filter = QStringLiteral("CSVファイル(CSV)|*.csv|全てのファイル|*.*|");
    spec.defaultExt = QStringLiteral("csv");
    spec.fileName = QStringLiteral("積込表.csv");
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    const std::optional<QString> path = SaveFileDialog(this, spec);
    if (!path) return;
    // The CSV is written from the sheet as last built.
    const Status r = SaveFile(toFilePath(*path), mixerSheetCsv(*sheet_));
    if (!r) Warn(this, r.message());
}

void FrmMixer::copySheet() {
    if (!haveSheet()) return;
    // The sheet goes to the clipboard as tab-separated text.
    QGuiApplication::clipboard()->setText(toQString(mixerSheetTsv(*sheet_)));
}

}  // namespace mavrel::ui
