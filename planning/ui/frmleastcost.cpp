/*
 * Tool window for the least-cost design. The slot table, the nutrient and ratio limit tables, the
 * maximum feed count and the groups editor are combined into one Problem by currentProblem. solve
 * checks and solves it, keeps problem_ and solution_, and showResult fills the result tabs; apply
 * then writes the solved amounts into the document. Limits are held in three places: nutrient,
 * ratio and max-feed limits in m_.settings.LeastCost, slot limits in slots_, and groups in
 * limits_. Every edit ends in limitsChanged, which drops any held result. The filling_ counter
 * silences table signals while code rewrites cells, and applying_ stops apply's own document
 * change from discarding the result it came from.
 */
#include "planning/ui/frmleastcost.h"

// The planning records name members `slots`, a keyword macro of Qt; this
// file declares no Qt slots (Qt's own headers use Q_SLOTS).
#undef slots

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "engine/ui/document.h"
#include "planning/checks.h"
#include "planning/explain.h"
#include "planning/limitentry.h"
#include "planning/limitsfile.h"
#include "planning/rounding.h"
#include "planning/ui/frmlccandidates.h"
#include "planning/ui/lcfeedlist.h"
#include "planning/ui/lcgroups.h"
#include "planning/ui/lclimits.h"
#include "planning/ui/lcproposed.h"
#include "planning/ui/lcranging.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

using namespace mavrel::planning;

