/*
 * Checks engine::ReadJsonSax against nlohmann's own SAX parser, which serves as the reference.
 * Both readers drive the same Recorder, which turns the parse events into one line of text, and an
 * Outcome pairs that line with whether the text was accepted. The texts come from a hand-written
 * table and from random edits of one valid record, and a last test reads very deep nesting.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/json/json_sax.h"

using Json = nlohmann::json;

namespace {

// Writes every event as text, so two readers can be compared.
struct Recorder final : nlohmann::json_sax<Json> {
  std::string log;
  bool null() override { return Add("null"); }
  bool boolean(bool v) override { return Add(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return Add("i" + std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Add("u" + std::to_string(v)); }
  // 17 significant digits tell any two doubles apart, so a rounding difference in the last bit
  // shows. The number's source text is logged as well, so 1.50 and 1.5 count as different events.
  bool number_float(number_float_t v, const string_t& text) override {
    char buf[64];
    std::snprintf(buf, sizeof buf, "f%.17g(%s)", v, text.c_str());
    return Add(buf);
  }
  bool string(string_t& v) override { return Add("s:" + v); }
  bool binary(binary_t&) override { return Add("bin"); }
  // The element count is left out here and in start_array, so the readers need not agree on what
  // they pass for it.
  bool start_object(std::size_t) override { return Add("{"); }
  bool key(string_t& k) override { return Add("k:" + k); }
  bool end_object() override { return Add("}"); }
  bool start_array(std::size_t) override { return Add("["); }
  bool end_array() override { return Add("]"); }
  // Returns false to stop the parse and logs nothing: error positions and messages are not
  // compared.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  bool Add(const std::string& e) {
    log += e + " ";
    return true;
  }
};

struct Outcome {
  bool ok;
  std::string events;
};

// The events of a refused text are dropped, because the two readers may get a different distance
// into it before they notice the error.
Outcome Ours(const std::string& text) {
  Recorder r;
  std::string error;
  bool ok = engine::ReadJsonSax(text, r, error);
  return {ok, ok ? r.log : ""};
}

Outcome Theirs(const std::string& text) {
  Recorder r;
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &r);
  } catch (...) {
    ok = false;
  }
  return {ok, ok ? r.log : ""};
}

// The fast reader accepts and reports exactly what nlohmann does.
TEST(JsonSax, AgreesWithNlohmannOnATableOfTexts) {
  // Among the numbers, 18446744073709551615 is the largest that fits 64 unsigned bits; the next
  // one up, and -9223372036854775809 just below the signed range, have to come out as floats.
  // Further on are broken numbers, unclosed containers, lone surrogates and malformed UTF-8.
  const std::string cases[] = {
      "[]", "{}", " [1, -2, 3.5, 1e-05, 1E+3, 0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775809] ",
      R"j({"Id":"Classroom_Layer1_2_(1.50, -0.25, 0.00)","x":1.0,"n":null,"b":[true,false]})j",
      R"(["\"\\\/\b\f\n\r\t", "\u00e7\u011f\u0130", "\ud83d\ude00", "Çarşamba"])", "\"plain\"", "null", "true",
      "1e400", "-1e400", "1e-400", "01", "1.", ".5", "-", "1e", "+1", "[1,]", "[,1]", "{\"a\"1}", "{\"a\":}", "{1:2}",
      "[1 2]", "[", "{", "{\"a\":1", "\"open", "tru", "nul", "[1]x", "", "   ", "\"\x01\"", "\"\\x\"", "\"\\u12\"",
      "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"", "\"\xe2\x82\"", "// no comments\n[]", "[1]\n", "{\"a\":{\"b\":[{}]}}"};
  for (const std::string& text : cases) {
    Outcome a = Ours(text), b = Theirs(text);
    EXPECT_EQ(a.ok, b.ok) << "text: " << text;
    EXPECT_EQ(a.events, b.events) << "text: " << text;
  }
}

TEST(JsonSax, AgreesWithNlohmannOnMutatedRecords) {
  const std::string seed =
      R"j([{"Id":"Shelf_Abacus_0_(-0.85, 0.57, 0.00)","Name":"AbacusBall1","DefaultPosition":{"x":-0.85,"y":0.57,"z":0.0,)j"
      R"j("normalized":{"x":-0.830544055,"y":0.5569531,"z":0.0},"magnitude":1.02342558},"Type":4,"IsDeleted":false,)j"
      R"j("DefaultParentId":null,"Map":{"3":true},"Text":"\u00c7ar\u015famba"}])j";
  // A fixed seed, and plain remainders instead of a standard distribution, give the same texts on
  // every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // JSON punctuation, pieces of numbers and literals, and bytes of multi-byte characters, so an
  // edit tends to land near valid JSON.
  const char alphabet[] = "{}[],:\"\\ 0123456789.-+eEtrufalsn\x80\xc3\xa7";
  for (int i = 0; i < 20000; ++i) {
    // Starts from the valid record each round, so a text carries one to three edits.
    std::string text = seed;
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < edits; ++k) {
      size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text.erase(at, 1); break;
        // The - 1 leaves out the array's closing zero byte.
        case 1: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
        default: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
      }
    }
    Outcome a = Ours(text), b = Theirs(text);
    // ASSERT stops at the first text they disagree on, instead of printing thousands.
    ASSERT_EQ(a.ok, b.ok) << "text: " << text;
    ASSERT_EQ(a.events, b.events) << "text: " << text;
  }
}

// 100000 arrays inside one another: a reader that called itself for each level would need as many
// stack frames.
TEST(JsonSax, DeepNestingNeedsNoStack) {
  // A handler that refuses depth is how a limit is set; without one, the reader still never recurses.
  std::string text(100000, '[');
  text += std::string(100000, ']');
  Recorder r;
  std::string error;
  EXPECT_TRUE(engine::ReadJsonSax(text, r, error));
}

}  // namespace
