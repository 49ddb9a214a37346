#include "output/ui/reportpdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "output/reportpdf.h"
#include "output/resultreport.h"
#include "platform/ui/qtext.h"

namespace mavrel {

namespace ui {

bool WriteReportPdf(Model& m, const QString& path, const QPageLayout& layout, QString* error,
                    std::vector<DrawnText>* record) {
    const ReportPage page{toQString(m.ReportKind == kCompositionReport ? "給与飼料成分" : "乳牛飼料計算"),
                          [&m](PrintSurface& s, const ReportFontSizes& sizes) { PrintReport(m, s, sizes); }};
    return WriteReportPdf(page, path, layout, error, record);
}

bool WriteReportPdf(const ReportPage& page, const QString& path, const QPageLayout& layout, QString* error,
                    std::vector<DrawnText>* record) {
    QPdfWriter writer(path);
    writer.setPageLayout(layout);
    writer.setCreator(QStringLiteral("MAVREL"));
    writer.setTitle(page.title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error) *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    PainterSurface surface(painter, QPointF(), QSizeF(), [&writer] { writer.newPage(); });
    page.draw(surface, kPrinterFontSizes);
    const bool ok = painter.end();
    if (record) *record = surface.drawn();
    if (!ok && error) *error = QStringLiteral("cannot write %1").arg(path);
    return ok;
}

QByteArray ReportPdfBytes(const ReportPage& page, const QPageLayout& layout, QString* error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("MAVREL"));
        writer.setTitle(page.title);
        QPainter painter;
        bool ok = painter.begin(&writer);
        if (ok) {
            PainterSurface surface(painter, QPointF(), QSizeF(), [&writer] { writer.newPage(); });
            page.draw(surface, kPrinterFontSizes);
            ok = painter.end();
        }
        if (!ok) {
            if (error) *error = QStringLiteral("PDFを作れませんでした。");
            return {};
        }
    }
    return buffer.data();
}

}  // namespace ui

namespace {

// A QGuiApplication for the PDF writer; without a display the offscreen
// platform, so that batch runs need no screen.
std::unique_ptr<QGuiApplication> MakeApplication() {
    if (QGuiApplication::instance() != nullptr) return nullptr;
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "mavrel-calc";
    static char* argv[] = {name, nullptr};
    // Qt's own warnings (a missing runtime folder and the like) are no part of
    // a command's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

bool PdfAvailable() { return true; }

IoResult WriteReportPdfFile(Model& m, const std::string& path) {
    const std::unique_ptr<QGuiApplication> app = MakeApplication();
    QString error;
    if (!ui::WriteReportPdf(m, QString::fromLocal8Bit(path.c_str()), ui::DefaultReportPageLayout(), &error))
        return IoResult::failure(ui::toUtf8String(error));
    return {};
}

}  // namespace mavrel
