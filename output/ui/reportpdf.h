// The reports as PDF pages through the painter print surface.
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <vector>

#include "engine/model.h"
#include "output/ui/reportpage.h"
#include "platform/ui/paintersurface.h"

namespace mavrel::ui {

// Writes the report of m.ReportKind as a PDF in the printer's font sizes
// (title 13, body 9.75), on as many pages as it needs to fit. False, with a reason, when the file cannot be
// written. Needs a QGuiApplication. When `record` is given it receives what
// was drawn.
bool WriteReportPdf(Model& m, const QString& path, const QPageLayout& layout, QString* error,
                    std::vector<DrawnText>* record = nullptr);
// The page as the bytes of a one-page PDF file, for callers that save them
// through the safe-save helper. Empty, with a reason, when nothing could be
// drawn.
QByteArray ReportPdfBytes(const ReportPage& page, const QPageLayout& layout, QString* error);
// Any page the same way, titled with its title.
bool WriteReportPdf(const ReportPage& page, const QString& path, const QPageLayout& layout, QString* error,
                    std::vector<DrawnText>* record = nullptr);

}  // namespace mavrel::ui
