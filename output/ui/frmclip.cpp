/*
 * The clip window keeps designs side by side for comparison. A slot button or a digit key stores
 * the current model's results into a slot of clip_, and Shift with a click clears that slot. Both
 * grids are filled only by refresh, which writes clip_'s texts into them and then calls layOut, so
 * the columns, the window size and the slot buttons follow the new texts. Drawn tool pictures and
 * the menus lead to the same commands: opening and saving clip files, a CSV export, copying to the
 * clipboard and clearing. Closing only hides the window, so clip_ outlives it.
 */
#include "output/ui/frmclip.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "engine/ui/document.h"
#include "output/exportformat.h"
#include "output/ui/exportcommand.h"
#include "output/ui/toolplace.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/textfit.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

// Pairs of a description and a pattern, joined by "|".
const QString kFilter = QStringLiteral("Clipファイル(MVC)|*.mvc|全てのファイル|*.*|");
// Saving asks before overwriting and needs an existing folder; opening also needs an existing
// file.
constexpr unsigned kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;  // 0x806
constexpr unsigned kOpenFlags = kSaveFlags | OFN_FILEMUSTEXIST;                              // 0x1806

// Layout, twips.
constexpr double kStripHeight = 450;
constexpr double kToolLeft = 60, kToolStep = 390, kToolTop = 45, kToolWidth = 360, kToolHeight = 345;
constexpr double kGridLeft = 120, kUpperTop = 870, kGridGap = 120;
constexpr double kSlotTop = 480, kSlotWidth = 500, kSlotHeight = 330;
constexpr double kSlotInset = 50;  // a slot button stands this far into its column

// The upper grid: the design each slot came from, then the clip's result
// rows (milk yield first).
constexpr int kDesignRow = 0, kFirstResultRow = 1, kUpperRows = kFirstResultRow + kClipRows;
constexpr double kDesignHeadingMost = 1500;  // twips a design heading may widen its column to

// The order must match the tools_ indices, the hints in buildTools and the cases of ToolPicture.
enum Tool { kOpenTool, kSaveTool, kCopyTool, kClearTool, kCloseTool };

// Tool pictures: a small glyph on a raised face; the pressed picture is the
// same glyph, shifted, on a sunken face.
QPixmap ToolPicture(int tool, bool pressed) {
    const QSize size(TwipsToPixelsX(kToolWidth), TwipsToPixelsY(kToolHeight));
    QPixmap pix(size);
    pix.fill(QColor(212, 208, 200));
    QPainter p(&pix);
    const QColor light = Qt::white, dark(128, 128, 128);
    const int w = size.width(), h = size.height();
    // The top and left edges are light and the bottom and right ones dark for a raised face;
    // pressed swaps them, giving a sunken face.
    p.setPen(pressed ? dark : light);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(pressed ? light : dark);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);

    p.setRenderHint(QPainter::Antialiasing);
    // The pressed glyph moves one pixel right and down, so it seems to sink with the face.
    p.translate(pressed ? 1 : 0, pressed ? 1 : 0);
    // The glyph fills the middle 60% of the picture in each direction.
    const QRectF r(w * 0.2, h * 0.2, w * 0.6, h * 0.6);
    p.setPen(QPen(Qt::black, 1));
    switch (tool) {
        case kOpenTool: {  // folder
            p.setBrush(QColor(240, 200, 80));
            QPainterPath path;
            path.moveTo(r.left(), r.bottom());
            path.lineTo(r.left(), r.top() + r.height() * 0.15);
            path.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.15);
            path.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.3);
            path.lineTo(r.right(), r.top() + r.height() * 0.3);
            path.lineTo(r.right(), r.bottom());
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case kSaveTool:  // disk
            p.setBrush(QColor(60, 60, 160));
            p.drawRect(r);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.4));
            break;
        case kCopyTool:  // clipboard
            p.setBrush(QColor(200, 150, 90));
            p.drawRect(r);
            p.setBrush(Qt::white);
            p.drawRect(r.adjusted(r.width() * 0.15, r.height() * 0.2, -r.width() * 0.15, -r.height() * 0.1));
            p.drawLine(QPointF(r.left() + r.width() * 0.3, r.center().y()),
                       QPointF(r.right() - r.width() * 0.3, r.center().y()));
            break;
        case kClearTool:  // eraser
            p.setBrush(QColor(240, 140, 160));
            p.drawRect(r.adjusted(0, r.height() * 0.3, 0, -r.height() * 0.1));
            break;
        // Any tool number not matched above draws the cross.
        default:  // close: a cross
            p.setPen(QPen(QColor(160, 0, 0), 2));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            break;
    }
    return pix;
}

}  // namespace

