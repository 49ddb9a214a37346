/*
 * Builds the milk-yield sweep's charts from a Sweep's points, with the first point's yield as the
 * x axis's low end and the last point's as its high end. Each chart starts from newChart with the
 * built-in legend hidden. sweepLegendHtml later reads the finished chart's series back, so every
 * series name is also its legend text, and a name repeated across broken line pieces is listed
 * once. Axes are added to the chart before any series is attached to them, and the marker for the
 * cow's yield is drawn last because it reads the final y range.
 */
#include "planning/ui/sweepcharts.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/qtext.h"

namespace mavrel::ui {

using planning::Sweep;
using planning::SweepPoint;
using planning::SweepStatus;

// Defined outside the anonymous namespace so the header's extern declarations reach them; each
// becomes a series name and so its legend text.
const char* const kHundredPercentName = "100%";
const char* const kCurrentYieldName = "現在の乳量";
const char* const kCostSeriesName = "最小飼料費 (円/日)";
const char* const kIncomeSeriesName = "乳代－飼料費 (円/日)";
const char* const kPerKgMilkSeriesName = "乳量1kgあたり飼料費 (円/kg)";
const char* const kMarginalSeriesName = "限界飼料費 (円/kg)";
const char* const kNoRationSeriesName = "解なし";

namespace {

// Upper cut for the sufficiency axis; rounding up to a multiple of 10 leaves it at 200.
constexpr double kSufficiencyCeiling = 200;  // %

// Indexed directly by nutrient number, as kStyles is below; the first slot names no nutrient.
constexpr const char* kNutrientNames[] = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P"};

using Figure = std::function<std::optional<double>(const SweepPoint&)>;

// Ticks at a round step that gives at most ten intervals over the range.
void setNiceTicks(QValueAxis* axis, double low, double high) {
    // Keeps a zero-width range (one yield, or a flat figure) from dividing by zero.
    const double span = std::max(high - low, 1e-9);
    double step = 1;
    // Tried smallest first, and the first step giving at most ten intervals is kept: a span of 35
    // fails every step up to 2.5 (35/2.5 = 14) and takes 5 (7 intervals).
    for (double s : {0.1,  0.2,  0.25,  0.5,   1.0,   2.0,   2.5,    5.0,    10.0,   20.0,
                     25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0})
        if (span / s <= 10) {
            step = s;
            break;
        }
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchors the ticks on a multiple of the step at or below low, so they fall on round values:
    // low 22 with step 5 gives ticks at 20, 25, 30 and so on.
    axis->setTickAnchor(std::floor(low / step) * step);
    axis->setTickInterval(step);
}

QValueAxis* milkAxis(const Sweep& sweep) {
    auto* axis = new QValueAxis;
    axis->setTitleText(QStringLiteral("乳量 (kg/日)"));
    // Needs at least one point; both chart makers return before this when the sweep is empty.
    const double low = sweep.points.front().milk, high = sweep.points.back().milk;
    axis->setRange(low, high);
    axis->setLabelFormat(QStringLiteral("%g"));
    setNiceTicks(axis, low, high);
    return axis;
}

// A value axis over [low, high] widened to round ends.
QValueAxis* valueAxis(const QString& title, double low, double high) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    // The negated test also catches NaN; a flat range gets one unit of width so the padding and
    // range stay positive.
    if (!(high > low)) high = low + 1;
    const double pad = (high - low) * 0.05;
    // The 5 % pad always goes above, and below only for a negative low, so a range from 0 keeps
    // its floor at 0: low 0, high 800 gives 0 to 840 before applyNiceNumbers rounds it.
    axis->setRange(low - (low < 0 ? pad : 0), high + pad);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->applyNiceNumbers();
    return axis;
}

// The series joins the chart before its axes are attached, and those axes must already be on the
// chart.
void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A vertical line at the cow's own yield, when the sweep covers it.
void markCurrentYield(QChart* chart, const Sweep& sweep, QValueAxis* x, QValueAxis* y) {
    const double milk = sweep.currentMilk;
    // Skipped when the cow's yield is outside the swept yields, so the marker never stretches the
    // x range.
    if (milk < sweep.points.front().milk || milk > sweep.points.back().milk) return;
    auto* line = new QLineSeries;
    line->setName(toQString(kCurrentYieldName));
    // Spans the y axis's range as it stands, so callers run this after that range is final.
    line->append(milk, y->min());
    line->append(milk, y->max());
    line->setPen(QPen(Qt::darkGray, 2, Qt::DashDotLine));
    attach(chart, line, x, y);
}

// The figure as lines through the yields that have it, broken where one has
// not; one legend entry per figure.
void addBrokenLine(QChart* chart, const Sweep& sweep, const QString& name, const QColor& colour, const Figure& figure,
                   QValueAxis* x, QValueAxis* y) {
    // The piece being drawn. It is reset on a point without the figure, so the next point that has
    // the figure starts a new series.
    QLineSeries* current = nullptr;
    bool first = true;
    for (const SweepPoint& p : sweep.points) {
        const std::optional<double> v = figure(p);
        if (!v) {
            current = nullptr;
            continue;
        }
        if (current == nullptr) {
            current = new QLineSeries;
            current->setName(name);
            current->setPen(QPen(colour, 2));
            current->setColor(colour);
            // A single yield between two without a ration still shows.
            current->setPointsVisible(true);
            attach(chart, current, x, y);
            // Only the first piece keeps a legend marker, because later pieces share its name.
            if (!first)
                for (QLegendMarker* marker : chart->legend()->markers(current)) marker->setVisible(false);
            first = false;
        }
        current->append(p.milk, *v);
    }
}

// Minimum and maximum over every present value of every figure. low is pulled to 0 or below, so
// the axis starts at zero unless a value is negative, and no values at all give 0 to 1. Costs 600
// to 900 with incomes −50 to 400 give −50 to 900.
std::pair<double, double> extent(const Sweep& sweep, std::initializer_list<Figure> figures) {
    double low = 0, high = 0;
    bool any = false;
    for (const Figure& f : figures)
        for (const SweepPoint& p : sweep.points)
            if (const auto v = f(p)) {
                low = any ? std::min(low, *v) : *v;
                high = any ? std::max(high, *v) : *v;
                any = true;
            }
    return {std::min(low, 0.0), any ? high : 1.0};
}

// The chart's own legend cuts long names short in a narrow chart:
// sweepLegendHtml gives one that wraps instead, shown below the chart.
QChart* newChart() {
    auto* chart = new QChart;
    chart->legend()->setVisible(false);
    return chart;
}

// A sample of the line as text: solid, dashed or dotted.
QString lineSample(const QPen& pen) {
    // Styles not listed, SolidLine among them, get the solid sample.
    switch (pen.style()) {
        case Qt::DashLine:
            return QStringLiteral("╍╍╍");
        case Qt::DotLine:
            return QStringLiteral("┅┅┅");
        case Qt::DashDotLine:
            return QStringLiteral("━ ･ ━");
        default:
            return QStringLiteral("━━━");
    }
}

}  // namespace

