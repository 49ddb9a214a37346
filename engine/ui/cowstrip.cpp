#include "engine/ui/cowstrip.h"

#include "engine/cowranges.h"
#include "engine/model.h"
#include "engine/ui/document.h"
#include "platform/numtext.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTimer>

namespace mavrel::ui {

namespace {

struct FieldLayout {
    double left, top, width, height;
    int maxLength;  // 0: no limit
    bool rightAligned;
    bool decimals;  // "." may be typed
};

// TxtBW, TxtSanreki, TxtMilk, TxtFat, txtAfter.
constexpr FieldLayout kFields[5] = {
    {600, 570, 495, 300, 3, true, false},   {1560, 570, 375, 300, 2, true, false},
    {2880, 570, 495, 300, 5, true, false},  {4560, 570, 615, 300, 5, false, true},
    {6240, 570, 495, 285, 0, false, false},
};

struct LabelLayout {
    const char* text;
    double left, top;
    bool centred;
};

constexpr LabelLayout kStateLabels[7] = {
    {"体重", 120, 615, false},      {"産", 1920, 615, false},     {"乳量", 2400, 615, false},
    {"乳脂率", 3840, 615, false},   {"分娩後", 5520, 615, false}, {"妊娠期", 2640, 180, false},
    {"胎子種別", 5760, 180, false},
};
constexpr LabelLayout kUnitLabels[4] = {
    {"kg", 1080, 615, true}, {"kg", 3360, 615, false}, {"%", 5160, 615, true}, {"日", 6750, 615, false}};

// Titles of the range help behind the labels lblstates(0..4); the texts are
// the ranges of the table, as the tooltips say them.
constexpr const char* kHelpTitles[5] = {"体重(kg)", "産歴", "乳量(kg)", "乳脂率(%)", "分娩後"};

// The strip's fields in the order of the table.
CowEntryField EntryField(int field) { return static_cast<CowEntryField>(field); }

QLabel* MakeLabel(QWidget* form, const LabelLayout& l) {
    auto* label = new QLabel(toQString(l.text), form);
    if (l.centred) label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->move(TwipsToPixelsX(l.left), TwipsToPixelsY(l.top));
    label->adjustSize();
    return label;
}

template <typename List, typename Texts>
void Fill(List* list, const Texts& texts) {
    for (std::string_view t : texts) list->addItem(toQString(t));
}

// Index to show for a code: codes outside the list show no selection.
int ListIndexOf(int code, int count) { return code >= 0 && code < count ? code : -1; }

}  // namespace

// A cow entry field. Typed characters outside the field's set are swallowed,
// Enter commits, leaving the field commits by the leaving rule. Characters
// can only arrive by typing: no paste, drop or input method.
class CowField : public QLineEdit {
public:
    CowField(CowStrip* strip, int field, QWidget* parent) : QLineEdit(parent), strip_(strip), field_(field) {
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptDrops(false);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        const bool decimals = kFields[field].decimals;
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(decimals ? QStringLiteral("[0-9.]*") : QStringLiteral("[0-9]*")), this));
    }

protected:
    bool event(QEvent* e) override {
        // Menu shortcuts win over the field's own editing shortcuts.
        if (e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
                e->ignore();
                return true;
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        const int key = e->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e->accept();
            strip_->onEnter(field_);
            return;
        }
        if (!IsTypedCharacter(e)) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        const QPointer<CowField> self(this);
        if (key == Qt::Key_Backspace || Accepts(e->text().at(0)))
            QLineEdit::keyPressEvent(e);
        else
            e->accept();
        if (self) strip_->onKeyTyped(field_);
    }

    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        selectAll();
        // A click would drop the selection again right after.
        if (e->reason() == Qt::MouseFocusReason) {
            QTimer::singleShot(0, this, [self = QPointer<CowField>(this)] {
                if (self && self->hasFocus()) self->selectAll();
            });
        }
    }

    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // Switching windows or opening a menu does not leave the field.
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
        strip_->onLeave(field_);
    }

private:
    // Keys that type a character (the ones a field filters), as opposed to
    // moving the caret or the focus.
    static bool IsTypedCharacter(const QKeyEvent* e) {
        switch (e->key()) {
            case Qt::Key_Backspace:
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Delete:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
                return false;
            default:
                return !e->text().isEmpty();
        }
    }

    bool Accepts(QChar ch) const {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) return true;
        return ch == QLatin1Char('.') && kFields[field_].decimals;
    }

    CowStrip* strip_;
    int field_;
};

