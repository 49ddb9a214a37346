/*
 * Reads and writes the decimal text of numbers through std::from_chars and std::to_chars, so the
 * text does not depend on the locale. Reading finds the number's span with NumberLength and
 * converts it with ParseNumber. Writing gets the value's digits from ToDecimal at a given count of
 * significant digits, rounds them with RoundDecimal where places are fixed, and lays them out in
 * PlainDecimal or FormatPattern. A Decimal is the only state passed between these steps.
 */
#include "platform/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace mavrel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of text (sign, digits, point,
// exponent), 0 when there is none. An exponent marker without digits is not
// part of the number.
std::size_t NumberLength(std::string_view text) {
    // Examples: "-.5x" gives 3, "12.5e" gives 4 (the bare marker is left out), "1e+3x" gives 5.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or point without any digit is no number, so "." and "+" give 0.
    if (digits == 0) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Reads a span found by NumberLength. Magnitudes beyond the double range
// give nothing, so that no infinity enters the arithmetic.
std::optional<double> ParseNumber(std::string_view number) {
    bool negative = false;
    // std::from_chars takes no leading '+', so the sign is removed here and applied to the result.
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    double value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is no number.
        bool tiny = false;
        // The exponent's sign tells underflow from overflow: "1e-400" reads as 0, "1e400" gives
        // nothing.
        for (const char* p = first; p != last; ++p) {
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 != last && p[1] == '-';
                break;
            }
        }
        if (!tiny) return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// A finite value as decimal digits rounded to 15 significant digits:
// value = 0.d1 d2 ... dn x 10^point, digits without leading zeros.
struct Decimal {
    bool negative = false;
    // Room for the at most 17 significant digits ToDecimal is asked for.
    char digits[24] = {};
    int count = 0;  // 0 for zero
    int point = 0;  // digits before the decimal point (may be <= 0)
};

Decimal ToDecimal(double value, int significant) {
    Decimal d;
    if (!std::isfinite(value) || value == 0) return d;
    d.negative = value < 0;
    char buf[48];
    // Scientific form with significant-1 digits after the point: 1234.5 at 15 digits gives
    // "1.23450000000000e+03"; the digits are collected without the point, exponent 3 makes point
    // 4, and trailing zeros are dropped, leaving "12345".
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
    const char* p = buf;
    const char* end = res.ptr;
    for (; p != end && *p != 'e'; ++p) {
        if (IsDigit(*p)) d.digits[d.count++] = *p;
    }
    int exponent = 0;
    // from_chars takes no '+', so it is skipped; a negative exponent is read with its '-'.
    if (p != end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    d.point = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
void RoundDecimal(Decimal& d, int decimals) {
    // keep is the count of leading digits that survive. Example: 9.995 is "9995", point 1; two
    // decimals keep 3, the dropped '5' rounds up, the carry runs through the nines, and the result
    // is "1", point 2, that is 10.
    const int keep = d.point + decimals;
    if (keep >= d.count) return;
    // The value is below half a unit of the last place, e.g. 0.0006 at two decimals, so it becomes
    // zero; keep == 0 still rounds, so 0.006 becomes 0.01.
    if (keep < 0) {
        d.count = 0;
        d.point = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.point;
        } else {
            ++d.digits[i];
            d.count = i + 1;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    if (d.count == 0) d.point = 0;
}

char DigitAt(const Decimal& d, int position) {  // position 0 = first digit
    // Positions before the first or past the last stored digit read as zeros, which fills the
    // integer part of 1500 ("15", point 4).
    return position >= 0 && position < d.count ? d.digits[position] : '0';
}

}  // namespace

double NumericValue(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    text.remove_prefix(start);
    const std::size_t length = NumberLength(text);
    if (length == 0) return 0;
    return ParseNumber(text.substr(0, length)).value_or(0);
}

std::optional<double> StrictNumber(std::string_view text) {
    auto blank = [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    const std::size_t length = NumberLength(text);
    // The number must cover the whole trimmed text, so "12 kg" and empty text give nothing.
    if (length == 0 || length != text.size()) return std::nullopt;
    return ParseNumber(text);
}

std::string PlainDecimal(double value, int significantDigits) {
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > 17) significantDigits = 17;
    const Decimal d = ToDecimal(value, significantDigits);
    // ToDecimal leaves count 0 for zero, so -0 also prints "0".
    if (d.count == 0) return "0";  // also -0 and non-finite values

    std::string text;
    if (d.negative) text += '-';
    const int exponent = d.point - 1;
    // Exponent form from 1e15 up and below 1e-5, with at least two exponent digits: 1.5e20 gives
    // "1.5E+20", 1e-7 gives "1E-07".
    if (exponent >= 15 || exponent < -5) {
        text += d.digits[0];
        if (d.count > 1) {
            text += '.';
            text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
        }
        char buf[8];
        auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
        text += exponent < 0 ? "E-" : "E+";
        if (res.ptr - buf < 2) text += '0';
        text.append(buf, res.ptr);
        return text;
    }
    // Magnitude below 1: 0.00125 is "125", point -2, written as "0.", two zeros, then the digits.
    if (d.point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.point), '0');
        text.append(d.digits, static_cast<std::size_t>(d.count));
        return text;
    }
    for (int i = 0; i < d.point; ++i) text += DigitAt(d, i);
    if (d.count > d.point) {
        text += '.';
        text.append(d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
    }
    return text;
}

std::string FormatPattern(double value, std::string_view pattern, int significantDigits) {
    if (pattern.empty()) return PlainDecimal(value, significantDigits);

    // The number section is the first run of digit places and the point;
    // everything else is copied, a backslash quoting the next character.
    std::size_t begin = 0;
    bool escaped = false;
    for (; begin < pattern.size(); ++begin) {
        const char c = pattern[begin];
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\') {
            escaped = true;
            continue;
        }
        // The first '#', '0' or '.' not escaped by a backslash starts the number section.
        if (c == '#' || c == '0' || c == '.') break;
    }
    std::size_t end = begin;
    int minInteger = 0;
    int decimals = 0;
    int fixedDecimals = 0;  // '0' places after the point up to the last one
    bool point = false;
    for (; end < pattern.size(); ++end) {
        const char c = pattern[end];
        // Only the first point counts; a second one ends the section and is copied as text.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c != '#' && c != '0') break;
        if (!point) {
            if (c == '0') ++minInteger;
        } else {
            ++decimals;
            // fixedDecimals is the place of the last '0' after the point, so "0.0#" always shows
            // one decimal and shows the second only when it is not zero.
            if (c == '0') fixedDecimals = decimals;
        }
    }

    auto literal = [&](std::string& out, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (pattern[i] == '\\') {
                if (++i < to) out += pattern[i];
            } else {
                out += pattern[i];
            }
        }
    };

    std::string text;
    // A pattern without digit places yields only its text; the value is not shown.
    if (begin == end) {  // no digit places
        literal(text, 0, pattern.size());
        return text;
    }

    // Rounding works on the digits at significantDigits, so a value rounds as the text of those
    // digits reads.
    Decimal d = ToDecimal(value, std::clamp(significantDigits, 1, 17));
    RoundDecimal(d, decimals);

    std::string number;
    for (int i = 0; i < d.point; ++i) number += DigitAt(d, i);
    // minInteger pads the integer part with zeros; with no '0' before the point, 0.5 in "#.#"
    // prints ".5".
    if (static_cast<int>(number.size()) < minInteger)
        number.insert(0, static_cast<std::size_t>(minInteger) - number.size(), '0');
    int shown = decimals;
    while (shown > fixedDecimals && DigitAt(d, d.point + shown - 1) == '0') --shown;
    if (shown > 0) {
        number += '.';
        for (int j = 0; j < shown; ++j) number += DigitAt(d, d.point + j);
    }

    // The sign goes ahead of the pattern's leading text, and a value rounded to zero shows none.
    if (d.negative && d.count > 0) text += '-';
    literal(text, 0, begin);
    text += number;
    literal(text, end, pattern.size());
    return text;
}

