/*
 * Builds and runs the initial-settings dialog. The constructor lays out every control in twips
 * through the small factory helpers and wires the signals. It installs the dialog as event filter
 * on all its children, so Enter walks a fixed focus chain and Escape cancels, and only then calls
 * load(), so filling the stage list already runs the stage rule. Number boxes are normalised or
 * reset as they lose focus. onOk checks the texts, confirms dropping feed edits, copies every
 * control into Model::settings, writes the settings file and re-reads the feed list.
 * ShowSettingsDialog runs the dialog modally and afterwards updates a shown clip window.
 */
#include "shell/ui/frmini.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "output/ui/frmclip.h"
#include "platform/codepage.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"
#include "shell/lifecycle.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmmain.h"

namespace mavrel::ui {

namespace {

// Text of a number as every number box shows it, used both by load() and when check() rewrites a
// box.
QString Plain(double v) { return toQString(PlainDouble(v)); }

// The label is sized to its text after it is placed, so its width depends on the font; the path
// boxes below are placed from that width.
QLabel* MakeLabel(QWidget* parent, const char* text, double left, double top) {
    auto* l = new QLabel(toQString(text), parent);
    l->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    l->adjustSize();
    return l;
}

// All lists share the left edge 1080 and a height of 300 twips inside their frame; only top and
// width vary, and the texts are taken as string_view.
template <typename Texts>
QComboBox* MakeList(QWidget* parent, const char* name, const Texts& texts, double top, double width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(TwipsRect(1080, top, width, 300));
    for (std::string_view t : texts) c->addItem(toQString(t));
    // Loading selects from nothing, so that the stage rule runs exactly when
    // the selection changes.
    c->setCurrentIndex(-1);
    return c;
}

// Every number box sits at left 3960 in a 615 by 270 twip rectangle; chars and maxLength go to
// EntryBox, which decides what may be typed.
EntryBox* MakeNumberBox(QWidget* parent, const char* name, EntryBox::Chars chars, int maxLength, double top) {
    auto* t = new EntryBox(chars, maxLength, parent);
    t->setObjectName(name);
    t->setGeometry(TwipsRect(3960, top, 615, 270));
    return t;
}

// Every frame has the same left edge and width inside the dialog; only its top and height differ.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, double top, double height) {
    auto* f = new QGroupBox(toQString(caption), parent);
    f->setObjectName(name);
    f->setGeometry(TwipsRect(120, top, 5055, height));
    return f;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, double left, double top) {
    auto* c = new QCheckBox(toQString(caption), parent);
    c->setObjectName(name);
    c->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    c->adjustSize();
    return c;
}

// place is already in pixels, as TwipsRect returns it.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    // Enter walks the fields; it never presses a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Turns a stored float code into a list position: the code goes through RoundToInt16, and anything
// outside 0..count-1 becomes -1, no selection. With three items, a code of 5 or -2 gives -1.
int ListIndexOf(double code, int count) {
    const int i = RoundToInt16(code);
    return i >= 0 && i < count ? i : -1;
}

// Selects a list position; the change handler runs only when it changes
// (the list would report a change from nothing to nothing as well).
void Select(QComboBox* c, int index) {
    if (c->currentIndex() != index) c->setCurrentIndex(index);
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Either line-break character counts, since the settings file keeps one value a line.
bool HasLineBreak(const QString& text) { return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')); }

// Only the value 1 of FeedTableModified means unsaved feed edits; any other value passes without
// asking, and any answer but Yes refuses.
bool MayDiscardFeedEdits(QWidget* parent, const Model& m) {
    if (m.FeedTableModified != 1) return true;
    return MessageBox(parent, QStringLiteral("飼料成分の変更を記憶してません.\n処理を続けますか？"),
                      QStringLiteral("確認"), Buttons::YesNo, Icon::Question) == Answer::Yes;
}

}  // namespace

// CustomizeWindowHint with only the title and close hints leaves the dialog without minimise or
// maximise buttons.
FrmIni::FrmIni(Model& m, FeedListKeeper& feeds, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_(m),
      feeds_(feeds) {
    setObjectName("FrmIni");
    setWindowTitle(QStringLiteral("初期設定"));
    setFont(FormFont(9.75));
    setFixedSize(TwipsToPixelsX(5265), TwipsToPixelsY(5415));

    MakeLabel(this, "設計者氏名", 240, 140);
    userName_ = new QLineEdit(this);
    userName_->setObjectName("TxtUserName");
    userName_->setGeometry(TwipsRect(1560, 120, 1815, 270));
    // Counts characters as QLineEdit does; whether those characters can be stored is checked later
    // by textsStorable.
    userName_->setMaxLength(20);

    QGroupBox* cow = MakeFrame(this, "FrameJoutai", "牛状態", 360, 2055);
    MakeLabel(cow, "乳    期", 240, 300);
    cmbDairyStage_ = MakeList(cow, "cmbDairyStage", kLactationStageTexts, 240, 1575);
    MakeLabel(cow, "妊 娠 期", 240, 660);
    cmbNinsin_ = MakeList(cow, "cmbNinsin", kPregnancyStageTexts, 600, 1935);
    MakeLabel(cow, "胎子種別", 240, 1020);
    cmbFetus_ = MakeList(cow, "cmbFetus", kFetusTypeTexts, 960, 1575);
    // Stays disabled until a stage change runs applyStageRule, which enables it before deciding
    // for the chosen stage.
    cmbFetus_->setEnabled(false);
    MakeLabel(cow, "分 娩 後", 240, 1365);
    after_ = new QLineEdit(cow);
    after_->setObjectName("txtAfter");
    after_->setGeometry(TwipsRect(1080, 1320, 495, 285));
    after_->setFont(FormFont(9.75, true));
    MakeLabel(cow, "日", 1605, 1365);
    chkTMR_ = MakeCheck(cow, "chkTMR", "TMR", 480, 1680);
    MakeLabel(cow, "体 　重", 3240, 255);
    bw_ = MakeNumberBox(cow, "TxtBw", EntryBox::Chars::Digits, 4, 225);
    MakeLabel(cow, "kg", 4680, 255);
    MakeLabel(cow, "産　 歴", 3240, 615);
    san_ = MakeNumberBox(cow, "TxtSan", EntryBox::Chars::Digits, 2, 585);
    MakeLabel(cow, "産", 4680, 615);
    MakeLabel(cow, "乳　 量", 3240, 990);
    milk_ = MakeNumberBox(cow, "TxtMilk", EntryBox::Chars::Digits, 4, 945);
    MakeLabel(cow, "kg", 4680, 990);
    MakeLabel(cow, "乳脂率", 3240, 1320);
    fat_ = MakeNumberBox(cow, "TxtFat", EntryBox::Chars::Decimal, 5, 1305);
    MakeLabel(cow, "%", 4680, 1335);
    // What OK stores.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{bw_, san_, milk_, fat_, after_})
        box->setToolTip(toQString(CowRangeTip(*entryField(box), false)));

    QGroupBox* files = MakeFrame(this, "FrameFile", "ファイル", 2520, 975);
    // Kept so that the path boxes can be placed after its measured width.
    const QLabel* foodLabel = MakeLabel(files, "飼料成分ファイル", 120, 270);
    food_ = new QLineEdit(files);
    food_->setObjectName("TxtFood");
    food_->setGeometry(TwipsRect(1560, 240, 3015, 270));
    cmdFood_ = MakeButton(files, "CmdFood", QStringLiteral("..."), TwipsRect(4680, 240, 255, 255));
    MakeLabel(files, "設計ファイル", 120, 630);
    sekkei_ = new QLineEdit(files);
    sekkei_->setObjectName("TxtSekkei");
    sekkei_->setGeometry(TwipsRect(1560, 600, 3015, 270));
    cmdSekkei_ = MakeButton(files, "CmdSekkei", QStringLiteral("..."), TwipsRect(4680, 600, 255, 255));
    // The path boxes start after the longer label, however wide the font
    // makes it, and keep their right edges.
    const int pathLeft = std::max(food_->x(), foodLabel->geometry().right() + TwipsToPixelsX(60));
    // QRect::right() is left + width - 1, hence the +1. Example: with food_ at x 104, the label's
    // right edge at 120 and the gap worth 4 pixels, pathLeft is 124, and a box ending at 303 gets
    // width 180 and still ends at 303.
    for (QLineEdit* box : {food_, sekkei_})
        box->setGeometry(pathLeft, box->y(), box->geometry().right() + 1 - pathLeft, box->height());

    QGroupBox* options = MakeFrame(this, "frameOption", "オプション", 3600, 1095);
    chkFoodSave_ = MakeCheck(options, "chkFoodSave", "自動的に飼料成分ファイルを保存しない。", 360, 240);
    chkClip_ = MakeCheck(options, "chkClip", "給与量を上にしてクリップする。", 360, 600);

    ok_ = MakeButton(this, "CmdOk", QStringLiteral("&OK"), TwipsRect(960, 4920, 1335, 375));
    cancel_ = MakeButton(this, "CmdCancel", QStringLiteral("&Cancel"), TwipsRect(3000, 4920, 1335, 375));

    // currentIndexChanged passes the new index, so both load()'s Select and the user's choice go
    // through applyStageRule.
    connect(cmbDairyStage_, &QComboBox::currentIndexChanged, this, &FrmIni::applyStageRule);
    // The after box is a plain QLineEdit without this signal; its check runs from the FocusOut
    // branch of eventFilter instead.
    for (EntryBox* box : {bw_, san_, milk_, fat_}) connect(box, &EntryBox::left, this, [this, box] { check(box); });
    connect(cmdFood_, &QPushButton::clicked, this, &FrmIni::browseFood);
    connect(cmdSekkei_, &QPushButton::clicked, this, &FrmIni::browseSekkei);
    connect(ok_, &QPushButton::clicked, this, &FrmIni::onOk);
    connect(cancel_, &QPushButton::clicked, this, &FrmIni::reject);

    // The form sees every key first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    PlaceFromMainWindow(*this, mainWindow, 550, 3000);
    // After the connections, so that the loaded stage already decides which boxes are enabled.
    load();
}

FrmIni::~FrmIni() = default;

void FrmIni::load() {
    const Settings& s = m_.settings;
    const CowDefaults& c = s.Cow;
    userName_->setText(toQString(s.UserName));
    // applyStageRule runs only when the stored code gives a real position; a code outside the list
    // leaves the stage unselected and the rule unrun.
    Select(cmbDairyStage_, ListIndexOf(c.DairyStage, cmbDairyStage_->count()));
    // The pregnancy code is an integer and is compared as stored, without rounding; a negative
    // code shows no selection.
    Select(cmbNinsin_, c.Nin >= 0 && c.Nin < cmbNinsin_->count() ? c.Nin : -1);
    Select(cmbFetus_, ListIndexOf(c.Fetus, cmbFetus_->count()));
    bw_->setText(Plain(c.BW));
    san_->setText(Plain(c.San));
    milk_->setText(Plain(c.Milk));
    fat_->setText(Plain(c.Fat));
    after_->setText(toQString(PlainSingle(c.Dafter)));
    // TMR is a float code; any value that rounds to nonzero checks the box.
    chkTMR_->setChecked(RoundToInt16(c.TMR) != 0);
    food_->setText(toQString(s.FoodFile));
    sekkei_->setText(toQString(s.SekkeiFile));
    chkFoodSave_->setChecked(s.FoodFileSave != 0);
    chkClip_->setChecked(s.ClipOption != 0);
}

// Both dependent lists are enabled first, so leaving a lactation stage for the dry stage makes
// them usable again. Dry disables milk, fat and days after calving; early lactation enables all
// three; mid-late lactation enables milk and fat but not days after; both lactation stages clear
// and disable the pregnancy and fetus lists. Any other index, including -1, only enables the two
// lists.
void FrmIni::applyStageRule(int stage) {
    cmbNinsin_->setEnabled(true);
    cmbFetus_->setEnabled(true);
    if (stage == kDry) {
        milk_->setEnabled(false);
        fat_->setEnabled(false);
        after_->setEnabled(false);
        // The disabled milk box is never checked on leaving, but onOk still stores this 0 when it
        // passes the kept range.
        milk_->setText(QStringLiteral("0"));
    } else if (stage == kEarlyLactation || stage == kMidLateLactation) {
        milk_->setEnabled(true);
        fat_->setEnabled(true);
        after_->setEnabled(stage == kEarlyLactation);
        Select(cmbNinsin_, -1);
        cmbNinsin_->setEnabled(false);
        cmbFetus_->setEnabled(false);
    }
}

void FrmIni::check(QLineEdit* box) {
    const CowDefaults& c = m_.settings.Cow;
    const std::optional<CowEntryField> field = entryField(box);
    if (!field) return;
    const std::string text = toUtf8String(box->text());
    // The settings keep only what a box keeps: it shows that range at once.
    if (CowTextPasses(*field, CowEntry::kKept, text)) {
        box->setText(Plain(NumericValue(text)));
        return;
    }
    // Indexed by the field number, so this order must match the numbers entryField gives bw, san,
    // milk and fat; days after calving is a float and is formatted apart. On a fail the box shows
    // the model's value, not the text it had before the edit.
    const double held[] = {c.BW, c.San, c.Milk, c.Fat};
    box->setText(*field == kEntryDafter ? toQString(PlainSingle(c.Dafter)) : Plain(held[*field]));
}

std::optional<CowEntryField> FrmIni::entryField(const QLineEdit* box) const {
    // The position in this array is the CowEntryField value returned, so its order must stay the
    // enum's order.
    const QLineEdit* const boxes[] = {bw_, san_, milk_, fat_, after_};
    for (int f = 0; f < kCowEntryFieldCount; ++f)
        if (boxes[f] == box) return static_cast<CowEntryField>(f);
    return std::nullopt;
}

// Only the ten widgets listed here take part; the path boxes, the option check boxes and the
// buttons are outside it, so Enter on them moves nothing.
void FrmIni::moveAlongChain(QObject* from) {
    QWidget* const chain[] = {userName_, cmbDairyStage_, cmbNinsin_, cmbFetus_, after_, chkTMR_,
                              bw_,       san_,           milk_,      fat_};
    constexpr int count = static_cast<int>(std::size(chain));
    int at = -1;
    // from must be one of the chain; anything else returns without moving the focus.
    for (int i = 0; i < count; ++i)
        if (chain[i] == from) at = i;
    if (at < 0) return;
    // After the fat box the chain goes round to the lactation stage; disabled
    // controls are stepped over.
    for (int step = 0; step < count; ++step) {
        // The user-name box at 0 is only ever a starting point: from the fat box at 9 the next is
        // 1, the stage list. At most count steps are taken, so when nothing ahead is enabled the
        // focus stays where it was.
        at = at == count - 1 ? 1 : at + 1;
        if (chain[at]->isEnabled()) {
            FocusByKey(chain[at]);
            return;
        }
    }
}

bool FrmIni::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Escape cancels from any filtered child before that child sees the key.
            if (k->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            if (IsEnter(k)) {
                moveAlongChain(watched);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (watched == userName_ || watched == after_) {
                auto* box = static_cast<QLineEdit*>(watched);
                box->selectAll();
                // A click would drop the selection right after.
                if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
                    // The zero-time shot runs after the mouse press has placed the cursor; the
                    // QPointer and the box as context drop it if the box is gone, and it selects
                    // only while the box still has the focus.
                    QTimer::singleShot(0, box, [self = QPointer<QLineEdit>(box)] {
                        if (self && self->hasFocus()) self->selectAll();
                    });
                }
            }
            break;
        case QEvent::FocusOut:
            if (watched == after_) {
                const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
                // Losing the focus to another window or to a popup leaves the text as typed; any
                // other reason checks it.
                if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) check(after_);
            }
            break;
        default:
            break;
    }
    // Every event not consumed above goes on to the base handling.
    return QDialog::eventFilter(watched, e);
}

void FrmIni::browseFood() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("飼料成分ファイル読込");
    spec.filter = QStringLiteral("飼料成分ファイル(MVF)|*.mvf|全てのファイル|*.*|");
    spec.defaultExt = QStringLiteral("MVF");
    // The file dialog starts from the stored setting, not from what the box shows now; a cancelled
    // dialog leaves the box unchanged, and nothing is saved before OK.
    spec.fileName = toQString(m_.settings.FoodFile);
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (std::optional<QString> path = OpenFileDialog(this, spec)) food_->setText(*path);
}

