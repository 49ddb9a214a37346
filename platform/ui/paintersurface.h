// The print surface on a QPainter: the printer, the preview picture and PDF
// files. Columns are cells of the half-width character of the current font,
// so the page lines up exactly as the character-cell text surface does.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/printsurface.h"

class QPainter;

namespace mavrel::ui {

// What one printText drew, kept so that a page can be checked without
// reading pixels.
struct DrawnText {
    std::string text;
    int page = 0;    // 0 for the first page
    int line = 0;    // 0 for the first line of its page
    int column = 1;  // cell of the current font where the text began
    QPointF at;      // top left in device units
    float points = 0;
    bool bold = false;
    QString family;  // the family actually used
};

class PainterSurface : public PrintSurface {
public:
    // Called by newPage to bring the next page: the printer's new page, or a
    // fresh picture on which the painter is begun again.
    using PageTurn = std::function<void()>;

    // Draws with `painter`, which is active on its device; column 1 of the
    // first line lies at `origin` (device units). The printable page is the
    // device from the origin to its right and bottom edges unless `page`
    // (device units) is given. Without a page turn, a new page is drawn on
    // the same device one page height further down.
    explicit PainterSurface(QPainter& painter, QPointF origin = {}, QSizeF page = {}, PageTurn turn = {});

    void setFontName(std::string_view name) override;
    void setFontSize(float points) override;
    void setFontBold(bool on) override;
    void printText(std::string_view utf8) override;
    void blanks(int n) override;
    void tab(int column) override;
    void lineEnd() override;
    int column() const override;
    double pageHeight() const override { return page_.height(); }
    double lineHeight(float points) const override;
    int pageColumns() const override;
    void setLineStep(double factor) override { step_ = factor > 0 ? factor : 1; }
    void newPage() override;

    // Back to the top left of the first page, the record emptied (the
    // preview's clear; the caller paints the background).
    void restart();

    const std::vector<DrawnText>& drawn() const { return drawn_; }
    // Pages begun so far (1 before any newPage).
    int pages() const { return pageIndex_ + 1; }
    // Texts of the record joined by line, in order ("\n" between lines, a
    // form feed line between pages).
    std::string recordText() const;
    double cellWidth() const { return cell_; }
    double lineHeight() const { return lineHeight_; }

    // Family that stands in for a requested one: "ＭＳ ゴシック" becomes the
    // fixed-pitch IPAGothic when the first is not installed.
    static QString ResolveFamily(const QString& requested);

private:
    void applyFont();

    QFont fontAt(float points) const;

    QPainter& painter_;
    QPointF origin_;
    QPointF firstOrigin_;
    QSizeF page_;
    PageTurn turn_;
    QFont font_;
    QString family_;
    float points_ = 9.75f;
    bool bold_ = false;
    double cell_ = 1;
    double lineHeight_ = 1;
    double ascent_ = 0;
    double step_ = 1;
    double x_ = 0;  // from origin
    double y_ = 0;  // top of the current line, from origin
    int line_ = 0;
    int pageIndex_ = 0;
    std::vector<DrawnText> drawn_;
};

// A4 portrait with the margins of the page the reports are laid out for.
QPageLayout DefaultReportPageLayout();

// Printable size of a layout in twips (the printer's ScaleWidth and
// ScaleHeight).
QSizeF PrintableTwips(const QPageLayout& layout);

}  // namespace mavrel::ui
