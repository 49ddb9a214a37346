/*
 * Sweeps one least-cost value over a range and shows the result. run() takes a fresh Problem from
 * the callback, reads the from, to and step boxes and the key, checks the problem and calls
 * rangeParameter. showRows() then draws the table and chart from the rows kept in rows_.
 * offerKeys() fills the key box with the limits the problem sets and the prices of its variable
 * slots. Any refusal appears in the status label and in a message box, and the earlier rows, table
 * and chart stay as they were.
 */
#include "planning/ui/lcranging.h"

#undef slots

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "planning/checks.h"
#include "platform/numtext.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

using namespace mavrel::planning;

// The problem is fetched through the callback on each run, so a sweep always starts from the
// limits in force at that moment.
LcRangingTab::LcRangingTab(std::function<Problem()> problem, QWidget* parent)
    : QWidget(parent), problem_(std::move(problem)) {
    setObjectName("LcRanging");
    key_ = new QComboBox(this);
    key_->setObjectName("CboRangingKey");
    // Editable, so a key that is not offered can still be typed; parseRangingKey decides whether
    // it is accepted.
    key_->setEditable(true);
    key_->setMinimumContentsLength(18);
    const auto box = [this](const char* name, const char* text) {
        auto* e = new QLineEdit(toQString(text), this);
        e->setObjectName(toQString(name));
        e->setMaximumWidth(80);
        return e;
    };
    // Default sweep: from 90 to 110 in steps of 1.
    from_ = box("TxtRangingFrom", "90");
    to_ = box("TxtRangingTo", "110");
    step_ = box("TxtRangingStep", "1");
    run_ = new QPushButton(QStringLiteral("範囲計算(&G)"), this);
    run_->setObjectName("CmdRanging");
    run_->setAutoDefault(false);
    status_ = new QLabel(this);
    status_->setObjectName("LblRanging");
    table_ = new QTableWidget(this);
    table_->setObjectName("GrdRanging");
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chart_ = new QChartView(this);
    chart_->setObjectName("ChtRanging");
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumSize(420, 260);

    auto* inputs = new QHBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("変える値"), this));
    inputs->addWidget(key_);
    inputs->addWidget(new QLabel(QStringLiteral("から"), this));
    inputs->addWidget(from_);
    inputs->addWidget(new QLabel(QStringLiteral("まで"), this));
    inputs->addWidget(to_);
    inputs->addWidget(new QLabel(QStringLiteral("刻み"), this));
    inputs->addWidget(step_);
    inputs->addWidget(run_);
    inputs->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(chart_, 3);
    body->addWidget(table_, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(status_);
    layout->addLayout(body, 1);
    connect(run_, &QPushButton::clicked, this, [this] { run(); });
}

void LcRangingTab::offerKeys(const Problem& p) {
    // The text in the box is saved before the list is rebuilt and put back afterwards, so
    // refreshing the keys does not lose what the user typed.
    const QString typed = key_->currentText();
    key_->clear();
    // Only limit sides the problem gives a value to are offered, because sweeping an unset bound
    // has no starting point.
    for (int n = nDM; n <= nP; ++n)
        for (LimitSide side : {LimitSide::kMin, LimitSide::kMax})
            if (limitValue(p, {LimitKind::kNutrient, n, side}))
                key_->addItem(toQString(limitKey({LimitKind::kNutrient, n, side})));
    for (int r = 0; r < kRatioLimitCount; ++r)
        for (LimitSide side : {LimitSide::kMin, LimitSide::kMax})
            if (limitValue(p, {LimitKind::kRatio, r, side}))
                key_->addItem(toQString(limitKey({LimitKind::kRatio, r, side})));
    for (std::size_t g = 0; g < p.groups.size(); ++g)
        for (GroupMeasure m : kGroupMeasures)
            for (LimitSide side : {LimitSide::kMin, LimitSide::kMax}) {
                const LimitId id{LimitKind::kGroup, static_cast<int>(g), side, m};
                // Group keys are made with the problem, unlike the nutrient and ratio keys,
                // because the group key is built from the problem's groups.
                if (limitValue(p, id)) key_->addItem(toQString(limitKey(p, id)));
            }
    for (int i = 1; i <= kSlotCount; ++i)
        if (p.isVariable(i)) key_->addItem(toQString("price:" + std::to_string(i)));
    // With nothing typed before, the box starts at TDN.min.
    key_->setCurrentText(typed.isEmpty() ? QStringLiteral("TDN.min") : typed);
}