std::string messageNumber(double value, std::string_view pattern) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    const double magnitude = std::fabs(value);
    const bool huge = magnitude >= 1e15;
    // A tiny value without a pattern takes the short general form ("2.5e-12") rather than
    // PlainDouble's; with a pattern it is laid out by the pattern.
    const bool tiny = pattern.empty() && magnitude > 0 && magnitude < 1e-5;
    if (!huge && !tiny) return pattern.empty() ? PlainDouble(value) : FormatPattern(value, pattern);
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

// std::nearbyint follows the current floating-point rounding mode, which by default rounds ties to
// even.
double RoundHalfEven(double value) { return std::nearbyint(value); }

double RoundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // Working on the 15-digit text means 2.675, held in binary just below it, still rounds to 2.68
    // as its text reads.
    Decimal d = ToDecimal(value, 15);
    RoundDecimal(d, decimals);
    if (d.count == 0) return 0;
    char buf[64];
    int n = 0;
    for (int i = 0; i < d.count; ++i) buf[n++] = d.digits[i];
    // The kept digits are rebuilt as an integer times a power of ten: 2.345 at two decimals
    // becomes "235", point 1, read back as "235e-2".
    buf[n++] = 'e';
    auto res = std::to_chars(buf + n, buf + sizeof buf, d.point - d.count);
    double result = 0;
    std::from_chars(buf, res.ptr, result);
    return d.negative ? -result : result;
}

namespace {
template <typename Int>
Int RoundSaturated(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    // Values at or beyond the type's limits clamp to them, so 40000.0 gives 32767 for
    // RoundToInt16.
    if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (r >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}
}  // namespace

std::int16_t RoundToInt16(double value) { return RoundSaturated<std::int16_t>(value); }
std::int32_t RoundToInt32(double value) { return RoundSaturated<std::int32_t>(value); }

}  // namespace mavrel
