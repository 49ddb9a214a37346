// The reports as PDF pages through the painter print surface.
#pragma once

#include <QPageLayout>
#include <QString>
#include <vector>

#include "engine/model.h"
#include "platform/ui/paintersurface.h"

namespace mavrel::ui {

// Writes the report of m.ReportKind as a PDF in the printer's font sizes
// (title 13, body 9.75), on as many pages as it needs to fit. False, with a reason, when the file cannot be
// written. Needs a QGuiApplication. When `record` is given it receives what
// was drawn.
bool WriteReportPdf(Model& m, const QString& path, const QPageLayout& layout, QString* error,
                    std::vector<DrawnText>* record = nullptr);

}  // namespace mavrel::ui
