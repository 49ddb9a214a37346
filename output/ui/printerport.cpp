/*
 * Implements the printer the rest of the program reaches through Printer(): a test's ScopedPrinter
 * when one is installed, else one SystemPrinter made on first use. SystemPrinter drives a
 * QPrinter, or, with no system printer or when asked, a PDF drawn in memory whose path is asked
 * for in beginDoc and which is saved in endDoc. beginDoc hands out a PainterSurface whose new-page
 * callback turns the sheet on whichever device is open; a beginDoc while a document is open ends
 * that one first. PrintPageOnPrinter strings these steps together for one page.
 */
#include "output/ui/printerport.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <string_view>

#include "output/resultreport.h"
#include "output/ui/reportpdf.h"
#include "platform/fileio.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/paintersurface.h"
#include "platform/ui/qtext.h"

namespace mavrel::ui {

namespace {

// The printer a ScopedPrinter installed; null means the system printer is used.
PrinterPort* g_installed = nullptr;

}  // namespace

SystemPrinter::SystemPrinter(bool pdfOnly) : printer_(QPrinter::HighResolution) {
    // An empty list of installed printer names also selects PDF, so a machine without printers
    // still gets a document.
    pdf_ = pdfOnly || QPrinterInfo::availablePrinterNames().isEmpty();
    if (pdf_) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setPageLayout(DefaultReportPageLayout());
    }
}

SystemPrinter::~SystemPrinter() {
    // The surface holds the painter, so it goes first; a document still open is then ended without
    // its PDF being saved to the chosen path.
    surface_.reset();
    if (painter_.isActive()) painter_.end();
}

bool SystemPrinter::ready() {
    // In PDF mode readiness is only that the QPrinter still outputs PDF; otherwise it needs a
    // valid printer with a name.
    if (pdf_) return printer_.outputFormat() == QPrinter::PdfFormat;
    return printer_.isValid() && !printer_.printerName().isEmpty();
}

QSizeF SystemPrinter::pageTwips() { return PrintableTwips(printer_.pageLayout()); }

void SystemPrinter::setup(QWidget* parent) {
    QPageSetupDialog dialog(&printer_, parent);
    dialog.exec();
}

PrintSurface* SystemPrinter::beginDoc(QWidget* parent, const QString& title) {
    // An unfinished document is ended first, which saves a pending PDF.
    if (painter_.isActive()) endDoc();
    if (pdf_) {
        FileDialogSpec spec;
        spec.title = title;
        spec.filter = QStringLiteral("PDFファイル(PDF)|*.pdf|全てのファイル|*.*|");
        spec.defaultExt = QStringLiteral("PDF");
        spec.fileName = QStringLiteral("新規.PDF");
        spec.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        const std::optional<QString> path = SaveFileDialog(parent, spec);
        // A cancelled save dialog returns null before anything is drawn, so the caller prints
        // nothing.
        if (!path) return nullptr;
        // Drawn in memory and saved at endDoc through the safe-save helper,
        // never written in place: a failure leaves the old file whole.
        pdfPath_ = *path;
        pdfParent_ = parent;
        pdfDoc_ = std::make_unique<PdfInMemory>(printer_.pageLayout(), title);
        if (!painter_.begin(&pdfDoc_->writer())) {
            // The document that never started is dropped so that endDoc does not try to save it.
            pdfDoc_.reset();
            MessageBox(parent, toQString(kPdfNotMade), QString(), Buttons::Ok, Icon::Exclamation);
            return nullptr;
        }
        // Pages turn on the in-memory writer here, not on the QPrinter.
        surface_ =
            std::make_unique<PainterSurface>(painter_, QPointF(), QSizeF(), [this] { pdfDoc_->writer().newPage(); });
        return surface_.get();
    }
    printer_.setDocName(title);
    if (!painter_.begin(&printer_)) {
        MessageBox(parent, QStringLiteral("印刷できませんでした。"), QString(), Buttons::Ok, Icon::Exclamation);
        return nullptr;
    }
    surface_ = std::make_unique<PainterSurface>(painter_, QPointF(), QSizeF(), [this] { printer_.newPage(); });
    return surface_.get();
}

void SystemPrinter::endDoc() {
    surface_.reset();
    if (!pdfDoc_) {
        if (painter_.isActive()) painter_.end();
        return;
    }
    // Empty bytes mean the painter could not be ended and the message is kPdfNotMade; a failed
    // save shows the save's own message instead.
    const QByteArray bytes = pdfDoc_->finish(painter_);
    pdfDoc_.reset();
    QString failure = toQString(kPdfNotMade);
    if (!bytes.isEmpty()) {
        const Status saved =
            SaveFile(toFilePath(pdfPath_), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (saved) return;
        failure = toQString(saved.message());
    }
    MessageBox(pdfParent_, failure, QString(), Buttons::Ok, Icon::Exclamation);
}

PrinterPort& Printer() {
    if (g_installed) return *g_installed;
    // Made on first use and let go while the application still stands: the
    // print support a QPrinter relies on is gone after that.
    static SystemPrinter* system = nullptr;
    if (system == nullptr) {
        system = new SystemPrinter;
        qAddPostRoutine([] {
            delete system;
            system = nullptr;
        });
    }
    return *system;
}

// Keeps the printer installed before, so nested scopes restore the outer one as each ends.
ScopedPrinter::ScopedPrinter(PrinterPort& printer) : previous_(g_installed) { g_installed = &printer; }
ScopedPrinter::~ScopedPrinter() { g_installed = previous_; }

QString ReportTitle(std::int16_t reportKind) {
    return toQString(reportKind == kCompositionReport ? "給与飼料成分" : "乳牛飼料計算");
}

ReportPage ModelReportPage(Model& m) {
    return {ReportTitle(m.ReportKind),
            [&m](PrintSurface& s, const ReportFontSizes& sizes) { PrintReport(m, s, sizes); }};
}

bool PrintPageOnPrinter(const ReportPage& page, QWidget* parent) {
    PrinterPort& printer = Printer();
    PrintSurface* surface = printer.beginDoc(parent, page.title);
    // A cancelled PDF name or a device that would not start gives false with nothing drawn; endDoc
    // runs only for a started document.
    if (surface == nullptr) return false;
    page.draw(*surface, kPrinterFontSizes);
    printer.endDoc();
    return true;
}

bool PrintReportOnPrinter(Model& m, QWidget* parent) { return PrintPageOnPrinter(ModelReportPage(m), parent); }

}  // namespace mavrel::ui
