/*
 * Sweeps the cow's milk yield over a typed range, solving the least-cost ration at each yield on a
 * worker thread, and shows the sweep as two charts, a hover line and a table, with PNG, CSV and
 * print output. run and refresh read the boxes and build a request from the model and the
 * document's least-cost limits. start either launches that request or, while a worker runs, stops
 * it and keeps the request as pending. finished then launches the pending request, discards the
 * outcome after dropRunning, or hands it to display. shown_ and shownRation_ hold what is on
 * screen, and pendingRation_ holds the ration of the request in flight. Edits of the cow, feeds,
 * prices or results, and changes of the limits, re-run the sweep quietly.
 */
#include "planning/ui/frmmilksweep.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QXYSeries>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <cmath>

#include "engine/ui/document.h"
#include "output/exportformat.h"
#include "output/exportsheet.h"
#include "output/resultreport.h"
#include "output/ui/printerport.h"
#include "planning/explain.h"
#include "planning/sweepsheet.h"
#include "planning/ui/lclimits.h"
#include "planning/ui/sweepcharts.h"
#include "platform/fileformat.h"
#include "platform/fileio.h"
#include "platform/numtext.h"
#include "platform/ui/appsetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrybox.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

using planning::Sweep;
using planning::SweepField;
using planning::SweepPoint;
using planning::SweepStatus;

namespace {

// The window title, reused as the first line of the PNG title and as the print job's name.
const char* const kTitle = "乳量シミュレーション";
// Shared by the PNG and CSV save dialogs: they ask before overwriting, hide the read-only option
// and require an existing folder.
constexpr unsigned kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

// A right-aligned decimal entry of at most 6 characters, sized to seven zeros plus 12 pixels so
// that every box in the row has the same width.
EntryBox* numberBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new EntryBox(EntryBox::Chars::Decimal, 6, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setText(text);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    return box;
}

// Buttons are not auto-default; Enter in an entry box runs the sweep through its enterPressed
// signal instead.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(toQString(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The view is set to the new chart before the old one is deleted, so the view never refers to a
// freed chart.
void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);  // lets go of the old one
    delete old;
}

