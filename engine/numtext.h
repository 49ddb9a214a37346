// Number <-> text helpers shared by every window, file and report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mavrel {

// Value of the longest leading part of text that reads as a decimal number
// (leading blanks skipped, "." the only separator, optional sign and exponent);
// 0 when there is none.
double NumericValue(std::string_view text);

// The whole text as a number (blanks around allowed), or nothing.
std::optional<double> StrictNumber(std::string_view text);

// Plain decimal text: "." separator, no leading blank, no trailing zeros, no
// point for a whole number; 7 significant digits for a single-precision
// value, 15 for a double. Very large or small magnitudes use exponent form.
std::string PlainDecimal(double value, int significantDigits);
inline std::string PlainSingle(float v) { return PlainDecimal(v, 7); }
inline std::string PlainDouble(double v) { return PlainDecimal(v, 15); }

// Format patterns: "0" shown digit, "#" optional digit, "." point, "\\x" the
// literal x, everything else copied. Halves round away from zero.
std::string FormatPattern(double value, std::string_view pattern);

// Stored rounding: nearest whole number, ties to even.
double RoundHalfEven(double value);
// Display rounding to `decimals` places, halves away from zero.
double RoundHalfAway(double value, int decimals);

// Nearest whole number (ties to even) saturated into the integer type's range,
// so that a value too large for its field never wraps around.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

}  // namespace mavrel