// ---- ToolImage ----------------------------------------------------------------

ToolImage::ToolImage(QPixmap normal, QPixmap pressed, QString hint, QWidget* parent)
    : QLabel(parent), normal_(std::move(normal)), pressed_(std::move(pressed)), hint_(std::move(hint)) {
    setPixmap(normal_);
    // Mouse tracking delivers moves with no button held, so hovering alone shows the hint.
    setMouseTracking(true);
}

void ToolImage::mousePressEvent(QMouseEvent* e) {
    // The pressed picture stays until release, even if the pointer leaves the picture.
    setPixmap(pressed_);
    e->accept();
}

void ToolImage::mouseReleaseEvent(QMouseEvent* e) {
    setPixmap(normal_);
    e->accept();
    // The tool fires only when it is released inside the picture, so dragging off cancels it.
    if (rect().contains(e->position().toPoint())) emit triggered();
}

void ToolImage::mouseMoveEvent(QMouseEvent* e) {
    // Each move sends the hint. The window clears it again when the mouse moves over the strip or
    // the window background.
    emit hovered(hint_);
    e->accept();
}

// ---- SlotButton ---------------------------------------------------------------

SlotButton::SlotButton(int slot, QWidget* parent) : QPushButton(QString::number(slot), parent), slot_(slot) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // A slot button never takes keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

void SlotButton::mousePressEvent(QMouseEvent* e) {
    // This press bypasses QPushButton's own press handling, so the button signals its slot through
    // released, with the modifiers, rather than as an ordinary click.
    setDown(true);
    e->accept();
}

void SlotButton::mouseReleaseEvent(QMouseEvent* e) {
    setDown(false);
    e->accept();
    // Sent only when released inside the button, carrying the modifiers held at that moment.
    if (rect().contains(e->position().toPoint())) emit released(slot_, e->modifiers());
}

// ---- FrmClip ------------------------------------------------------------------

