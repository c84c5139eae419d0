// The saved world's vocabulary, identities, JSON form and preference keys.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/text_label.h"
#include "engine/storage/pref_store.h"
#include "game/helpers/constants.h"
#include "game/saved/custom_json_converter.h"
#include "game/helpers/extensions.h"
#include "game/saved/identity.h"
#include "game/saved/json_float.h"
#include "game/saved/player_prefs_utils.h"

using namespace game;
using engine::Vector3;

namespace {

// --- vocabulary ---

TEST(Constants, SortingOrdersOfHeldPropAndGarbageFront) {
  // 9990 is also the order that the prop tests expect on a prop in the finger. The front layer's
  // extra 10 puts it above such a prop, so something thrown in disappears behind the bin's wall.
  EXPECT_EQ(Constants::MAXIMUM_SORTING_ORDER, 9990);
  EXPECT_EQ(Constants::MAXIMUM_SORTING_ORDER + 10, 10000);  // how the bin's front layer forms its order
}

TEST(Constants, NamesAreTheContentsLiteralSpellings) {
  EXPECT_EQ(Constants::NAME_HAND_RIGHT, "NAME_HAND_RIGHT");
  EXPECT_EQ(Constants::NAME_HAND_LEFT, "NAME_HAND_LEFT");
  EXPECT_EQ(Constants::NAME_SEAT_RHYTHM_BAR, "RhythmBarMusicSeat");  // with the "h", unlike the control
  // The plant's name goes in front with no separator, so each plant name has a key of its own and
  // two plants of one name would share it.
  EXPECT_EQ(PrefKeys::PlantLastSpriteNumber("Plant2"), "Plant2PLANT_LAST_SPRITE_NUMBER");
}

TEST(Extensions, IsInstrumentControlIsExactAndCaseSensitive) {
  struct Case {
    const char* name;
    bool expected;
  };
  // The refused names are near misses: the other spelling, lower case, a trailing space, a
  // "(Clone)" suffix, one letter too many and no name. A comparison that trims, ignores case or
  // looks at the beginning alone would accept one of them.
  const Case cases[] = {{"RhytmBar", true},       {"MarakasDouble", true}, {"RhythmBar", false},
                        {"rhytmbar", false},      {"RhytmBar ", false},    {"RhytmBar(Clone)", false},
                        {"MarakasDoubleX", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(Extensions::IsInstrumentControl(c.name), c.expected) << c.name;
}

TEST(Extensions, WriteIntReplacesTheText) {
  engine::TextLabel label;
  label.text = "old";
  Extensions::WriteInt(label, -12);
  EXPECT_EQ(label.text, "-12");
  // The smallest 32-bit value has no positive counterpart in 32 bits, so formatting that first
  // negates the number and then puts a minus in front would overflow here.
  Extensions::WriteInt(label, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(label.text, "-2147483648");
}

// --- identities ---

// Commas for decimal points, the way some device languages write numbers.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

// This text ends up inside object ids, and saved records refer to objects by those ids. The same
// position must therefore give the same characters on each run and device, or a saved parent would
// no longer be found.
TEST(Identity, PositionTextHasTwoDecimalsAndAStableRounding) {
  struct Case {
    Vector3 position;
    const char* expected;
  };
  // Rounding works on the value the float really holds, not on the decimal in the source. 2.675f
  // is stored a little below 2.675 and gives 2.67, while 1.115f is stored a little above and gives
  // 1.12. 0.125f is stored exactly, so the tie rule decides and gives 0.12. The last row has a
  // value below the 32-bit integer range, so a route through int32 would fail.
  const Case cases[] = {
      {{0, 0, 0}, "(0.00, 0.00, 0.00)"},
      {{1.5f, -0.25f, 0}, "(1.50, -0.25, 0.00)"},
      {{-0.0f, -0.004f, -0.0049f}, "(0.00, 0.00, 0.00)"},   // nothing rounds to "-0.00"
      {{-0.006f, -20.47f, 20.47f}, "(-0.01, -20.47, 20.47)"},
      {{0.125f, 0.375f, -0.625f}, "(0.12, 0.38, -0.62)"},   // exact ties: to the even digit
      {{2.675f, 1.005f, 0.015f}, "(2.67, 1.00, 0.01)"},     // stored just below the half: down
      {{1.115f, 0.045f, 10.5f}, "(1.12, 0.05, 10.50)"},     // stored just above the half: up
      {{123456.789f, 1e7f, -3e9f}, "(123456.79, 10000000.00, -3000000000.00)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatIdentityPosition(c.position), c.expected);

  // The new locale takes ownership of the facet, so nothing deletes it here. The call returns the
  // previous global locale, which must be put back below or later tests in this process would run
  // with decimal commas. The check in between is an EXPECT, which does not leave the test early.
  std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  EXPECT_EQ(FormatIdentityPosition({1.5f, -0.25f, 0}), "(1.50, -0.25, 0.00)");
  std::locale::global(before);
}

// The objects are created in a chosen order because sibling indices go into the ids: two sections
// come before Classroom, and Table and Chair come before Apple.
TEST(Identity, ObjectAndLayerIdentitiesFromTheHierarchy) {
  engine::Scene scene("Main");
  engine::SceneObject* container = scene.CreateObject("SectionsContainer");
  scene.CreateObject("Garden", container);
  scene.CreateObject("Library", container);
  engine::SceneObject* classroom = scene.CreateObject("Classroom", container);  // sibling index 2
  scene.CreateObject("Layer0", classroom);
  engine::SceneObject* layer = scene.CreateObject("Layer1", classroom);  // sibling index 1
  scene.CreateObject("Table", layer);
  scene.CreateObject("Chair", layer);
  engine::SceneObject* apple = scene.CreateObject("Apple", layer);
  apple->SetLocalPosition({1.5f, -0.25f, 0});

  // An id is made of the grandparent's name, the parent's name, the object's own sibling index and
  // its position. Apple is the third child of Layer1, hence the 2; its own name takes no part.
  EXPECT_EQ(FormObjectId(*apple), "Classroom_Layer1_2_(1.50, -0.25, 0.00)");
  // A layer id has two sibling indices: that of the section, 2 for Classroom, then that of the
  // layer, 1 for Layer1. Names do not count, so renaming a section keeps the id, but reordering
  // sections or layers changes it.
  EXPECT_EQ(FormLayerId(*layer), "2_1");

  // Capture is switched on before the ids below are formed so that the complaint about the root
  // can be read back as text, and off again at the end so that later tests log as usual.
  engine::Log::SetCapture(true);
  EXPECT_EQ(FormObjectId(*classroom->GetChild(0)), "SectionsContainer_Classroom_0_(0.00, 0.00, 0.00)");
  EXPECT_EQ(FormObjectId(*container), "__0_(0.00, 0.00, 0.00)");  // a root: logged, names empty
  EXPECT_NE(engine::Log::TakeCaptured().find("no parent"), std::string::npos);
  engine::Log::SetCapture(false);
}

TEST(Identity, NullOrWhiteSpaceDecidesWhenToFormAgain) {
  EXPECT_TRUE(IsNullOrWhiteSpace(std::optional<std::string>{}));
  EXPECT_TRUE(IsNullOrWhiteSpace(std::optional<std::string>{""}));
  EXPECT_TRUE(IsNullOrWhiteSpace(std::optional<std::string>{" \t\n"}));
  // One visible character is enough: blanks around an id do not make it count as missing.
  EXPECT_FALSE(IsNullOrWhiteSpace(std::optional<std::string>{" 0_1 "}));
}

// --- the float form ---

TEST(JsonFloat, GeneralFormWithSevenOrNineDigits) {
  struct Case {
    float value;
    const char* expected;
  };
  // Seven significant digits are used if they read back to the same float, otherwise nine. The
  // digit count also sets where exponents begin: 1e7f fits in seven digits and becomes 1E+07,
  // while 16777216 needs nine and stays plain. Small values change between 0.0001 and 1E-05. Whole
  // numbers without an exponent get ".0", negative zero loses its sign, and NaN and the infinities
  // become quoted strings because JSON has no numbers for them.
  const Case cases[] = {
      {1.0f, "1.0"},
      {0.5f, "0.5"},
      {1e-5f, "1E-05"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.333333343"},  // seven digits would read back as another float
      {16777216.0f, "16777216.0"},   // nine digits, still below the exponent threshold
      {3.4e38f, "3.4E+38"},
      {-2.5f, "-2.5"},
      {1e7f, "1E+07"},
      {123456792.0f, "123456792.0"},
      {1234567.0f, "1234567.0"},
      {0.0001f, "0.0001"},
      {-0.0f, "0.0"},
      {std::numeric_limits<float>::max(), "3.40282347E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
      {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonFloat(c.value), c.expected) << c.expected;
}

TEST(JsonFloat, EveryFormReadsBackToTheSameFloat) {
  // -0.0f does not belong in this list: it is written as "0.0" and would come back with a
  // different sign bit, failing the comparison of bytes below.
  const float values[] = {1.0f, 0.5f, 1e-5f, 0.1f, 1.0f / 3.0f, 16777216.0f, 3.4e38f, -2.5f, 1e7f, 0.57735026f};
  for (float v : values) {
    // The number is read as the x of a vector, through the same reader that loads saved positions.
    // The missing y and z are allowed and keep their defaults.
    auto back = CustomJsonConverter::Read<Vector3>("{\"x\":" + JsonFloat(v) + "}");
    ASSERT_TRUE(back.value) << back.error;
    EXPECT_EQ(std::memcmp(&back.value->x, &v, sizeof v), 0) << JsonFloat(v);
  }
}

// The quick arithmetic route must agree with the plain one on every float.
TEST(JsonFloat, QuickRouteMatchesTheReference) {
  // The fixed seed gives the same sequence on each run, so a mismatch found once can be found
  // again.
  std::mt19937 random(20240611);
  int mismatches = 0;
  auto check = [&](float f) {
    // Texts are compared, not floats, because random bits also produce NaN, which is unequal to
    // itself. The first four mismatches are reported one by one; later ones are just counted, so a
    // broken route does not flood the output, and the count is checked at the end.
    if (JsonFloat(f) != JsonFloatReference(f) && ++mismatches < 5)
      ADD_FAILURE() << std::hexfloat << f << ": " << JsonFloat(f) << " vs " << JsonFloatReference(f);
  };
  for (int i = 0; i < 300000; ++i) {  // any bit pattern
    // Copying the bits reaches subnormals, infinities and NaN as well as ordinary numbers, which a
    // random range of values would hardly do.
    uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    check(f);
  }
  // This covers -1000.00 to 1000.00 in steps of 0.01. Random bit patterns seldom land on such
  // short decimals, yet these are the values that positions typically have.
  for (int i = -100000; i <= 100000; ++i) check(static_cast<float>(i) / 100.0f);  // scene-like positions
  EXPECT_EQ(mismatches, 0);
}

// --- the JSON text ---

constexpr const char* kZeroVector = R"({"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,"sqrMagnitude":0.0})";
// The length is 5, from 9 + 16 = 25, so the direction is (0.6, 0.8, 0). That inner vector has
// length 1 and is its own normalized form, which is why it carries no further "normalized" member.
constexpr const char* kVector340 =
    R"({"x":3.0,"y":4.0,"z":0.0,"normalized":{"x":0.6,"y":0.8,"z":0.0,"magnitude":1.0,"sqrMagnitude":1.0},)"
    R"("magnitude":5.0,"sqrMagnitude":25.0})";
// (1,1,1): its normalized form's own normalized form differs in the last bit, and
// that one's normalized form is the first again, which is being written: it stops.
constexpr const char* kVector111 =
    R"({"x":1.0,"y":1.0,"z":1.0,"normalized":{"x":0.577350259,"y":0.577350259,"z":0.577350259,)"
    R"("normalized":{"x":0.5773503,"y":0.5773503,"z":0.5773503,"magnitude":1.00000012,"sqrMagnitude":1.00000024},)"
    R"("magnitude":0.99999994,"sqrMagnitude":0.99999994},"magnitude":1.73205078,"sqrMagnitude":3.0})";

TEST(JsonText, VectorsAndTheOmissionOfRepeatedOnes) {
  struct Case {
    Vector3 v;
    std::string expected;
  };
  // A "normalized" member is left out when it equals a vector that is still being written, and
  // this is what ends the nesting. (0, -1, 0) is its own direction and has none, (3, 4, 0) has one
  // level and (1, 1, 1) has two.
  const Case cases[] = {
      {{0, 0, 0}, kZeroVector},
      {{3, 4, 0}, kVector340},
      {{0, -1, 0}, R"({"x":0.0,"y":-1.0,"z":0.0,"magnitude":1.0,"sqrMagnitude":1.0})"},
      {{1, 1, 1}, kVector111},
      // Shorter than 1e-5: no direction, so its normalized form is the zero vector,
      // which differs from the vector itself and is written.
      {{1e-6f, 0, 0},
       R"({"x":1E-06,"y":0.0,"z":0.0,"normalized":{"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,"sqrMagnitude":0.0},)"
       R"("magnitude":1E-06,"sqrMagnitude":1E-12})"},
  };
  for (const Case& c : cases) EXPECT_EQ(CustomJsonConverter::SerializeObject(c.v), c.expected);
}

// A prop that rests where it began: default and current values agree, and members not set here
// keep their initial values. Position and scale are vectors whose texts are given above, so the
// expected JSON can be assembled from those constants.
MovableModel FruitOnLayer() {
  MovableModel m;
  m.Id = "Classroom_Layer1_2_(3.00, 4.00, 0.00)";
  m.Name = "Apple";
  m.DefaultPosition = m.CurrentPosition = {3, 4, 0};
  m.CurrentScale = {1, 1, 1};
  m.Type = MovableObjectType::FRUIT;
  m.DefaultParentId = m.CurrentParentId = "0_1";
  return m;
}

TEST(JsonText, MovableModelOfAPropNeverMoved) {
  // The first raw string needs the delimiter J because the id ends in a parenthesis followed by a
  // quote, which would close a plain raw string. The text also fixes the order of the members and
  // the writing of enumerations as numbers, FRUIT being 1.
  const std::string expected = std::string(R"J({"Id":"Classroom_Layer1_2_(3.00, 4.00, 0.00)","Name":"Apple",)J") +
                               R"("DefaultPosition":)" + kVector340 + R"(,"CurrentPosition":)" + kVector340 +
                               R"(,"DefaultRotation":)" + kZeroVector + R"(,"CurrentRotation":)" + kZeroVector +
                               R"(,"CurrentScale":)" + kVector111 +
                               R"(,"Type":1,"DefaultParentType":0,"CurrentParentType":0,)"
                               R"("DefaultParentId":"0_1","CurrentParentId":"0_1","HandType":0,"MovementType":0,)"
                               R"("IsPersistent":false,"IsDeleted":false})";
  EXPECT_EQ(CustomJsonConverter::SerializeObject(FruitOnLayer()), expected);
}

TEST(JsonText, NewRecordsNullsListsAndMaps) {
  // A string that was never set is written as null, not as "", so the difference survives saving.
  EXPECT_EQ(CustomJsonConverter::SerializeObject(UnmovableModel{}),
            std::string(R"({"Id":null,"Name":null,"DefaultPosition":)") + kZeroVector +
                R"(,"DefaultParentType":0,"DefaultParentId":null,"Type":0})");
  CharacterModel c;
  // One of the two parent types is changed so that swapped members would show: the 3 must appear
  // under CurrentParentType while DefaultParentType stays 0.
  c.CurrentParentType = ParentType::UNMOVABLE_OBJECT;
  EXPECT_EQ(CustomJsonConverter::SerializeObject(c),
            std::string(R"({"Id":null,"Name":null,"DefaultPosition":)") + kZeroVector + R"(,"CurrentPosition":)" +
                kZeroVector + R"(,"CurrentScale":)" + kZeroVector +
                R"(,"DefaultParentType":0,"CurrentParentType":3,"DefaultParentId":null,"CurrentParentId":null})");
  EXPECT_EQ(CustomJsonConverter::SerializeObject(PaintingModel{}), R"({"PaintingIndex":0,"PartsStatus":{}})");
  // JSON member names must be strings, so the part numbers are quoted, but they keep their numeric
  // order: -1, 3, 10. Sorted as text, "10" would come before "3".
  EXPECT_EQ(CustomJsonConverter::SerializeObject(PaintingModel{2, {{10, true}, {3, false}, {-1, true}}}),
            R"({"PaintingIndex":2,"PartsStatus":{"-1":true,"3":false,"10":true}})");
  EXPECT_EQ(CustomJsonConverter::SerializeObject(std::map<std::string, bool>{{"b_1", false}, {"a\"q", true}}),
            R"({"a\"q":true,"b_1":false})");
  EXPECT_EQ(CustomJsonConverter::SerializeObject(std::vector<CharacterModel>{}), "[]");
  // A null list differs from the empty list above: it gives the text "null", which is also what a
  // reset leaves in the store.
  EXPECT_EQ(CustomJsonConverter::SerializeObject(nullptr), "null");
}

TEST(JsonText, StringsAreEscapedAndStayValidUtf8) {
  UnmovableModel m;
  // The "e" stands in a literal of its own because a hex escape takes in each hex digit that
  // follows, so "\xffe" would be read as one oversized escape. The expected text further down is
  // split for the same reason.
  m.Name = std::string("a\"b\\c\nd\x01\xc3\xa7") + "\xff" + "e";  // quote, backslash, control, UTF-8, a stray byte
  std::string text = CustomJsonConverter::SerializeObject(m);
  // The valid two-byte character passes through unescaped, while the stray 0xFF becomes U+FFFD,
  // the bytes ef bf bd.
  EXPECT_NE(text.find(R"("Name":"a\"b\\c\nd\u0001)" "\xc3\xa7" "\xef\xbf\xbd" R"(e")"), std::string::npos) << text;
  auto back = CustomJsonConverter::Read<UnmovableModel>(text);
  ASSERT_TRUE(back.value) << back.error;
  // The replacement is permanent: the name read back has U+FFFD where the stray byte was, so such
  // a name does not return equal to the one saved.
  EXPECT_EQ(*back.value->Name, "a\"b\\c\nd\x01\xc3\xa7\xef\xbf\xbd" "e");
}

// Reads back equal, and writes the same text again.
template <typename T> void ExpectRoundTrip(const T& value) {
  std::string text = CustomJsonConverter::SerializeObject(value);
  JsonRead<T> back = CustomJsonConverter::Read<T>(text);
  // A failed ASSERT leaves just this helper, so the calling test still goes on to its next record.
  // The return is needed because the lines below dereference the value.
  ASSERT_TRUE(back.value) << back.error << "\n" << text;
  EXPECT_TRUE(*back.value == value) << text;
  EXPECT_EQ(CustomJsonConverter::SerializeObject(*back.value), text);
}

TEST(JsonRead, EveryRecordTypeRoundTrips) {
  // This record moves many members away from their initial values, so that one the writer or
  // reader forgets shows up as a difference.
  MovableModel held = FruitOnLayer();
  held.CurrentParentType = ParentType::CHARACTER;
  held.CurrentParentId = "Classroom_Layer1_5_(-2.13, 0.40, 0.00)";
  held.HandType = HandType::BOTH;
  held.MovementType = MovementType::LIMITED_POSITION;
  // One value for each kind of number text: a short decimal, one that needs nine digits, and one
  // with an exponent.
  held.CurrentPosition = {0.1f, -1.0f / 3.0f, 1e-5f};
  held.CurrentRotation = {0, 0, 287.5f};
  held.CurrentScale = Constants::OBJECT_GROW_SCALE;
  held.IsPersistent = held.IsDeleted = true;
  // The untouched record at the end checks that unset strings come back unset and not as empty
  // text.
  ExpectRoundTrip(std::vector<MovableModel>{FruitOnLayer(), held, MovableModel{}});

  UnmovableModel holder{"Classroom_Layer1_0_(4.00, -1.25, 0.00)", "ObjectHolder", {4, -1.25f, 0}, ParentType::LAYER,
                        std::nullopt, UnmovableObjectType::OBJECT_HOLDER};
  ExpectRoundTrip(std::vector<UnmovableModel>{holder, UnmovableModel{}});

  CharacterModel child{"Classroom_CharacterBusSeatContainer_3_(0.00, 0.50, 0.00)", "Girl", {0, 0.5f, 0}, {1, 2, 0},
                       Constants::CHARACTER_INTO_BUS_SCALE, ParentType::UNMOVABLE_OBJECT, ParentType::LAYER,
                       "Classroom_CharacterBusSeatContainer_3_(0.00, 0.50, 0.00)", "3_0"};
  ExpectRoundTrip(std::vector<CharacterModel>{child});

  ExpectRoundTrip(PaintingModel{4, {{0, true}, {7, false}}});
  ExpectRoundTrip(std::map<std::string, bool>{{"Classroom_Lights_0_(1.00, 2.00, 0.00)", true}, {"x", false}});
}

TEST(JsonRead, TextWithoutDerivedMembersMissingMembersAndAnyNumbers) {
  // Members may come in any order and spacing, and an unknown one such as "Future" is skipped with
  // all that is nested in it. Whole numbers may be written 2.0 or 1e0, even for enumerations.
  // 1e-50 is too small for a float and becomes 0, unlike a number that is too large, which is
  // refused.
  auto r = CustomJsonConverter::Read<std::vector<MovableModel>>(
      R"( [ { "IsDeleted": true, "Name": "Ball", "CurrentPosition": {"z": -2, "x": 1, "y": 2.5E-1},)"
      R"(  "Type": 2.0, "HandType": 1e0, "Future": {"a": [1, {"b": null}]}, "DefaultRotation": {"x": 1e-50},)"
      R"(  "CurrentScale": null, "Id": null }, null ] )");
  ASSERT_TRUE(r.value) << r.error;
  ASSERT_EQ(r.value->size(), 1u);  // the null element is skipped
  // What is not set here must still have its initial value: the null scale and id, the rotation
  // that shrank to zero, and the members the text never mentions.
  MovableModel expected;
  expected.Name = "Ball";
  expected.IsDeleted = true;
  expected.CurrentPosition = {1, 0.25f, -2};
  expected.Type = MovableObjectType::STAMP;
  expected.HandType = HandType::RIGHTHAND;
  EXPECT_TRUE(r.value->front() == expected) << CustomJsonConverter::SerializeObject(r.value->front());

  // A null map reads as an empty one and does not stop the member after it from being read.
  auto painting = CustomJsonConverter::Read<PaintingModel>(R"({"PartsStatus":null,"PaintingIndex":3})");
  ASSERT_TRUE(painting.value);
  EXPECT_EQ(painting.value->PaintingIndex, 3);
  EXPECT_TRUE(painting.value->PartsStatus.empty());

  auto parts = CustomJsonConverter::Read<std::map<int32_t, bool>>(R"({"3":true,"-1":false,"12":true})");
  ASSERT_TRUE(parts.value) << parts.error;
  EXPECT_EQ(*parts.value, (std::map<int32_t, bool>{{-1, false}, {3, true}, {12, true}}));
}

TEST(JsonRead, NullAndEmptyTextGiveNoValueButAreNotUnreadable) {
  for (const char* text : {"", "  \n", "null", " null "}) {
    auto r = CustomJsonConverter::Read<std::vector<MovableModel>>(text);
    EXPECT_FALSE(r.value) << text;
    // Having no value and being unreadable are separate results. "null" is what a reset writes, so
    // it must not count as damage, or each start after a reset would report and keep a copy of it.
    EXPECT_FALSE(r.unreadable()) << text << ": " << r.error;
  }
}

TEST(JsonRead, UnreadableTextGivesNoValue) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Some rows guard against silent conversions. 4294967296 is 2 to the power 32 and would turn
  // into 0, a valid enumeration value, if cut to 32 bits. 1e39 fits a double but not a float. In
  // the UTF-8 row, 0xC3 announces a second byte that 0x28 cannot be. The last row passes its
  // length because a string built from the literal alone would end at the zero byte.
  const Case cases[] = {
      {"not JSON", "MOVABLE_OBJECTS"},
      {"cut short", R"([{"Id":"a","DefaultPosition":{"x":1.0,)"},
      {"trailing text", "[] []"},
      {"an object where the list belongs", R"({"Id":"a"})"},
      {"a number where a record belongs", "[1]"},
      {"a list where a vector belongs", R"([{"DefaultPosition":[1,2,3]}])"},
      {"a number where a string belongs", R"([{"Id":5}])"},
      {"an enumeration by name", R"([{"Type":"FRUIT"}])"},
      {"a fraction where a whole number belongs", R"([{"Type":1.5}])"},
      {"a whole number beyond 32 bits", R"([{"HandType":4294967296}])"},
      {"a float beyond the float range", R"([{"CurrentScale":{"x":1e39}}])"},
      {"a number beyond a double", R"([{"CurrentScale":{"x":1e400}}])"},
      {"a string where a float belongs", R"([{"CurrentScale":{"x":"1"}}])"},
      {"a bool where a string belongs", R"([{"Name":true}])"},
      {"invalid UTF-8", "[{\"Name\":\"\xc3\x28\"}]"},
      {"100,000 open lists", std::string(100000, '[')},
      {"a 10 MB string", "\"" + std::string(10 << 20, 'a') + "\""},
      {"binary zero", std::string("[\0]", 3)},
  };
  for (const Case& c : cases) {
    auto r = CustomJsonConverter::Read<std::vector<MovableModel>>(c.text);
    EXPECT_FALSE(r.value) << c.what;
    EXPECT_TRUE(r.unreadable()) << c.what;
  }
  // Deep nesting in a member nobody reads still counts: the reader stops at once.
  const std::string deep = R"([{"Future":)" + std::string(100000, '[');
  auto tooDeep = CustomJsonConverter::Read<std::vector<MovableModel>>(deep);
  EXPECT_EQ(tooDeep.error, "[0]: nested deeper than 64 levels") << tooDeep.error;
  // The outer list and the record are two levels and the inner lists the other 62. One more inner
  // list would pass the limit.
  const std::string deepest = R"([{"Future":)" + std::string(62, '[') + std::string(62, ']') + "}]";  // 64 levels
  EXPECT_TRUE(CustomJsonConverter::Read<std::vector<MovableModel>>(deepest).value);

  auto key = CustomJsonConverter::Read<std::map<int32_t, bool>>(R"({"three":true})");
  EXPECT_TRUE(key.unreadable());
  EXPECT_NE(key.error.find("three"), std::string::npos) << key.error;
}

TEST(JsonRead, ErrorsSayWhereAndDeserializeLogsThem) {
  // The path counts from 0 and the empty record before it is acceptable, so the fault lies in [1].
  // The message then names what was found and what was expected.
  auto r = CustomJsonConverter::Read<std::vector<MovableModel>>(R"([{},{"CurrentPosition":{"x":"left"}}])");
  EXPECT_EQ(r.error, "[1].CurrentPosition.x: a string where a number belongs");

  engine::Log::SetCapture(true);
  EXPECT_FALSE(CustomJsonConverter::DeserializeObject<std::vector<MovableModel>>("{\"Id\":1}"));
  EXPECT_TRUE(CustomJsonConverter::DeserializeObject<std::vector<MovableModel>>("null") == std::nullopt);
  std::string log = engine::Log::TakeCaptured();
  engine::Log::SetCapture(false);
  EXPECT_NE(log.find("cannot be read as a list of MovableModel: an object where a list of MovableModel belongs"), std::string::npos) << log;
  // If the first line break is the last character, there is exactly one line. With an empty log
  // both sides would be npos and compare equal, so this relies on the check before it to show that
  // something was logged.
  EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line for the unreadable text, none for null: " << log;
}

// --- preference keys ---

class PlayerPrefsFixture : public ::testing::Test {
 protected:
  // Process id and test name together give each running test its own directory, so tests run in
  // parallel do not share a store. An old directory of the same name is removed first, since
  // leftover keys would spoil the checks on an empty store.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("school_records_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<engine::PrefStore>((dir_ / "prefs.sqlite3").string());
    engine::PlayerPrefs::Bind(store_.get());
  }
  // The order matters: PlayerPrefs is given a raw pointer to the store, so it is unbound before
  // the store is destroyed, and the store goes before the directory that holds its file. Capture
  // is switched off here too, in case a test ended while it was on.
  void TearDown() override {
    engine::Log::SetCapture(false);
    engine::PlayerPrefs::Bind(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The log lines of `read`.
  template <typename F> std::string LogOf(F read) {
    engine::Log::SetCapture(true);
    read();
    std::string log = engine::Log::TakeCaptured();
    engine::Log::SetCapture(false);
    return log;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::PrefStore> store_;
};

TEST_F(PlayerPrefsFixture, DefaultsOfAnEmptyStore) {
  EXPECT_FALSE(PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST());
  EXPECT_TRUE(PlayerPrefsUtils::MOVABLE_OBJECTS().empty());
  EXPECT_TRUE(PlayerPrefsUtils::UNMOVABLE_OBJECTS().empty());
  EXPECT_TRUE(PlayerPrefsUtils::CHARACTER_OBJECTS().empty());
  EXPECT_TRUE(PlayerPrefsUtils::LIGHT_STATES().empty());
  EXPECT_EQ(PlayerPrefsUtils::CAMERA_POSITION(), 0.0f);
  EXPECT_EQ(PlayerPrefsUtils::PAINTING_OBJECTS(), PaintingModel{});
  EXPECT_EQ(PlayerPrefsUtils::CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT(), 0);
  // Sound and music are on until the player turns them off, whereas the other flags start off.
  // Falling back to 0 for a missing key would make a first run silent.
  EXPECT_TRUE(PlayerPrefsUtils::IS_SOUND_ON());
  EXPECT_TRUE(PlayerPrefsUtils::IS_MUSIC_ON());
  EXPECT_FALSE(PlayerPrefsUtils::IS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME());
  EXPECT_FALSE(PlayerPrefsUtils::IS_AQUARIUS_FULL());
  EXPECT_FALSE(PlayerPrefsUtils::IS_GLASS_FULL());
  EXPECT_TRUE(store_->Snapshot().empty()) << "reading writes nothing";
}

TEST_F(PlayerPrefsFixture, BoolsAreTrueExactlyWhenOne) {
  // Any stored number other than 1 reads as false, so a 2 does not count as "on" the way it would
  // in a C++ condition.
  engine::PlayerPrefs::SetInt("IS_SOUND_ON", 2);
  EXPECT_FALSE(PlayerPrefsUtils::IS_SOUND_ON());
  PlayerPrefsUtils::SetIS_SOUND_ON(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IS_SOUND_ON"), 1);
  PlayerPrefsUtils::SetIS_GLASS_FULL(false);
  // The fallback of -1 tells a stored 0 from a missing key: setting false must write the 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IS_GLASS_FULL", -1), 0);

  // The stored key has an extra "FOR" that the accessor's name lacks. Renaming either to match
  // must leave the key as it is, or values already saved under it would no longer be found.
  PlayerPrefsUtils::SetIS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IS_CHARACTER_SELECTION_BUTTON_CLICKED_FOR_FIRST_TIME"), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("IS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME"));
}

TEST_F(PlayerPrefsFixture, ListsMapsAndRecordsThroughTheStore) {
  PlayerPrefsUtils::SetMOVABLE_OBJECTS({FruitOnLayer()});
  EXPECT_EQ(engine::PlayerPrefs::GetString("MOVABLE_OBJECTS"), "[" + CustomJsonConverter::SerializeObject(FruitOnLayer()) + "]");
  EXPECT_EQ(PlayerPrefsUtils::MOVABLE_OBJECTS(), std::vector<MovableModel>{FruitOnLayer()});

  PlayerPrefsUtils::SetLIGHT_STATES({{"Library_Lights_1_(0.00, 0.00, 0.00)", true}});
  EXPECT_EQ(PlayerPrefsUtils::LIGHT_STATES().at("Library_Lights_1_(0.00, 0.00, 0.00)"), true);
  PlayerPrefsUtils::SetPAINTING_OBJECTS(PaintingModel{1, {{2, true}}});
  EXPECT_EQ(PlayerPrefsUtils::PAINTING_OBJECTS(), (PaintingModel{1, {{2, true}}}));

  // Writing null stores the text "null" and keeps the key. The getters turn it back into an empty
  // list or a fresh record, so callers never handle a null.
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetString("MOVABLE_OBJECTS"), "null");
  EXPECT_TRUE(PlayerPrefsUtils::MOVABLE_OBJECTS().empty());
  PlayerPrefsUtils::SetPAINTING_OBJECTS(nullptr);
  EXPECT_EQ(PlayerPrefsUtils::PAINTING_OBJECTS(), PaintingModel{});
}

TEST_F(PlayerPrefsFixture, ResetReturnsToAFirstRunAndLeavesOtherKeys) {
  PlayerPrefsUtils::SetMOVABLE_OBJECTS({FruitOnLayer()});
  PlayerPrefsUtils::SetUNMOVABLE_OBJECTS({UnmovableModel{}});
  PlayerPrefsUtils::SetCHARACTER_OBJECTS({CharacterModel{}});
  // The values set here differ from those of a first run, so that each check after the reset can
  // tell a restored default from a value that was left alone.
  PlayerPrefsUtils::SetCAMERA_POSITION(40.94f);
  PlayerPrefsUtils::SetIS_ALL_OBJECTS_SAVED_TO_LIST(true);
  PlayerPrefsUtils::SetIS_MUSIC_ON(false);
  PlayerPrefsUtils::SetHULAHOP_CHARACTER("SportsHall_Layer1_6_(6.30, 0.98, 0.00)");

  PlayerPrefsUtils::ResetAllSavings();

  for (const char* key : {"MOVABLE_OBJECTS", "UNMOVABLE_OBJECTS", "CHARACTER_OBJECTS"})
    EXPECT_EQ(engine::PlayerPrefs::GetString(key), "null") << key;
  EXPECT_TRUE(PlayerPrefsUtils::MOVABLE_OBJECTS().empty());
  EXPECT_TRUE(PlayerPrefsUtils::CHARACTER_OBJECTS().empty());
  EXPECT_EQ(PlayerPrefsUtils::CAMERA_POSITION(), 0.0f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IS_ALL_OBJECTS_SAVED_TO_LIST", -1), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("HULAHOP_CHARACTER"));  // every child is back home
  // Turning the music off is the player's setting and not part of the saved world, so it outlives
  // the reset.
  EXPECT_FALSE(PlayerPrefsUtils::IS_MUSIC_ON());
}

TEST_F(PlayerPrefsFixture, UnreadableListIsKeptAsideAndStartGoesOn) {
  const std::string bad[] = {
      R"J([{"Id":"Classroom_Layer1_2_(3.00, 4.00, 0.00)","Name":"App)J",  // cut short
      R"({"Id":"a"})",                                                   // an object where the list belongs
      std::string(100000, '['),
      "\"" + std::string(10 << 20, 'x') + "\"",
      "[{\"Name\":\"\xff\xfe\"}]",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 40));
    // Clearing the store removes the copy kept for the previous text. Otherwise this row's copy
    // would go under a numbered key and the check of the plain one would fail.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetString("CHARACTER_OBJECTS", text);
    std::string log = LogOf([] { EXPECT_TRUE(PlayerPrefsUtils::CHARACTER_OBJECTS().empty()); });
    EXPECT_EQ(engine::PlayerPrefs::GetString("CHARACTER_OBJECTS_UNREADABLE"), text);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CHARACTER_OBJECTS"), text) << "left until the game writes it";
    EXPECT_NE(log.find("[warning] saved \"CHARACTER_OBJECTS\" cannot be read"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
  }
}

TEST_F(PlayerPrefsFixture, UnreadableCopiesAreNeverOverwritten) {
  // "[1]" is well-formed JSON but a list where a map belongs, which is enough to make it
  // unreadable here.
  engine::PlayerPrefs::SetString("LIGHT_STATES", "[1]");
  LogOf([] { PlayerPrefsUtils::LIGHT_STATES(); });
  std::string log = LogOf([] { PlayerPrefsUtils::LIGHT_STATES(); });  // the same text again: kept once
  EXPECT_NE(log.find("kept under \"LIGHT_STATES_UNREADABLE\" already"), std::string::npos) << log;
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LIGHT_STATES_UNREADABLE_2"));

  // The first copy has no number, so numbering starts at 2. Each round stores a different text,
  // since a text that is already kept would not take up a new key.
  for (int i = 2; i <= PlayerPrefsUtils::kMaxUnreadableCopies; ++i) {
    const std::string text = "[" + std::to_string(i) + "]";
    engine::PlayerPrefs::SetString("LIGHT_STATES", text);
    LogOf([] { EXPECT_TRUE(PlayerPrefsUtils::LIGHT_STATES().empty()); });
    EXPECT_EQ(engine::PlayerPrefs::GetString("LIGHT_STATES_UNREADABLE_" + std::to_string(i)), text);
  }
  EXPECT_EQ(engine::PlayerPrefs::GetString("LIGHT_STATES_UNREADABLE"), "[1]");

  // The literal 11 suits a limit of ten copies. If kMaxUnreadableCopies is raised, the loop above
  // already keeps "[11]" under the key checked below, so both must change together.
  engine::PlayerPrefs::SetString("LIGHT_STATES", "[11]");
  log = LogOf([] { EXPECT_TRUE(PlayerPrefsUtils::LIGHT_STATES().empty()); });
  EXPECT_NE(log.find("[error]"), std::string::npos) << log;
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LIGHT_STATES_UNREADABLE_11"));
  // Even with no key left for a copy, reading does not touch the saved text; it stays until
  // something writes the key.
  EXPECT_EQ(engine::PlayerPrefs::GetString("LIGHT_STATES"), "[11]");

  PlayerPrefsUtils::SetLIGHT_STATES({{"a", true}});  // a write replaces the unreadable text; copies stay
  EXPECT_EQ(PlayerPrefsUtils::LIGHT_STATES().size(), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetString("LIGHT_STATES_UNREADABLE"), "[1]");
}

}  // namespace
