/*
 * Draws report text on a QPainter as a grid of fixed character cells. Each cell is as wide as the
 * current font's '0', and a line is as tall as the font's line spacing times the line step.
 * printText, blanks, tab and lineEnd advance a pen position (x_, y_) kept relative to origin_.
 * printText also keeps a record of what it drew, which recordText turns back into plain text. Any
 * font change goes through applyFont, which recomputes the cell and line metrics that the
 * positions depend on. newPage either calls the page-turn callback or moves the origin down one
 * page, and restart returns to the first page's origin.
 */
#include "platform/ui/paintersurface.h"
#include "platform/ui/qtext.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <cmath>
#include <utility>

namespace mavrel::ui {

namespace {

constexpr const char* kGothicSubstitute = "IPAGothic";
constexpr double kEpsilon = 1e-6;

}  // namespace

QString PainterSurface::ResolveFamily(const QString& requested) {
    // An installed family is used as requested. Only the report font falls back to the substitute,
    // and only when the substitute is installed.
    if (QFontDatabase::hasFamily(requested)) return requested;
    if (requested == toQString(kReportFontName) && QFontDatabase::hasFamily(QString::fromLatin1(kGothicSubstitute)))
        return QString::fromLatin1(kGothicSubstitute);
    return requested;
}

PainterSurface::PainterSurface(QPainter& painter, QPointF origin, QSizeF page, PageTurn turn)
    : painter_(painter),
      origin_(origin),
      firstOrigin_(origin),
      page_(page),
      turn_(std::move(turn)),
      family_(ResolveFamily(toQString(kReportFontName))) {
    // With no page size given, the page runs from the origin to the device's right and bottom
    // edges.
    if (page_.isEmpty() && painter_.device() != nullptr)
        page_ = QSizeF(painter_.device()->width() - origin.x(), painter_.device()->height() - origin.y());
    applyFont();
}

QFont PainterSurface::fontAt(float points) const {
    QFont font(family_);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    // A zero or negative size is drawn at 1 point.
    font.setPointSizeF(points > 0 ? points : 1);
    return font;
}

void PainterSurface::applyFont() {
    font_ = fontAt(points_);
    font_.setBold(bold_);
    const QFontMetricsF fm(font_, painter_.device());
    cell_ = fm.horizontalAdvance(QLatin1Char('0'));
    // Catches zero and NaN, so column() and pageColumns() never divide by zero.
    if (!(cell_ > 0)) cell_ = 1;
    lineHeight_ = fm.lineSpacing();
    ascent_ = fm.ascent();
    painter_.setFont(font_);
}

void PainterSurface::setFontName(std::string_view name) {
    family_ = ResolveFamily(toQString(name));
    applyFont();
}

void PainterSurface::setFontSize(float points) {
    points_ = points;
    applyFont();
}

void PainterSurface::setFontBold(bool on) {
    bold_ = on;
    applyFont();
}

void PainterSurface::printText(std::string_view utf8) {
    DrawnText d;
    d.text = std::string(utf8);
    d.page = pageIndex_;
    d.line = line_;
    // The epsilon absorbs rounding. With a cell of 7, an x_ of 20.9999999 still counts as three
    // cells and gives column 4.
    d.column = static_cast<int>(std::floor(x_ / cell_ + kEpsilon)) + 1;
    d.at = origin_ + QPointF(x_, y_);
    d.points = points_;
    d.bold = bold_;
    // QFontInfo reports the family that was matched, which may differ from family_.
    d.family = QFontInfo(font_).family();
    drawn_.push_back(std::move(d));

    painter_.setPen(Qt::black);
    // One character at a time on its own cells, so that the columns never
    // drift with the glyphs' own advances.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        // A single byte decoded as U+FFFD (a byte that is not valid UTF-8) takes one cell; every
        // other code point takes CellWidth cells.
        const int cells = pos - start == 1 && cp == 0xFFFD ? 1 : CellWidth(cp);
        // Spaces and control characters are not drawn, but they still move the pen by their cells.
        if (cp > ' ') {
            const QString glyph = QString::fromUcs4(&cp, 1);
            // drawText places the baseline, so the glyph is drawn one ascent below the line's top.
            painter_.drawText(origin_ + QPointF(x_, y_ + ascent_), glyph);
        }
        x_ += cells * cell_;
    }
}

void PainterSurface::blanks(int n) {
    if (n > 0) x_ += n * cell_;
}

void PainterSurface::tab(int column) {
    if (column < 1) column = 1;
    const double target = (column - 1) * cell_;
    // Tabbing to a column already passed starts a new line first. With a cell of 10 and x_ = 55,
    // tab(5) ends the line and sets x_ to 40 on the next one.
    if (x_ > target + kEpsilon * cell_) lineEnd();
    x_ = target;
}

void PainterSurface::lineEnd() {
    x_ = 0;
    y_ += lineHeight_ * step_;
    ++line_;
}

int PainterSurface::column() const { return static_cast<int>(std::floor(x_ / cell_ + kEpsilon)) + 1; }

double PainterSurface::lineHeight(float points) const {
    return QFontMetricsF(fontAt(points), painter_.device()).lineSpacing();
}

int PainterSurface::pageColumns() const { return static_cast<int>(std::floor(page_.width() / cell_ + kEpsilon)); }

void PainterSurface::newPage() {
    if (turn_) {
        turn_();
        // A picture begun afresh has lost the painter's font.
        painter_.setFont(font_);
    } else {
        // Without a callback, the next page is drawn on the same device below the current one.
        origin_.ry() += page_.height();
    }
    x_ = 0;
    y_ = 0;
    line_ = 0;
    ++pageIndex_;
}

void PainterSurface::restart() {
    origin_ = firstOrigin_;
    x_ = 0;
    y_ = 0;
    line_ = 0;
    pageIndex_ = 0;
    drawn_.clear();
}

std::string PainterSurface::recordText() const {
    std::string out;
    int page = 0;
    int line = 0;
    for (const DrawnText& d : drawn_) {
        // Every page boundary crossed adds a form-feed line and resets the line count. Texts
        // recorded on the same line are joined with nothing between them.
        for (; page < d.page; ++page, line = 0) out += "\n\f\n";
        for (; line < d.line; ++line) out += '\n';
        out += d.text;
    }
    return out;
}

QPageLayout DefaultReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

QSizeF PrintableTwips(const QPageLayout& layout) {
    const QRectF r = layout.paintRect(QPageLayout::Point);
    // A point is 20 twips. On the default layout the width is 186 mm of A4 less nothing further,
    // converted to points and then times 20.
    return {r.width() * 20, r.height() * 20};
}

}  // namespace mavrel::ui