FrmClip::FrmClip(Document& doc, QWidget* mainWindow)
    : QMainWindow(mainWindow, Qt::Tool), doc_(doc), m_(doc.model()), main_(mainWindow) {
    setWindowTitle(QStringLiteral("クリップ"));
    setFont(FormFont());

    // The menu bar stays inside the window rather than moving to a platform menu.
    menuBar()->setNativeMenuBar(false);
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    actOpen_ = file->addAction(QStringLiteral("開く(&O)"), this, &FrmClip::openClipFile);
    actSave_ = file->addAction(QStringLiteral("保存(&S)"), this, &FrmClip::saveClipFile);
    actExport_ = file->addAction(QStringLiteral("比較を CSV に書き出し(&E)"), this, &FrmClip::exportComparison);
    file->addSeparator();
    actClose_ = file->addAction(QStringLiteral("閉じる(&X)"), this, &FrmClip::hideByUser);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    actCopy_ = edit->addAction(QStringLiteral("クリップボードへ(&C)"), this, &FrmClip::copyToClipboard);
    actClear_ = edit->addAction(QStringLiteral("クリア(&L)"), this, &FrmClip::clearAll);

    central_ = new QWidget(this);
    central_->setMouseTracking(true);
    // The filter on the background and the strip lets a mouse move there clear the tool hint.
    central_->installEventFilter(this);
    setCentralWidget(central_);

    strip_ = new QWidget(central_);
    strip_->setMouseTracking(true);
    strip_->installEventFilter(this);
    buildTools(strip_);

    cboClip_ = new QComboBox(strip_);
    cboClip_->addItems({QStringLiteral("要求量"), QStringLiteral("給与量"), QStringLiteral("充足率")});
    chkClip_ = new QCheckBox(QStringLiteral("給与量を上にしてコピー"), strip_);

    shiftLabel_ = new QLabel(QStringLiteral("Shift+Click     Clear"), central_);
    for (int n = 1; n <= kClipSlots; ++n) {
        auto* b = new SlotButton(n, central_);
        connect(b, &SlotButton::released, this, &FrmClip::slotReleased);
        // The button for slot n sits at index n - 1.
        slots_[static_cast<std::size_t>(n - 1)] = b;
    }

    grdClip_ = new Grid(central_);
    grdClip_->setGrowToText(false);  // layOut widens both grids alike
    grdClip_->setRows(kUpperRows);
    grdClip_->setCols(kClipSlots + 1);
    // The design row and the first result row stay fixed as headings.
    grdClip_->setFixedRows(kFirstResultRow + 1);
    grdClip_->setFixedCols(1);
    grdClip_->setScrollBars(ScrollBars::None);
    grdClip_->setInputEnabled(false);

    grdClip2_ = new Grid(central_);
    grdClip2_->setGrowToText(false);
    grdClip2_->setRows(kSlotCount);
    grdClip2_->setCols(kClipSlots + 1);
    grdClip2_->setFixedRows(0);
    grdClip2_->setFixedCols(1);
    grdClip2_->setScrollBars(ScrollBars::Vertical);
    grdClip2_->setInputEnabled(true);
    connect(grdClip2_, &Grid::selChange, this, [this] {
        // Never scroll past the last ten rows.
        if (grdClip2_->TopRow() > 10) grdClip2_->setTopRow(10);
    });

    // Load: place, options, layout, labels.
    PlaceToolWindow(*this, m_.settings.Cl, m_.settings.Ct);
    // The check box and the list get their first values before their change signals are connected.
    // That way the saved option is not written back, refresh does not run early, and selectedKind
    // is set by hand to the value that index 2 maps to.
    applyClipOption();
    cboClip_->setCurrentIndex(2);
    clip_.selectedKind = 3;
    connect(cboClip_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The list index maps 0, 1 and 2 to kinds 1, 2 and 3.
        clip_.selectedKind = index == 0 ? 1 : index == 1 ? 2 : 3;
        refresh();
    });
    connect(chkClip_, &QCheckBox::toggled, this,
            [this](bool on) { m_.settings.ClipOption = static_cast<std::int16_t>(on ? 1 : 0); });
    layOut();
    refresh();

    // Only widgets that exist now are watched for keys; a child created later gets no filter.
    for (QWidget* w : findChildren<QWidget*>()) watchKeys(w);
}

void FrmClip::buildTools(QWidget* strip) {
    const QString hints[] = {QStringLiteral("開く"), QStringLiteral("保存"), QStringLiteral("クリップ"),
                             QStringLiteral("消去"), QStringLiteral("閉じる")};
    hint_ = new QLabel(strip);
    // Five tools, in the order of the Tool enum; each one's hovered hint goes to hint_.
    for (int i = 0; i < 5; ++i) {
        auto* t = new ToolImage(ToolPicture(i, false), ToolPicture(i, true), hints[i], strip);
        t->setGeometry(TwipsRect(kToolLeft + kToolStep * i, kToolTop, kToolWidth, kToolHeight));
        connect(t, &ToolImage::hovered, hint_, &QLabel::setText);
        tools_[static_cast<std::size_t>(i)] = t;
    }
    connect(tools_[kOpenTool], &ToolImage::triggered, this, &FrmClip::openClipFile);
    connect(tools_[kSaveTool], &ToolImage::triggered, this, &FrmClip::saveClipFile);
    connect(tools_[kCopyTool], &ToolImage::triggered, this, &FrmClip::copyToClipboard);
    connect(tools_[kClearTool], &ToolImage::triggered, this, &FrmClip::clearAll);
    connect(tools_[kCloseTool], &ToolImage::triggered, this, &FrmClip::hideByUser);
}

