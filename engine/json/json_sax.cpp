/*
 * Parses JSON text in one pass and reports each key, value and container to a nlohmann SAX
 * handler, building no document itself. ReadJsonSax follows the grammar in a loop and keeps the
 * open containers in a vector, so nesting does not use up the call stack. Lexer holds the read
 * position and decodes single tokens for it. An error in the text sets the caller's error string;
 * a handler that returns false also ends the parse, but leaves that string as it was.
 */
#include "engine/json/json_sax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

using Sax = nlohmann::json_sax<nlohmann::json>;

// The text need not end in a NUL, so reads are checked against end_. String expects p_ on the
// opening quote and Number on a minus or digit. After a failure p_ stays where reading stopped,
// and the parse cannot go on.
class Lexer {
 public:
  Lexer(std::string_view text, std::string& error) : begin_(text.data()), p_(text.data()), end_(p_ + text.size()), error_(error) {}

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool AtEnd() const { return p_ >= end_; }
  // Gives NUL at the end, but a NUL byte in the text looks the same; AtEnd tells them apart.
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  void Advance() { ++p_; }

  // Returns false so that callers can return it directly. The offset counts from 0: {"a" 1} fails
  // with "at byte 5: a key without its colon".
  bool Fail(const char* why) {
    error_ = "at byte " + std::to_string(p_ - begin_) + ": " + why;
    return false;
  }

  // A string starting at the opening quote, decoded into `out`.
  bool String(std::string& out) {
    ++p_;  // the opening quote
    out.clear();
    // Plain bytes are copied in runs, not one by one: for ab\ncd the run "ab" is appended, then
    // the newline, and a new run starts at "cd".
    const char* run = p_;
    while (true) {
      if (p_ >= end_) return Fail("the text ends inside a string");
      auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20) return Fail("a control character inside a string");
      if (c == '\\') {
        out.append(run, p_);
        if (!Escape(out)) return false;
        run = p_;
        continue;
      }
      if (c < 0x80) {
        ++p_;
        continue;
      }
      if (!Utf8Sequence()) return false;
    }
  }

  // A number; calls the handler with the kind nlohmann would.
  bool Number(Sax& h) {
    const char* start = p_;
    bool negative = false, fraction = false;
    if (*p_ == '-') {
      negative = true;
      ++p_;
    }
    if (p_ >= end_ || !IsDigit(*p_)) return Fail("a number without digits");
    // Nothing more is taken after a leading zero, so 01 yields 0 and the caller then refuses the
    // leftover 1.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && *p_ == '.') {
      fraction = true;
      ++p_;
      if (p_ >= end_ || !IsDigit(*p_)) return Fail("a number with no digits after its point");
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      // An exponent alone also makes a float: 1e2 is never reported as an integer.
      fraction = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ >= end_ || !IsDigit(*p_)) return Fail("a number with an empty exponent");
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (!fraction) {
      // The sign picks the handler call: -5 arrives as number_integer, 5 as number_unsigned.
      // 18446744073709551615 still fits; one more falls through to the double below.
      if (negative) {
        int64_t v;
        auto [q, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && q == p_) return h.number_integer(v);
      } else {
        uint64_t v;
        auto [q, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && q == p_) return h.number_unsigned(v);
      }
      // Too long for 64 bits: a float, as nlohmann reads it.
    }
    double d = 0;
    auto [q, ec] = std::from_chars(start, p_, d);
    if (q != p_ || (ec != std::errc() && ec != std::errc::result_out_of_range)) return Fail("a number that cannot be read");
    if (ec == std::errc::result_out_of_range) {
      // Out of a double's range: too small reads as zero (as nlohmann does), too large is refused.
      std::string_view digits(start + (negative ? 1 : 0), static_cast<size_t>(p_ - start) - (negative ? 1 : 0));
      size_t e = digits.find_first_of("eE");
      std::string_view mantissa = digits.substr(0, e);
      long exponent = 0;
      if (e != std::string_view::npos) {
        std::string_view ex = digits.substr(e + 1);
        bool down = !ex.empty() && ex[0] == '-';
        if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
        // The cap keeps a very long exponent from overflowing the long.
        for (char ch : ex) exponent = std::min(exponent * 10 + (ch - '0'), 1000000L);
        if (down) exponent = -exponent;
      }
      // The decimal magnitude of the mantissa: digits before the point, or minus the zeros after it.
      size_t point = mantissa.find('.');
      std::string_view whole = mantissa.substr(0, point);
      // The sum with the exponent tells which end of the range was left. 1e400 gives 1 + 400 = 401
      // and is refused; 0.001e-400 gives -2 - 400 = -402 and becomes zero.
      long magnitude = 0;
      size_t lead = whole.find_first_not_of('0');
      if (lead != std::string_view::npos) {
        magnitude = static_cast<long>(whole.size() - lead);
      } else if (point != std::string_view::npos) {
        std::string_view frac = mantissa.substr(point + 1);
        size_t nz = frac.find_first_not_of('0');
        magnitude = -static_cast<long>(nz == std::string_view::npos ? frac.size() : nz);
      }
      bool tiny = magnitude + exponent <= 0;
      if (!tiny) return Fail("a number too large to read");
      d = negative ? -0.0 : 0.0;
    }
    // The handler gets the number's own spelling along with the value.
    std::string text(start, p_);
    return h.number_float(d, text);
  }

  // "true", "false" or "null".
  bool Literal(Sax& h) {
    // The length is compared first, so a cut-off "tru" never reads past the end. Letters after a
    // match, as in nullx, are left for the caller to refuse.
    auto rest = static_cast<size_t>(end_ - p_);
    auto is = [&](std::string_view word) { return rest >= word.size() && std::string_view(p_, word.size()) == word; };
    if (is("true")) {
      p_ += 4;
      return h.boolean(true);
    }
    if (is("false")) {
      p_ += 5;
      return h.boolean(false);
    }
    if (is("null")) {
      p_ += 4;
      return h.null();
    }
    return Fail("an unexpected character");
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Hex4(uint32_t& out) {
    if (end_ - p_ < 4) return Fail("a short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
      else return Fail("a bad \\u escape");
    }
    return true;
  }

  // Starts on the backslash and ends just after the escape, where String begins its next run.
  bool Escape(std::string& out) {
    ++p_;  // the backslash
    if (p_ >= end_) return Fail("the text ends inside an escape");
    char c = *p_++;
    switch (c) {
      case '"': out.push_back('"'); return true;
      case '\\': out.push_back('\\'); return true;
      case '/': out.push_back('/'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': break;
      default: return Fail("an unknown escape");
    }
    uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    // Surrogates are valid only as a high and low pair, since a lone half has no UTF-8 form.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a lone low surrogate");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail("a lone high surrogate");
      p_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low half");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, cp);
    return true;
  }

  // The lead byte tells the length and each later byte holds 6 bits: U+00E9 becomes C3 A9.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // One multi-byte UTF-8 character: no overlong forms, no surrogates, nothing past U+10FFFF.
  bool Utf8Sequence() {
    auto b = [&](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    // Checks the bounds before reading, so the range tests on b(1) below run only once that byte
    // is known to exist.
    auto cont = [&](ptrdiff_t i) { return p_ + i < end_ && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    // Lead bytes C0 and C1 could only start overlong forms, so they fall through to the error, as
    // do stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(1)) return Fail("invalid UTF-8");
      p_ += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return Fail("invalid UTF-8");
      // After E0, a second byte below A0 would be overlong; after ED, one above 9F would be a
      // surrogate.
      if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) return Fail("invalid UTF-8");
      p_ += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return Fail("invalid UTF-8");
      // F0 90 starts at U+10000 and F4 8F ends at U+10FFFF, the limits of four-byte characters.
      if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) return Fail("invalid UTF-8");
      p_ += 4;
    } else {
      return Fail("invalid UTF-8");
    }
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string& error_;
};

}  // namespace

