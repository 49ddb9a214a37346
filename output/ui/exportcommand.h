// Writing an export from a window: the save dialog, whose filter is built
// from the formats offered, then the write through the format the chosen
// name has (the first format for any other name), by the safe save of the
// export formats. Nothing is kept beyond the call.
#pragma once

#include <QString>
#include <vector>

#include "output/exportformat.h"

class QWidget;

namespace mavrel::ui {

struct ExportRequest {
    QString title;     // of the save dialog
    QString fileName;  // initial name
    ExportContent content = ExportContent::kDesign;
    std::vector<const ExportFormat*> formats;  // offered; the first is the default
};

// True when the file was written. Cancel in the dialog writes nothing; a
// failed write is told in a message naming the file and the reason, and
// leaves a file already there as it was.
bool RunExport(QWidget* parent, const ExportRequest& request, const ExportSource& source);

}  // namespace mavrel::ui
