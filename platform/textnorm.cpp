/*
 * Converts UTF-8 to UTF-16 for ICU, applies an NFKC or NFKC case-fold normalizer, and converts the
 * result back to UTF-8. Each conversion sizes its buffer for the worst case and puts U+FFFD in
 * place of what it cannot convert. When the normalizer cannot be had or the normalisation fails,
 * the input comes back unchanged instead of an error.
 */
#include "platform/textnorm.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

namespace mavrel {

namespace {

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out(utf8.size() + 1, u'\0');  // never more UTF-16 units than bytes
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &error);
    // On an ICU error the result is an empty string, not the input.
    if (U_FAILURE(error)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string ToUtf8(const std::u16string& utf16) {
    // Three bytes per UTF-16 unit covers every case, since a surrogate pair is two units and only
    // four bytes.
    std::string out(utf16.size() * 3 + 1, '\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()), 0xFFFD,
                       nullptr, &error);
    if (U_FAILURE(error)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Normalises with the given ICU instance; the result may be longer than the
// input (a ligature expands), so the size is asked first when needed.
std::string Normalize(const UNormalizer2* normalizer, std::string_view utf8) {
    if (normalizer == nullptr) return std::string(utf8);
    const std::u16string in = ToUtf16(utf8);
    // The first guess is twice the length plus 8. When ICU reports overflow it returns the length
    // it needs, and the call is repeated with exactly that much room.
    std::u16string out(in.size() * 2 + 8, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length =
        unorm2_normalize(normalizer, reinterpret_cast<const UChar*>(in.data()), static_cast<int32_t>(in.size()),
                         reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(length), u'\0');
        error = U_ZERO_ERROR;
        length =
            unorm2_normalize(normalizer, reinterpret_cast<const UChar*>(in.data()), static_cast<int32_t>(in.size()),
                             reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &error);
    }
    if (U_FAILURE(error)) return std::string(utf8);
    out.resize(static_cast<std::size_t>(length));
    return ToUtf8(out);
}

const UNormalizer2* Nfkc() {
    UErrorCode error = U_ZERO_ERROR;
    // The instance belongs to ICU and is fetched on every call. A failure gives nullptr, which
    // Normalize treats as no normalisation at all.
    const UNormalizer2* n = unorm2_getNFKCInstance(&error);
    return U_SUCCESS(error) ? n : nullptr;
}

const UNormalizer2* NfkcCasefold() {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* n = unorm2_getNFKCCasefoldInstance(&error);
    return U_SUCCESS(error) ? n : nullptr;
}

}  // namespace

std::string NormalizeNfkc(std::string_view utf8) { return Normalize(Nfkc(), utf8); }

std::string NormalizeNfkcFolded(std::string_view utf8) { return Normalize(NfkcCasefold(), utf8); }

}  // namespace mavrel
