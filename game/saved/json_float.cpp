#include "game/saved/json_float.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace game {
namespace {

// Exact in a double up to 1e22.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;
constexpr uint64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Scales by 10^s with one rounding; false when 10^s is not exact in a double.
bool Scale(double x, int s, double& out) {
  if (s > kMaxExactPow10 || s < -kMaxExactPow10) return false;
  out = s >= 0 ? x * kPow10[s] : x / kPow10[-s];
  return true;
}

// The decimal form of a positive finite float: `digits` significant digits in D
// (10^(digits-1) <= D < 10^digits) and the decimal exponent e of the first one.
struct Decimal {
  uint64_t D = 0;
  int e = 0;
  int digits = 7;
};

// Both scaled values below carry a relative error of at most 2^-53, so a result
// more than this far from a rounding boundary is certain.
constexpr double kSureMargin = 1e-6;

uint32_t Bits(float a) {
  uint32_t b;
  std::memcpy(&b, &a, sizeof b);
  return b;
}

float FromBits(uint32_t b) {
  float a;
  std::memcpy(&a, &b, sizeof a);
  return a;
}

// A first guess of the decimal exponent of a positive normal float: floor(log10(a))
// or one less. (For a denormal it is too large; QuickDigits then gives up.)
int GuessDecimalExponent(float a) {
  const int binaryExponent = static_cast<int>((Bits(a) >> 23) & 0xff) - 127;
  // floor(binaryExponent * log10(2)) by integers, exact for a float's exponents.
  return (binaryExponent * 78913) >> 18;
}

// Correct rounding by double arithmetic; false when it cannot be sure.
// `e` is a guess of the decimal exponent, at most a little off.
bool QuickDigits(float a, int digits, int e, Decimal& out) {
  const double x = a;
  for (int attempt = 0; attempt < 4; ++attempt) {
    double y;
    if (!Scale(x, digits - 1 - e, y)) return false;
    if (!(y < 1e18)) {  // far off: the guess was too small
      ++e;
      continue;
    }
    const auto whole = static_cast<int64_t>(y);  // y > 0: truncation is the floor
    const double frac = y - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) < kSureMargin) return false;  // a tie or nearly one
    auto d = static_cast<uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    if (d < kPow10Int[digits - 1]) {
      --e;
      continue;
    }
    if (d > kPow10Int[digits]) {
      ++e;
      continue;
    }
    if (d == kPow10Int[digits]) {  // rounding carried into one more digit
      d = kPow10Int[digits - 1];
      ++e;
    }
    out = {d, e, digits};
    return true;
  }
  return false;
}

enum class Fit { kYes, kNo, kUnsure };

// Whether D * 10^(e-6) reads back as `a`: it must lie strictly inside the
// interval of reals that round to `a` (the boundaries round to an even neighbour,
// which the margin sends to the slow route anyway).
Fit ReadsBack(float a, const Decimal& d) {
  const float below = FromBits(Bits(a) - 1);  // a > 0
  const float above = FromBits(Bits(a) + 1);  // the infinity above the largest float
  // Sums of two neighbouring floats are exact in a double.
  const double lo = (static_cast<double>(a) + below) / 2;
  const double hi = std::isinf(above) ? a + (static_cast<double>(a) - below) / 2 : (static_cast<double>(a) + above) / 2;
  double loScaled, hiScaled;
  const int s = d.digits - 1 - d.e;
  if (!Scale(lo, s, loScaled) || !Scale(hi, s, hiScaled)) return Fit::kUnsure;
  const double v = static_cast<double>(d.D);
  if (std::fabs(v - loScaled) < kSureMargin || std::fabs(v - hiScaled) < kSureMargin) return Fit::kUnsure;
  return loScaled < v && v < hiScaled ? Fit::kYes : Fit::kNo;
}

// By std::to_chars: "d.dddddde+XX".
Decimal ToCharsDigits(float a, int digits, char* buf, char*& end) {
  end = std::to_chars(buf, buf + 32, a, std::chars_format::scientific, digits - 1).ptr;
  Decimal d;
  d.digits = digits;
  for (const char* p = buf; p < end && *p != 'e'; ++p)
    if (*p != '.') d.D = d.D * 10 + static_cast<uint64_t>(*p - '0');
  const char* exp = buf;
  while (*exp != 'e') ++exp;
  ++exp;
  if (*exp == '+') ++exp;
  std::from_chars(exp, end, d.e);
  return d;
}

