// The reports as PDF pages through the painter print surface.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <vector>

#include "output/ui/reportpage.h"
#include "platform/result.h"
#include "platform/ui/paintersurface.h"

namespace mavrel::ui {

// The page as the bytes of a PDF file in the printer's font sizes (title 13,
// body 9.75), on as many pages as it needs, for callers that save them
// through the safe-save helper: a PDF is never written in place, so that a
// failed save leaves the old file whole. kNotWritable "PDFを作れませんでした。"
// when nothing could be drawn. Needs a QGuiApplication. When `record` is
// given it receives what was drawn.
Result<QByteArray> ReportPdfBytes(const ReportPage& page, const QPageLayout& layout,
                                  std::vector<DrawnText>* record = nullptr);
// The message of a PDF that could not be drawn.
inline constexpr const char* kPdfNotMade = "PDFを作れませんでした。";

// A PDF drawn into memory (ReportPdfBytes, and the printer standing in as a
// PDF file): a painter begun on writer() draws it; finish() ends that
// painter and gives the file's bytes, empty when it could not be ended.
class PdfInMemory {
public:
    PdfInMemory(const QPageLayout& layout, const QString& title);
    PdfInMemory(const PdfInMemory&) = delete;
    PdfInMemory& operator=(const PdfInMemory&) = delete;
    QPdfWriter& writer() { return writer_; }
    QByteArray finish(QPainter& painter);

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfWriter writer_;
};

}  // namespace mavrel::ui