namespace {

const char* const kTitle = "最小費用設計";
const char* const kWarningTitle = "注意";
// A name's index is its SlotMode value: onModeChosen casts the combo index straight to SlotMode,
// and fillSlots sets the index from the mode, so this order must follow the enum.
const char* const kModeNames[] = {"自由", "固定", "除外"};  // SlotMode order

QString Q(const std::string& s) { return toQString(s); }
QString Q(const char* s) { return toQString(s); }

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Field names as the messages and the column headers say them.
std::string slotField(int slot, int col) {
    // Any column other than min and max is named as the min-if-used column.
    const char* what = col == FrmLeastCost::kColMin ? "下限" : col == FrmLeastCost::kColMax ? "上限" : "使うなら最低";
    return "スロット " + FormatPattern(slot, "00") + " の" + what;
}

std::string limitField(LimitKind kind, int index, int col) {
    return limitName(kind, index) + (col == FrmLeastCost::kColLimitMin ? " の下限" : " の上限");
}

// Restores the override cursor however the solve ends.
struct BusyCursor {
    // The cursor is set only when asked to. The destructor restores it only if this instance set
    // it, so the override stack stays balanced even on an early return or an exception.
    explicit BusyCursor(bool on) : on_(on) {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    bool on_;
};

// Integer extras may run to the solver's time cap; the linear problem
// takes milliseconds.
bool hasIntegerExtras(const Problem& p) {
    // Either a feed-count cap or a min-if-used amount on a variable slot counts as an integer
    // extra; only then is the busy cursor shown.
    if (p.limits.maxFeeds) return true;
    for (int i = 1; i <= kSlotCount; ++i)
        if (p.isVariable(i) && p.slots[At(i)].limit.minIfUsedKg) return true;
    return false;
}

QTableWidget* makeTable(QWidget* parent, const char* name, int rows, const QStringList& headers) {
    auto* t = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->setVisible(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts an edit, so typing over a cell replaces its text without a double-click.
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 10);
    return t;
}

// Tall enough for every row, so that no limit hides below a scroll bar.
void showAllRows(QTableWidget* t) {
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed height is the header plus rowCount rows of the default height (font height + 10,
    // as set by makeTable) plus both frame edges.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() +
                      t->rowCount() * t->verticalHeader()->defaultSectionSize() + 2 * t->frameWidth());
}

}  // namespace

FrmLeastCost::FrmLeastCost(Document& doc, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool),
      doc_(doc),
      m_(doc.model()),
      limits_(LeastCostLimits::of(doc)),
      slots_(limits_.slotLimits()) {
    setObjectName("FrmLeastCost");
    setWindowTitle(Q(kTitle));
    setFont(FormFont());

    buildSlotTable();
    buildLimitTables();
    buildButtons();

    lblCost_ = new QLabel(this);
    lblCost_->setObjectName("LblCost");
    lblCost_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCost_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtResult_ = new QPlainTextEdit(this);
    txtResult_->setObjectName("TxtResult");
    txtResult_->setReadOnly(true);
    txtResult_->setMinimumHeight(160);
    groups_ = new LcGroupsEditor(limits_.groups(), this);
    connect(groups_, &LcGroupsEditor::edited, this, [this] { limitsChanged(); });
    proposed_ = new LcProposedTable(this);
    feedList_ = new LcFeedList(this);
    connect(feedList_, &LcFeedList::addRequested, this, [this](const CandidatePick& pick) { addCandidates(pick); });
    connect(feedList_, &LcFeedList::sideChanged, this, [this] { showFeedList(); });
    ranging_ = new LcRangingTab([this] { return currentProblem(); }, this);

    auto* limits = new QVBoxLayout;
    limits->addWidget(new QLabel(QStringLiteral("養分 (要求量に対する %)"), this));
    limits->addWidget(grdNutrients_);
    limits->addWidget(chkDefaults_);
    limits->addWidget(new QLabel(QStringLiteral("比率 (NR は値、ほかは %)"), this));
    limits->addWidget(grdRatios_);
    auto* maxFeeds = new QHBoxLayout;
    maxFeeds->addWidget(new QLabel(QStringLiteral("飼料数の上限"), this));
    maxFeeds->addWidget(txtMaxFeeds_);
    maxFeeds->addStretch();
    limits->addLayout(maxFeeds);
    limits->addWidget(new QLabel(QStringLiteral("飼料の群 (合計の下限・上限)"), this));
    limits->addWidget(groups_);
    limits->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(grdSlots_, 3);
    top->addLayout(limits, 2);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd_, cmdRemoveUnused_, cmdSolve_, cmdApply_, cmdSave_, cmdLoad_, cmdDefaults_, cmdHelp_})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* result = new QWidget(this);
    auto* resultLayout = new QHBoxLayout(result);
    auto* explained = new QVBoxLayout;
    explained->addWidget(lblCost_);
    explained->addWidget(txtResult_, 1);
    resultLayout->addLayout(explained, 3);
    resultLayout->addWidget(feedList_, 2);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("TabResult");
    tabs_->addTab(result, QStringLiteral("結果"));
    tabs_->addTab(proposed_, QStringLiteral("提案の給与"));
    tabs_->addTab(ranging_, QStringLiteral("パラメトリック"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(tabs_, 1);
    resize(1180, 900);

    // Undo and redo (Ctrl+Z, Ctrl+Y) are the main window's: a tool window
    // shares its parent's window shortcuts.
    for (int i = 1; i <= kSlotCount; ++i) fed_[At(i)] = m_.ration[i].Values[kDM] > 0 && m_.ration[i].used();
    // fed_ already records which slots held a feed with DM above 0, so onDocumentChanged can spot
    // a slot that loses its feed. The fills follow, and dropResult sets the result side to its
    // opening hint.
    fillSlots();
    fillLimits();
    fillMaxFeeds();
    dropResult(QStringLiteral("「計算」で最も安い給与量を求めます。"));

    connect(&doc_, &Document::changed, this, [this](Document::Changes what) {
        // Only cow, feed or price changes void a held result, but every document change refreshes
        // the slot table.
        onDocumentChanged(what & (Document::Change::Cow | Document::Change::Feeds | Document::Change::Prices));
    });
    // Limits read from a file or edited elsewhere show here too.
    connect(&limits_, &LeastCostLimits::changed, this, [this] {
        // Skipped while this window is rewriting its own tables.
        if (filling_) return;
        groups_->fill();
    });
}

FrmLeastCost::~FrmLeastCost() = default;

// ------------------------------------------------------------------ layout

void FrmLeastCost::buildSlotTable() {
    // One row per slot; slot i sits in row i - 1.
    grdSlots_ = makeTable(this, "GrdSlots", kSlotCount,
                          {QStringLiteral("No"), QStringLiteral("飼料名"), QStringLiteral("区分"),
                           QStringLiteral("下限 kg"), QStringLiteral("上限 kg"), QStringLiteral("使うなら最低 kg"),
                           QStringLiteral("現在 kg"), QStringLiteral("設計 kg")});
    for (int i = 1; i <= kSlotCount; ++i) {
        auto* mode = new QComboBox(grdSlots_);
        mode->setObjectName(QStringLiteral("CboMode%1").arg(i));
        for (const char* name : kModeNames) mode->addItem(Q(name));
        // activated fires only on a user choice, so fillSlots' setCurrentIndex does not call back
        // into onModeChosen.
        connect(mode, &QComboBox::activated, this, [this, i](int index) { onModeChosen(i, index); });
        grdSlots_->setCellWidget(i - 1, kColMode, mode);
    }
    grdSlots_->horizontalHeader()->setSectionResizeMode(kColName, QHeaderView::Stretch);
    connect(grdSlots_, &QTableWidget::itemChanged, this, &FrmLeastCost::onSlotEdited);
}

void FrmLeastCost::buildLimitTables() {
    const QStringList headers = {QString(), QStringLiteral("下限"), QStringLiteral("上限")};
    // Nutrient n sits in row n - 1 and ratio r in row r; onLimitEdited and selectField map rows
    // back the same way.
    grdNutrients_ = makeTable(this, "GrdNutrients", nP, headers);
    grdRatios_ = makeTable(this, "GrdRatios", kRatioLimitCount, headers);
    for (QTableWidget* t : {grdNutrients_, grdRatios_}) {
        for (int c : {kColLimitMin, kColLimitMax}) t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
        showAllRows(t);
    }
    connect(grdNutrients_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { onLimitEdited(i, false); });
    connect(grdRatios_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { onLimitEdited(i, true); });

    chkDefaults_ = new QCheckBox(QStringLiteral("指定のない制限に既定の値を使う"), this);
    chkDefaults_->setObjectName("ChkDefaults");
    connect(chkDefaults_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        // Writes the model's settings directly, then refills, because the greyed default ends
        // shown in the cells change with it.
        m_.settings.LeastCost.defaults = on;
        fillLimits();
        limitsChanged();
    });

    txtMaxFeeds_ = new QLineEdit(this);
    txtMaxFeeds_->setObjectName("TxtMaxFeeds");
    txtMaxFeeds_->setMaximumWidth(60);
    connect(txtMaxFeeds_, &QLineEdit::editingFinished, this, &FrmLeastCost::onMaxFeedsEntered);
}

