// A plain form hosting the cow strip, the result grids and the ration grids
// the way the main window wires them: the strip and the grids edit through a
// document, and every recalculation it announces rewrites the result grids. The form is shown and made active so that
// focus moves (and with them the commits on leaving a field) really happen.
#pragma once

// The sample designs name a member `slots`, which is a keyword macro of Qt.
#pragma push_macro("slots")
#undef slots
#include "tests/support/sampledata.h"

namespace mavrel::test {

// The worked example: a mid to late lactation cow of 600 kg giving 30 kg of
// milk with 3.8 % fat, fed hay, silage and a concentrate.
inline void LoadWorkedExample(Model& m) {
    const sample::SampleDesign d = sample::Designs().front();
    m.cow = d.cow;
    m.ration = sample::Ration(d);
}

}  // namespace mavrel::test
#pragma pop_macro("slots")

#include "engine/calc.h"
#include "engine/model.h"
#include "engine/ui/cowstrip.h"
#include "engine/ui/document.h"
#include "engine/ui/resultgrids.h"
#include "feeds/ui/rationgrids.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/grid.h"
#include "tests/support/ui/dialoghelpers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

namespace mavrel::test {

struct MainPartsHost {
    Model model;
    ui::Document doc{model};
    QWidget form;
    QLineEdit* elsewhere = nullptr;  // a control to move the focus to
    ui::CowStrip* strip = nullptr;
    ui::ResultGrids* results = nullptr;
    ui::RationGrids* ration = nullptr;
    int recalculations = 0;

    explicit MainPartsHost(bool workedExample = true) {
        if (workedExample) LoadWorkedExample(model);
        form.setFont(ui::FormFont());
        form.resize(600, 420);
        elsewhere = new QLineEdit(&form);
        elsewhere->setGeometry(500, 390, 60, 20);
        strip = new ui::CowStrip(doc, &form);
        results = new ui::ResultGrids(model, &form);
        ration = new ui::RationGrids(doc, &form);
        QObject::connect(&doc, &ui::Document::changed, &form, [this](ui::Document::Changes what) {
            if (!what.testFlag(ui::Document::Change::Results)) return;
            ++recalculations;
            results->RefreshResults();
        });
        // The main window's load order.
        strip->ShowCowState();
        Recalculate(model);
        results->SetUpGrdResult();
        ration->SetUpLayout(1);
        ration->SetUpLayout(2);
        results->SetUpGrdResult2();
        results->RefreshResults();
        ration->RefreshRationGrids();
        recalculations = 0;
    }

    // Shows the form and makes it the active window; false when the platform
    // would not activate it.
    bool activate() { return ShowActive(form); }

    ui::Grid& grid(int index) { return *ration->grdKyuyo(index); }
};

}  // namespace mavrel::test
