// The print surface on a QPainter: the printer, the preview picture and PDF
// files. Columns are cells of the half-width character of the current font,
// so the page lines up exactly as the character-cell text surface does.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPointF>
#include <QString>
#include <string>
#include <vector>

#include "engine/model.h"
#include "platform/printsurface.h"

class QPainter;

namespace mavrel::ui {

// What one printText drew, kept so that a page can be checked without
// reading pixels.
struct DrawnText {
    std::string text;
    int line = 0;    // 0 for the first line
    int column = 1;  // cell of the current font where the text began
    QPointF at;      // top left in device units
    float points = 0;
    bool bold = false;
    QString family;  // the family actually used
};

class PainterSurface : public PrintSurface {
public:
    // Draws with `painter`, which is active on its device; column 1 of the
    // first line lies at `origin` (device units).
    explicit PainterSurface(QPainter& painter, QPointF origin = {});

    void setFontName(std::string_view name) override;
    void setFontSize(float points) override;
    void setFontBold(bool on) override;
    void printText(std::string_view utf8) override;
    void blanks(int n) override;
    void tab(int column) override;
    void lineEnd() override;

    // Back to the top left, the record emptied (the preview's clear; the
    // caller paints the background).
    void restart();

    const std::vector<DrawnText>& drawn() const { return drawn_; }
    // Texts of the record joined by line, in order ("\n" between lines).
    std::string recordText() const;
    double cellWidth() const { return cell_; }
    double lineHeight() const { return lineHeight_; }

    // Family that stands in for a requested one: "ＭＳ ゴシック" becomes the
    // fixed-pitch IPAGothic when the first is not installed.
    static QString ResolveFamily(const QString& requested);

private:
    void applyFont();

    QPainter& painter_;
    QPointF origin_;
    QFont font_;
    QString family_;
    float points_ = 9.75f;
    bool bold_ = false;
    double cell_ = 1;
    double lineHeight_ = 1;
    double ascent_ = 0;
    double x_ = 0;  // from origin
    double y_ = 0;  // top of the current line, from origin
    int line_ = 0;
    std::vector<DrawnText> drawn_;
};

// A4 portrait with the margins of the page the reports are laid out for.
QPageLayout DefaultReportPageLayout();

// Printable size of a layout in twips (the printer's ScaleWidth and
// ScaleHeight).
QSizeF PrintableTwips(const QPageLayout& layout);

}  // namespace mavrel::ui