// Indexes kNutrientNames directly; in this file it is called only with nDM to nP.
QString sweepNutrientSeriesName(int nutrient) { return QString::fromLatin1(kNutrientNames[nutrient]); }

QPen sweepNutrientPen(int nutrient) {
    // Energy (TDN, DE, ME) and protein (CP, DCP) run close together: each has
    // a colour of its own and a dash, the widest drawn first and so below.
    struct Style {
        QColor colour;
        Qt::PenStyle dash;
        double width;
    };
    static const Style kStyles[] = {
        {Qt::black, Qt::SolidLine, 2},
        {QColor(0x00, 0x00, 0x00), Qt::SolidLine, 2.5},    // DM
        {QColor(0x1f, 0x77, 0xb4), Qt::SolidLine, 3},      // CP
        {QColor(0x17, 0xbe, 0xcf), Qt::DashLine, 2},       // DCP
        {QColor(0xd6, 0x27, 0x28), Qt::SolidLine, 4.5},    // TDN
        {QColor(0xff, 0x7f, 0x0e), Qt::DashLine, 2.5},     // DE
        {QColor(0x94, 0x67, 0xbd), Qt::DotLine, 2.5},      // ME
        {QColor(0x2c, 0xa0, 0x2c), Qt::SolidLine, 2.5},    // Ca
        {QColor(0x8c, 0x56, 0x4b), Qt::DashDotLine, 2.5},  // P
    };
    // Numbers outside nDM to nP fall back to the first entry, a black solid pen of width 2.
    const Style& s = kStyles[nutrient >= nDM && nutrient <= nP ? nutrient : 0];
    QPen pen(s.colour, s.width, s.dash);
    // Flat caps end each stroke at its end point instead of extending it by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QString sweepLegendHtml(const QChart* chart) {
    QStringList entries, seen;
    // Goes in the order the series were added, so the legend follows drawing order. The first
    // series with a given name makes the entry, and unnamed series are skipped.
    for (const QAbstractSeries* series : chart->series()) {
        const QString name = series->name();
        if (name.isEmpty() || seen.contains(name)) continue;
        seen << name;
        QString sample;
        QColor colour;
        // Line series are sampled by pen style and pen colour, scatter series by a dot in their
        // own colour.
        if (const auto* line = qobject_cast<const QLineSeries*>(series);
            line && !qobject_cast<const QScatterSeries*>(series)) {
            sample = lineSample(line->pen());
            colour = line->pen().color();
        } else if (const auto* dots = qobject_cast<const QScatterSeries*>(series)) {
            sample = QStringLiteral("●");
            colour = dots->color();
        }
        // nowrap keeps each sample beside its name, so lines break only between entries; the name
        // is escaped because it is placed in HTML.
        entries << QStringLiteral("<span style=\"white-space:nowrap\"><span style=\"color:%1\">%2</span> %3</span>")
                       .arg(colour.name(), sample, name.toHtmlEscaped());
    }
    // Ordinary spaces around the non-breaking one leave room for a break between entries.
    return entries.join(QStringLiteral(" &nbsp; "));
}