// Always returns false, so run() can end with return refuse(...).
bool LcRangingTab::refuse(const std::string& message) {
    status_->setText(toQString(message));
    MessageBox(this, toQString(message), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
    return false;
}

bool LcRangingTab::run() {
    const Problem p = problem_();
    const auto number = [](QLineEdit* e) { return StrictNumber(toUtf8String(e->text())); };
    // All three boxes must hold numbers that StrictNumber accepts. Any one refused stops the run
    // before the key is read.
    const std::optional<double> from = number(from_), to = number(to_), step = number(step_);
    if (!from || !to || !step) return refuse("「から」「まで」「刻み」には数を入れてください。");
    const Result<RangingKey> key = parseRangingKey(p, toUtf8String(key_->currentText().trimmed()));
    if (!key) return refuse(key.message());
    // Only error findings stop the sweep; every error message is listed, one per line.
    const std::vector<Finding> findings = checkProblem(p);
    if (hasErrors(findings)) {
        std::string message = "計算できません。";
        for (const Finding& f : findings)
            if (f.severity == Severity::kError) message += "\n・" + f.message;
        return refuse(message);
    }
    const Result<std::vector<RangingRow>> rows = rangeParameter(p, *key, *from, *to, *step);
    if (!rows) return refuse(rows.message());
    // rows_ is replaced only after a successful sweep, so every earlier refusal leaves the
    // previous result shown.
    rows_ = *rows;
    showRows(p);
    return true;
}

void LcRangingTab::showRows(const Problem& p) {
    // A slot gets a column and a curve only if some row feeds more than 1e-7 kg of it. Slots that
    // stay empty across the sweep are left out of both.
    std::vector<int> fed;  // slots some row feeds
    for (int i = 1; i <= kSlotCount; ++i)
        if (std::any_of(rows_.begin(), rows_.end(),
                        [i](const RangingRow& r) { return r.amounts[static_cast<std::size_t>(i)] > 1e-7; }))
            fed.push_back(i);
    QStringList headers = {QStringLiteral("値"), QStringLiteral("状態"), QStringLiteral("費用 円/日")};
    for (int i : fed) headers << toQString(slotLabel(p, i) + " kg");
    // clear() removes the old items and headers before the new shape is set.
    table_->clear();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setRowCount(static_cast<int>(rows_.size()));
    table_->setHorizontalHeaderLabels(headers);
    const auto put = [this](int row, int col, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, col, item);
    };
    int notOptimal = 0;
    auto* chart = new QChart;
    auto* cost = new QLineSeries;
    cost->setName(QStringLiteral("最小費用 (円/日)"));
    std::vector<QLineSeries*> amounts;
    for (int i : fed) {
        auto* s = new QLineSeries;
        s->setName(toQString(slotLabel(p, i)));
        amounts.push_back(s);
    }
    double costLow = INFINITY, costHigh = -INFINITY, kgHigh = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const RangingRow& row = rows_[r];
        const int at = static_cast<int>(r);
        put(at, 0, toQString(PlainDouble(row.value)));
        // A nearest-amount row is drawn and its cost and amounts are filled like an optimal row.
        // Rows that could not be solved show only their value and status and add no points.
        const bool solved = row.status == RangingStatus::kOptimal || row.status == RangingStatus::kNearest;
        put(at, 1,
            row.status == RangingStatus::kOptimal   ? QStringLiteral("最適")
            : row.status == RangingStatus::kNearest ? QStringLiteral("解なし (最も近い給与量)")
                                                    : QStringLiteral("計算できません"));
        // Both nearest and unsolved rows count towards the status line.
        if (row.status != RangingStatus::kOptimal) ++notOptimal;
        if (!solved) continue;
        put(at, 2, toQString(FormatPattern(row.cost, "0.0")));
        cost->append(row.value, row.cost);
        costLow = std::min(costLow, row.cost);
        costHigh = std::max(costHigh, row.cost);
        for (std::size_t k = 0; k < fed.size(); ++k) {
            const double kg = row.amounts[static_cast<std::size_t>(fed[k])];
            // Amount columns start after value, status and cost, so fed[k] goes in column 3 + k.
            put(at, static_cast<int>(3 + k), toQString(FormatPattern(kg, "0.00")));
            amounts[k]->append(row.value, kg);
            kgHigh = std::max(kgHigh, kg);
        }
    }
    table_->resizeColumnsToContents();

    auto* x = new QValueAxis;
    x->setTitleText(key_->currentText());
    // min and max are taken so that a descending sweep, e.g. from 110 to 90, still gets an
    // ascending axis.
    if (!rows_.empty())
        x->setRange(std::min(rows_.front().value, rows_.back().value),
                    std::max(rows_.front().value, rows_.back().value));
    auto* yCost = new QValueAxis;
    yCost->setTitleText(QStringLiteral("円/日"));
    // costLow stays infinite when no row was solved, and the axis then keeps its default range.
    // Otherwise the axis is padded by 5% of the spread plus 1 yen, so costs of 500 to 600 give 494
    // to 606 and a flat cost still gets a range of ±1.
    if (std::isfinite(costLow))
        yCost->setRange(costLow - 0.05 * (costHigh - costLow) - 1, costHigh + 0.05 * (costHigh - costLow) + 1);
    auto* yKg = new QValueAxis;
    yKg->setTitleText(QStringLiteral("kg/日"));
    // The kg axis starts at 0 and reaches 10% above the largest amount, and never less than 1 kg.
    yKg->setRange(0, std::max(1.0, kgHigh * 1.1));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(yCost, Qt::AlignLeft);
    chart->addAxis(yKg, Qt::AlignRight);
    chart->addSeries(cost);
    cost->attachAxis(x);
    cost->attachAxis(yCost);
    QPen costPen(Qt::black);
    costPen.setWidth(3);
    cost->setPen(costPen);
    for (QLineSeries* s : amounts) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(yKg);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(QStringLiteral("最小費用と給与量"));
    // setChart releases the view's previous chart without deleting it, so it is deleted here once
    // the new one is in place.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
    // The status counts the points that did not reach an optimum, including the nearest-amount
    // ones.
    status_->setText(notOptimal == 0 ? QStringLiteral("どの値でもすべての制限を満たせます。")
                                     : QString::number(notOptimal) + QStringLiteral(" 点で制限を満たせません。"));
}

}  // namespace mavrel::ui
