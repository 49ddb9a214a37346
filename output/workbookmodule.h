// The workbook module, mavrel-workbook.so (output/xlsxbook.cpp, the only
// code that links the workbook library and minizip): RenderWorkbook and
// SaveWorkbook (output/xlsxexport.cpp) load it with the first workbook and
// call it through this table, so that nothing of those libraries is loaded
// before it is needed. The module says why a build failed; the messages are
// the program's.
#pragma once

#include <span>
#include <string>

#include "output/exportsheet.h"
#include "platform/modules.h"

namespace mavrel {

inline constexpr const char* kWorkbookModuleFile = "mavrel-workbook.so";
inline constexpr const char* kWorkbookModuleEntry = "mavrel_workbook_module";

struct WorkbookBuild {
    enum class Failure {
        kNone,
        kNoMemory,
        kWorkFiles,  // the library's working files could not be written or read
        kSystem,     // a file operation failed with `error`
        kLibrary,    // anything else the library reports, in its words: `detail`
        kReadBack,   // the written workbook could not be opened again
        kRewrite,    // its numbers could not be rewritten
    };
    Failure failure = Failure::kNone;
    int error = 0;
    std::string detail;
    std::string bytes;  // kNone: the workbook
};

struct WorkbookModule {
    ModuleStamp stamp;
    // Builds the workbook of `sheets` in `file`, the library's working files
    // in tmpdir, and gives back its bytes with every number in its shortest
    // text (the library writes 16 digits). `file` is left for the caller.
    WorkbookBuild (*build)(const std::string& file, const std::string& tmpdir, std::span<const ExportSheet> sheets);
};

}  // namespace mavrel
