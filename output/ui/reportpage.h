// A page as the print dialog, the preview, the printer and the PDF writer
// take it: the title its document carries and how it is drawn in the sizes
// they give. The two reports of the model are one such page; other windows
// (the mixer loading sheet) hand in their own.
#pragma once

#include <QString>
#include <functional>

#include "output/resultreport.h"
#include "platform/printsurface.h"

namespace mavrel::ui {

struct ReportPage {
    QString title;
    // Draws the whole page; called again for every redraw of a preview.
    std::function<void(PrintSurface&, const ReportFontSizes&)> draw;
};

}  // namespace mavrel::ui
