// Auxiliary index table "補助表": the indices of the basal, production and
// whole ration, each with its reference range.
#pragma once

#include <QWidget>

#include "engine/model.h"

namespace mavrel::ui {

class Document;

class Grid;

class FrmHojohyou : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmHojohyou)
public:
    // The main window is the parent; the table stands beside it. Fills itself,
    // and again after every calculation of the document.
    FrmHojohyou(Document& doc, QWidget* mainWindow);

    // Rewrites every cell from the latest calculation.
    void fill();
    Grid* grid() const { return grd_; }

signals:
    // The window is going away; its place is stored.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Model& m_;
    QWidget* main_;
    Grid* grd_;
};

}  // namespace mavrel::ui