CowStrip::CowStrip(Document& doc, QWidget* form) : QObject(form), doc_(doc) {
    QFont bold;
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        const FieldLayout& f = kFields[i];
        auto* t = new CowField(this, i, form);
        t->setGeometry(TwipsRect(f.left, f.top, f.width, f.height));
        if (f.maxLength > 0) t->setMaxLength(f.maxLength);
        if (f.rightAligned) t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setFont(bold);
        const CowEntryField entry = EntryField(i);
        t->setToolTip(toQString(std::string(CowRange(entry).name) + " " + CowRangeTip(entry, true)));
        txt_[static_cast<std::size_t>(i)] = t;
    }
    txt_[kAfter]->setText(QStringLiteral("0"));

    label3_ = MakeLabel(form, {"乳期", 120, 180, false});
    for (std::size_t i = 0; i < lblstates_.size(); ++i) lblstates_[i] = MakeLabel(form, kStateLabels[i]);
    for (std::size_t i = 0; i < lbl_.size(); ++i) lbl_[i] = MakeLabel(form, kUnitLabels[i]);
    for (std::size_t i = 0; i < 5; ++i) lblstates_[i]->installEventFilter(this);

    cmbDairyStage_ = new QComboBox(form);
    cmbDairyStage_->setGeometry(TwipsRect(600, 120, 1575, 315));
    cmbNinsin_ = new QComboBox(form);
    cmbNinsin_->setGeometry(TwipsRect(3360, 120, 1935, 315));
    cmbFetus_ = new QComboBox(form);
    cmbFetus_->setGeometry(TwipsRect(6720, 120, 1575, 315));
    Fill(cmbDairyStage_, kLactationStageTexts);
    Fill(cmbNinsin_, kPregnancyStageTexts);
    Fill(cmbFetus_, kFetusTypeTexts);
    // Filling selects the first entry; start with none so that the first
    // ShowCowState runs each handler.
    for (QComboBox* c : {cmbDairyStage_, cmbNinsin_, cmbFetus_}) c->setCurrentIndex(-1);
    cmbFetus_->setEnabled(false);
    cmbNinsin_->installEventFilter(this);
    cmbFetus_->installEventFilter(this);

    chkTMR_ = new QCheckBox(QStringLiteral("TMR"), form);
    chkTMR_->setGeometry(TwipsRect(7320, 600, 855, 255));

    connect(cmbDairyStage_, &QComboBox::currentIndexChanged, this, &CowStrip::onDairyStageChanged);
    connect(cmbNinsin_, &QComboBox::currentIndexChanged, this, &CowStrip::onNinsinChanged);
    connect(cmbFetus_, &QComboBox::currentIndexChanged, this, &CowStrip::onFetusChanged);
    connect(chkTMR_, &QCheckBox::toggled, this, &CowStrip::onTmrChanged);
    connect(&doc_, &Document::changed, this, [this](Document::Changes what) { onDocumentChanged(what.toInt()); });
}

CowStrip::~CowStrip() = default;

namespace {

// The cow's numbers of the fields before kAfter, in field order.
constexpr CowNumber kFieldNumbers[] = {kCowBW, kCowSan, kCowMilk, kCowFat};

void Store(CowState& c, int field, double value) {
    if (field >= kCowNumberCount)
        c.Dafter = RoundToInt16(value);
    else
        StoreTypedCowNumber(c, kFieldNumbers[field], value);
}

}  // namespace

// Every entry event ends in one edit, a rejected one included (the cow as it
// was): the results follow each of them.
void CowStrip::commit(const CowState& cow) {
    const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
    doc_.setCow(cow);
}

void CowStrip::onDocumentChanged(unsigned what) {
    if (ownEdits_ == 0 && (what & static_cast<unsigned>(Document::Change::Cow))) ShowCowState();
}

void CowStrip::showStored(int field) {
    const CowState& c = doc_.model().cow;
    const std::string text = field == kAfter ? PlainDouble(c.Dafter) : CowNumberText(c, kFieldNumbers[field]);
    txt_[static_cast<std::size_t>(field)]->setText(toQString(text));
}

void CowStrip::onEnter(int field) {
    const std::string text = toUtf8String(txt_[static_cast<std::size_t>(field)]->text());
    CowState c = doc_.model().cow;
    if (CowTextPasses(EntryField(field), CowEntry::kTyped, text))
        Store(c, field, NumericValue(text));
    else
        showStored(field);
    commit(c);
}

