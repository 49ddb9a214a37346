// Sufficiency graph "充足率グラフ": eight bars over lines at 50, 100 and 150 %.
#pragma once

#include <QImage>
#include <QWidget>

#include "engine/model.h"

class QPainter;

namespace mavrel::ui {

class Document;

// Draws the graph over the whole of an image: background, reference lines,
// then a bar per nutrient whose sufficiency is above 0 (cut at 200 %).
void DrawSufficiencyGraph(QImage& image, const NutrientBalance& balance);

// The drawing area: shows the last drawing, so covering and uncovering the
// window needs no redraw.
class GraphPicture : public QWidget {
public:
    explicit GraphPicture(QWidget* parent = nullptr);
    // The drawing, as large as the area.
    QImage& image();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class FrmGraph : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmGraph)
public:
    // The main window is the parent; the graph stands beside it and redraws
    // itself after every calculation of the document.
    FrmGraph(Document& doc, QWidget* mainWindow);

    // Redraws from the sufficiencies of the latest calculation.
    void draw();
    QImage& picture() { return pic_->image(); }
    GraphPicture* pictureBox() const { return pic_; }

signals:
    // The window is going away; its place is stored.
    void closed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Model& m_;
    QWidget* main_;
    GraphPicture* pic_;
};

}  // namespace mavrel::ui
