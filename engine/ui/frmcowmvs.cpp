/*
 * Runs the cow settings dialog. Five entry boxes, three lists and the TMR box edit `cow_`, which
 * is taken from the model's cow; the document sees the result only on OK. Each box is checked
 * against the kept rule of the cow ranges when left or on Enter. The stage and pregnancy handlers
 * enable and disable the other controls, and the event filter turns Enter into a walk through the
 * fields and Escape into Cancel. OK commits the passing entries and the selections with one
 * `setCow`.
 */
#include "engine/ui/frmcowmvs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "engine/cowranges.h"
#include "engine/ui/document.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// Places are in twips, turned into pixels by TwipsRect and TwipsToPixels; maxLength 0 means no
// limit, and decimal gives the box the decimal characters instead of digits only.
struct FieldLayout {
    const char* name;
    double left, top, width, height;
    int maxLength;  // 0: no limit
    bool decimal;
    const char* label;
    double labelLeft;
    const char* unit;
    double unitLeft;
};

// TxtBw, TxtSan, TxtMilk, TxtFat, txtAfter.
constexpr FieldLayout kFields[] = {
    {"TxtBw", 4320, 120, 615, 300, 3, false, "体  重", 3480, "kg", 5000},
    {"TxtSan", 4320, 600, 615, 300, 2, false, "産  歴", 3480, "産", 5000},
    {"TxtMilk", 4320, 1080, 615, 300, 5, false, "乳  量", 3480, "kg", 5000},
    {"TxtFat", 4320, 1560, 615, 300, 5, true, "乳脂率", 3480, "%", 5000},
    {"txtAfter", 1080, 1560, 495, 285, 0, false, "分 娩 後", 120, "日", 1635},
};

// The dialog stores only on OK, so a box shows and passes exactly what OK
// keeps (the table's kept rule), and its tooltip says that range.
bool Keeps(int field, const std::string& text) {
    // The field index is cast to CowEntryField, so the rows of kFields and kFieldNumbers must
    // follow that enum's order.
    return CowTextPasses(static_cast<CowEntryField>(field), CowEntry::kKept, text);
}

// The cow's numbers by field; a single read from a design shows as one.
constexpr CowNumber kFieldNumbers[] = {kCowBW, kCowSan, kCowMilk, kCowFat};

std::string StoredText(const CowState& c, int field) {
    // Fields 0..3 read their number through kFieldNumbers; any other index shows Dafter.
    if (field >= 0 && field < 4) return CowNumberText(c, kFieldNumbers[field]);
    return PlainDouble(c.Dafter);
}

QLabel* MakeLabel(QWidget* parent, const char* text, double left, double top, double height) {
    auto* l = new QLabel(toQString(text), parent);
    l->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    l->setFixedHeight(TwipsToPixelsY(height));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->adjustSize();
    // Fixed again after adjustSize, which sizes the label to its text: the width follows the text,
    // the height stays the layout's.
    l->setFixedHeight(TwipsToPixelsY(height));
    return l;
}

template <typename Texts>
QComboBox* MakeList(QWidget* parent, const char* name, const Texts& texts, double top, double width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(TwipsRect(1080, top, width, 315));
    for (std::string_view t : texts) c->addItem(toQString(t));
    // Filling selects the first entry; the load selects from none, so that
    // each handler runs exactly when the selection changes.
    c->setCurrentIndex(-1);
    return c;
}

// A code outside the list gives -1, no selection; e.g. code 5 in a list of three.
int ListIndexOf(int code, int count) { return code >= 0 && code < count ? code : -1; }

bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

