#include "output/ui/reportpdf.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "output/reportpdf.h"
#include "output/resultreport.h"
#include "platform/fileio.h"
#include "platform/ui/qtext.h"

namespace mavrel {

namespace ui {

PdfInMemory::PdfInMemory(const QPageLayout& layout, const QString& title) : buffer_(&bytes_), writer_(&buffer_) {
    buffer_.open(QIODevice::WriteOnly);
    writer_.setPageLayout(layout);
    writer_.setCreator(QStringLiteral("MAVREL"));
    writer_.setTitle(title);
}

QByteArray PdfInMemory::finish(QPainter& painter) {
    if (!painter.end()) return {};
    buffer_.close();
    return bytes_;
}

Result<QByteArray> ReportPdfBytes(const ReportPage& page, const QPageLayout& layout, std::vector<DrawnText>* record) {
    PdfInMemory pdf(layout, page.title);
    QPainter painter;
    QByteArray bytes;
    if (painter.begin(&pdf.writer())) {
        {
            PainterSurface surface(painter, QPointF(), QSizeF(), [&pdf] { pdf.writer().newPage(); });
            page.draw(surface, kPrinterFontSizes);
            if (record) *record = surface.drawn();
        }
        bytes = pdf.finish(painter);
    }
    if (bytes.isEmpty()) return Error{ErrorKind::kNotWritable, kPdfNotMade};
    return bytes;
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

Status WriteReportPdfFile(Model& m, const std::string& path) {
    const std::unique_ptr<QGuiApplication> app = MakeApplication();
    const ui::ReportPage page{ui::toQString(m.ReportKind == kCompositionReport ? "給与飼料成分" : "乳牛飼料計算"),
                              [&m](PrintSurface& s, const ReportFontSizes& sizes) { PrintReport(m, s, sizes); }};
    const Result<QByteArray> pdf = ui::ReportPdfBytes(page, ui::DefaultReportPageLayout());
    if (!pdf) return pdf.error();
    // The path as given, bytes and all: a name that is not UTF-8 stays its own.
    return SaveFile(path, std::string_view(pdf->constData(), static_cast<std::size_t>(pdf->size())));
}

}  // namespace mavrel
