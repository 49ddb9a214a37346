#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace mavrel {

namespace {

// One conversion descriptor per direction and thread, opened on first use:
// opening one costs far more than converting a short name.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& ToCp932Converter() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& FromCp932Converter() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Lead bytes of the double-byte characters of code page 932.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::optional<std::string> ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    Converter& conv = ToCp932Converter();
    if (!conv.valid()) return std::nullopt;
    iconv_t cd = conv.get();
    std::string out(utf8.size() + 4, '\0');  // never longer than the UTF-8 text
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::string FromCp932(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    Converter& conv = FromCp932Converter();
    if (!conv.valid()) {
        // No converter at all: keep the ASCII part readable.
        for (char c : cp932) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                out += kReplacement;
        }
        return out;
    }
    iconv_t cd = conv.get();
    out.resize(cp932.size() * 3 + 8);  // a byte gives at most 3 UTF-8 bytes
    char* in = const_cast<char*>(cp932.data());
    std::size_t inLeft = cp932.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) break;  // cannot happen with the size above
        // Invalid or cut-off character: one replacement, then go on after
        // its first byte so that a following ASCII byte is kept.
        const std::size_t used = out.size() - outLeft;
        if (outLeft < kReplacement.size()) break;
        out.replace(used, kReplacement.size(), kReplacement);
        dst = out.data() + used + kReplacement.size();
        outLeft -= kReplacement.size();
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<std::size_t> FirstUndecodableCp932(std::string_view cp932) {
    if (IsAscii(cp932)) return std::nullopt;
    Converter& conv = FromCp932Converter();
    if (!conv.valid()) {
        for (std::size_t i = 0; i < cp932.size(); ++i)
            if (static_cast<unsigned char>(cp932[i]) >= 0x80) return i;
        return std::nullopt;
    }
    iconv_t cd = conv.get();
    char* in = const_cast<char*>(cp932.data());
    std::size_t inLeft = cp932.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != E2BIG) return static_cast<std::size_t>(in - cp932.data());
    }
    return std::nullopt;
}

bool FitsCp932(std::string_view utf8) { return ToCp932(utf8).has_value(); }

std::string CutCp932(std::string_view cp932, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < cp932.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(cp932[end])) ? 2 : 1;
        if (end + width > maxBytes || end + width > cp932.size()) break;
        end += width;
    }
    return std::string(cp932.substr(0, end));
}

}  // namespace mavrel
