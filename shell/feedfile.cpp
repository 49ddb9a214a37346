#include "shell/feedfile.h"

#include <cfloat>
#include <cmath>

#include "engine/feedops.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/numtext.h"
#include "platform/safetext.h"

namespace mavrel {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || IsLineEnd(c); }

// Reads the comma-separated fields in sequence, across line ends.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : b_(bytes) {}

    // Skips blanks and line ends; true when nothing but those is left.
    bool atEnd() {
        while (p_ < b_.size() && IsSpace(b_[p_])) ++p_;
        return p_ >= b_.size();
    }

    // One field: a quoted one runs to the closing quote, an unquoted one to
    // the next comma or line end. False when the bytes end inside the field
    // or the field is followed by something else than its delimiter.
    bool next(std::string& field, bool& quoted) {
        while (p_ < b_.size() && IsSpace(b_[p_])) ++p_;
        if (p_ >= b_.size()) return false;
        quoted = b_[p_] == '"';
        if (quoted) {
            const std::size_t close = b_.find('"', p_ + 1);
            if (close == std::string_view::npos) return false;
            field.assign(b_.substr(p_ + 1, close - p_ - 1));
            p_ = close + 1;
            while (p_ < b_.size() && (b_[p_] == ' ' || b_[p_] == '\t')) ++p_;
            if (p_ < b_.size() && b_[p_] != ',' && !IsLineEnd(b_[p_])) return false;
        } else {
            std::size_t end = p_;
            while (end < b_.size() && b_[end] != ',' && !IsLineEnd(b_[end])) ++end;
            std::size_t last = end;
            while (last > p_ && (b_[last - 1] == ' ' || b_[last - 1] == '\t')) --last;
            field.assign(b_.substr(p_, last - p_));
            p_ = end;
        }
        if (p_ < b_.size() && b_[p_] == ',') ++p_;  // a line end is skipped before the next field
        return true;
    }

    std::size_t line() const {
        std::size_t n = 1;
        for (std::size_t i = 0; i < p_ && i < b_.size(); ++i) {
            if (b_[i] == '\n') ++n;
        }
        return n;
    }

private:
    std::string_view b_;
    std::size_t p_ = 0;
};

const char* const kColumnNames[] = {"", "DM", "CP", "DCP", "TDN", "DE", "ME", "Ca", "P", "CF", "ADF", "NDF", "価格"};

Error ParseFailure(int record, std::size_t line, const std::string& what) {
    return Error{ErrorKind::kBadFormat, "飼料成分ファイルの形式が正しくありません。\n" + std::to_string(record) +
                                            " 件目 (" + std::to_string(line) + " 行目付近): " + what};
}

// The reason a feed name cannot be written, or nothing.
const char* NameProblem(const std::string& name) {
    if (name.find('"') != std::string::npos) return "飼料名に「\"」は使えません";
    if (!FitsCp932(name)) return "飼料名にファイルへ保存できない文字があります";
    return nullptr;
}

}  // namespace

std::string FormatFeedFile(const FeedTable& table) {
    std::string out;
    out.reserve(32 * 1024);
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = table[i];
        // An unused record's values are meaningless; NaN is not > 0 either.
        if (!f.used() || !(f.Values[kDM] > 0)) continue;
        out += '"';
        if (auto cp = ToCp932(f.Name)) {
            out += *cp;
        } else {
            out += '?';  // WriteFeedList refuses such names before this point
        }
        out += '"';
        for (int k = kDM; k <= kPrice; ++k) {
            out += ',';
            out += FeedValueText(f, k);
        }
        out += "\r\n";
    }
    return out;
}

Result<FeedTable> ParseFeedFile(std::string_view bytes) {
    FeedTable out;
    FieldReader reader(bytes);
    std::string field;
    bool quoted = false;
    for (int slot = 1; slot <= kFeedCount && !reader.atEnd(); ++slot) {
        FeedRecord& f = out[slot];
        if (!reader.next(field, quoted)) return ParseFailure(slot, reader.line(), "飼料名が途中で終わっています");
        std::string name = FromCp932(field);
        for (int k = kDM; k <= kPrice; ++k) {
            if (!reader.next(field, quoted)) {
                return ParseFailure(slot, reader.line(), std::string(kColumnNames[k]) + " の値がありません");
            }
            double value = 0;
            if (!TrimTrailingBlanks(field).empty()) {  // an empty field reads as 0
                const auto number = StrictNumber(field);
                if (!number || std::fabs(*number) > FLT_MAX) {
                    return ParseFailure(
                        slot, reader.line(),
                        std::string(kColumnNames[k]) + " が数値ではありません (" + excerpt(FromCp932(field)) + ")");
                }
                value = *number;
            }
            f.Values[static_cast<std::size_t>(k)] = static_cast<float>(value);
            f.Single.set(static_cast<std::size_t>(k));
        }
        // A record with an empty name is an unused record.
        if (name.empty())
            f.clear();
        else
            f.Name = std::move(name);
    }
    return out;
}

Result<FeedTable> ReadFeedFile(const std::string& path) {
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return bytes.error();
    return ParseFeedFile(*bytes);
}

Status ReadFeedList(Model& m) {
    Result<FeedTable> read = ReadFeedFile(m.ActiveFeedFile);
    if (!read) return read.error();
    for (int i = 1; i <= kFeedCount; ++i) m.feeds[i] = std::move((*read)[i]);
    m.FeedTableModified = 0;
    return {};
}

Status WriteFeedList(Model& m) {
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = m.feeds[i];
        if (!f.used() || !(f.Values[kDM] > 0)) continue;
        if (const char* problem = NameProblem(f.Name)) {
            return Status::failure(ErrorKind::kBadInput, std::string(problem) + ": " + std::to_string(i) + " 「" +
                                                             f.Name + "」\nファイルには何も書き込んでいません。");
        }
    }
    Status r = SaveFile(m.ActiveFeedFile, FormatFeedFile(m.feeds));
    if (!r) return r;
    m.FeedTableModified = 0;
    return {};
}

}  // namespace mavrel
