// The window "乳量シミュレーション": the milk-yield sweep of the current cow
// and ration (planning/sweep.h) as two charts and a table, with the yields
// and the milk price typed in boxes. It reads the document's model (cow,
// ration, the least-cost limits of the settings) and writes nothing of it but
// the milk price it keeps in the settings; it makes no edit, so the ration is
// never changed. It sweeps again whenever the document says the design or
// its results changed.
//
// The sweep runs on a worker thread over a copy of what it needs, so the
// window answers while it runs. One sweep runs at a time: a newer request
// makes the running one stop after the yield in hand, drops its result and
// runs next. Exports (PNG, CSV) ask for a file through
// platform/ui/dialogs and write through the safe-save helper; printing goes
// to the printer of output/ui/printerport.
#pragma once

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>

#include "engine/model.h"
#include "planning/sweep.h"
#include "platform/result.h"

class QChartView;
class QLabel;
class QPixmap;
class QPushButton;
class QTableWidget;

namespace mavrel::ui {

class Document;
class EntryBox;

// What a worker hands back; default-constructible for QFuture.
struct SweepOutcome {
    Result<planning::Sweep> result = Error{};
};

class FrmMilkSweep : public QWidget {
    Q_OBJECT
public:
    // A window of its own over `mainWindow`; the document outlives it.
    FrmMilkSweep(Document& doc, QWidget* mainWindow);
    ~FrmMilkSweep() override;
    Q_DISABLE_COPY_MOVE(FrmMilkSweep)

    // Checks the boxes and starts a sweep of the model as it is now. False,
    // after the message naming the box at fault, when a box is wrong: the
    // charts and the table are then emptied.
    bool run();
    // The design changed: sweep again with the boxes as they are, silently
    // when they are wrong.
    void refresh();

    // The sweep shown, if any.
    const std::optional<planning::Sweep>& sweep() const { return shown_; }
    bool busy() const { return running_; }

    // Exports and print, as the buttons do. False when nothing was written.
    bool exportPng();
    bool exportCsv();
    bool print();

    // The hover line for the yield nearest to `milk` (also shown under the
    // charts while the pointer is over a line).
    QString hoverText(double milk) const;

    EntryBox* fromBox() const { return from_; }
    EntryBox* toBox() const { return to_; }
    EntryBox* stepBox() const { return step_; }
    EntryBox* priceBox() const { return price_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* pngButton() const { return pngButton_; }
    QPushButton* csvButton() const { return csvButton_; }
    QPushButton* printButton() const { return printButton_; }
    QTableWidget* table() const { return table_; }
    QChartView* sufficiencyView() const { return sufficiencyView_; }
    QChartView* costView() const { return costView_; }
    QLabel* hoverLabel() const { return hover_; }
    QLabel* sufficiencyLegend() const { return sufficiencyLegend_; }
    QLabel* costLegend() const { return costLegend_; }
    // The title lines of an exported chart: the window and the design, the
    // least-cost limits that apply, the milk price.
    QStringList pngTitle() const;
    QLabel* statusLabel() const { return status_; }

signals:
    // A sweep was shown (or refused by its checks: sweep() is then empty).
    void sweepShown();

private:
    void start(const planning::SweepRequest& request);
    void launch(const planning::SweepRequest& request);
    void dropRunning();
    void finished(const SweepOutcome& outcome);
    void display(const Result<planning::Sweep>& result);
    void clearResults(const QString& status);
    void fillTable(const planning::Sweep& sweep);
    void connectHover(QChartView* view);
    // The boxes as a range and price; the box at fault is named otherwise.
    struct Inputs {
        planning::SweepRange range;
        std::optional<double> milkPrice;
    };
    std::optional<Inputs> readInputs(bool quiet);
    // The sweep of the inputs under the least-cost window's limits.
    planning::SweepRequest request(const Inputs& in) const;
    // The charts as the PNG export writes them, under a title of the design,
    // the least-cost limits and the milk price (pngTitle's lines).
    QPixmap titledCharts() const;

    Document& doc_;
    Model& m_;
    EntryBox* from_ = nullptr;
    EntryBox* to_ = nullptr;
    EntryBox* step_ = nullptr;
    EntryBox* price_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* pngButton_ = nullptr;
    QPushButton* csvButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* hover_ = nullptr;
    QWidget* charts_ = nullptr;
    QChartView* sufficiencyView_ = nullptr;
    QChartView* costView_ = nullptr;
    QLabel* sufficiencyLegend_ = nullptr;
    QLabel* costLegend_ = nullptr;
    QTableWidget* table_ = nullptr;

    // Set from a start until its end is handled here, so that a second
    // sweep never runs beside the first.
    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> stop_;        // shared with its worker
    std::optional<planning::SweepRequest> pending_;  // to run when it ends
    bool dropRunning_ = false;                       // its result is out of date
    std::optional<planning::Sweep> shown_;
    RationTable pendingRation_, shownRation_;  // the rations swept, for the table's feed names
};

}  // namespace mavrel::ui
