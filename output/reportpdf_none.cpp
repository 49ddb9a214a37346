/*
 * Build without PDF support: none is available, and every write fails as kNotWritable.
 */
#include "output/reportpdf.h"

namespace mavrel {

bool PdfAvailable() { return false; }

Status WriteReportPdfFile(Model&, const std::string&) {
    return Status::failure(ErrorKind::kNotWritable, "この版は PDF を作成できません (Qt なしで作成された版です)。");
}

}  // namespace mavrel
