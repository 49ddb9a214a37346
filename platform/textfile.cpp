/*
 * Turns the bytes of a file into UTF-8 text, or into a failure carrying a Japanese message.
 * DecodeTextFile first refuses files whose opening bytes mark them as binary. It then strips a
 * UTF-8 byte order mark and refuses NUL bytes or dense control characters, all before any encoding
 * is chosen. Under kAuto the choice rests on IsWellFormedUtf8: well-formed bytes are kept as they
 * are, and anything else goes through FromCp932, where a U+FFFD in the result counts as
 * unreadable. Every failure names a line, counted by LineAt.
 */
#include "platform/textfile.h"

#include <algorithm>
#include <cctype>

#include "platform/codepage.h"

namespace mavrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::size_t LineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 +
           static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string LineText(std::size_t line) { return std::to_string(line) + " 行目"; }

Result<DecodedText> NotText(std::string_view why) {
    return Result<DecodedText>::failure(ErrorKind::kBadFormat,
                                        "テキストファイルではありません (" + std::string(why) +
                                            ")。表計算ソフトで CSV 形式に保存したファイルを選んでください。");
}

// Files that are certainly not text, told by their first bytes.
const char* KnownBinary(std::string_view b) {
    if (b.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return "Excel のブックなど zip 形式のファイルです";
    if (b.substr(0, 4) == "\xD0\xCF\x11\xE0") return "古い形式の Excel のブックなどです";
    if (b.substr(0, 5) == "%PDF-") return "PDF ファイルです";
    if (b.substr(0, 2) == "\xFF\xFE" || b.substr(0, 2) == "\xFE\xFF")
        return "UTF-16 のファイルです。UTF-8 か Shift_JIS で保存し直してください";
    return nullptr;
}

// Control characters other than tab, line ends, form feed and the DOS end of
// file mark do not occur in text; NUL never does.
Result<DecodedText> CheckControls(std::string_view b) {
    // Control bytes are only counted inside the loop and judged together after it. The check fails
    // only with more than 8 of them and more than one per 100 bytes: 10 in 500 bytes fail (1000 >
    // 500), while 10 in 2000 bytes pass.
    std::size_t controls = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        // The first NUL ends the check at once and is reported with its line.
        if (c == 0) return NotText("NUL バイトがあります: " + LineText(LineAt(b, i)));
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) ++controls;
    }
    // A stray control character in a cell is the cell's problem; many are
    // a binary file's.
    if (controls > 8 && controls * 100 > b.size()) return NotText("制御文字が多すぎます");
    // An empty DecodedText only signals success; the caller returns on failure and otherwise
    // discards it.
    return DecodedText{};
}

}  // namespace

std::optional<TextEncoding> ParseTextEncoding(std::string_view name) {
    std::string lower;
    // Lower-cases byte by byte through unsigned char, so the ASCII spellings match in any case.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "auto") return TextEncoding::kAuto;
    if (lower == "utf-8" || lower == "utf8") return TextEncoding::kUtf8;
    if (lower == "cp932" || lower == "sjis" || lower == "shift_jis" || lower == "shift-jis")
        return TextEncoding::kCp932;
    return std::nullopt;
}

std::string_view TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return "UTF-8";
        case TextEncoding::kCp932:
            return "CP932 (Shift_JIS)";
        case TextEncoding::kAuto:
            break;
    }
    // Reached for kAuto and for any value outside the three enumerators.
    return "自動";
}

bool IsWellFormedUtf8(std::string_view s, std::size_t* firstBad) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // len stays 0 for continuation bytes, for 0xC0 and 0xC1, and for 0xF5 and above, so any of
        // these as a first byte is bad. lo and hi bound only the second byte of a sequence.
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // These narrowed second-byte ranges exclude overlong forms after 0xE0 and 0xF0,
            // surrogates after 0xED, and code points above U+10FFFF after 0xF4.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        // A sequence cut short by the end of s is bad as well. firstBad then points at the lead
        // byte, not at the byte that failed, so for "\xE3\x81" it is 0.
        bool ok = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            ok = k == 1 ? (t >= lo && t <= hi) : (t >= 0x80 && t <= 0xBF);
        }
        if (!ok) {
            if (firstBad != nullptr) *firstBad = i;
            return false;
        }
        i += len;
    }
    return true;
}

Result<DecodedText> DecodeTextFile(std::string_view bytes, TextEncoding encoding) {
    // Signatures are tested on the raw bytes, before any byte order mark is removed.
    if (const char* why = KnownBinary(bytes)) return NotText(why);
    const TextEncoding requested = encoding;
    DecodedText out;
    // A byte order mark only decides kAuto. An explicit kCp932 is kept, though the mark is still
    // stripped and recorded.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        out.byteOrderMark = true;
        bytes.remove_prefix(kUtf8Bom.size());
        if (encoding == TextEncoding::kAuto) encoding = TextEncoding::kUtf8;
    }
    // A failed check is returned as it stands, before any encoding is tried.
    if (auto checked = CheckControls(bytes); !checked) return checked;

    std::size_t bad = 0;
    // Checked even when the encoding is given, because kUtf8 needs the result to refuse bad bytes,
    // and bad is the offset it then reports.
    const bool utf8 = IsWellFormedUtf8(bytes, &bad);
    // Pure ASCII is well-formed UTF-8, so kAuto reads it as kUtf8.
    if (encoding == TextEncoding::kAuto) encoding = utf8 ? TextEncoding::kUtf8 : TextEncoding::kCp932;

    if (encoding == TextEncoding::kUtf8) {
        if (!utf8)
            return Result<DecodedText>::failure(ErrorKind::kBadFormat, "UTF-8 として読めない文字があります (" +
                                                                           LineText(LineAt(bytes, bad)) +
                                                                           ")。文字コードを CP932 にしてください。");
        out.text.assign(bytes);
    } else {
        out.text = FromCp932(bytes);
        // Code page 932 has no U+FFFD, so every one stands for bytes it cannot read.
        const std::size_t at = out.text.find(kReplacement);
        if (at != std::string::npos) {
            // requested tells whether CP932 was asked for. Under kAuto this branch means UTF-8 has
            // already failed, so the message says neither encoding fits.
            const std::string_view what =
                requested == TextEncoding::kCp932
                    ? "CP932 (Shift_JIS) として読めない文字があります"
                    : "文字コードを判別できません。UTF-8 としても CP932 (Shift_JIS) としても読めない文字があります";
            return Result<DecodedText>::failure(ErrorKind::kBadFormat,
                                                std::string(what) + " (" + LineText(LineAt(out.text, at)) + ")。");
        }
    }
    // Records the resolved choice; by this point kAuto has always been replaced.
    out.encoding = encoding;
    return out;
}

}  // namespace mavrel
