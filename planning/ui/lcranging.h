// The least-cost window's tab "パラメトリック": one limit ("TDN.min",
// "NDF_DM.max", "group:穀類.max") or one slot's price ("price:3") from a value
// to a value by a step, and how the least cost and each feed's amount move:
// a chart (Qt Charts; cost on the left axis, amounts on the right) and the
// table beside it. The rows are planning::rangeParameter's, run on the
// problem the window would solve now.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#pragma push_macro("slots")
#undef slots
#include "planning/ranging.h"
#pragma pop_macro("slots")

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace mavrel::ui {

class LcRangingTab : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LcRangingTab)
public:
    // `problem` gives the problem of the window's limits as they are now.
    LcRangingTab(std::function<planning::Problem()> problem, QWidget* parent);

    // 計算: reads the boxes, ranges and shows the rows. False with a message
    // when a box cannot be read or the limits are refused.
    bool run();
    // Offers the keys of the problem's limits and priced feeds.
    void offerKeys(const planning::Problem& p);

    const std::vector<planning::RangingRow>& rows() const { return rows_; }
    QComboBox* CboKey() const { return key_; }
    QLineEdit* TxtFrom() const { return from_; }
    QLineEdit* TxtTo() const { return to_; }
    QLineEdit* TxtStep() const { return step_; }
    QPushButton* CmdRun() const { return run_; }
    QTableWidget* GrdRows() const { return table_; }
    QChartView* Chart() const { return chart_; }

private:
    void showRows(const planning::Problem& p);
    bool refuse(const std::string& message);

    std::function<planning::Problem()> problem_;
    std::vector<planning::RangingRow> rows_;
    QComboBox* key_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* step_ = nullptr;
    QPushButton* run_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QChartView* chart_ = nullptr;
};

}  // namespace mavrel::ui