FrmCowMvs::FrmCowMvs(Document& doc, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      doc_(doc),
      cow_(doc.model().cow) {
    setObjectName("FrmCowMvs");
    setWindowTitle(QStringLiteral("牛設定"));
    setFont(FormFont(9.75));
    setFixedSize(TwipsToPixelsX(5370), TwipsToPixelsY(2655));

    QFont bold = FormFont(9.75, true);
    // Box i takes row i of kFields and, through the cast, entry field i of the ranges; its check
    // runs whenever the box reports that it was left.
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldLayout& f = kFields[i];
        auto* t = new EntryBox(f.decimal ? EntryBox::Chars::Decimal : EntryBox::Chars::Digits, f.maxLength, this);
        t->setObjectName(f.name);
        t->setGeometry(TwipsRect(f.left, f.top, f.width, f.height));
        t->setFont(bold);
        t->setToolTip(toQString(CowRangeTip(static_cast<CowEntryField>(i), false)));
        txt_[i] = t;
        MakeLabel(this, f.label, f.labelLeft, f.top, f.height);
        MakeLabel(this, f.unit, f.unitLeft, f.top, f.height);
        connect(t, &EntryBox::left, this, [this, i] { check(i); });
    }
    txt_[kAfter]->setText(QStringLiteral("0"));

    // Pregnancy stages in code order, as everywhere else: list position is
    // the code that the calculation reads.
    cmbDairyStage_ = MakeList(this, "cmbDairyStage", kLactationStageTexts, 120, 1575);
    cmbNinsin_ = MakeList(this, "cmbNinsin", kPregnancyStageTexts, 600, 1935);
    cmbFetus_ = MakeList(this, "cmbFetus", kFetusTypeTexts, 1080, 1575);
    cmbFetus_->setEnabled(false);
    MakeLabel(this, "乳    期", 120, 120, 315);
    MakeLabel(this, "妊 娠 期", 120, 600, 315);
    MakeLabel(this, "胎子種別", 120, 1080, 315);

    chkTMR_ = new QCheckBox(QStringLiteral("TMR"), this);
    chkTMR_->setObjectName("chkTMR");
    chkTMR_->setGeometry(TwipsRect(360, 2040, 855, 255));

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName("CmdOk");
    ok_->setGeometry(TwipsRect(3120, 2160, 855, 375));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName("CmdCancel");
    cancel_->setGeometry(TwipsRect(4320, 2160, 855, 375));
    cancel_->setFont(FormFont(9));
    // No button is default, so Enter never clicks OK; the event filter uses Enter to move between
    // fields instead.
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmbDairyStage_, &QComboBox::currentIndexChanged, this, &FrmCowMvs::onStage);
    connect(cmbNinsin_, &QComboBox::currentIndexChanged, this, &FrmCowMvs::onNinsin);
    // The tick goes into cow_ at once; onOk sets TMR again from the box.
    connect(chkTMR_, &QCheckBox::toggled, this, [this](bool on) { cow_.TMR = on ? 1 : 0; });
    connect(ok_, &QPushButton::clicked, this, &FrmCowMvs::onOk);
    connect(cancel_, &QPushButton::clicked, this, &FrmCowMvs::reject);

    // The form sees every key first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    PlaceFromMainWindow(*this, mainWindow, 550, 1500);
    // Runs after every connection is made, so its selections run onStage and onNinsin as a user's
    // choice would.
    load();
    TxtBw()->setFocus();
}

FrmCowMvs::~FrmCowMvs() = default;

void FrmCowMvs::load() {
    // Values are read from a copy, because the handlers that the selections below run write into
    // cow_ while the lists are being filled.
    const CowState c = cow_;
    for (int i = 0; i < kFieldCount; ++i) txt_[i]->setText(toQString(StoredText(c, i)));
    chkTMR_->setChecked(c.TMR == 1);
    // Stage before pregnancy: a lactation stage disables the pregnancy and fetus lists, yet the
    // pregnancy list is still set from c.Nin afterwards.
    cmbDairyStage_->setCurrentIndex(ListIndexOf(c.DairyStage, cmbDairyStage_->count()));
    cmbNinsin_->setCurrentIndex(ListIndexOf(c.Nin, cmbNinsin_->count()));
    cmbFetus_->setCurrentIndex(ListIndexOf(c.Fetus, cmbFetus_->count()));
}

void FrmCowMvs::check(int field) {
    EntryBox* box = txt_[field];
    const std::string text = toUtf8String(box->text());
    // A text that passes the kept rule is shown again as its numeric value in plain form; any
    // other text is replaced by the value cow_ holds.
    const std::string shown = Keeps(field, text) ? PlainDouble(NumericValue(text)) : StoredText(cow_, field);
    box->setText(toQString(shown));
}

void FrmCowMvs::onStage(int position) {
    // Both lists are enabled first, then a lactation stage disables them again and clears the
    // pregnancy selection. Dry disables milk, fat and days after calving and puts 0 in the milk
    // box, which OK stores only if 0 passes the kept rule. Any other position, such as -1, only
    // enables the two lists.
    cmbNinsin_->setEnabled(true);
    cmbFetus_->setEnabled(true);
    if (position == kDry) {
        TxtMilk()->setEnabled(false);
        TxtFat()->setEnabled(false);
        txtAfter()->setEnabled(false);
        TxtMilk()->setText(QStringLiteral("0"));
    } else if (position == kEarlyLactation || position == kMidLateLactation) {
        TxtMilk()->setEnabled(true);
        TxtFat()->setEnabled(true);
        txtAfter()->setEnabled(position == kEarlyLactation);
        cmbNinsin_->setCurrentIndex(-1);
        cmbNinsin_->setEnabled(false);
        cmbFetus_->setEnabled(false);
    }
}

