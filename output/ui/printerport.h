// The printer as the print dialog, the preview and the menu entries see it.
// The system's printers come through Qt print support; a machine without one
// prints to a PDF file instead, asked for when a document starts, drawn in
// memory and saved through the safe-save helper when the document ends (a
// failure is shown in a message box, the old file left whole). Tests
// install their own printer (ScopedPrinter), so no real dialog or device is
// ever touched.
#pragma once

#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <memory>

#include "engine/model.h"
#include "output/ui/reportpage.h"
#include "platform/printsurface.h"

class QWidget;

namespace mavrel::ui {

class PainterSurface;
class PdfInMemory;

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // The device-name test: a printer, or a PDF file standing in, can be used.
    virtual bool ready() = 0;
    // Printable page in twips (ScaleWidth, ScaleHeight).
    virtual QSizeF pageTwips() = 0;
    // The printer setup dialog; it may change printer, paper and orientation.
    virtual void setup(QWidget* parent) = 0;
    // Starts a document titled `title`; null when the user cancelled (the PDF
    // file's name) or the device cannot start. The surface lives until endDoc;
    // its newPage turns to the next sheet of paper.
    virtual PrintSurface* beginDoc(QWidget* parent, const QString& title) = 0;
    // Ends the document: the page goes out.
    virtual void endDoc() = 0;
};

// The system printer of this process, or a PDF file when there is none.
class SystemPrinter : public PrinterPort {
public:
    // pdfOnly: use the PDF stand-in even when printers are installed.
    explicit SystemPrinter(bool pdfOnly = false);
    ~SystemPrinter() override;

    bool ready() override;
    QSizeF pageTwips() override;
    void setup(QWidget* parent) override;
    PrintSurface* beginDoc(QWidget* parent, const QString& title) override;
    void endDoc() override;

    bool printsToPdf() const { return pdf_; }
    QPrinter& printer() { return printer_; }

private:
    QPrinter printer_;
    bool pdf_ = false;
    QPainter painter_;
    std::unique_ptr<PainterSurface> surface_;
    // The PDF document between beginDoc and endDoc, and where it goes.
    std::unique_ptr<PdfInMemory> pdfDoc_;
    QString pdfPath_;
    QPointer<QWidget> pdfParent_;
};

// The printer in use: the installed one, else the process's SystemPrinter.
PrinterPort& Printer();

// Installs a printer for its lifetime; nests.
class ScopedPrinter {
public:
    explicit ScopedPrinter(PrinterPort& printer);
    ~ScopedPrinter();
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

private:
    PrinterPort* previous_;
};

// The title a report's document and its PDF save dialog carry.
QString ReportTitle(std::int16_t reportKind);

// The report of m.ReportKind as a page; it reads the model when drawn, so
// the model must outlive the page.
ReportPage ModelReportPage(Model& m);

// The page on the printer in the printer's sizes (13 and 9.75 points), then
// EndDoc. False when no document could be started.
bool PrintPageOnPrinter(const ReportPage& page, QWidget* parent);
// The report of m.ReportKind the same way.
bool PrintReportOnPrinter(Model& m, QWidget* parent);

}  // namespace mavrel::ui