void FrmLeastCost::buildButtons() {
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd_ = button("CmdAdd", "候補追加(&A)");
    cmdRemoveUnused_ = button("CmdRemoveUnused", "未使用を削除(&U)");
    cmdSolve_ = button("CmdSolve", "計算(&S)");
    cmdApply_ = button("CmdApply", "適用(&T)");
    cmdSave_ = button("CmdSave", "保存(&W)");
    cmdLoad_ = button("CmdLoad", "読込(&R)");
    cmdDefaults_ = button("CmdDefaults", "既定値に戻す(&D)");
    cmdHelp_ = button("CmdHelp", "求め方(&H)");
    connect(cmdAdd_, &QPushButton::clicked, this, &FrmLeastCost::chooseCandidates);
    connect(cmdRemoveUnused_, &QPushButton::clicked, this, [this] { removeUnused(); });
    connect(cmdSolve_, &QPushButton::clicked, this, [this] { solve(); });
    connect(cmdApply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { saveLimits(); });
    connect(cmdLoad_, &QPushButton::clicked, this, [this] { loadLimits(); });
    connect(cmdDefaults_, &QPushButton::clicked, this, [this] {
        // slots_ is not reset either, so the slot limits stay as they were.
        m_.settings.LeastCost = RationLimits{};  // the groups stay: they have no defaults
        fillLimits();
        fillMaxFeeds();
        limitsChanged();
    });
    connect(cmdHelp_, &QPushButton::clicked, this, [this] {
        MessageBox(this, Q(std::string(kNearestRationHelp)), QStringLiteral("最も近い給与量の求め方"), Buttons::Ok,
                   Icon::Information);
    });
}

// ------------------------------------------------------------------ filling