void FrmClip::layOut() {
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    static const char* const labels[] = {"DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P", "価格"};
    grdClip_->setTextMatrix(kDesignRow, 0, QStringLiteral("設計"));
    // The labels start at the row after the first result row, taking labels[r - 1], so kClipRows
    // may be at most ten for the nine labels.
    for (int r = 1; r < kClipRows; ++r) grdClip_->setTextMatrix(kFirstResultRow + r, 0, toQString(labels[r - 1]));
    grdClip_->setCellToolTip(kFirstResultRow + kClipRows - 1, 0, QStringLiteral("円/日"));

    // 600 twips for each slot column and 1440 for the label column are only the starting widths.
    for (Grid* g : {grdClip_, grdClip2_}) {
        for (int c = 1; c <= kClipSlots; ++c) {
            g->setColAlignment(c, kAlignRight);
            g->setColWidth(c, 600);
        }
        g->setColWidth(0, 1440);
    }
    // The laid-out widths are minimums: a column widens to its texts, alike
    // in both grids so that they stay under the slot buttons.
    double columns = 0;
    for (int c = 0; c <= kClipSlots; ++c) {
        QStringList texts;
        for (Grid* g : {grdClip_, grdClip2_})
            for (int r = g == grdClip_ ? kFirstResultRow : 0; r < g->Rows(); ++r) texts << g->TextMatrix(r, c);
        // A design widens its column up to a limit; beyond it the heading is
        // cut, whole in its tooltip (refresh).
        if (c > 0)
            texts << QFontMetrics(grdClip_->font())
                         .elidedText(toQString(clip_.from[static_cast<std::size_t>(c)]), Qt::ElideRight,
                                     TwipsToPixelsX(kDesignHeadingMost));
        // Both grids fit the same texts, so a column has one width in both and stays under its
        // slot button.
        for (Grid* g : {grdClip_, grdClip2_}) g->FitColWidth(c, texts);
        // The hint over the labels' column ends before slot button 1.
        if (c == 0) {
            // Slot button 1 stands kSlotInset into column 1, so the label column must hold the
            // Shift hint plus twice the inset.
            const double hint = PixelsToTwipsX(shiftLabel_->sizeHint().width()) + 2 * kSlotInset;
            for (Grid* g : {grdClip_, grdClip2_})
                if (g->ColWidth(0) < hint) g->setColWidth(0, hint);
        }
        columns += grdClip_->ColWidth(c);
    }
    const double upperWidth = columns + 9 * tx;
    // Both grids show ten rows of figures; the upper one the design row too.
    const double tenRows = kClipRows * grdClip_->RowHeight(0) + (kClipRows + 1) * ty;
    // The rows above the results, each with its line, are added for the upper grid.
    const double upperHeight = tenRows + (kUpperRows - kClipRows) * (grdClip_->RowHeight(0) + ty);
    grdClip_->setTwipsGeometry(kGridLeft, kUpperTop, upperWidth, upperHeight);
    // The lower grid is wider by its vertical scroll bar plus a pixel and 15 twips, so its columns
    // line up with the upper ones.
    const double lowerWidth = upperWidth + VerticalScrollBarWidth() * tx + tx + 15;
    const double lowerHeight = tenRows + 8;
    const double lowerTop = kUpperTop + upperHeight + kGridGap;
    grdClip2_->setTwipsGeometry(kGridLeft, lowerTop, lowerWidth, lowerHeight);
    const double width = lowerWidth + 320;
    const double height = lowerTop + lowerHeight + kGridGap;

    strip_->setGeometry(TwipsRect(0, 0, width, kStripHeight));
    hint_->setGeometry(TwipsRect(kToolLeft + kToolStep * 5, 90, 780, 270));
    for (const ToolImage* t : tools_)
        hint_->setMinimumWidth(std::max(hint_->minimumWidth(), hint_->fontMetrics().horizontalAdvance(t->hint()) + 4));
    hint_->resize(std::max(hint_->width(), hint_->minimumWidth()), hint_->height());
    cboClip_->setGeometry(TwipsRect(2880, 60, 1080, 315));
    chkClip_->setGeometry(TwipsRect(4050, 75, width - 4050 - 60, 300));
    shiftLabel_->setGeometry(TwipsRect(kGridLeft, kSlotTop + 60, 1440, 240));

    for (int n = 1; n <= kClipSlots; ++n)
        slotButton(n)->setGeometry(
            TwipsRect(grdClip_->Left() + grdClip_->ColPos(n) + kSlotInset, kSlotTop, kSlotWidth, kSlotHeight));

    central_->setFixedSize(TwipsToPixelsX(width), TwipsToPixelsY(height));
    FitTexts(*central_);  // the places above are minimums
    // A layout, if there is one, keeps the window at its fixed size.
    if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmClip::refresh() {
    for (int r = 0; r < kClipRows; ++r)
        for (int c = 1; c <= kClipSlots; ++c)
            grdClip_->setTextMatrix(kFirstResultRow + r, c, toQString(clip_.upperText(r, c)));
    // The whole lower grid, label column included, comes from lowerText.
    for (int r = 0; r < kSlotCount; ++r)
        for (int c = 0; c <= kClipSlots; ++c) grdClip2_->setTextMatrix(r, c, toQString(clip_.lowerText(r, c)));
    layOut();  // the columns widen to new texts
    // Design headings are set after layOut, so they are cut to the final column width; the whole
    // name is in each heading's tooltip.
    for (int c = 1; c <= kClipSlots; ++c)
        grdClip_->setTextElided(kDesignRow, c, toQString(clip_.from[static_cast<std::size_t>(c)]));
}

void FrmClip::storeSlot(int n) {
    // When the ration's feeds differ from those the clip holds, the user is asked first; No leaves
    // the slot as it was.
    if (clip_.feedsDiffer(m_.ration)) {
        const Answer a = MessageBox(this, QStringLiteral("給与飼料の種類が異なります。\r\n読み込ますか？"),
                                    QStringLiteral("注意"), Buttons::YesNo, Icon::Question);
        if (a != Answer::Yes) return;
    }
    const WindowState& shown = doc_.windows();
    // The slot is stored with a title built from the design the windows show.
    clip_.store(n, m_, ExportDesignTitle(shown.ShownDesign, shown.ShownDesignTitle));
    refresh();
}

void FrmClip::slotReleased(int n, Qt::KeyboardModifiers modifiers) {
    // Only these four modifiers count, so only Shift held alone clears a slot; Shift with Control
    // stores it.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ShiftModifier) {
        clip_.clearSlot(n);
        refresh();
    } else {
        storeSlot(n);
    }
}

