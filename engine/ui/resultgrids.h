// The two read-only result grids of the main window: GrdResult, the nutrient
// balance with the ration's content per kg of dry matter, and GrdResult2, the
// figures of the whole ration with its daily cost. Cell texts come from
// engine/resulttext.h so that every place shows the same texts.
#pragma once

#include <QObject>

class QWidget;

namespace mavrel {
struct Model;
}

namespace mavrel::ui {

class Grid;

class ResultGrids : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultGrids)
public:
    // Creates both grids on `form` at their places: GrdResult 9 x 5 with one
    // fixed row and column, GrdResult2 7 x 2 with one fixed column, no scroll
    // bars, disabled for input. The model must outlive the grids.
    // The object is a child of `form` and goes with it; an owner that holds it
    // otherwise must delete it before the form.
    ResultGrids(Model& model, QWidget* form);
    ~ResultGrids() override;

    // Layout set-up, once at load after the first Recalculate: column widths,
    // size from the screen's twips per pixel, fixed texts. GrdResult2's set-up
    // leaves its current column at 1.
    void SetUpGrdResult();
    void SetUpGrdResult2();

    // Rewrites every value cell of both grids from the model's balance and
    // summary and makes cell (0, 0) of each current; then emits refreshed(),
    // on which the main window redraws the graph and auxiliary table windows
    // when they are shown.
    void RefreshResults();

    Grid* GrdResult() const { return grdResult_; }
    Grid* GrdResult2() const { return grdResult2_; }

signals:
    void refreshed();

private:
    Model& m_;
    Grid* grdResult_ = nullptr;
    Grid* grdResult2_ = nullptr;
};

}  // namespace mavrel::ui