void FrmLeastCost::setCell(QTableWidget* t, int row, int col, const QString& text, bool editable) {
    QTableWidgetItem* item = t->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        t->setItem(row, col, item);
    }
    item->setText(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (col != kColName && col != kColLimitName) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FrmLeastCost::fillSlots() {
    // A counter rather than a flag, so a fill nested in another fill leaves the signals silenced
    // until the outermost one ends.
    ++filling_;
    const bool shown = solution_.has_value();
    for (int i = 1; i <= kSlotCount; ++i) {
        const int row = i - 1;
        const RationSlot& s = m_.ration[i];
        const SlotLimit& l = slots_[At(i)];
        // A slot counts as holding a feed only when it is used and its DM value is above 0. Only
        // such slots show limits and a mode, and their limits are editable only in free mode.
        const bool feed = s.used() && s.Values[kDM] > 0;
        const bool free = feed && l.mode == SlotMode::kFree;
        setCell(grdSlots_, row, kColNo, Q(FormatPattern(i, "00")), false);
        setCell(grdSlots_, row, kColName, Q(TrimTrailingBlanks(s.Name)), false);
        setCell(grdSlots_, row, kColMin, feed ? Q(limitEntryText(l.minKg)) : QString(), free);
        setCell(grdSlots_, row, kColMax, feed ? Q(limitEntryText(l.maxKg)) : QString(), free);
        setCell(grdSlots_, row, kColMinIfUsed, feed ? Q(limitEntryText(l.minIfUsedKg)) : QString(), free);
        setCell(grdSlots_, row, kColCurrent, s.used() ? Q(FormatPattern(s.Amount, "0.00")) : QString(), false);
        QString designed;
        if (shown && s.used()) designed = Q(FormatPattern(solution_->applied[At(i)], "0.00"));
        setCell(grdSlots_, row, kColNew, designed, false);
        // Changed amounts stand out.
        QFont f = grdSlots_->font();
        // Bold only when the designed amount differs from the current one by at least kGrid / 2;
        // smaller differences do not count as a change.
        f.setBold(shown && s.used() && std::abs(solution_->applied[At(i)] - s.Amount) >= kGrid / 2);
        grdSlots_->item(row, kColNew)->setFont(f);
        auto* mode = static_cast<QComboBox*>(grdSlots_->cellWidget(row, kColMode));
        // Index -1 leaves the combo blank for a slot without a feed.
        mode->setCurrentIndex(feed ? static_cast<int>(l.mode) : -1);
        mode->setEnabled(feed);
    }
    --filling_;
}

void FrmLeastCost::fillLimits() {
    ++filling_;
    const RationLimits& l = m_.settings.LeastCost;
    chkDefaults_->setChecked(l.defaults);
    // Each cell shows the end as it applies; ends not set (the defaults) in
    // grey, an end removed on purpose as なし.
    const auto fillRow = [this](QTableWidget* t, int row, const std::string& name, const LimitSetting& set,
                                const LimitRange& applies) {
        setCell(t, row, kColLimitName, Q(name), false);
        setCell(t, row, kColLimitMin, Q(limitCellText(set.min, applies.min)), true);
        setCell(t, row, kColLimitMax, Q(limitCellText(set.max, applies.max)), true);
        // An end left unset shows the applied default in the placeholder colour; an end that is
        // set shows in the normal text colour.
        t->item(row, kColLimitMin)->setForeground(set.min ? palette().text() : palette().placeholderText());
        t->item(row, kColLimitMax)->setForeground(set.max ? palette().text() : palette().placeholderText());
    };
    for (int n = nDM; n <= nP; ++n)
        fillRow(grdNutrients_, n - 1, limitName(LimitKind::kNutrient, n), l.nutrients[At(n)], nutrientLimit(l, n));
    for (int r = 0; r < kRatioLimitCount; ++r)
        fillRow(grdRatios_, r, limitName(LimitKind::kRatio, r), l.ratios[At(r)], ratioLimit(l, r));
    --filling_;
}

void FrmLeastCost::fillMaxFeeds() {
    const std::optional<int>& k = m_.settings.LeastCost.maxFeeds;
    txtMaxFeeds_->setText(k ? QString::number(*k) : QString());
}

// ------------------------------------------------------------------ entries

bool FrmLeastCost::refuse(const std::string& message) {
    MessageBox(this, Q(message), Q(kWarningTitle), Buttons::Ok, Icon::Exclamation);
    return false;
}

void FrmLeastCost::onSlotEdited(QTableWidgetItem* item) {
    if (filling_ || !item) return;
    const int slot = item->row() + 1;
    const int col = item->column();
    // Only the three limit columns are entries; edits anywhere else are ignored.
    if (col != kColMin && col != kColMax && col != kColMinIfUsed) return;
    SlotLimit& l = slots_[At(slot)];
    const Result<std::optional<double>> v =
        parseLimitEntry(toUtf8String(item->text()), slotField(slot, col), kSlotKgScale);
    if (!v) {
        refuse(v.message());
        // After a bad entry, the refill puts back the old text and the cell is selected again for
        // correction.
        fillSlots();  // the field shows what it held
        grdSlots_->setCurrentCell(item->row(), col);
        return;
    }
    if (col == kColMin)
        l.minKg = v->value_or(0);
    else if (col == kColMax)
        l.maxKg = *v;
    else
        l.minIfUsedKg = *v;
    fillSlots();
    limitsChanged();
}

void FrmLeastCost::onLimitEdited(QTableWidgetItem* item, bool ratio) {
    if (filling_ || !item) return;
    const int col = item->column();
    if (col != kColLimitMin && col != kColLimitMax) return;
    const LimitKind kind = ratio ? LimitKind::kRatio : LimitKind::kNutrient;
    // Nutrient rows start at nutrient 1 and ratio rows at ratio 0, hence the + 1 only for
    // nutrients.
    const int index = ratio ? item->row() : item->row() + 1;
    const auto v = parseLimitCell(toUtf8String(item->text()), limitField(kind, index, col), limitScale(kind, index));
    if (!v) {
        refuse(v.message());
        fillLimits();
        (ratio ? grdRatios_ : grdNutrients_)->setCurrentCell(item->row(), col);
        return;
    }
    RationLimits& l = m_.settings.LeastCost;
    LimitSetting& r = ratio ? l.ratios[At(index)] : l.nutrients[At(index)];
    // Cleared, the end follows the default again; "なし" removes it.
    (col == kColLimitMin ? r.min : r.max) = *v;
    fillLimits();
    limitsChanged();
}

void FrmLeastCost::onModeChosen(int slot, int index) {
    if (filling_) return;
    // The combo index is the SlotMode value, by the order of kModeNames.
    slots_[At(slot)].mode = static_cast<SlotMode>(index);
    fillSlots();
    limitsChanged();
}

void FrmLeastCost::onMaxFeedsEntered() {
    const Result<std::optional<int>> v = parseMaxFeedsEntry(toUtf8String(txtMaxFeeds_->text()));
    if (!v) {
        // Shown once: the message box takes the focus, which would end the
        // edit a second time.
        const QSignalBlocker block(txtMaxFeeds_);
        refuse(v.message());
        fillMaxFeeds();
        return;
    }
    // An unchanged value changes nothing, so the held result stays.
    if (*v == m_.settings.LeastCost.maxFeeds) return;
    m_.settings.LeastCost.maxFeeds = *v;
    fillMaxFeeds();
    limitsChanged();
}

void FrmLeastCost::limitsChanged() {
    // The message replaces the result only when one is held; limits_ is notified in every case,
    // which also refills the groups editor.
    if (solution_) dropResult(QStringLiteral("制限が変わりました。「計算」で計算し直してください。"));
    limits_.notifyChanged();
}

Problem FrmLeastCost::currentProblem() const {
    // Built fresh on each call from the current settings, slots_ and groups; the ranging tab calls
    // it through the lambda given at construction.
    return makeProblem(m_, m_.settings.LeastCost, slots_, limits_.groups());
}

// ------------------------------------------------------------------ document

void FrmLeastCost::onDocumentChanged(bool designChanged) {
    // A slot that lost its feed loses its limits with it.
    for (int i = 1; i <= kSlotCount; ++i) {
        const bool fed = m_.ration[i].used() && m_.ration[i].Values[kDM] > 0;
        // A slot goes back to a default SlotLimit only on the change from fed to not fed; fed_ is
        // then updated for the next comparison.
        if (fed_[At(i)] && !fed) slots_[At(i)] = SlotLimit{};
        fed_[At(i)] = fed;
    }
    // applying_ is true only while apply writes the amounts, so the document change caused by
    // applying keeps the result it came from.
    if (designChanged && !applying_ && solution_)
        dropResult(
            QStringLiteral("給与飼料・牛・価格が変わったので、前の結果は使えません。「計算」で計算し直してください。"));
    fillSlots();
}

void FrmLeastCost::dropResult(const QString& why) {
    // Clears the held problem, solution and applied flag, disables apply and remove, and shows the
    // unsolved problem with no solution on the proposed and feed-list tabs.
    problem_.reset();
    solution_.reset();
    applied_ = false;
    fillSlots();
    cmdApply_->setEnabled(false);
    cmdRemoveUnused_->setEnabled(false);
    lblCost_->clear();
    txtResult_->setPlainText(why);
    proposed_->show(currentProblem(), nullptr);
    feedList_->show(nullptr, nullptr, m_.feeds);
    ranging_->offerKeys(currentProblem());
}

// ------------------------------------------------------------------ solve

void FrmLeastCost::showFindings(const std::vector<Finding>& findings) {
    QString text = QStringLiteral("計算できません。次の点を直してください。\n");
    for (const Finding& f : findings)
        text += (f.severity == Severity::kError ? QStringLiteral("・") : QStringLiteral("注意: ")) + Q(f.message) +
                QStringLiteral("\n");
    txtResult_->setPlainText(text);
}

void FrmLeastCost::selectField(const FieldRef& field) {
    switch (field.kind) {
        case FieldKind::kNutrient:
            grdNutrients_->setCurrentCell(field.index - 1, kColLimitMin);
            grdNutrients_->setFocus();
            break;
        case FieldKind::kRatio:
            grdRatios_->setCurrentCell(field.index, kColLimitMin);
            grdRatios_->setFocus();
            break;
        case FieldKind::kSlot:
            // Slot index 0 refers to no particular slot, so it selects the name cell of the first
            // row; a real slot selects its minimum cell.
            grdSlots_->setCurrentCell(field.index > 0 ? field.index - 1 : 0, field.index > 0 ? kColMin : kColName);
            grdSlots_->setFocus();
            break;
        case FieldKind::kMaxFeeds:
            txtMaxFeeds_->setFocus();
            break;
        case FieldKind::kGroup:
            groups_->selectGroup(field.index);
            break;
        // The cow has no field in this window to select.
        case FieldKind::kCow:
            break;
    }
}

bool FrmLeastCost::solve() {
    Problem p = currentProblem();
    const std::vector<Finding> findings = checkProblem(p);
    if (hasErrors(findings)) {
        // dropResult gets an empty reason because showFindings overwrites the text right after.
        dropResult({});
        showFindings(findings);
        std::string message = "計算できません。\n";
        for (const Finding& f : findings)
            if (f.severity == Severity::kError) message += "\n・" + f.message;
        refuse(message);
        // Focus goes only to the field of the first error.
        for (const Finding& f : findings)
            if (f.severity == Severity::kError) {
                selectField(f.field);
                break;
            }
        return false;
    }
    // The lambda scopes BusyCursor, so the cursor is restored before any failure message box
    // appears.
    Result<Solution> r = [&] {
        const BusyCursor busy(hasIntegerExtras(p));
        return solveLeastCost(p);
    }();
    if (!r) {
        // The solver's messages say that the ration is as it was.
        dropResult(Q(r.message()));
        return refuse(r.message());
    }
    // The solved problem is kept with its solution so the explanation and the tabs describe what
    // was actually solved; any later limit edit drops both.
    problem_ = std::move(p);
    solution_ = std::move(*r);
    applied_ = false;
    showResult();
    return true;
}

void FrmLeastCost::showResult() {
    fillSlots();
    lblCost_->setText(Q(costText(*problem_, *solution_)).trimmed());
    std::string text = outcomeText(*solution_) + "\n";
    if (solution_->outcome == Outcome::kNearest)
        text += "この給与量も「適用」で給与できます。外れの数え方は「求め方」をご覧ください。\n";
    for (const Finding& w : solution_->warnings) text += "注意: " + w.message + "\n";
    text += explanationText(*problem_, *solution_);
    if (applied_) text += "\n適用しました。元に戻すには 編集 > 元に戻す (Ctrl+Z)。\n";
    txtResult_->setPlainText(Q(text));
    proposed_->show(*problem_, &*solution_);
    showFeedList();
    // Apply stays enabled until the result is applied once; a new solve resets applied_.
    cmdApply_->setEnabled(!applied_);
    cmdRemoveUnused_->setEnabled(true);
}

bool FrmLeastCost::apply() {
    if (!solution_ || applied_) return false;
    // applying_ brackets the write so that onDocumentChanged does not drop this result.
    applying_ = true;
    doc_.applyAmounts(solution_->applied);
    applying_ = false;
    applied_ = true;
    showResult();
    return true;
}

void FrmLeastCost::showFeedList() {
    if (problem_ && solution_)
        feedList_->show(&*problem_, &*solution_, m_.feeds);
    else
        feedList_->show(nullptr, nullptr, m_.feeds);
}

// ------------------------------------------------------------------ candidates

void FrmLeastCost::chooseCandidates() {
    if (std::optional<CandidatePick> pick = PickCandidates(m_, this)) addCandidates(*pick);
}

bool FrmLeastCost::addCandidates(const CandidatePick& asked) {
    // Empty slots are found before the checks; the k-th feed of the pick goes into free[k].
    const std::vector<int> free = emptySlots(m_.ration, asked.part);
    if (asked.feeds.empty()) return false;
    CandidatePick pick = asked;
    // feedsToAdd filters the chosen feeds, leaving out fed feeds unless includeFed is set; an
    // empty result is refused with a hint to check that box.
    pick.feeds = feedsToAdd(m_.ration, m_.feeds, asked.feeds, asked.includeFed);
    if (pick.feeds.empty())
        return refuse(
            "選んだ飼料はどれもすでに給与しています。重ねて入れるには「給与中の飼料も追加する」を選んでください。");
    // The pick is refused whole when it does not fit: four feeds for three empty slots add none.
    if (pick.feeds.size() > free.size())
        return refuse(std::string(pick.part == kBasal ? "粗飼料側 (01-10)" : "濃厚飼料側 (11-20)") +
                      "の空きスロットは " + std::to_string(free.size()) + " つで、選んだ " +
                      std::to_string(pick.feeds.size()) +
                      " 種類の飼料は入りません。飼料を減らすか、もう一方の側を選んでください。");
    // All the puts are made under one EditStep on doc_.
    const EditStep step(doc_);
    for (std::size_t k = 0; k < pick.feeds.size(); ++k) doc_.putFeed(pick.feeds[k], free[k]);
    return true;
}

int FrmLeastCost::removeUnused() {
    if (!solution_) return 0;
    std::vector<int> gone;
    for (int slot : unusedCandidates(*problem_, *solution_))
        if (std::abs(m_.ration[slot].Amount) < kUsed) gone.push_back(slot);
    if (gone.empty()) {
        MessageBox(this, QStringLiteral("給与量 0 のまま残っている候補はありません。"), Q(kTitle), Buttons::Ok,
                   Icon::Information);
        return 0;
    }
    const EditStep step(doc_);
    for (int slot : gone) doc_.emptySlot(slot);
    return static_cast<int>(gone.size());
}

// ------------------------------------------------------------------ limits files

namespace {

FileDialogSpec limitsDialog(const char* title) {
    FileDialogSpec spec;
    spec.title = toQString(title);
    const FileFormat* formats[] = {&limitsFileFormat()};
    spec.filter = toQString(DialogFilter(formats));
    spec.defaultExt = QStringLiteral("json");
    spec.fileName = QStringLiteral("制限.json");
    return spec;
}

}  // namespace

bool FrmLeastCost::saveLimits() {
    FileDialogSpec spec = limitsDialog("制限ファイル保存");
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    const std::optional<QString> path = SaveFileDialog(this, spec);
    if (!path) return false;
    const Status s = writeLimitsFile(toUtf8String(*path), LimitsFile{m_.settings.LeastCost, slots_, limits_.groups()});
    if (!s) return refuse(s.message());
    return true;
}

bool FrmLeastCost::loadLimits() {
    FileDialogSpec spec = limitsDialog("制限ファイル読込");
    spec.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    const std::optional<QString> path = OpenFileDialog(this, spec);
    if (!path) return false;
    const Result<LimitsFile> read = readLimitsFile(toUtf8String(*path));
    // A failed read leaves every limit as it was.
    if (!read) return refuse(read.message() + "\n制限は元のままです。");
    m_.settings.LeastCost = read->ration;
    slots_ = read->slots;
    // The groups are replaced, the editor refilled and limits_ notified here; the held result is
    // then dropped by dropResult below.
    limits_.groups() = read->groups;
    groups_->fill();
    limits_.notifyChanged();
    fillSlots();
    fillLimits();
    fillMaxFeeds();
    dropResult(QStringLiteral("制限ファイルを読み込みました。「計算」で計算します。"));
    return true;
}

void FrmLeastCost::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape closes the tool window; every other key goes to QWidget.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace mavrel::ui