void FrmClip::clearAll() {
    const Answer a = MessageBox(this, QStringLiteral("全部クリアします。\r\nいいですか？"), QStringLiteral("クリップ"),
                                Buttons::YesNo, Icon::Question);
    if (a != Answer::Yes) return;
    clip_.clearAll();
    refresh();
}

void FrmClip::copyToClipboard() {
    QClipboard* cb = QGuiApplication::clipboard();
    // Without a clipboard nothing happens. The check box sets the order the clip's text is copied
    // in.
    if (!cb) return;
    cb->clear();
    cb->setText(toQString(clip_.clipboardText(chkClip_->isChecked())));
}

void FrmClip::saveClipFile() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("クリップ保存");
    spec.filter = kFilter;
    spec.defaultExt = QStringLiteral("MVC");
    spec.fileName = QStringLiteral("新規.MVC");
    spec.flags = kSaveFlags;
    const auto path = SaveFileDialog(this, spec);
    // Cancel leaves everything as it was.
    if (!path) return;
    if (const Status r = WriteClipFile(toFilePath(*path), clip_); !r) {
        MessageBox(this, toQString(r.message()), QStringLiteral("File Error"), Buttons::Ok);
        return;
    }
    // The title names the file only after a successful write; a failed write leaves the title
    // unchanged.
    setWindowTitle(toQString(ClipCaption(toUtf8String(*path))));
}