QChart* makeSufficiencyChart(const Sweep& sweep) {
    auto* chart = newChart();
    chart->setTitle(QStringLiteral("現在の給与飼料の充足率"));
    // An empty sweep leaves only the title: no axes and no series.
    if (sweep.points.empty()) return chart;
    QValueAxis* x = milkAxis(sweep);
    // Starting both ends at 100 keeps 100 % inside the axis, so the reference line is always in
    // view.
    double low = 100, high = 100;
    for (const SweepPoint& p : sweep.points)
        for (int n = nDM; n <= nP; ++n) {
            low = std::min(low, p.sufficiency[static_cast<std::size_t>(n)]);
            high = std::max(high, p.sufficiency[static_cast<std::size_t>(n)]);
        }
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("充足率 (%)"));
    // Cut at 200 % as the main window's graph is: a mineral far above its
    // requirement would squeeze the 100 % line into the floor (the table and
    // the hover give its figure).
    y->setRange(std::floor(std::max(low, 0.0) / 10) * 10, std::ceil(std::min(high, kSufficiencyCeiling) / 10) * 10);
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Ticks come from the rounded range just set, not from the raw extremes.
    setNiceTicks(y, y->min(), y->max());
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    for (int n = nDM; n <= nP; ++n) {
        auto* series = new QLineSeries;
        series->setName(sweepNutrientSeriesName(n));
        series->setPen(sweepNutrientPen(n));
        // Values above the cut are appended as they are, and the axis range alone hides the part
        // above it.
        for (const SweepPoint& p : sweep.points) series->append(p.milk, p.sufficiency[static_cast<std::size_t>(n)]);
        attach(chart, series, x, y);
    }
    auto* hundred = new QLineSeries;
    hundred->setName(toQString(kHundredPercentName));
    // Runs the full x range, which milkAxis has already set.
    hundred->append(x->min(), 100);
    hundred->append(x->max(), 100);
    hundred->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    attach(chart, hundred, x, y);
    markCurrentYield(chart, sweep, x, y);
    return chart;
}

