// The formats the program exports to, each behind one small interface:
// name, dialog filter, extensions, what it can write, and the writing.
// Windows build their save dialog's filter from ExportFormatsFor and write
// through the format the chosen name has; mavrel-calc does the same.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model.h"
#include "output/cliptable.h"
#include "platform/fileformat.h"
#include "platform/result.h"

namespace mavrel {

enum class ExportContent {
    kFeedList,  // the feed list
    kDesign,    // the current design; a workbook adds the clip comparison
    kClip,      // the clip comparison
};

// What an export draws on; the caller fills what the content needs. Nothing
// is kept beyond the call.
struct ExportSource {
    const FeedTable* feeds = nullptr;  // kFeedList
    const Model* design = nullptr;     // kDesign: recalculated and priced
    std::string designTitle{};         // kDesign: "001 計算例", or empty
    const ClipTable* clip = nullptr;   // kClip; with kDesign, the workbook's sheet 比較 when it holds rations
};

// The design line of an export: "001 計算例", the number as "000", a blank
// and the title without trailing blanks, as the main window's caption names
// the design; empty for number 0 (no design read or written yet).
std::string ExportDesignTitle(int n, std::string_view title);

class ExportFormat : public FileFormat {
public:
    virtual bool canWrite(ExportContent content) const = 0;
    // The bytes of the file. kBadInput when the format cannot write the
    // content or the source lacks what it needs.
    virtual Result<std::string> render(ExportContent content, const ExportSource& source) const = 0;
    // Renders and replaces the file at path through the safe-save helper;
    // an old file stays as it was when anything fails. Errors name the path.
    // A format that builds its file by name builds it in the helper's
    // temporary file beside the target.
    virtual Status write(const std::string& path, ExportContent content, const ExportSource& source) const;
};

// CSV: UTF-8 with a byte order mark, Japanese headings, the windows' figures.
const ExportFormat& CsvExportFormat();
// Excel workbook (.xlsx): sheet 設計, and 比較 when the clip holds rations.
const ExportFormat& XlsxExportFormat();

// The formats that can write content, CSV first.
std::vector<const ExportFormat*> ExportFormatsFor(ExportContent content);
// Filter of the save dialog for content.
std::string ExportDialogFilter(ExportContent content);
// The format for content whose extension path has, or nullptr.
const ExportFormat* ExportFormatForPath(std::string_view path, ExportContent content);

}  // namespace mavrel