void FrmClip::exportComparison() {
    ExportRequest request;
    request.title = QStringLiteral("比較の書き出し");
    request.fileName = QStringLiteral("比較.csv");
    request.content = ExportContent::kClip;
    request.formats = ExportFormatsFor(ExportContent::kClip);
    // Only the clip is given as the source; the other fields stay at their defaults.
    RunExport(this, request, {.clip = &clip_});
}

void FrmClip::openClipFile() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("クリップ読込");
    spec.filter = kFilter;
    spec.defaultExt = QStringLiteral("MVC");
    spec.flags = kOpenFlags;
    const auto path = OpenFileDialog(this, spec);
    if (!path) return;
    loadClipFile(*path);
}

bool FrmClip::loadClipFile(const QString& path) {
    // The clip takes over the file's cells only when the whole file was read.
    Result<ClipCells> read = ReadClipFile(toFilePath(path));
    if (!read) {
        MessageBox(this, toQString(read.message()), QStringLiteral("File Error"), Buttons::Ok);
        // After the error message, clearAll still asks before it clears, and false is returned
        // either way.
        clearAll();
        return false;
    }
    clip_.takeFileCells(std::move(*read));
    setWindowTitle(toQString(ClipCaption(toUtf8String(path))));
    refresh();
    return true;
}

// Mirrors the saved option into the check box; the box's toggled signal writes changes back to the
// settings.
void FrmClip::applyClipOption() { chkClip_->setChecked(m_.settings.ClipOption != 0); }

QAction* FrmClip::command(const char* name) const {
    // Unknown names give nullptr.
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String("open")) return actOpen_;
    if (n == QLatin1String("save")) return actSave_;
    if (n == QLatin1String("export")) return actExport_;
    if (n == QLatin1String("close")) return actClose_;
    if (n == QLatin1String("copy")) return actCopy_;
    if (n == QLatin1String("clear")) return actClear_;
    return nullptr;
}

// The close tool and menu go through the close request, like the frame's
// close box, so that whoever follows the window sees one way of closing.
void FrmClip::hideByUser() { close(); }

bool FrmClip::handleKey(QKeyEvent* e) {
    // Escape brings the main window forward and is consumed.
    if (e->key() == Qt::Key_Escape) {
        BringMainToFront(main_);
        return true;
    }
    const QString t = e->text();
    // Digits 1 to 8 store the slot of that number by the same path as a click, including the
    // question about differing feeds.
    if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('8')) {
        storeSlot(t[0].unicode() - '0');
        return true;
    }
    return false;
}

void FrmClip::watchKeys(QWidget* w) { w->installEventFilter(this); }

void FrmClip::keyPressEvent(QKeyEvent* e) {
    // Keys the window does not take go to QMainWindow's usual handling.
    if (!handleKey(e)) QMainWindow::keyPressEvent(e);
}

bool FrmClip::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The form sees the keys before its controls.
        if (w && w->window() == this && handleKey(static_cast<QKeyEvent*>(e))) return true;
    } else if (e->type() == QEvent::MouseMove && (watched == strip_ || watched == central_)) {
        // A move over the background or the strip, off every tool, clears the hint.
        hint_->clear();
    }
    return QMainWindow::eventFilter(watched, e);
}

void FrmClip::closeEvent(QCloseEvent* e) {
    // Closing only hides the window: the clips must survive.
    e->ignore();
    hide();
    // Listeners learn the window was hidden through this signal, since no close takes place.
    emit hiddenByUser();
}

}  // namespace mavrel::ui
