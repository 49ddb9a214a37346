// The allowable milk beside the result grids of the main window:
// GrdAllowable, one row per nutrient in GrdResult's order (DM to P), with
// the milk the ration carries for each (engine/allowable.h); the limiting
// nutrient's figure is marked "*" and the heading says so. The DM row is the
// yield whose expected intake equals the ration's dry matter.
#pragma once

#include <QObject>

class QWidget;

namespace mavrel {
struct Model;
}

namespace mavrel::ui {

class Grid;

class AllowablePanel : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AllowablePanel)
public:
    // Left edge of the panel on the form, in twips; it starts at GrdResult's
    // top so that the rows line up.
    static constexpr double kLeftTwips = 7890;
    static constexpr double kWidthTwips = 1650;

    // Creates the grid on `form` (9 x 2, one fixed row and column, disabled
    // for input). The model must outlive the panel; the object is a child of
    // `form`.
    AllowablePanel(const Model& model, QWidget* form);
    ~AllowablePanel() override;

    // Column widths, size and fixed texts, once at load.
    void SetUp();
    // Every figure afresh from the recalculated model; a cow the
    // calculation cannot use leaves the figures blank and says why in the
    // tooltip.
    void refresh();

    Grid* GrdAllowable() const { return grid_; }

private:
    const Model& m_;
    Grid* grid_ = nullptr;
};

}  // namespace mavrel::ui
