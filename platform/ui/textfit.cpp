/*
 * Fits the texts of one window's widgets and then grows their containers to hold them. FitTexts
 * makes two passes over every descendant widget. The first hands labels, check and option buttons,
 * push buttons and group boxes to a fitting routine, which wraps or widens each one. The second
 * runs in reverse order, so that group boxes and plain QWidget containers grow before their
 * parents and the window grows last. FitTextsOfEveryWindow installs one application-wide filter
 * that runs FitTexts on a window at its first Show, and a dynamic property marks each window as
 * done.
 */
#include "platform/ui/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace mavrel::ui {

namespace {

// What a caption shows: "&S" as "S", "&&" as "&".
QString Shown(const QString& caption) {
    // Only an & that has a character after it is dropped: "Save &As" gives "Save As", and a
    // trailing "a&" stays "a&".
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// For example, with a line spacing of 16 the widget must be at least 32 pixels high.
bool TwoLinesHigh(const QWidget& w) { return w.height() >= 2 * w.fontMetrics().lineSpacing(); }

// Grows w to `width` pixels away from the edge its text is aligned to.
void Widen(QWidget& w, int width, Qt::Alignment align) {
    // The widget never shrinks. Left-aligned text keeps x. For example, centred text widened from
    // 80 to 100 moves 10 pixels left, and x is clamped at 0.
    if (width <= w.width()) return;
    const int extra = width - w.width();
    int left = w.x();
    if (align & Qt::AlignRight)
        left -= extra;
    else if (align & Qt::AlignHCenter)
        left -= extra / 2;
    w.setGeometry(std::max(left, 0), w.y(), width, w.height());
}

void FitLabel(QLabel& l) {
    // Empty, picture and rich-text labels are left as laid out.
    if (l.text().isEmpty() || !l.pixmap().isNull() || l.textFormat() == Qt::RichText) return;
    // Only a single-line text that is too wide is wrapped. Texts with their own line breaks keep
    // them and are widened instead.
    if (!l.wordWrap() && l.sizeHint().width() > l.width() && TwoLinesHigh(l) && !l.text().contains(u'\n'))
        l.setWordWrap(true);
    if (l.wordWrap()) {
        // A wrapped label grows downward to the height its width needs and never shrinks.
        const int need = l.heightForWidth(l.width());
        if (need > l.height()) l.resize(l.width(), need);
        return;
    }
    const QSize hint = l.sizeHint();
    Widen(l, hint.width(), l.alignment());
    // A height that is short by 2 pixels or less is tolerated.
    if (hint.height() > l.height() + 2) l.resize(l.width(), hint.height());
}

// Check boxes and option buttons: the indicator and its gap, then the text.
void FitOption(QAbstractButton& b) {
    if (b.sizeHint().width() <= b.width()) return;
    if (TwoLinesHigh(b) && !b.text().contains(u'\n')) {
        // The indicator and gap are the size hint minus the shown text's advance. For example,
        // width 120, hint 150 and text 130 leave a gap of 20 and a room of 100.
        const int textRoom = b.width() - (b.sizeHint().width() - b.fontMetrics().horizontalAdvance(Shown(b.text())));
        b.setText(BrokenToWidth(b.text(), b.fontMetrics(), textRoom));
    }
    // The size hint is read again after the text is broken, so the button widens only by what
    // still overflows, such as a single character wider than the room.
    Widen(b, b.sizeHint().width(), Qt::AlignLeft);
}

void FitButton(QPushButton& b) {
    if (b.text().isEmpty()) return;
    const QStyle* s = b.style();
    const int need = b.fontMetrics().horizontalAdvance(Shown(b.text())) + s->pixelMetric(QStyle::PM_ButtonMargin) +
                     2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth);
    Widen(b, need, Qt::AlignHCenter);
}

void FitGroupTitle(QGroupBox& g) {
    if (g.title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    // The label's left offset is counted once more, as the same margin on the right.
    const int need = label.left() + g.fontMetrics().horizontalAdvance(Shown(g.title())) + label.left();
    Widen(g, need, Qt::AlignLeft);
}

// A container grows to hold the children that grew; a window laid out at a
// fixed size keeps that size as its minimum.
void Hold(QWidget& w) {
    // The union starts from the widget's own rectangle, so it never asks for less. Windows and
    // hidden children are left out.
    QRect need(QPoint(0, 0), w.size());
    for (QObject* o : w.children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && !c->isHidden()) need |= c->geometry();
    }
    if (need.width() <= w.width() && need.height() <= w.height()) return;
    // QRect's right and bottom are inclusive: a child at x 10 that is 100 wide has right 109,
    // which needs width 110.
    const QSize size(std::max(need.right() + 1, w.width()), std::max(need.bottom() + 1, w.height()));
    // A window whose minimum equals its maximum could not be resized past that maximum, so it is
    // fixed again at the new size.
    if (w.minimumSize() == w.maximumSize())
        w.setFixedSize(size);
    else
        w.resize(size);
}

class FitOnFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // The mark stays on the widget, so hiding and showing the window again does not fit it
            // a second time.
            static const char* const kFitted = "mavrelTextsFitted";
            if (w->isWindow() && !w->property(kFitted).toBool()) {
                w->setProperty(kFitted, true);
                FitTexts(*w);
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

// Lines are filled greedily. Each piece is measured with the line as shown, and a piece always
// goes onto an empty line, so a character wider than `width` stands alone. For example, "&&" is
// one piece and is measured as a single "&".
QString BrokenToWidth(const QString& text, const QFontMetrics& fm, int width) {
    QString out, line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mnemonic stays with the character it marks.
        QString piece = text[i];
        if (text[i] == u'&' && i + 1 < text.size()) piece += text[++i];
        if (!line.isEmpty() && fm.horizontalAdvance(Shown(line + piece)) > width) {
            out += line + u'\n';
            line.clear();
        }
        line += piece;
    }
    return out + line;
}

void FitTexts(QWidget& window) {
    QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Descendant windows are fitted by their own first Show.
        if (w->isWindow()) continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            FitLabel(*l);
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            FitOption(*static_cast<QAbstractButton*>(w));
        else if (auto* p = qobject_cast<QPushButton*>(w))
            FitButton(*p);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            FitGroupTitle(*g);
    }
    // Innermost containers first, the window last.
    std::reverse(all.begin(), all.end());
    for (QWidget* w : all)
        if (!w->isWindow() && (qobject_cast<QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject)) Hold(*w);
    Hold(window);
}

void FitTextsOfEveryWindow() {
    // The static pointer keeps a second call from installing another filter. The filter is
    // parented to qApp, so it lives as long as the application.
    static FitOnFirstShow* fitter = nullptr;
    if (fitter) return;
    fitter = new FitOnFirstShow(qApp);
    qApp->installEventFilter(fitter);
}

}  // namespace mavrel::ui
