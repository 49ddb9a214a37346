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

// The one rule for the text of a number: a value held in single precision (a
// number of a design or feed file, the grid's amount) starts from its
// shortest single-precision text, 7 significant digits, so that 3.8f shows
// "3.8" and not the "3.79999995231628" of its binary value; a double (a
// typed value) keeps 15. The model remembers which of its doubles hold a
// single (CowState::Single, FeedRecord::Single, RationSlot::Single).
constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr int TextDigits(bool single) { return single ? kSingleDigits : kDoubleDigits; }

// Plain decimal text: "." separator, no leading blank, no trailing zeros, no
// point for a whole number; significantDigits per the rule above. Very large
// or small magnitudes use exponent form.
std::string PlainDecimal(double value, int significantDigits);
inline std::string PlainSingle(float v) { return PlainDecimal(v, kSingleDigits); }
inline std::string PlainDouble(double v) { return PlainDecimal(v, kDoubleDigits); }

// Format patterns: "0" shown digit, "#" optional digit, "." point, "\\x" the
// literal x, everything else copied. Halves round away from zero, counted on
// the value's text of significantDigits (so a single 32.35f rounds to 32.4
// like the "32.35" it shows).
std::string FormatPattern(double value, std::string_view pattern, int significantDigits = kDoubleDigits);

// The one form of a number in a message or a result text: laid out by
// `pattern` (PlainDouble's text without one) while that stays short, and in
// exponent form ("1e+300", "-2.5e-12", 6 significant digits) from a magnitude
// of 1e15 on, where a pattern would spell out hundreds of digits, and for a
// tiny magnitude without a pattern; "∞", "-∞" or "NaN" for what is no number.
// So a message naming any value a user can give stays one short line.
std::string messageNumber(double value, std::string_view pattern = {});

// Stored rounding: nearest whole number, ties to even.
double RoundHalfEven(double value);
// Display rounding to `decimals` places, halves away from zero.
double RoundHalfAway(double value, int decimals);

// Nearest whole number (ties to even) saturated into the integer type's range,
// so that a value too large for its field never wraps around.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

}  // namespace mavrel