// Encodes the chosen path the way the file system expects before SaveFile gets it.
std::string pathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// Lays out the input row, status line, charts, hover line, table and buttons, then shows the empty
// state. The price box starts from the kept milk price and stays blank when there is none.
FrmMilkSweep::FrmMilkSweep(Document& doc, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), doc_(doc), m_(doc.model()) {
    setObjectName(QStringLiteral("FrmMilkSweep"));
    setWindowTitle(toQString(kTitle));
    setFont(FormFont());

    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QHBoxLayout;
    // Each box gets its label, its unit and a gap, and Enter in it runs the sweep just as 計算 does.
    const auto addBox = [this, inputs](const char* label, EntryBox* box, const char* unit) {
        inputs->addWidget(new QLabel(toQString(label), this));
        inputs->addWidget(box);
        inputs->addWidget(new QLabel(toQString(unit), this));
        inputs->addSpacing(12);
        connect(box, &EntryBox::enterPressed, this, [this] { run(); });
    };
    // By default the sweep runs from 10 kg to 50 kg in 1 kg steps.
    from_ = numberBox(this, "txtFrom", QStringLiteral("10"));
    to_ = numberBox(this, "txtTo", QStringLiteral("50"));
    step_ = numberBox(this, "txtStep", QStringLiteral("1"));
    price_ = numberBox(this, "txtMilkPrice",
                       m_.settings.MilkPrice ? toQString(PlainDouble(*m_.settings.MilkPrice)) : QString());
    addBox("開始乳量", from_, "kg");
    addBox("終了乳量", to_, "kg");
    addBox("刻み", step_, "kg");
    addBox("乳価", price_, "円/kg");
    runButton_ = button(this, "cmdRun", "計算(&C)");
    inputs->addWidget(runButton_);
    inputs->addStretch(1);
    layout->addLayout(inputs);
    // A line of its own: the count of yields without a ration is long.
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    charts_ = new QWidget(this);
    // Side by side, so that each chart is tall enough for the titles of
    // its value axes.
    auto* chartLayout = new QHBoxLayout(charts_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    sufficiencyView_ = new QChartView(charts_);
    costView_ = new QChartView(charts_);
    sufficiencyLegend_ = new QLabel(charts_);
    sufficiencyLegend_->setObjectName(QStringLiteral("lblSufficiencyLegend"));
    costLegend_ = new QLabel(charts_);
    costLegend_->setObjectName(QStringLiteral("lblCostLegend"));
    // Both charts get the same rendering, minimum size and wrapped rich-text legend beneath them.
    for (auto [view, legend] : {std::pair{sufficiencyView_, sufficiencyLegend_}, std::pair{costView_, costLegend_}}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(420, 420);
        // The whole names, wrapped to the chart's width.
        legend->setWordWrap(true);
        legend->setTextFormat(Qt::RichText);
        auto* column = new QVBoxLayout;
        column->addWidget(view, 1);
        column->addWidget(legend);
        chartLayout->addLayout(column);
    }
    // The charts take 3 parts of the spare height and the table takes 2.
    layout->addWidget(charts_, 3);

    hover_ = new QLabel(this);
    hover_->setObjectName(QStringLiteral("lblHover"));
    hover_->setWordWrap(true);
    // The hover text is selectable so that its figures can be copied.
    hover_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hover_);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("grdSweep"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    layout->addWidget(table_, 2);

    auto* buttons = new QHBoxLayout;
    pngButton_ = button(this, "cmdPng", "グラフ画像保存(&G)...");
    csvButton_ = button(this, "cmdCsv", "表をCSV保存(&S)...");
    printButton_ = button(this, "cmdPrint", "印刷(&P)");
    QPushButton* close = button(this, "cmdClose", "閉じる");
    buttons->addWidget(pngButton_);
    buttons->addWidget(csvButton_);
    buttons->addWidget(printButton_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(runButton_, &QPushButton::clicked, this, [this] { run(); });
    connect(pngButton_, &QPushButton::clicked, this, [this] { exportPng(); });
    connect(csvButton_, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { print(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // This must come after the buttons are created, because it disables the three export buttons.
    clearResults(QString());
    resize(1040, 900);

    // Only what the sweep reads: the cow, the ration and its prices, and the
    // least-cost limits.
    connect(&doc, &Document::changed, this, [this](Document::Changes what) {
        // Results is included, so any result change in the document also re-runs the sweep.
        if (what.testAnyFlags(Document::Change::Cow | Document::Change::Feeds | Document::Change::Prices |
                              Document::Change::Results))
            refresh();
    });
    // The slot and group limits are the ones the least-cost window edits, so editing them there
    // re-runs this sweep.
    connect(&LeastCostLimits::of(doc), &LeastCostLimits::changed, this, [this] { refresh(); });
}

// stop_ is null when no sweep has ever run. The worker holds its own shared pointer to the flag,
// so the flag outlives the window.
FrmMilkSweep::~FrmMilkSweep() {
    // The worker owns copies of what it reads: it only needs to stop.
    if (stop_) stop_->store(true);
}

// Each box is parsed strictly. The first box that fails is remembered, and a box that fails reads
// as 0. A blank price box leaves milkPrice unset, which means a sweep without a milk price. When
// quiet is set, a fault only returns nullopt, with no message and no focus change.
std::optional<FrmMilkSweep::Inputs> FrmMilkSweep::readInputs(bool quiet) {
    std::optional<std::pair<EntryBox*, std::string>> fault;
    const auto number = [&fault](EntryBox* box, const char* name) {
        const std::optional<double> v = StrictNumber(toUtf8String(box->text()));
        if (!v && !fault) fault = std::make_pair(box, std::string(name) + "を数で入れてください。");
        return v.value_or(0);
    };
    Inputs in;
    in.range.from = number(from_, "開始乳量");
    in.range.to = number(to_, "終了乳量");
    in.range.step = number(step_, "刻み");
    if (!price_->text().trimmed().isEmpty()) in.milkPrice = number(price_, "乳価");
    if (!fault) {
        if (const auto f = planning::checkSweepInput(in.range, in.milkPrice)) {
            const std::array<EntryBox*, 4> boxes = {from_, to_, step_, price_};
            // The field returned by the check indexes the boxes in the order from, to, step,
            // price.
            fault = std::make_pair(boxes[static_cast<std::size_t>(f->field)], f->message);
        }
    }
    if (!fault) return in;
    if (!quiet) {
        MessageBox(this, toQString(fault->second), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        fault->first->setFocus(Qt::OtherFocusReason);
        fault->first->selectAll();
    }
    return std::nullopt;
}

// The request takes the cow and ration from the model and the least-cost limits stored in the
// document.
planning::SweepRequest FrmMilkSweep::request(const Inputs& in) const {
    LeastCostLimits& limits = LeastCostLimits::of(doc_);
    return planning::sweepRequestFor(m_, in.range, in.milkPrice, limits.slotLimits(), limits.groups());
}

// Bad input stops any running sweep, drops the pending one and clears the view, so a stale result
// cannot appear later. sweepShown still fires, so anything waiting learns that the run ended. The
// typed milk price is kept in the settings.
bool FrmMilkSweep::run() {
    const std::optional<Inputs> in = readInputs(false);
    if (!in) {
        dropRunning();
        clearResults(QStringLiteral("入力を直してください。"));
        emit sweepShown();
        return false;
    }
    m_.settings.MilkPrice = in->milkPrice;
    start(request(*in));
    return true;
}

// Unlike run, bad input here leaves the current result and the status line as they are.
void FrmMilkSweep::refresh() {
    const std::optional<Inputs> in = readInputs(true);
    if (!in) return;
    m_.settings.MilkPrice = in->milkPrice;  // the price swept is the one kept
    start(request(*in));
}

// While a worker runs, a newer request replaces any earlier pending one, so only the latest
// request is launched afterwards.
void FrmMilkSweep::start(const planning::SweepRequest& request) {
    status_->setText(QStringLiteral("計算中…"));
    // One sweep at a time: the running one stops after the yield in hand
    // and this one follows it.
    if (busy()) {
        stop_->store(true);
        pending_ = request;
        return;
    }
    launch(request);
}

// The flag makes finished throw away the stopped worker's outcome instead of showing it.
void FrmMilkSweep::dropRunning() {
    pending_.reset();
    if (!busy()) return;
    stop_->store(true);
    dropRunning_ = true;
}

// Each run gets a fresh stop flag, so a stop set for an earlier run cannot stop this one. The
// worker captures the request and the flag by value and touches no member of the window.
void FrmMilkSweep::launch(const planning::SweepRequest& request) {
    dropRunning_ = false;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    pendingRation_ = request.ration;
    running_ = true;
    auto* watcher = new QFutureWatcher<SweepOutcome>(this);
    connect(watcher, &QFutureWatcher<SweepOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        finished(watcher->result());
    });
    const std::shared_ptr<std::atomic<bool>> stop = stop_;
    watcher->setFuture(
        QtConcurrent::run([request, stop] { return SweepOutcome{planning::sweepMilkYield(request, stop.get())}; }));
}

// A pending request wins: the stopped worker's outcome is discarded and the newer request is
// launched, which also clears dropRunning_.
void FrmMilkSweep::finished(const SweepOutcome& outcome) {
    running_ = false;
    if (pending_) {
        const planning::SweepRequest next = *pending_;
        pending_.reset();
        launch(next);
        return;
    }
    if (dropRunning_) {
        dropRunning_ = false;
        return;
    }
    display(outcome.result);
}

// A failed sweep clears the view and shows its message. On success the charts are rebuilt before
// the legends and the hover hookup, because both read the series of the new charts. For example,
// 41 points with 3 of them not optimal report 41 computed and 3 yields without a least-cost
// ration.
void FrmMilkSweep::display(const Result<Sweep>& result) {
    if (!result) {
        clearResults(toQString(result.message()));
        emit sweepShown();
        return;
    }
    shown_ = *result;
    shownRation_ = pendingRation_;
    replaceChart(sufficiencyView_, makeSufficiencyChart(*shown_));
    replaceChart(costView_, makeCostChart(*shown_));
    sufficiencyLegend_->setText(sweepLegendHtml(sufficiencyView_->chart()));
    costLegend_->setText(sweepLegendHtml(costView_->chart()));
    connectHover(sufficiencyView_);
    connectHover(costView_);
    fillTable(*shown_);
    hover_->clear();
    int without = 0;
    for (const SweepPoint& p : shown_->points) without += p.status == SweepStatus::kOptimal ? 0 : 1;
    QString status = QStringLiteral("%1 点を計算しました。").arg(shown_->points.size());
    if (without > 0) status += QStringLiteral("最小費用の飼料がない乳量が %1 点あります (表の備考)。").arg(without);
    status_->setText(status);
    for (QPushButton* b : {pngButton_, csvButton_, printButton_}) b->setEnabled(true);
    emit sweepShown();
}

// Empties the charts, legends, table and hover line, and disables the export buttons, since they
// need shown_.
void FrmMilkSweep::clearResults(const QString& status) {
    shown_.reset();
    replaceChart(sufficiencyView_, new QChart);
    replaceChart(costView_, new QChart);
    sufficiencyLegend_->clear();
    costLegend_->clear();
    table_->clear();
    table_->setRowCount(0);
    table_->setColumnCount(0);
    hover_->clear();
    status_->setText(status);
    for (QPushButton* b : {pngButton_, csvButton_, printButton_}) b->setEnabled(false);
}

// The sheet's first row holds the headings, and each later row r is drawn from point r-1, so the
// sheet must list the points in order.
void FrmMilkSweep::fillTable(const Sweep& sweep) {
    const ExportSheet sheet = SweepSheet(sweep, shownRation_);
    const ExportRow& head = sheet.rows.front();
    table_->clear();
    table_->setColumnCount(static_cast<int>(head.size()));
    table_->setRowCount(static_cast<int>(sheet.rows.size()) - 1);
    QStringList headings;
    for (const ExportCell& c : head) headings << toQString(ExportCellText(c));
    table_->setHorizontalHeaderLabels(headings);
    for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
        const SweepPoint& point = sweep.points[r - 1];
        // An exact comparison: only a point whose milk equals the current yield to the bit is
        // shown in bold.
        const bool current = point.milk == sweep.currentMilk;
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const ExportCell& cell = sheet.rows[r][c];
            auto* item = new QTableWidgetItem(toQString(ExportCellText(cell)));
            if (cell.kind == ExportCell::Kind::kNumber) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cell.shortfall) item->setForeground(Qt::red);
            // Yields without an optimal solve are shaded grey across the whole row, and shortfall
            // cells are shown in red.
            if (point.status != SweepStatus::kOptimal) item->setBackground(QColor(0xee, 0xee, 0xee));
            if (current) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(static_cast<int>(r) - 1, static_cast<int>(c), item);
        }
    }
    table_->resizeColumnsToContents();
}

// Only XY series report hovering; the hover reports the x value under the pointer.
void FrmMilkSweep::connectHover(QChartView* view) {
    for (QAbstractSeries* series : view->chart()->series()) {
        auto* xy = qobject_cast<QXYSeries*>(series);
        if (xy == nullptr) continue;
        connect(xy, &QXYSeries::hovered, this, [this](const QPointF& point, bool over) {
            if (!over) return;
            const QString text = hoverText(point.x());
            hover_->setText(text);
            QToolTip::showText(QCursor::pos(), text, this);
        });
    }
}

// A linear scan for the point nearest in milk, where a tie keeps the earlier point. With points at
// 10, 11 and 12 kg, hovering at 11.4 picks 11.
QString FrmMilkSweep::hoverText(double milk) const {
    if (!shown_ || shown_->points.empty()) return {};
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < shown_->points.size(); ++i)
        if (std::abs(shown_->points[i].milk - milk) < std::abs(shown_->points[nearest].milk - milk)) nearest = i;
    return toQString(SweepPointText(*shown_, nearest));
}

// The picture is rendered into memory first, so a failed render writes no file.
bool FrmMilkSweep::exportPng() {
    if (!shown_) return false;
    FileDialogSpec spec;
    spec.title = QStringLiteral("グラフ画像保存");
    spec.filter = QStringLiteral("PNG画像(PNG)|*.png|全てのファイル|*.*|");
    spec.defaultExt = QStringLiteral("PNG");
    spec.fileName = QStringLiteral("新規.PNG");
    spec.flags = kSaveFlags;
    const std::optional<QString> path = SaveFileDialog(this, spec);
    if (!path) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!titledCharts().save(&buffer, "PNG")) {
        MessageBox(this, QStringLiteral("グラフを画像にできませんでした。"), QStringLiteral("注意"), Buttons::Ok,
                   Icon::Exclamation);
        return false;
    }
    if (const Status r = SaveFile(pathOf(*path), std::string_view(bytes.constData(), bytes.size())); !r) {
        MessageBox(this, toQString(r.message()), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    return true;
}

// Gives three lines: the title with the shown design's name when there is one, the limits built
// from the current settings, and the milk price of the shown sweep or なし.
QStringList FrmMilkSweep::pngTitle() const {
    const WindowState& shown = doc_.windows();
    LeastCostLimits& limits = LeastCostLimits::of(doc_);
    const planning::Problem p = planning::makeProblem(m_, m_.settings.LeastCost, limits.slotLimits(), limits.groups());
    QStringList lines;
    const std::string design = ExportDesignTitle(shown.ShownDesign, shown.ShownDesignTitle);
    lines << toQString(std::string(kTitle) + (design.empty() ? "" : "  " + design));
    lines << toQString(planning::limitsSummaryText(p));
    lines << (shown_ && shown_->milkPrice ? toQString("乳価 " + PlainDouble(*shown_->milkPrice) + " 円/kg")
                                          : QStringLiteral("乳価 なし"));
    return lines;
}

// The title lines are wrapped to the charts' width inside a 10000 pixel tall area, which leaves
// their height free, and are measured before the pixmap is sized. With a 16 pixel line height the
// margin is 8, and the charts are drawn below the text at height plus 16.
QPixmap FrmMilkSweep::titledCharts() const {
    const QPixmap charts = charts_->grab();
    QFont font = this->font();
    const QFontMetrics metrics(font);
    const QStringList lines = pngTitle();
    const int margin = metrics.height() / 2;
    // The limits may run long: they wrap to the width of the charts.
    const QRect textArea(margin, margin, charts.width() - 2 * margin, 10000);
    int height = 0;
    for (const QString& line : lines) height += metrics.boundingRect(textArea, Qt::TextWordWrap, line).height();
    QPixmap out(charts.width(), charts.height() + height + 2 * margin);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = margin;
    for (const QString& line : lines) {
        const QRect box = metrics.boundingRect(textArea, Qt::TextWordWrap, line);
        painter.drawText(QRect(margin, y, textArea.width(), box.height()), Qt::TextWordWrap, line);
        y += box.height();
    }
    painter.drawPixmap(0, height + 2 * margin, charts);
    return out;
}

// Writes the same sheet the table is built from, so the CSV matches the table.
bool FrmMilkSweep::exportCsv() {
    if (!shown_) return false;
    const std::array<const FileFormat*, 1> formats = {&CsvExportFormat()};
    FileDialogSpec spec;
    spec.title = QStringLiteral("表をCSV保存");
    spec.filter = toQString(DialogFilter(formats));
    spec.defaultExt = QStringLiteral("CSV");
    spec.fileName = QStringLiteral("新規.CSV");
    spec.flags = kSaveFlags;
    const std::optional<QString> path = SaveFileDialog(this, spec);
    if (!path) return false;
    if (const Status r = SaveFile(pathOf(*path), FormatExportCsv(SweepSheet(*shown_, shownRation_))); !r) {
        MessageBox(this, toQString(r.message()), QStringLiteral("注意"), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    return true;
}

// A null surface from beginDoc prints nothing and returns false. The page head comes from a fresh
// Model that carries only the print header, with today's date, and the designer name.
bool FrmMilkSweep::print() {
    if (!shown_) return false;
    PrinterPort& printer = Printer();
    PrintSurface* surface = printer.beginDoc(this, toQString(kTitle));
    if (surface == nullptr) return false;
    // The page head of the reports: today, the owner last typed for a print,
    // the designer.
    auto page = std::make_unique<Model>();
    const QDate today = QDate::currentDate();
    page->printHeader = m_.printHeader;
    page->printHeader.Year = toUtf8String(QString::number(today.year()));
    // The month and day are written with two digits and a leading zero, so March becomes 03.
    page->printHeader.Month = toUtf8String(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    page->printHeader.Day = toUtf8String(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    page->DesignerName = m_.DesignerName;
    PrintSweep(*page, *shown_, *surface, kPrinterFontSizes);
    printer.endDoc();
    return true;
}

}  // namespace mavrel::ui
