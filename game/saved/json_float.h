#pragma once
// The float form of saved text: general format with 7 significant digits when
// that text reads back to the same float, else 9; a decimal point always,
// unless there is an exponent.
//
//   1 -> "1.0"   0.5 -> "0.5"   1e-5 -> "1E-05"   1/3 -> "0.333333343"
//   16777216 -> "16777216.0"   3.4e38 -> "3.4E+38"   1e7 -> "1E+07"
//
// Fixed notation is used while the decimal exponent is above -5 and below the
// number of digits (7 or 9); otherwise "d.dddE+XX" with a sign and at least two
// exponent digits. Digits are rounded from the exact binary value, ties to even.
// Negative zero is written "0.0". Not-a-number and the infinities cannot be JSON
// numbers: they are written as the strings "NaN", "Infinity" and "-Infinity",
// which the reader takes back.

#include <cstddef>
#include <string>

namespace game {

// No float's text is longer ("-3.40282347E+38" has 15 characters).
constexpr std::size_t kMaxJsonFloatLength = 24;

// Writes the text of `value` at `out`, which has room for kMaxJsonFloatLength
// characters; returns the end of the text.
char* WriteJsonFloat(char* out, float value);
// Appends the text of `value` to `out`.
void AppendJsonFloat(std::string& out, float value);
std::string JsonFloat(float value);

// The same text by the plain, slow route (std::to_chars, then reading it back),
// which AppendJsonFloat takes itself whenever its quick arithmetic is not sure.
// Exposed so tests can compare the two.
std::string JsonFloatReference(float value);

}  // namespace game
