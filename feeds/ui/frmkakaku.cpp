/*
 * Edits the pack size and pack price of every ration slot in a grid with a floating cell editor,
 * and shows the ration's daily cost and cost per kg below the grid. Key presses and double-clicks
 * on the grid open the editor through openEditor. Enter, Escape, an arrow key or a focus loss ends
 * the edit, and each of these paths finishes in commit, which stores the value unless the edit was
 * cancelled and closes the editor. Each stored value goes straight to the document through
 * storeValue. done hands the prices over to the document and releases the edit step before the
 * dialog closes.
 */
#include "feeds/ui/frmkakaku.h"

#include <QLabel>
#include <QPushButton>

#include "engine/calc.h"
#include "engine/rationprices.h"
#include "engine/ui/document.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/celleditor.h"
#include "platform/ui/dialogplace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/twips.h"

namespace mavrel::ui {

namespace {

constexpr int kSizeCol = 2;      // PackSize, " 規格"
constexpr int kPriceCol = 3;     // PackPrice, " 価格"
constexpr int kLastTopRow = 11;  // the last page shows slots 11..20
constexpr double kGridLeft = 160;
constexpr double kGridTop = 120;

// Only the size and price columns open the editor; the number and name columns never do.
bool IsPackColumn(int c) { return c == kSizeCol || c == kPriceCol; }

}  // namespace

FrmKakaku::FrmKakaku(Document& doc, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      doc_(doc),
      step_(std::make_unique<EditStep>(doc)) {
    setObjectName("FrmKakaku");
    setWindowTitle(QStringLiteral("飼料価格"));
    setFont(FormFont(9.75));

    grid_ = new Grid(this);
    grid_->setObjectName("GrdCost");
    // Row 0 is the header, so slot s sits at row s, and column 0 holds its number.
    grid_->setRows(kSlotCount + 1);
    grid_->setCols(4);
    grid_->setFixedRows(1);
    grid_->setFixedCols(1);
    grid_->setScrollBars(ScrollBars::Vertical);
    for (int r = 0; r <= kSlotCount; ++r) grid_->setRowHeight(r, 240);
    const int widths[4] = {500, 3200, 700, 700};
    for (int c = 0; c < 4; ++c) grid_->setColWidth(c, widths[c]);
    grid_->setColAlignment(kSizeCol, kAlignRight);
    grid_->setColAlignment(kPriceCol, kAlignRight);
    grid_->setFixedAlignment(0, kAlignRight);
    // 5108 covers the four column widths (500 + 3200 + 700 + 700 = 5100 twips) plus 8, and room is
    // added for the vertical scroll bar and six pixels.
    const double gridWidth = PixelsToTwipsX(VerticalScrollBarWidth()) + 6 * TwipsPerPixelX() + 5108;
    // Eleven rows show the header and ten slots at once.
    const double gridHeight = 11 * grid_->RowHeight(0) + 12 * TwipsPerPixelY() + 8;
    grid_->setTwipsGeometry(kGridLeft, kGridTop, gridWidth, gridHeight);

    // The labels and the button stand in one row, 120 twips below the grid.
    const double below = kGridTop + gridHeight + 120;
    auto framed = [this, below](const char* name, double left) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        l->setGeometry(TwipsRect(left, below, 1900, 330));
        return l;
    };
    lblTotalCost_ = framed("LblTotalCost", kGridLeft);
    lblTanka_ = framed("LblTanka", kGridLeft + 2000);
    cmdCancel_ = new QPushButton(QStringLiteral("戻る(&R)"), this);
    cmdCancel_->setObjectName("CmdCancel");
    cmdCancel_->setAutoDefault(false);
    // The button's right edge lines up with the grid's right edge.
    cmdCancel_->setGeometry(TwipsRect(kGridLeft + gridWidth - 1095, below, 1095, 375));
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The window is 320 twips wider than the grid, kGridLeft (160) on each side.
    setFixedSize(TwipsToPixelsX(gridWidth + 320), TwipsToPixelsY(below + 375 + 150));

    editor_ = new CellEditor(this);
    editor_->setObjectName("TxtInput");
    connect(editor_, &CellEditor::enterPressed, this, &FrmKakaku::onEnter);
    connect(editor_, &CellEditor::escapePressed, this, &FrmKakaku::onEscape);
    connect(editor_, &CellEditor::arrowPressed, this, &FrmKakaku::onArrow);
    connect(editor_, &CellEditor::focusLost, this, &FrmKakaku::commit);
    // Each keystroke in the editor reads the totals again from the document.
    connect(editor_, &QLineEdit::textEdited, this, &FrmKakaku::showTotals);

    connect(grid_, &Grid::selChange, this, [this] {
        // The top row is held at kLastTopRow at most, so a selection change cannot scroll past the
        // last page.
        if (grid_->TopRow() > kLastTopRow) grid_->setTopRow(kLastTopRow);
    });
    connect(grid_, &Grid::dblClick, this, [this] {
        // A double-click opens the editor on the cell's shown text, with no typed first character.
        pendingFirst_ = QChar();
        openEditor();
    });
    connect(grid_, &Grid::keyPress, this, &FrmKakaku::onKeyPress);

    PlaceFromMainWindow(*this, mainWindow, 550, 1500);

    // Slots without a feed cost nothing and show no price.
    doc_.dropUnfedPackFields();
    grid_->setTextMatrix(0, 1, QStringLiteral("   飼 料 名"));
    grid_->setTextMatrix(0, kSizeCol, QStringLiteral(" 規格"));
    grid_->setTextMatrix(0, kPriceCol, QStringLiteral(" 価格"));
    for (int s = 1; s <= kSlotCount; ++s) {
        const RationSlot& slot = doc_.model().ration[s];
        grid_->setTextMatrix(s, 0, s);
        grid_->setTextMatrix(s, 1, toQString(slot.Name));
        // Unfed slots keep their size and price cells blank.
        if (slotFed(s)) {
            grid_->setTextMatrix(s, kSizeCol, toQString(SlotNumberText(slot, kPackSizeColumn)));
            grid_->setTextMatrix(s, kPriceCol, toQString(SlotNumberText(slot, kPackPriceColumn)));
        }
    }
    showTotals();
    grid_->setCurrent(1, 1);
    grid_->setFocus();
}

FrmKakaku::~FrmKakaku() = default;

// A slot counts as fed when its Values[kDM] entry is above 0; rows outside 1..kSlotCount, such as
// header row 0, never count.
bool FrmKakaku::slotFed(int row) const {
    return row >= 1 && row <= kSlotCount && doc_.model().ration[row].Values[kDM] > 0;
}

// The document prices the ration after every value it takes.
void FrmKakaku::showTotals() {
    // summary[0] is shown as the daily cost, and the per-kg figure comes from it and mix[0]
    // through CostPerKg.
    const float daily = static_cast<float>(doc_.model().summary[0]);
    lblTotalCost_->setText(toQString(DailyCostText(daily)));
    lblTanka_->setText(toQString(CostPerKgText(CostPerKg(daily, doc_.model().mix[0]))));
}

void FrmKakaku::openEditor() {
    grid_->ReduceSelection();
    const int r = grid_->Row();
    const int c = grid_->Col();
    // The pending key is read and cleared before the checks, so a typed key is used at most once.
    const QChar first = pendingFirst_;
    pendingFirst_ = QChar();
    // A key typed on a cell that opens no editor is dropped with it.
    if (!IsPackColumn(c) || !slotFed(r)) return;
    // The highlight stays on while the editor is open; commit turns it off.
    grid_->setHighLight(true);
    editRow_ = r;
    editCol_ = c;
    cancelled_ = false;
    editing_ = true;
    editor_->openOver(*grid_, r, c, grid_->RowHeight(r), grid_->TextMatrix(r, c), first);
}

void FrmKakaku::onKeyPress(int& ch) {
    // Setting ch to 0 swallows the key so the grid does not act on it too; Escape closes the
    // window, and done then ends any open edit.
    if (ch == 27) {
        ch = 0;
        reject();
        return;
    }
    if (ch == 13) {
        ch = 0;
        pendingFirst_ = QChar();
        openEditor();
        return;
    }
    // An entry character opens the editor as its first character; for example, typing 5 on a fed
    // price cell starts the edit with 5.
    if (CellEditor::isEntryChar(QChar(ch))) {
        pendingFirst_ = QChar(ch);
        ch = 0;
        openEditor();
        return;
    }
    // Any other key is left to the grid and drops a stale pending character.
    pendingFirst_ = QChar();
}

void FrmKakaku::storeValue(int row, int col, double value) {
    // setPackFields takes both fields, so the field not being edited is passed back unchanged from
    // the slot.
    const RationSlot& slot = doc_.model().ration[row];
    if (col == kSizeCol)
        doc_.setPackFields(row, value, slot.PackPrice);
    else
        doc_.setPackFields(row, slot.PackSize, value);
    const int column = col == kSizeCol ? kPackSizeColumn : kPackPriceColumn;
    // The cell shows the value as the document formatted it, not the typed text.
    grid_->setTextMatrix(row, col, toQString(SlotNumberText(doc_.model().ration[row], column)));
}

void FrmKakaku::onEnter() {
    if (!editing_ || !slotFed(editRow_)) return;
    const std::string text = toUtf8String(editor_->text());
    // Only Enter checks the entry. A rejected entry keeps the editor open with its text selected,
    // so the next keystroke replaces it.
    if (!PackEntryAcceptable(text)) {
        MessageBox(this, QStringLiteral("不正な値を入力しました。"), QStringLiteral("注意"), Buttons::Ok, Icon::None);
        editor_->setFocus(Qt::OtherFocusReason);
        editor_->selectAll();
        showTotals();
        return;
    }
    storeValue(editRow_, editCol_, NumericValue(text));
    // Moving focus to the grid makes the editor lose focus, which runs commit; commit then stores
    // the same text again.
    grid_->setFocus(Qt::OtherFocusReason);
    // Without an active window the focus does not move: end the edit here.
    if (editing_) commit();
}

void FrmKakaku::onEscape() {
    if (!editing_) return;
    // cancelled_ makes commit close the editor without storing anything.
    cancelled_ = true;
    grid_->setFocus(Qt::OtherFocusReason);
    if (editing_) commit();
}

void FrmKakaku::onArrow(int key) {
    if (!editing_) return;
    // Arrow keys store without PackEntryAcceptable, taking NumericValue of whatever text is in the
    // editor.
    const double v = NumericValue(toUtf8String(editor_->text()));
    storeValue(editRow_, editCol_, v);
    // The editor text becomes the stored number, so the commit triggered below stores the same
    // value.
    editor_->setText(toQString(PlainDouble(v)));
    int r = editRow_;
    int c = editCol_;
    int top = grid_->TopRow();
    const int lastVisible = top + grid_->VisibleRows() - 1;
    switch (key) {
        case Qt::Key_Up:
            if (r > 1) {
                // Moving past the first or last visible row scrolls by one row; for example, Down
                // on the last visible row with top 5 sets top to 6.
                if (r == top) --top;
                --r;
            }
            break;
        case Qt::Key_Down:
            if (r < kSlotCount) {
                if (r == lastVisible) ++top;
                ++r;
            }
            break;
        case Qt::Key_Left:
            // Left goes from the price column to size, and from size to the name column.
            --c;
            break;
        case Qt::Key_Right:
            // Right only moves from size to price; from price the cell stays.
            if (c == kSizeCol) c = kPriceCol;
            break;
        default:
            break;
    }
    grid_->setCurrent(r, c);
    grid_->setTopRow(top);
    grid_->setFocus(Qt::OtherFocusReason);
    if (editing_) commit();
}

void FrmKakaku::commit() {
    if (!editing_) return;
    editing_ = false;
    // The current cell is read before the editor closes and set again afterwards, so the cell an
    // arrow key moved to stays current.
    const int r = grid_->Row();
    const int c = grid_->Col();
    if (!cancelled_) {
        storeValue(editRow_, editCol_, NumericValue(toUtf8String(editor_->text())));
        showTotals();
    }
    editor_->close();
    grid_->setCurrent(r, c);
    grid_->setHighLight(false);
}

void FrmKakaku::done(int result) {
    // An open edit is stored first, so takeOverPrices sees its value.
    if (editing_) commit();
    doc_.takeOverPrices();
    // Releasing step_ here, after the take-over and before the dialog finishes, ends the edit step
    // opened in the constructor.
    step_.reset();
    QDialog::done(result);
}

void ShowFeedPrices(Document& doc, QWidget* mainWindow) {
    // The dialog lives on the stack for as long as exec runs.
    FrmKakaku prices(doc, mainWindow);
    prices.exec();
}

}  // namespace mavrel::ui