Decimal SlowDecimal(float a) {
  char buf[32];
  char* end = nullptr;
  Decimal d = ToCharsDigits(a, 7, buf, end);
  float back = 0;
  auto [ptr, ec] = std::from_chars(buf, end, back);
  if (ec == std::errc() && back == a) return d;
  return ToCharsDigits(a, 9, buf, end);
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// General format of the digits: fixed while -5 < e < digits, else scientific.
char* WriteGeneral(char* p, bool negative, const Decimal& d) {
  char digit[10];
  auto rest = static_cast<uint32_t>(d.D);  // at most nine digits
  for (int i = d.digits - 2; i >= 0; i -= 2) {
    std::memcpy(digit + i, kTwoDigits + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (d.digits % 2) digit[0] = static_cast<char>('0' + rest);
  int n = d.digits;
  while (n > 1 && digit[n - 1] == '0') --n;

  if (negative) *p++ = '-';
  if (d.e <= -5 || d.e >= d.digits) {
    *p++ = digit[0];
    if (n > 1) {
      *p++ = '.';
      for (int i = 1; i < n; ++i) *p++ = digit[i];
    }
    *p++ = 'E';
    *p++ = d.e < 0 ? '-' : '+';
    int ae = std::abs(d.e);  // a float's exponent has at most two digits
    *p++ = static_cast<char>('0' + ae / 10);
    *p++ = static_cast<char>('0' + ae % 10);
  } else if (d.e >= 0) {
    for (int i = 0; i <= d.e; ++i) *p++ = i < n ? digit[i] : '0';
    *p++ = '.';
    if (n > d.e + 1) {
      for (int i = d.e + 1; i < n; ++i) *p++ = digit[i];
    } else {
      *p++ = '0';
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -d.e - 1; ++i) *p++ = '0';
    for (int i = 0; i < n; ++i) *p++ = digit[i];
  }
  return p;
}

template <std::size_t N> char* Put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

// NaN, the infinities and zero; null when `value` is none of them.
char* WriteSpecial(char* p, float value) {
  if (std::isnan(value)) return Put(p, "\"NaN\"");
  if (std::isinf(value)) return value > 0 ? Put(p, "\"Infinity\"") : Put(p, "\"-Infinity\"");
  if (value == 0) return Put(p, "0.0");  // negative zero too
  return nullptr;
}

}  // namespace

char* WriteJsonFloat(char* p, float value) {
  if (char* end = WriteSpecial(p, value)) return end;
  const bool negative = std::signbit(value);
  const float a = std::fabs(value);
  if (a < 1e7f && a == std::floor(a)) {  // whole numbers of up to 7 digits: 1.0, 25.0
    if (negative) *p++ = '-';
    p = std::to_chars(p, p + 8, static_cast<uint32_t>(a)).ptr;
    return Put(p, ".0");
  }
  Decimal d;
  Fit fit = QuickDigits(a, 7, GuessDecimalExponent(a), d) ? ReadsBack(a, d) : Fit::kUnsure;
  if (fit == Fit::kUnsure) {
    d = SlowDecimal(a);
  } else if (fit == Fit::kNo && !QuickDigits(a, 9, d.e, d)) {  // nine digits always read back
    char buf[32];
    char* end = nullptr;
    d = ToCharsDigits(a, 9, buf, end);
  }
  return WriteGeneral(p, negative, d);
}

void AppendJsonFloat(std::string& out, float value) {
  char buf[kMaxJsonFloatLength];
  out.append(buf, static_cast<std::size_t>(WriteJsonFloat(buf, value) - buf));
}

std::string JsonFloat(float value) {
  std::string out;
  AppendJsonFloat(out, value);
  return out;
}

std::string JsonFloatReference(float value) {
  char buf[kMaxJsonFloatLength];
  char* end = WriteSpecial(buf, value);
  if (!end) end = WriteGeneral(buf, std::signbit(value), SlowDecimal(std::fabs(value)));
  return std::string(buf, end);
}

}  // namespace game
