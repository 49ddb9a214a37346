#include "output/reportpdf.h"

namespace mavrel {

bool PdfAvailable() { return false; }

IoResult WriteReportPdfFile(Model&, const std::string&) {
    return IoResult::failure("この版は PDF を作成できません (Qt なしで作成された版です)。");
}

}  // namespace mavrel