void FrmCowMvs::onNinsin(int position) {
    // No selection is stored as kNoPregnancy; the fetus list opens only for positions above 0, so
    // the first stage and no selection close it, as onEnter also skips it for those.
    cow_.Nin = static_cast<std::int16_t>(position < 0 ? kNoPregnancy : position);
    cmbFetus_->setEnabled(position > 0);
}

void FrmCowMvs::onEnter(QObject* from) {
    // Each box is checked before focus moves. After TxtSan, a stage code up to kDry, no selection
    // included, goes to the stage list, others go to milk; mid-late lactation skips days after
    // calving, which it disables; the TMR box wraps to body weight; a stage list without selection
    // moves nowhere.
    auto moveTo = [](QWidget* w) { FocusByKey(w); };
    const int stage = cmbDairyStage_->currentIndex();
    if (from == TxtBw()) {
        check(kBw);
        moveTo(TxtSan());
    } else if (from == TxtSan()) {
        check(kSan);
        moveTo(stage <= kDry ? static_cast<QWidget*>(cmbDairyStage_) : TxtMilk());
    } else if (from == TxtMilk()) {
        check(kMilk);
        moveTo(TxtFat());
    } else if (from == TxtFat()) {
        check(kFat);
        moveTo(cmbDairyStage_);
    } else if (from == cmbDairyStage_) {
        if (stage == kDry)
            moveTo(cmbNinsin_);
        else if (stage == kEarlyLactation)
            moveTo(txtAfter());
        else if (stage == kMidLateLactation)
            moveTo(chkTMR_);
    } else if (from == cmbNinsin_) {
        moveTo(cmbNinsin_->currentIndex() <= 0 ? static_cast<QWidget*>(chkTMR_) : cmbFetus_);
    } else if (from == cmbFetus_) {
        moveTo(stage == kEarlyLactation ? static_cast<QWidget*>(txtAfter()) : chkTMR_);
    } else if (from == txtAfter()) {
        check(kAfter);
        moveTo(chkTMR_);
    } else if (from == chkTMR_) {
        moveTo(TxtBw());
    }
}

bool FrmCowMvs::eventFilter(QObject* watched, QEvent* e) {
    // Escape cancels from any watched widget. Enter is taken only in the lists, the TMR box and
    // the entry boxes, and is consumed so the widget does not act on it; buttons still get Enter.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const bool field = watched == cmbDairyStage_ || watched == cmbNinsin_ || watched == cmbFetus_ ||
                           watched == chkTMR_ || qobject_cast<EntryBox*>(watched);
        if (IsEnter(k) && field) {
            onEnter(watched);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void FrmCowMvs::onOk() {
    CowState& c = cow_;
    // A text failing the kept rule leaves that field as cow_ holds it; days after calving is
    // rounded to a 16-bit integer, the other numbers go through StoreTypedCowNumber.
    for (int i = 0; i < kFieldCount; ++i) {
        const std::string text = toUtf8String(txt_[i]->text());
        if (!Keeps(i, text)) continue;
        const double v = NumericValue(text);
        if (i == kAfter)
            c.Dafter = RoundToInt16(v);
        else
            StoreTypedCowNumber(c, kFieldNumbers[i], v);
    }
    // A list without a selection (a code outside the list at opening) keeps
    // the code it had.
    if (cmbDairyStage_->currentIndex() >= 0) c.DairyStage = static_cast<std::int16_t>(cmbDairyStage_->currentIndex());
    // Unlike the stage and fetus lists, a pregnancy list without selection does not keep its code
    // but stores kNoPregnancy.
    c.Nin = static_cast<std::int16_t>(cmbNinsin_->currentIndex() < 0 ? kNoPregnancy : cmbNinsin_->currentIndex());
    c.TMR = chkTMR_->isChecked() ? 1 : 0;
    if (cmbFetus_->currentIndex() >= 0) c.Fetus = static_cast<std::int16_t>(cmbFetus_->currentIndex());
    // One setCow for the whole dialog: one recalculation, one changed signal and at most one undo
    // step.
    doc_.setCow(c);
    accept();
}

}  // namespace mavrel::ui