// True only when exactly one value fills the text, apart from white space. The handler has already
// received everything before a failure, so its result must then be discarded.
bool ReadJsonSax(std::string_view text, Sax& h, std::string& error) {
  Lexer lx(text, error);
  std::vector<char> open;  // '{' or '[' for each container being read
  // Shared by keys and strings. The handler gets it by reference and may move from it, because
  // String clears it before each use.
  std::string scratch;
  // The SAX interface's value for a container whose size is not known in advance.
  constexpr auto kUnknownSize = static_cast<std::size_t>(-1);

  // Reads a key and its colon inside an object.
  auto key = [&]() {
    if (lx.Peek() != '"') return lx.Fail("an object key must be a string");
    if (!lx.String(scratch)) return false;
    if (!h.key(scratch)) return false;
    lx.SkipSpace();
    if (lx.Peek() != ':') return lx.Fail("a key without its colon");
    lx.Advance();
    return true;
  };

  lx.SkipSpace();
  if (lx.AtEnd()) return lx.Fail("no value");
  // True while a value must come next, false once one is complete.
  bool wantValue = true;
  while (true) {
    if (wantValue) {
      lx.SkipSpace();
      char c = lx.Peek();
      if (c == '{') {
        lx.Advance();
        if (!h.start_object(kUnknownSize)) return false;
        lx.SkipSpace();
        // An empty object closes here and is never pushed. This is the only place where a brace
        // may follow without a key, so {"a":1,} is refused.
        if (lx.Peek() == '}') {
          lx.Advance();
          if (!h.end_object()) return false;
          wantValue = false;
        } else {
          open.push_back('{');
          // The first key is read here, and wantValue stays true so that the next round reads its
          // value.
          if (!key()) return false;
          continue;
        }
      } else if (c == '[') {
        lx.Advance();
        if (!h.start_array(kUnknownSize)) return false;
        lx.SkipSpace();
        // Likewise only an empty array may close here: after the comma in [1,] a value is due, and
        // the bracket fails in Literal.
        if (lx.Peek() == ']') {
          lx.Advance();
          if (!h.end_array()) return false;
          wantValue = false;
        } else {
          open.push_back('[');
          continue;
        }
      } else if (c == '"') {
        if (!lx.String(scratch) || !h.string(scratch)) return false;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!lx.Number(h)) return false;
      } else if (lx.AtEnd()) {
        return lx.Fail("the text ends where a value belongs");
      } else {
        if (!lx.Literal(h)) return false;
      }
      wantValue = false;
    }

    // After a value: the container goes on or closes, or the text must end.
    lx.SkipSpace();
    if (open.empty()) {
      if (!lx.AtEnd()) return lx.Fail("more text after the value");
      return true;
    }
    char c = lx.Peek();
    if (c == ',') {
      lx.Advance();
      lx.SkipSpace();
      if (open.back() == '{' && !key()) return false;
      wantValue = true;
    } else if (c == (open.back() == '{' ? '}' : ']')) {
      lx.Advance();
      bool ok = open.back() == '{' ? h.end_object() : h.end_array();
      // Popped only after its kind has chosen the end call. wantValue stays false, so the closed
      // container counts as a finished value of the one around it.
      open.pop_back();
      if (!ok) return false;
    } else {
      return lx.Fail(lx.AtEnd() ? "the text ends inside a container" : "a missing comma or closing bracket");
    }
  }
}

}  // namespace engine