void FrmIni::browseSekkei() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("設計ファイル読込");
    spec.filter = QStringLiteral("設計ファイル(MVP)|*.mvp|全てのファイル|*.*|");
    spec.defaultExt = QStringLiteral("MVP");
    // As for the feed file, the dialog starts from the stored design file, not the box's text.
    spec.fileName = toQString(m_.settings.SekkeiFile);
    spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (std::optional<QString> path = OpenFileDialog(this, spec)) sekkei_->setText(*path);
}

bool FrmIni::textsStorable() {
    // The settings file is code page 932, one value a line: a text it cannot
    // hold would make every later write of the file fail.
    const std::pair<QLineEdit*, const char*> texts[] = {
        {userName_, "設計者氏名"}, {food_, "飼料成分ファイル"}, {sekkei_, "設計ファイル"}};
    // Checks in this order and stops at the first text that fails, leaving the focus and a full
    // selection on it.
    for (const auto& [box, what] : texts) {
        const QString text = box->text();
        if (FitsCp932(toUtf8String(text)) && !HasLineBreak(text)) continue;
        MessageBox(this, toQString(what) + QStringLiteral("に設定ファイルへ保存できない文字があります。"),
                   QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

void FrmIni::onOk() {
    // Nothing is stored unless the texts can be written and the user allows the feed list to be
    // read again.
    if (!textsStorable()) return;
    // Reading the feed list again would drop the user's feed edits.
    if (!MayDiscardFeedEdits(this, m_)) return;

    Settings& s = m_.settings;
    CowDefaults& c = s.Cow;
    s.UserName = toUtf8String(userName_->text());
    // A box whose text fails the kept range stores nothing, so its setting keeps its former value
    // without a message; entryField is dereferenced because every box passed here is one of its
    // five.
    auto take = [this](QLineEdit* box, auto&& store) {
        const std::string text = toUtf8String(box->text());
        if (CowTextPasses(*entryField(box), CowEntry::kKept, text)) store(NumericValue(text));
    };
    take(bw_, [&](double v) { c.BW = v; });
    take(san_, [&](double v) { c.San = v; });
    take(milk_, [&](double v) { c.Milk = v; });
    take(fat_, [&](double v) { c.Fat = v; });
    take(after_, [&](double v) { c.Dafter = static_cast<float>(v); });
    // A list without a selection (a code outside the list in the file) keeps
    // its code; no pregnancy stage is the code -1.
    if (cmbDairyStage_->currentIndex() >= 0) c.DairyStage = static_cast<float>(cmbDairyStage_->currentIndex());
    // Unlike the other two lists, an empty pregnancy list does store a code, so the clearing done
    // by applyStageRule is saved.
    c.Nin = static_cast<std::int16_t>(cmbNinsin_->currentIndex() < 0 ? kNoPregnancy : cmbNinsin_->currentIndex());
    if (cmbFetus_->currentIndex() >= 0) c.Fetus = static_cast<float>(cmbFetus_->currentIndex());
    // Stored as 1 or 0, the same codes load() reads back through rounding.
    c.TMR = chkTMR_->isChecked() ? 1.0f : 0.0f;
    s.FoodFile = toUtf8String(food_->text());
    s.SekkeiFile = toUtf8String(sekkei_->text());
    s.FoodFileSave = chkFoodSave_->isChecked() ? 1 : 0;
    s.ClipOption = chkClip_->isChecked() ? 1 : 0;

    // The values hold for this run even when the file cannot take them.
    const Status written = WriteSettings(m_);
    if (!written) {
        MessageBox(this,
                   toQString(SettingsWriteFailedText(m_.SettingsFilePath, written.error())) +
                       QStringLiteral("\n設定は今回の実行中だけ有効です。"),
                   QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
    }

    m_.DesignerName = s.UserName;
    // An unreadable feed file leaves the list and the file it came from as
    // they were.
    const Status feeds = feeds_.change(s.FoodFile);
    if (!feeds) {
        MessageBox(this, toQString(feeds.message()) + QStringLiteral("\n飼料成分リストは元のままです。"),
                   QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
    }
    // The design file becomes the active one at once, whatever the feed list's outcome.
    m_.ActiveDesignFile = s.SekkeiFile;
    accept();
}

void ShowSettingsDialog(FrmMain& main, Model& m) {
    {
        FrmIni dialog(m, main.feedList(), &main);
        dialog.exec();
    }
    // A shown clip window's check box follows the option.
    QAction* clipItem = main.action("MnuClip");
    // Only a clip window that exists and whose MnuClip item exists and is checked is updated; a
    // cancelled dialog still reaches this step.
    if (auto* clip = qobject_cast<FrmClip*>(main.toolWindow("MnuClip")); clip && clipItem && clipItem->isChecked())
        clip->applyClipOption();
}

void ConnectSettingsDialog(FrmMain& main, Model& m) {
    // Without MnuIni nothing is connected; buildMenus creates the item disabled.
    QAction* item = main.action("MnuIni");
    if (!item) return;
    item->setEnabled(true);
    // The lambda holds main and m by reference; main as context ends the connection with the
    // window, while m must outlive it.
    QObject::connect(item, &QAction::triggered, &main, [&main, &m] { ShowSettingsDialog(main, m); });
}

}  // namespace mavrel::ui