void CowStrip::onKeyTyped(int field) {
    if (field != kFat) doc_.recalculate();
}

void CowStrip::onLeave(int field) {
    const std::string text = toUtf8String(txt_[static_cast<std::size_t>(field)]->text());
    const bool pass = CowTextPasses(EntryField(field), CowEntry::kKept, text);
    CowState c = doc_.model().cow;
    if (pass) Store(c, field, NumericValue(text));
    commit(c);
    // Milk and fat always show the stored value in its plain form ("07" -> "7").
    if (!pass || field == kMilk || field == kFat) showStored(field);
}

void CowStrip::commitPendingEntry() {
    // The window's focus child, not the application's: a menu popup holds
    // the keyboard while its command runs.
    const QWidget* focused = txt_[0]->window()->focusWidget();
    for (int f = kBW; f <= kAfter; ++f)
        if (focused == txt_[static_cast<std::size_t>(f)] && focused->isVisible()) onLeave(f);
}

void CowStrip::ShowCowState() {
    const CowState& c = doc_.model().cow;
    for (int f : {kBW, kSanreki, kMilk, kFat}) showStored(f);
    chkTMR_->setChecked(c.TMR == 1);
    txt_[kAfter]->setText(QString::number(c.Dafter));
    cmbFetus_->setCurrentIndex(ListIndexOf(c.Fetus, cmbFetus_->count()));
    cmbDairyStage_->setCurrentIndex(ListIndexOf(c.DairyStage, cmbDairyStage_->count()));
    cmbNinsin_->setCurrentIndex(ListIndexOf(doc_.model().cow.Nin, cmbNinsin_->count()));
}

void CowStrip::onDairyStageChanged(int index) {
    // No selection only comes from a code outside the list; keep that code.
    if (index < 0) return;
    CowState c = doc_.model().cow;
    c.DairyStage = static_cast<std::int16_t>(index);
    const bool dry = index == kDry;
    for (QWidget* w :
         {static_cast<QWidget*>(txt_[kMilk]), static_cast<QWidget*>(lblstates_[2]), static_cast<QWidget*>(lbl_[1]),
          static_cast<QWidget*>(txt_[kFat]), static_cast<QWidget*>(lblstates_[3]), static_cast<QWidget*>(lbl_[2])})
        w->setVisible(!dry);
    const bool days = index == kEarlyLactation;
    for (QWidget* w :
         {static_cast<QWidget*>(txt_[kAfter]), static_cast<QWidget*>(lblstates_[4]), static_cast<QWidget*>(lbl_[3])})
        w->setVisible(days);
    for (QWidget* w : {static_cast<QWidget*>(cmbNinsin_), static_cast<QWidget*>(lblstates_[5]),
                       static_cast<QWidget*>(cmbFetus_), static_cast<QWidget*>(lblstates_[6])})
        w->setVisible(dry);
    if (dry) {
        c.Milk = 0;
        c.TMR = 0;
    } else {
        c.Fetus = 0;
        c.Nin = 0;
    }
    commit(c);
    if (dry) {
        chkTMR_->setChecked(false);
        chkTMR_->hide();
    } else {
        chkTMR_->show();
    }
    ShowCowState();
}

void CowStrip::onNinsinChanged(int index) {
    CowState c = doc_.model().cow;
    c.Nin = static_cast<std::int16_t>(index);
    cmbFetus_->setEnabled(c.Nin > 0);
    commit(c);
}

void CowStrip::onFetusChanged(int index) {
    if (index < 0) return;
    CowState c = doc_.model().cow;
    c.Fetus = static_cast<std::int16_t>(index);
    commit(c);
}

void CowStrip::onTmrChanged(bool ticked) {
    CowState c = doc_.model().cow;
    c.TMR = ticked ? 1 : 0;
    commit(c);
}

bool CowStrip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (std::size_t i = 0; i < 5; ++i) {
            if (watched != lblstates_[i]) continue;
            MessageBox(lblstates_[i]->window(), toQString(CowRangeTip(EntryField(static_cast<int>(i)), true)),
                       toQString(kHelpTitles[i]), Buttons::Ok, Icon::Information);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && (watched == cmbNinsin_ || watched == cmbFetus_)) {
        doc_.recalculate();  // the list handles the key itself
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mavrel::ui