QChart* makeCostChart(const Sweep& sweep) {
    auto* chart = newChart();
    // Worked out before the empty check, so an empty sweep also gets the longer title.
    const bool anyRation = std::any_of(sweep.points.begin(), sweep.points.end(),
                                       [](const SweepPoint& p) { return p.status == SweepStatus::kOptimal; });
    chart->setTitle(anyRation ? QStringLiteral("最小費用の飼料")
                              : QStringLiteral("最小費用の飼料 (どの乳量にも制限を満たす飼料がありません)"));
    if (sweep.points.empty()) return chart;

    // Cost counts only at optimal points. The other three figures are present or absent as the
    // sweep holds them.
    const Figure cost = [](const SweepPoint& p) {
        return p.status == SweepStatus::kOptimal ? std::optional<double>(p.cost) : std::nullopt;
    };
    const Figure income = [](const SweepPoint& p) { return p.incomeOverFeedCost; };
    const Figure perKg = [](const SweepPoint& p) { return p.costPerKgMilk; };
    const Figure marginal = [](const SweepPoint& p) { return p.marginalCostPerKgMilk; };

    QValueAxis* x = milkAxis(sweep);
    // Cost and income share the left axis, while cost per kg and marginal cost share the right.
    const auto [dayLow, dayHigh] = extent(sweep, {cost, income});
    QValueAxis* perDay = valueAxis(QStringLiteral("飼料費・乳代－飼料費 (円/日)"), dayLow, dayHigh);
    const auto [kgLow, kgHigh] = extent(sweep, {perKg, marginal});
    QValueAxis* perKgMilk = valueAxis(QStringLiteral("乳量1kgあたり飼料費・限界飼料費 (円/kg)"), kgLow, kgHigh);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(perDay, Qt::AlignLeft);
    chart->addAxis(perKgMilk, Qt::AlignRight);

    addBrokenLine(chart, sweep, toQString(kCostSeriesName), QColor(0x1f, 0x77, 0xb4), cost, x, perDay);
    // The income line is drawn only when the sweep has a milk price.
    if (sweep.milkPrice)
        addBrokenLine(chart, sweep, toQString(kIncomeSeriesName), QColor(0x2c, 0xa0, 0x2c), income, x, perDay);
    addBrokenLine(chart, sweep, toQString(kPerKgMilkSeriesName), QColor(0xff, 0x7f, 0x0e), perKg, x, perKgMilk);
    addBrokenLine(chart, sweep, toQString(kMarginalSeriesName), QColor(0x94, 0x67, 0xbd), marginal, x, perKgMilk);

    auto* none = new QScatterSeries;
    none->setName(toQString(kNoRationSeriesName));
    none->setColor(Qt::red);
    none->setMarkerSize(9);
    for (const SweepPoint& p : sweep.points)
        if (p.status != SweepStatus::kOptimal) none->append(p.milk, perDay->min());
    if (none->count() > 0) {
        attach(chart, none, x, perDay);
    } else {
        // Never added to the chart, so it has no owner and is deleted here; attaching it empty
        // would still put a 解なし entry in the legend.
        delete none;
    }
    // Drawn last so the marker spans the left axis's final range.
    markCurrentYield(chart, sweep, x, perDay);
    return chart;
}

}  // namespace mavrel::ui
