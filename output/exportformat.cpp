/*
 * Implements the CSV and Excel workbook export formats behind ExportFormat, together with the
 * lookups the save dialog uses. A format renders one content kind, drawn from an ExportSource,
 * into file bytes. The base write renders those bytes and saves them with SaveFile. The workbook
 * instead overrides write and passes its sheets to SaveWorkbook with the path. ExportFormatsFor
 * lists CSV before XLSX and keeps only the formats whose canWrite accepts the content. Both the
 * dialog filter and ExportFormatForPath go through that list, so a path only matches a format that
 * can write the content.
 */
#include "output/exportformat.h"

#include "output/exportsheet.h"
#include "output/xlsxexport.h"
#include "platform/fileio.h"
#include "platform/numtext.h"

namespace mavrel {

namespace {

// The kBadInput failure returned when the pointer that a content kind needs is null.
Result<std::string> Missing() {
    return Result<std::string>::failure(ErrorKind::kBadInput, "書き出す内容がありません。");
}

class CsvFormat final : public ExportFormat {
public:
    std::string_view name() const override { return "CSV"; }
    std::string_view filterLabel() const override { return "CSVファイル(CSV)"; }
    std::span<const std::string_view> extensions() const override { return kExtensions; }
    bool canWrite(ExportContent) const override { return true; }

    // Each content kind becomes exactly one sheet and then CSV text. A null source pointer for
    // that kind returns Missing before anything is dereferenced.
    Result<std::string> render(ExportContent content, const ExportSource& source) const override {
        switch (content) {
            case ExportContent::kFeedList:
                if (source.feeds == nullptr) return Missing();
                return FormatExportCsv(FeedListSheet(*source.feeds));
            case ExportContent::kDesign:
                if (source.design == nullptr) return Missing();
                return FormatExportCsv(DesignSheet(*source.design, source.designTitle));
            case ExportContent::kClip:
                if (source.clip == nullptr) return Missing();
                return FormatExportCsv(ClipSheet(*source.clip));
        }
        // Reached only for a value outside the three enumerators, since every case returns.
        return Missing();
    }

private:
    static constexpr std::string_view kList[] = {"csv"};
    static constexpr std::span<const std::string_view> kExtensions{kList};
};

class XlsxFormat final : public ExportFormat {
public:
    std::string_view name() const override { return "XLSX"; }
    std::string_view filterLabel() const override { return "Excelブック(XLSX)"; }
    std::span<const std::string_view> extensions() const override { return kExtensions; }
    // Only the design can be written as a workbook, so ExportFormatsFor leaves XLSX out for the
    // feed list and the clip.
    bool canWrite(ExportContent content) const override { return content == ExportContent::kDesign; }

    Result<std::string> render(ExportContent content, const ExportSource& source) const override {
        auto sheets = Sheets(content, source);
        if (!sheets) return sheets.error();
        return RenderWorkbook(*sheets);
    }

    // The sheets go to SaveWorkbook by path instead of through rendered bytes. A failure to build
    // them is prefixed with the path, as the base write does.
    Status write(const std::string& path, ExportContent content, const ExportSource& source) const override {
        auto sheets = Sheets(content, source);
        if (!sheets) return Status::failure(sheets.kind(), path + ": " + sheets.message());
        return SaveWorkbook(path, *sheets);
    }

private:
    static Result<std::vector<ExportSheet>> Sheets(ExportContent content, const ExportSource& source) {
        if (content != ExportContent::kDesign)
            return Error{ErrorKind::kBadInput, "Excel ブックには設計だけを書き出せます。"};
        if (source.design == nullptr) return Missing().error();
        std::vector<ExportSheet> sheets;
        sheets.push_back(DesignSheet(*source.design, source.designTitle));
        // The comparison sheet is added only when some clip slot holds a stored result text, so an
        // empty clip adds no sheet.
        if (source.clip != nullptr && ClipHoldsRations(*source.clip)) sheets.push_back(ClipSheet(*source.clip));
        return sheets;
    }

    static constexpr std::string_view kList[] = {"xlsx"};
    static constexpr std::span<const std::string_view> kExtensions{kList};
};

}  // namespace

std::string ExportDesignTitle(int n, std::string_view title) {
    // A number of 0 or below gives an empty title. For example, n = 7 with title "計算例  " gives
    // "007 計算例".
    if (n <= 0) return {};
    return FormatPattern(n, "000") + " " + TrimTrailingBlanks(title);
}

Status ExportFormat::write(const std::string& path, ExportContent content, const ExportSource& source) const {
    auto bytes = render(content, source);
    if (!bytes) return Status::failure(bytes.kind(), path + ": " + bytes.message());
    return SaveFile(path, *bytes);
}

const ExportFormat& CsvExportFormat() {
    // Function-local statics give one instance per format, built on first use, so the pointers
    // handed out by ExportFormatsFor stay valid for the rest of the program.
    static const CsvFormat format;
    return format;
}

const ExportFormat& XlsxExportFormat() {
    static const XlsxFormat format;
    return format;
}

std::vector<const ExportFormat*> ExportFormatsFor(ExportContent content) {
    std::vector<const ExportFormat*> out;
    for (const ExportFormat* f : {&CsvExportFormat(), &XlsxExportFormat()})
        if (f->canWrite(content)) out.push_back(f);
    return out;
}

std::string ExportDialogFilter(ExportContent content) {
    const std::vector<const ExportFormat*> formats = ExportFormatsFor(content);
    // The pointers are converted to their FileFormat base because DialogFilter takes that list
    // type.
    const std::vector<const FileFormat*> base(formats.begin(), formats.end());
    return DialogFilter(base);
}

const ExportFormat* ExportFormatForPath(std::string_view path, ExportContent content) {
    for (const ExportFormat* f : ExportFormatsFor(content))
        if (f->matches(path)) return f;
    return nullptr;
}

}  // namespace mavrel
