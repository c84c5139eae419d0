/*
 * Checks the JSON helpers: ParseJson with its depth limit, comments and duplicate keys,
 * DescribeJson for error texts, and the ReadJson family that turns a parsed value into a number,
 * vector, colour, scale or rotation. Values are compared as text, where an empty string stands for
 * a refusal. Parse() supplies the parsed input for the tests that are not about parsing itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/json/json_read.h"
#include "engine/json/json_values.h"

using namespace engine;
using nlohmann::json;

namespace {

// For texts meant to be valid. EXPECT is used because ASSERT cannot stand in a function that
// returns a value.
json Parse(const std::string& text) {
  json v;
  std::string error;
  EXPECT_TRUE(ParseJson(text, v, error)) << error;
  return v;
}

TEST(JsonRead, DepthLimitAndComments) {
  json v;
  std::string error;
  JsonReadOptions three{.allowComments = true, .maxDepth = 3};
  EXPECT_TRUE(ParseJson("[[[1]]]", v, error, three)) << error;
  // One array more than the limit of 3. Objects count the same way: the text further down nests
  // object, array, object, object, which makes 4.
  EXPECT_FALSE(ParseJson("[[[[1]]]]", v, error, three));
  EXPECT_EQ(error, "arrays and objects nested deeper than 3 levels");
  // The call before had filled v; a failed parse leaves null and not the older value.
  EXPECT_TRUE(v.is_null());
  EXPECT_FALSE(ParseJson(R"({"a": [{"b": {}}]})", v, error, three));

  // One key in two objects is fine; twice in one object is not.
  EXPECT_TRUE(ParseJson(R"({"a": {"a": 1}, "b": [{"a": 2}, {"a": 3}]})", v, error)) << error;
  // The two keys are apart, with an array between them, so comparing neighbours would not find the
  // pair.
  EXPECT_FALSE(ParseJson(R"({"a": {"b": 1, "c": [], "b": 2}})", v, error));
  EXPECT_EQ(error, "the key \"b\" appears twice in one object");

  EXPECT_TRUE(ParseJson("// note\n{\"a\": /* inline */ 1}", v, error)) << error;
  EXPECT_EQ(v["a"], 1);
  EXPECT_FALSE(ParseJson("// note\n{}", v, error, {.allowComments = false, .maxDepth = 8}));
  // rfind from position 0 asks whether the message starts with this text; what follows it is left
  // open.
  EXPECT_EQ(error.rfind("parse error at line 1, column 1", 0), 0u) << error;
}

TEST(JsonRead, DescribeNeverPrintsContainers) {
  EXPECT_EQ(DescribeJson(json("yes")), "\"yes\"");
  // Strings are cut after 40 characters: 50 go in, 40 and three dots come out.
  EXPECT_EQ(DescribeJson(json(std::string(50, 'x'))), "\"" + std::string(40, 'x') + "...\"");
  EXPECT_EQ(DescribeJson(json(1.5)), "1.5");
  EXPECT_EQ(DescribeJson(json(nullptr)), "null");
  EXPECT_EQ(DescribeJson(Parse("[1, 2]")), "an array");
  EXPECT_EQ(DescribeJson(Parse("{\"a\": 1}")), "an object");
}

// Each text read as each kind: "" means it is refused.
struct ValueCase {
  const char* text;
  const char* asInt;
  const char* asFloat;
  const char* asVector3;
  const char* asColor;
};

// Writes a value back as JSON text. The fractions in the table, such as 0.5 and 0.25, are exact in
// binary, so the float prints without stray digits.
template <typename T> std::string Show(const T& v);
template <> std::string Show(const int& v) { return std::to_string(v); }
template <> std::string Show(const float& v) { return json(v).dump(); }
template <> std::string Show(const Vector3& v) { return json({v.x, v.y, v.z}).dump(); }
template <> std::string Show(const Color& v) { return json({v.r, v.g, v.b, v.a}).dump(); }

// The four readers fit one table this way: a refusal becomes an empty string, and what was left in
// out is not looked at.
template <typename T> std::string ReadAs(const json& v) {
  T out{};
  std::string error;
  return ReadJson(v, out, error) ? Show(out) : "";
}

TEST(JsonValues, EachKindTakesOnlyItsForms) {
  // An int takes 2.0 because it is whole, but not 2.5, nor 3000000000, which is above 2147483647.
  // 1e39 is beyond the range of float. A vector takes two or three numbers, with z 0 if absent; a
  // colour takes three or four, with alpha 1 if absent, and refuses [1, 2, 3, 4] although the
  // count fits.
  const ValueCase cases[] = {
      {"2", "2", "2.0", "", ""},
      {"2.0", "2", "2.0", "", ""},
      {"2.5", "", "2.5", "", ""},
      {"3000000000", "", "3000000000.0", "", ""},
      {"-2147483648", "-2147483648", "-2147483648.0", "", ""},
      {"1e39", "", "", "", ""},
      {"true", "", "", "", ""},
      {"[1, 2]", "", "", "[1.0,2.0,0.0]", ""},
      {"[1, 0.5, 0]", "", "", "[1.0,0.5,0.0]", "[1.0,0.5,0.0,1.0]"},
      {"[1, 0, 0, 0.25]", "", "", "", "[1.0,0.0,0.0,0.25]"},
      {"[1, 2, 3, 4]", "", "", "", ""},
      {"[1, \"a\"]", "", "", "", ""},
      {"\"#ff0000\"", "", "", "", "[1.0,0.0,0.0,1.0]"},
      {"\"#FF000000\"", "", "", "", "[1.0,0.0,0.0,0.0]"},
      {"\"#ff00\"", "", "", "", ""},
      {"\"#gg0000\"", "", "", "", ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    json v = Parse(c.text);
    EXPECT_EQ(ReadAs<int>(v), c.asInt);
    EXPECT_EQ(ReadAs<float>(v), c.asFloat);
    EXPECT_EQ(ReadAs<Vector3>(v), c.asVector3);
    EXPECT_EQ(ReadAs<Color>(v), c.asColor);
  }
}

// What a short form fills in depends on the kind: one number scales all three axes, and two leave
// z at 1. One angle turns about z, but two angles are refused, since they could not say which axes
// they mean.
TEST(JsonValues, ScaleAndRotationShorthands) {
  Vector3 out;
  std::string error;
  ASSERT_TRUE(ReadJsonScale(Parse("2"), out, error));
  EXPECT_EQ(out, Vector3(2, 2, 2));
  ASSERT_TRUE(ReadJsonScale(Parse("[2, 3]"), out, error));
  EXPECT_EQ(out, Vector3(2, 3, 1));
  ASSERT_TRUE(ReadJsonEuler(Parse("90"), out, error));
  EXPECT_EQ(out, Vector3(0, 0, 90));
  EXPECT_FALSE(ReadJsonEuler(Parse("[0, 90]"), out, error));
  EXPECT_EQ(error, "expected an angle about z or [x, y, z], got 2 values");
}

}  // namespace
