/*
 * Writes small JSON scenes and prefabs into a temporary directory, loads them through a
 * ContentLoader whose registry knows three test component types, and compares the object trees or
 * the captured log with exact expectations. The order matters: the fixture creates the directories
 * and binds the types, a test writes its files, and the loader is built when it is first asked
 * for. Broken input runs through a table of cases with the error line each must give. Good input
 * is checked by values and by pointer identity, so a reference that lands in the wrong copy of a
 * prefab fails even where the two copies look alike. The wake counter and the log capture are
 * shared by the whole process, so they have to be reset around each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// Files give a mood as its number, so the values are part of what the tests check: "mood": 2 must
// load as Sad.
enum class Mood { Calm = 0, Happy = 1, Sad = 2 };

// Probe and Partner hold pointers to each other, so one of them has to be declared ahead.
struct Partner;

// Every kind of field, with defaults that are not zero so a load that forgets them shows.
struct Probe : ComponentBase<Probe> {
  // Add<Probe>() is given no name, so this is what "type" in a file, the registry's lookups and
  // the error messages go by.
  static constexpr std::string_view kTypeName = "Probe";
  // One counter for all instances, and it outlives a test. Zero after a load proves that no Probe
  // woke.
  static inline int awakeCount = 0;
  bool flag = false;
  int count = 7;
  float speed = 0.5f;
  std::string label = "none";
  Mood mood = Mood::Calm;
  Vector2 size{1, 1};
  Vector3 offset{9, 9, 9};
  Color tint{0.5f, 0.5f, 0.5f, 0.5f};
  // Starts with one element so that a load which appends shows: reading [4, 5] must give {4, 5}
  // and not {1, 4, 5}.
  std::vector<int> numbers{1};
  // std::vector<bool> hands out proxies instead of bool&, so code that fills list elements through
  // a reference can't treat it like the other lists.
  std::vector<bool> switches;
  std::vector<std::string> words;
  std::vector<Vector3> points;
  std::vector<Color> colours;
  // Written in a file as a path to an object. A JSON null gives a null pointer.
  SceneObject* target = nullptr;
  // The file again names an object, but the pointer goes to the Partner component on it, so an
  // object without one is an error.
  Partner* partner = nullptr;
  std::vector<SceneObject*> targets;
  std::vector<Partner*> partners;
  void Awake() override { ++awakeCount; }
};

// Points back at a Probe, which lets the tests check references that run in a circle between two
// objects.
struct Partner : ComponentBase<Partner> {
  static constexpr std::string_view kTypeName = "Partner";
  int id = 0;
  Probe* probe = nullptr;
};

// A field declared in a base class binds like any other.
template <typename T> struct Shining : ComponentBase<T> {
  float brightness = 1;
};
// Hands itself through Shining to ComponentBase, so the component base is instantiated for Lamp
// and finds Lamp's type name.
struct Lamp : Shining<Lamp> {
  static constexpr std::string_view kTypeName = "Lamp";
};

void RegisterTestComponents(ComponentRegistry& r) {
  // The string is the key in the file, and the member pointer's type decides which JSON values
  // fit. A field added to Probe must be bound here too, or its key is reported as unknown.
  r.Add<Probe>()
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("label", &Probe::label)
      .Field("mood", &Probe::mood)
      .Field("size", &Probe::size)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("numbers", &Probe::numbers)
      .Field("switches", &Probe::switches)
      .Field("words", &Probe::words)
      .Field("points", &Probe::points)
      .Field("colours", &Probe::colours)
      .Field("target", &Probe::target)
      .Field("partner", &Probe::partner)
      .Field("targets", &Probe::targets)
      .Field("partners", &Probe::partners);
  r.Add<Partner>().Field("id", &Partner::id).Field("probe", &Partner::probe);
  // The type of &Lamp::brightness is float Shining<Lamp>::*, not float Lamp::*, so Field has to
  // accept a member pointer of a base class.
  r.Add<Lamp>().Field("brightness", &Lamp::brightness);
}

// GoogleTest makes a new fixture object for each test, so directory, registry and loader are not
// shared between tests.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "content_test_XXXXXX").string();
    // mkdtemp replaces the six X in the buffer itself. It therefore gets the string's writable
    // data, and pattern holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The expected messages start with "assets/", so this directory's name is part of them.
    assets_ = root_ / "assets";
    std::filesystem::create_directories(assets_ / "scenes");
    std::filesystem::create_directories(assets_ / "prefabs");
    RegisterTestComponents(registry_);
    Probe::awakeCount = 0;
    // Comes after the registration, so a message from binding the types would not count among
    // those of a load.
    Log::SetCapture(true);
  }
  // Runs even when an ASSERT ended the test body early, so neither the capture nor the directory
  // is left behind.
  void TearDown() override {
    Log::SetCapture(false);
    std::filesystem::remove_all(root_);
  }

  // `rel` is "scenes/NAME" or "prefabs/NAME".
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // load reads it. The stream creates no directories: scenes and prefabs must exist already.
    std::ofstream(assets_ / (rel + ".json")) << text;
  }
  // Builds the loader on first use. A test that resets loader_ gets a new one from the next call,
  // with nothing kept from earlier files.
  ContentLoader& loader() {
    if (!loader_) loader_ = std::make_unique<ContentLoader>(assets_, registry_);
    return *loader_;
  }
  std::unique_ptr<Scene> Load(const std::string& name) {
    std::unique_ptr<Scene> scene = loader().LoadScene(name);
    // An ASSERT would need a void function, so this one can still return null and callers check
    // the scene again. The log is taken only if the expectation fails, because GoogleTest doesn't
    // evaluate the streamed part otherwise. After a good load it is still there for the test to
    // inspect.
    EXPECT_NE(scene, nullptr) << Log::TakeCaptured();
    return scene;
  }
  // Throws instead of returning null, which GoogleTest reports as a failure of the running test,
  // so callers can use the result directly. Paths start at a root without the leading "/" that
  // references in scene files need.
  static SceneObject& At(const Scene& scene, std::string_view path) {
    SceneObject* o = scene.FindByPath(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }

  std::filesystem::path root_, assets_;
  ComponentRegistry registry_;
  // Declared after the registry it is built from, so it is destroyed first.
  std::unique_ptr<ContentLoader> loader_;
};

// --- broken files: one clear message each ---

struct BrokenCase {
  const char* what;
  // May be empty, as for the scene whose file doesn't exist.
  std::vector<std::pair<std::string, std::string>> files;  // "scenes/S" -> text
  std::string message;                                     // the whole line; "..." at the end: its start
  // Comes last so that a row can leave it out and load "S".
  std::string scene = "S";
};

// `levels` counts the innermost object too, so there are levels - 1 wrappers. Nested(3, X) gives A
// holding A holding X, and Nested(1, X) is just X.
std::string Nested(int levels, const std::string& innermost) {
  std::string text;
  for (int i = 0; i < levels - 1; ++i) text += R"({"name": "A", "children": [)";
  text += innermost;
  for (int i = 0; i < levels - 1; ++i) text += "]}";
  return text;
}

// The path to the innermost object of Nested when that is also called A: RepeatPath(3) is "A/A/A".
std::string RepeatPath(int levels) {
  std::string path = "A";
  for (int i = 1; i < levels; ++i) path += "/A";
  return path;
}

std::vector<BrokenCase> BrokenCases() {
  const std::string file = "assets/scenes/S.json: ";
  // Takes the inside of the "objects" array, so several objects are passed as one text with commas
  // between them.
  auto scene = [](const std::string& objects) { return std::string(R"({"objects": [)") + objects + "]}"; };
  // Puts the fields on a Probe at A/B, which is why these messages start with that path. A itself
  // has no components, so "/A" serves as an object without a Partner. `fields` must not be empty,
  // since the text before it ends in a comma.
  auto probe = [&](const std::string& fields) {
    return scene(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", )" + fields + "}]}]}");
  };
  // Brackets that are never closed. The expected message is the one about depth, so the limit has
  // to act before the parser finds that the text ends too early.
  std::string deepJson(100000, '[');
  // The depth rows go one past the limit of 64. Nested(65) has its last object at level 65. In the
  // prefab row the instance sits at level 64 under 63 wrappers, and its two levels reach 64 + 2 -
  // 1 = 65. Errors inside prefabs name the innermost file first and then each use that led there:
  // for the cycle that is B.json, then A.json, then S.json. Rows ending in "..." leave the rest of
  // the line open, such as the parser's own wording or the trail of uses.
  return {
      {"bad JSON", {{"scenes/S", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}}, file + "parse error at line 2, column 16: ..."},
      {"JSON nested too deep", {{"scenes/S", deepJson}}, file + "arrays and objects nested deeper than 256 levels"},
      {"repeated key", {{"scenes/S", scene(R"({"name": "A", "components": [], "components": []})")}},
       file + "the key \"components\" appears twice in one object"},
      // The parser would end the text at the NUL and build what came before it.
      {"NUL byte in a scene", {{"scenes/S", scene(R"({"name": "A"})") + std::string(1, '\0') + "\n{"}},
       file + "a NUL byte at line 1 (not a text file?)"},
      {"NUL byte in a prefab",
       {{"prefabs/P", std::string("{\"children\": []}\n\n") + std::string(1, '\0')}, {"scenes/S", scene(R"({"prefab": "P"})")}},
       "assets/prefabs/P.json: a NUL byte at line 3 (not a text file?)..."},
      {"missing file", {}, "assets/scenes/Nope.json: no such file", "Nope"},
      {"bad scene name", {}, "not a scene name: \"../S\"", "../S"},
      {"not a scene", {{"scenes/S", "[]"}}, file + "expected an object {\"objects\": [...]}, got an array"},
      {"unknown scene field", {{"scenes/S", R"({"roots": []})"}}, file + "unknown field \"roots\" (a scene has only \"objects\")"},
      {"missing name", {{"scenes/S", scene(R"({"tag": "T"})")}}, file + "(object 0): field \"name\": missing"},
      {"slash in name", {{"scenes/S", scene(R"({"name": "A/B"})")}},
       file + "A/B: field \"name\": a name is not empty and has no \"/\", got \"A/B\""},
      {"unknown object field", {{"scenes/S", scene(R"({"name": "A", "colour": 1})")}}, file + "A: unknown field \"colour\""},
      {"bad layer", {{"scenes/S", scene(R"({"name": "A", "layer": "Water"})")}},
       file + "A: field \"layer\": expected a layer 0 to 31, \"Default\" or \"Ignore Raycast\", got \"Water\""},
      {"short position", {{"scenes/S", scene(R"({"name": "A", "position": [1]})")}},
       file + "A: field \"position\": expected [x, y] or [x, y, z], got 1 value"},
      {"objects too deep", {{"scenes/S", scene(Nested(65, R"({"name": "A"})"))}},
       file + RepeatPath(65) + ": objects nest deeper than 64 levels"},
      {"prefab makes objects too deep",
       {{"prefabs/Two", R"({"children": [{"name": "Leaf"}]})"}, {"scenes/S", scene(Nested(64, R"({"prefab": "Two"})"))}},
       file + RepeatPath(63) + "/Two: objects nest deeper than 64 levels (prefab \"Two\" is 2 levels deep)"},
      {"unknown component type", {{"scenes/S", scene(R"({"name": "A", "components": [{"type": "Nope"}]})")}},
       file + "A: unknown component type \"Nope\""},
      {"component without type", {{"scenes/S", scene(R"({"name": "A", "components": [{"flag": true}]})")}},
       file + "A: component 0: field \"type\": missing"},
      {"unknown field", {{"scenes/S", probe(R"("speeed": 1)")}}, file + "A/B: component \"Probe\": unknown field \"speeed\""},
      {"wrong type", {{"scenes/S", probe(R"("flag": "yes")")}},
       file + "A/B: component \"Probe\": field \"flag\": expected a boolean, got \"yes\""},
      {"fraction for an int", {{"scenes/S", probe(R"("count": 1.5)")}},
       file + "A/B: component \"Probe\": field \"count\": expected a whole number, got 1.5"},
      {"colour out of range", {{"scenes/S", probe(R"("tint": [255, 0, 0])")}},
       file + "A/B: component \"Probe\": field \"tint\": colour components go from 0 to 1, got 255"},
      {"bad colour text", {{"scenes/S", probe(R"("tint": "#12345")")}},
       file + "A/B: component \"Probe\": field \"tint\": expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\" / "
              "\"#rrggbbaa\", got \"#12345\""},
      {"bad list element", {{"scenes/S", probe(R"("numbers": [1, "two"])")}},
       file + "A/B: component \"Probe\": field \"numbers\": element 1: expected a whole number, got \"two\""},
      {"reference not a path", {{"scenes/S", probe(R"("target": 3)")}},
       file + "A/B: component \"Probe\": field \"target\": expected a path to an object or null, got 3"},
      {"dangling reference", {{"scenes/S", probe(R"("target": "/A/Nope")")}},
       file + "A/B: component \"Probe\": field \"target\": no object at \"/A/Nope\""},
      {"dangling reference in a list", {{"scenes/S", probe(R"("targets": ["/A", "/A/C"])")}},
       file + "A/B: component \"Probe\": field \"targets\": element 1: no object at \"/A/C\""},
      {"object without the component", {{"scenes/S", probe(R"("partner": "/A")")}},
       file + "A/B: component \"Probe\": field \"partner\": object \"/A\" has no component \"Partner\""},
      {"relative path in a scene", {{"scenes/S", probe(R"("target": "A")")}},
       file + "A/B: component \"Probe\": field \"target\": a path in a scene goes from its roots and starts with \"/\", "
              "got \"A\""},
      {"missing prefab", {{"scenes/S", scene(R"({"name": "Room", "children": [{"prefab": "Ghost"}]})")}},
       file + "Room/Ghost: prefab \"Ghost\" not found (no file assets/prefabs/Ghost.json)"},
      {"prefab cycle",
       {{"prefabs/A", R"({"children": [{"prefab": "B"}]})"},
        {"prefabs/B", R"({"children": [{"prefab": "A"}]})"},
        {"scenes/S", scene(R"({"prefab": "A"})")}},
       "assets/prefabs/B.json: B/A: prefab cycle: A -> B -> A, via prefab \"B\" at assets/prefabs/A.json: A/B, "
       "via prefab \"A\" at assets/scenes/S.json: A"},
      {"broken prefab",
       {{"prefabs/P", R"({"children": [{"name": "Leaf", "components": [{"type": "Probe", "x": 1}]}]})"},
        {"scenes/S", scene(R"({"name": "Room", "children": [{"prefab": "P"}]})")}},
       "assets/prefabs/P.json: P/Leaf: component \"Probe\": unknown field \"x\", via prefab \"P\" at assets/scenes/S.json: "
       "Room/P"},
      {"scene path in a prefab",
       {{"prefabs/P", R"({"components": [{"type": "Probe", "target": "/Room"}]})"}, {"scenes/S", scene(R"({"prefab": "P"})")}},
       "assets/prefabs/P.json: P: component \"Probe\": field \"target\": a prefab refers only to its own objects, by a path "
       "from its root without a leading \"/\", got \"/Room\", via prefab \"P\" at assets/scenes/S.json: P"},
      {"override of a missing child",
       {{"prefabs/P", R"({"children": [{"name": "Leaf"}]})"},
        {"scenes/S", scene(R"({"name": "Room", "children": [{"prefab": "P", "overrides": {"Nope": {}}}]})")}},
       file + "Room/P: field \"overrides\": \"Nope\": no such object in prefab \"P\""},
      {"override with a prefab",
       {{"prefabs/P", R"({"children": [{"name": "Leaf"}]})"},
        {"scenes/S", scene(R"({"prefab": "P", "overrides": {"Leaf": {"prefab": "P"}}})")}},
       file + "P/Leaf: override: unknown field \"prefab\""},
      {"overrides without a prefab", {{"scenes/S", scene(R"({"name": "A", "overrides": {}})")}},
       file + "A: unknown field \"overrides\""},
  };
}

TEST_F(ContentTest, EachBrokenFileGivesOneClearMessageAndNoScene) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.what);
    // Cases reuse names such as prefab P, so a file left from an earlier row could turn "not
    // found" into a different result.
    std::filesystem::remove_all(assets_);
    std::filesystem::create_directories(assets_ / "scenes");
    std::filesystem::create_directories(assets_ / "prefabs");
    for (auto& [name, text] : c.files) Write(name, text);
    loader_.reset();

    // Calls the loader directly, because Load() would count the null result as a failure.
    EXPECT_EQ(loader().LoadScene(c.scene), nullptr);
    // Taking the log also empties it. Without that, the count of one line would fail from the
    // second case on.
    std::string log = Log::TakeCaptured();
    // Also stops on an empty log, where size() - 1 below would wrap round. Being an ASSERT, it
    // ends the whole loop, while the EXPECTs let later cases run.
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    std::string line = log.substr(0, log.size() - 1);
    const std::string prefix = "[error] ";
    // With a start position of 0, rfind can match only at the beginning, so this is a test for the
    // prefix.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    line = line.substr(prefix.size());
    if (c.message.ends_with("...")) {
      std::string start = c.message.substr(0, c.message.size() - 3);
      // substr shortens the length if the line is shorter than `start`, so a short line fails the
      // comparison instead of throwing.
      EXPECT_EQ(line.substr(0, start.size()), start) << line;
    } else {
      EXPECT_EQ(line, c.message);
    }
    // The counter isn't reset between cases, so one wake makes this fail for each case that
    // follows.
    EXPECT_EQ(Probe::awakeCount, 0);
  }
}

TEST_F(ContentTest, FailedLoadLeavesTheRuntimeInItsScene) {
  Runtime runtime;
  // Ties the runtime to this loader, so it has to come before scenes are loaded by name.
  loader().Install(runtime);
  runtime.SetBuildList({"Good", "Bad"});
  Write("scenes/Good", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  // B is valid and has a Probe, and the error comes in C after it. The load therefore fails with
  // part of the scene already read, which is what the wake count below is about.
  Write("scenes/Bad", R"({"objects": [{"name": "B", "components": [{"type": "Probe"}]}, {"name": "C", "layer": -1}]})");
  ASSERT_TRUE(runtime.LoadSceneNow("Good"));
  EXPECT_EQ(Probe::awakeCount, 1);
  EXPECT_FALSE(runtime.LoadSceneNow("Bad"));
  EXPECT_EQ(runtime.activeScene()->name(), "Good");
  EXPECT_EQ(Probe::awakeCount, 1);  // nothing of the half-read scene woke
  EXPECT_NE(Log::TakeCaptured().find("assets/scenes/Bad.json: C: field \"layer\""), std::string::npos);
}

// --- good files ---

TEST_F(ContentTest, ReadsEveryFieldKindAndLeavesDefaults) {
  // The first Probe names /Full/Friend before that child appears in the text, so references can be
  // resolved only once the objects exist. 5.0 is accepted as an int because it is whole, unlike
  // the 1.5 among the broken cases.
  Write("scenes/S", R"(
    // Comments of both kinds are allowed.
    {"objects": [
      {"name": "Plain"},  /* every default */
      {"name": "Full", "tag": "Player", "layer": "Ignore Raycast", "active": false,
       "position": [1, 2], "rotation": 90, "scale": 2,
       "components": [
         {"type": "Probe", "flag": true, "count": -3, "speed": 2, "label": "hi", "mood": 2,
          "size": [3, 4], "offset": [5, 6, 7], "tint": "#ff000080",
          "numbers": [4, 5.0], "switches": [true, false, true], "words": ["a", "b"],
          "points": [[1, 2], [3, 4, 5]], "colours": [[0, 1, 0], "#0000ff"],
          "target": "/Plain", "partner": "/Full/Friend", "targets": ["/Plain", "/Full", null],
          "partners": ["/Full/Friend", "/Full/Friend"]},
         {"type": "Probe", "enabled": false},
         {"type": "Lamp", "brightness": 0.25}
       ],
       "children": [
         {"name": "Friend", "layer": 5, "rotation": [0, 0, 45], "scale": [2, 3],
          "components": [{"type": "Partner", "id": 4, "probe": "/Full"}]}
       ]}
    ]})");
  // Owns the objects, so the references and pointers taken below are good only as long as it
  // lives.
  auto scene = Load("S");
  ASSERT_TRUE(scene);

  SceneObject& plain = At(*scene, "Plain");
  EXPECT_EQ(plain.tag, "Untagged");
  EXPECT_EQ(plain.layer, 0);
  EXPECT_TRUE(plain.activeSelf());
  EXPECT_EQ(plain.localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(plain.localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(plain.components().empty());

  SceneObject& full = At(*scene, "Full");
  SceneObject& friendObj = At(*scene, "Full/Friend");
  EXPECT_EQ(full.tag, "Player");
  EXPECT_EQ(full.layer, kLayerIgnoreRaycast);
  EXPECT_FALSE(full.activeSelf());
  // Short forms are filled up: [1, 2] gets z = 0, a single rotation turns about z, and a single
  // scale applies to all three axes.
  EXPECT_EQ(full.localPosition(), Vector3(1, 2, 0));
  EXPECT_EQ(full.localEulerAngles(), Vector3(0, 0, 90));
  EXPECT_EQ(full.localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(friendObj.layer, 5);
  EXPECT_EQ(friendObj.localEulerAngles(), Vector3(0, 0, 45));
  // A scale of two values leaves z at 1, not at 0 as for a position.
  EXPECT_EQ(friendObj.localScale(), Vector3(2, 3, 1));

  auto probes = full.GetComponents<Probe>();
  // Guards the two index accesses below. The components are expected in file order.
  ASSERT_EQ(probes.size(), 2u);
  Probe& p = *probes[0];
  auto* partner = friendObj.GetComponent<Partner>();
  ASSERT_NE(partner, nullptr);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -3);
  EXPECT_EQ(p.speed, 2.0f);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.mood, Mood::Sad);
  EXPECT_EQ(p.size, Vector2(3, 4));
  EXPECT_EQ(p.offset, Vector3(5, 6, 7));
  // The last two hex digits are the alpha: 80 is 128, hence 128 / 255. Colours written without an
  // alpha get 1, as in the list below.
  EXPECT_EQ(p.tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(p.numbers, (std::vector<int>{4, 5}));
  EXPECT_EQ(p.switches, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(p.words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.points, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 5}}));
  EXPECT_EQ(p.colours, (std::vector<Color>{{0, 1, 0, 1}, {0, 0, 1, 1}}));
  EXPECT_EQ(p.target, &plain);
  EXPECT_EQ(p.partner, partner);
  // A null in a list stays as an element, so the others keep their positions.
  EXPECT_EQ(p.targets, (std::vector<SceneObject*>{&plain, &full, nullptr}));
  EXPECT_EQ(p.partners, (std::vector<Partner*>{partner, partner}));
  EXPECT_EQ(partner->id, 4);
  // /Full carries two Probes, and a reference by path takes the first.
  EXPECT_EQ(partner->probe, &p);

  // Gave nothing but "enabled", so its fields must still hold the values from the struct and
  // nothing from the Probe before it.
  Probe& untouched = *probes[1];
  EXPECT_FALSE(untouched.enabled());
  EXPECT_EQ(untouched.count, 7);
  EXPECT_EQ(untouched.label, "none");
  EXPECT_EQ(untouched.offset, Vector3(9, 9, 9));
  EXPECT_EQ(untouched.tint, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(untouched.numbers, std::vector<int>{1});
  EXPECT_EQ(full.GetComponent<Lamp>()->brightness, 0.25f);

  // Built asleep: nothing wakes until the runtime takes the scene.
  EXPECT_EQ(Probe::awakeCount, 0);
  EXPECT_FALSE(p.hasAwoken());
  // Valid files must load without a single message, warnings included.
  EXPECT_TRUE(Log::TakeCaptured().empty());
}

// Sets up one prefab used twice in a scene, once with overrides and once plain, so a change that
// leaks from one instance to the other or to the template shows.
class PrefabTest : public ContentTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the directories that the writes below need.
    ContentTest::SetUp();
    // Paths in a prefab start at its own root, and "." is that root. Leaf is inactive and has id
    // 5, so the scene's override to active and 9 is visible.
    Write("prefabs/Apple", R"({
      // The root takes the file's name.
      "tag": "Fruit",
      "components": [{"type": "Probe", "count": 1, "target": "Leaf", "partner": "Leaf", "targets": [".", "Leaf/Stem"]}],
      "children": [
        {"name": "Leaf", "active": false, "components": [{"type": "Partner", "id": 5, "probe": "."}],
         "children": [{"name": "Stem"}]}
      ]})");
    // A component entry whose type the prefab's object already has changes that component, and
    // another type is added: label "red" goes to the existing Probe, while the Lamp is new.
    // Override keys are paths below the instance. Worm refers to Watcher, a root that comes later
    // in the file.
    Write("scenes/S", R"({"objects": [
      {"name": "Room", "children": [
        {"prefab": "Apple", "name": "RedApple", "position": [1, 2],
         "components": [{"type": "Probe", "label": "red"}, {"type": "Lamp", "brightness": 0.5}],
         "children": [{"name": "Worm", "components": [{"type": "Probe", "target": "/Watcher"}]}],
         "overrides": {
           "Leaf": {"active": true, "components": [{"type": "Partner", "id": 9}]},
           "Leaf/Stem": {"scale": 2, "children": [{"name": "Bud"}]}
         }},
        {"prefab": "Apple"}
      ]},
      {"name": "Watcher", "components": [{"type": "Probe", "target": "/Room/RedApple/Leaf", "partner": "/Room/Apple/Leaf"}]}
    ]})");
  }
};

TEST_F(PrefabTest, InstancesTakeOverridesAndPointIntoTheirCopy) {
  auto scene = Load("S");
  ASSERT_TRUE(scene);
  SceneObject& red = At(*scene, "Room/RedApple");
  SceneObject& redLeaf = At(*scene, "Room/RedApple/Leaf");
  SceneObject& redStem = At(*scene, "Room/RedApple/Leaf/Stem");

  // The root: the prefab's values, then the node's.
  EXPECT_EQ(red.tag, "Fruit");
  EXPECT_EQ(red.localPosition(), Vector3(1, 2, 0));
  auto* probe = red.GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(red.GetComponents<Probe>().size(), 1u);  // overridden, not added
  EXPECT_EQ(probe->count, 1);
  EXPECT_EQ(probe->label, "red");
  EXPECT_EQ(red.GetComponent<Lamp>()->brightness, 0.5f);
  // Children: the prefab's first, then the appended ones.
  ASSERT_EQ(red.childCount(), 2);
  EXPECT_EQ(red.GetChild(0)->name, "Leaf");
  EXPECT_EQ(red.GetChild(1)->name, "Worm");
  // Nested overrides.
  EXPECT_TRUE(redLeaf.activeSelf());
  EXPECT_EQ(redLeaf.GetComponent<Partner>()->id, 9);
  EXPECT_EQ(redStem.localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(redStem.GetChild(0)->name, "Bud");
  // The prefab's own references point into this copy.
  EXPECT_EQ(probe->target, &redLeaf);
  EXPECT_EQ(probe->partner, redLeaf.GetComponent<Partner>());
  // "." is this instance's root although the node was renamed to RedApple.
  EXPECT_EQ(probe->targets, (std::vector<SceneObject*>{&red, &redStem}));
  EXPECT_EQ(redLeaf.GetComponent<Partner>()->probe, probe);

  // An instance without overrides keeps the prefab's values, and its own references.
  SceneObject& apple = At(*scene, "Room/Apple");
  // The second instance gives no name, so it is found under the prefab's, which comes from the
  // file name.
  SceneObject& appleLeaf = At(*scene, "Room/Apple/Leaf");
  EXPECT_FALSE(appleLeaf.activeSelf());
  EXPECT_EQ(appleLeaf.GetComponent<Partner>()->id, 5);
  EXPECT_EQ(apple.GetComponent<Probe>()->target, &appleLeaf);
  EXPECT_EQ(apple.childCount(), 1);

  // References from the scene into instances.
  auto* watcher = At(*scene, "Watcher").GetComponent<Probe>();
  // Scene paths use an instance's own name, so RedApple and Apple lead to different copies of
  // Leaf.
  EXPECT_EQ(watcher->target, &redLeaf);
  EXPECT_EQ(watcher->partner, appleLeaf.GetComponent<Partner>());

  // The template is untouched and outside any scene.
  const SceneObject* tmpl = loader().Prefab("Apple");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->name, "Apple");
  EXPECT_EQ(tmpl->scene(), nullptr);
  // Still 5 although one instance set 9, so the override was written to the copy.
  EXPECT_EQ(tmpl->GetChild(0)->GetComponent<Partner>()->id, 5);
  EXPECT_EQ(tmpl->GetComponent<Probe>()->target, tmpl->GetChild(0));
  EXPECT_EQ(tmpl->childCount(), 1);
}

TEST_F(PrefabTest, WakingAndCopyingKeepReferencesInTheCopy) {
  Runtime runtime;
  loader().Install(runtime);
  runtime.SetBuildList({"S"});
  ASSERT_TRUE(runtime.LoadSceneNow("S"));
  Scene& scene = *runtime.activeScene();
  // RedApple, Worm, the second Apple and Watcher woke; the inactive Leaf's Partner sleeps.
  EXPECT_EQ(Probe::awakeCount, 4);
  EXPECT_FALSE(At(scene, "Room/Apple/Leaf").GetComponent<Partner>()->hasAwoken());

  SceneObject& room = At(scene, "Room");
  SceneObject& red = At(scene, "Room/RedApple");
  // Copies an object that is already awake in the scene, overrides and appended children included,
  // and not the prefab's template.
  SceneObject* copy = runtime.Instantiate(red, &room);
  ASSERT_NE(copy, nullptr);
  SceneObject* copyLeaf = copy->Find("Leaf");
  auto* copyProbe = copy->GetComponent<Probe>();
  EXPECT_EQ(copyProbe->target, copyLeaf);
  EXPECT_EQ(copyProbe->partner, copyLeaf->GetComponent<Partner>());
  EXPECT_EQ(copyProbe->targets, (std::vector<SceneObject*>{copy, copy->Find("Leaf/Stem")}));
  EXPECT_EQ(copyLeaf->GetComponent<Partner>()->probe, copyProbe);
  // A reference leaving the copied tree still points where it did.
  EXPECT_EQ(copy->Find("Worm")->GetComponent<Probe>()->target, &At(scene, "Watcher"));

  // A prefab copied at play time: woken, pointing into itself, the template asleep.
  int before = Probe::awakeCount;
  SceneObject* fresh = loader().InstantiatePrefab("Apple", &room);
  ASSERT_NE(fresh, nullptr);
  // Compared with the count just before, since copying RedApple woke Probes as well. Apple has one
  // Probe, on its root, so the difference is 1.
  EXPECT_EQ(Probe::awakeCount, before + 1);
  EXPECT_EQ(fresh->parent(), &room);
  EXPECT_EQ(fresh->GetComponent<Probe>()->target, fresh->Find("Leaf"));
  EXPECT_FALSE(fresh->Find("Leaf")->activeSelf());
  EXPECT_FALSE(loader().Prefab("Apple")->GetComponent<Probe>()->hasAwoken());
}

TEST_F(ContentTest, NestedPrefabsAndVariantsPointIntoTheirCopies) {
  Write("prefabs/Apple", R"({"components": [{"type": "Probe", "target": "Leaf"}], "children": [{"name": "Leaf"}]})");
  // A prefab using a prefab, with a reference into it.
  Write("prefabs/Tree", R"({
    "components": [{"type": "Probe", "target": "Fruit/Leaf"}],
    "children": [{"prefab": "Apple", "name": "Fruit", "components": [{"type": "Probe", "label": "on tree"}]}]})");
  // A variant: its root is a copy of another prefab.
  Write("prefabs/GreenApple", R"({"prefab": "Apple", "tag": "Green", "overrides": {"Leaf": {"layer": 3}}})");
  // Tree is used twice so that references shared between its copies would show: both targets can't
  // be right if they are the same object.
  Write("scenes/S", R"({"objects": [{"prefab": "Tree"}, {"prefab": "Tree", "name": "Tree2"}, {"prefab": "GreenApple"}]})");
  auto scene = Load("S");
  ASSERT_TRUE(scene);
  for (const char* tree : {"Tree", "Tree2"}) {
    SCOPED_TRACE(tree);
    SceneObject& t = At(*scene, tree);
    SceneObject& fruit = At(*scene, std::string(tree) + "/Fruit");
    // Leaf comes from Apple, inside Tree, inside the scene, so the reference has to survive both
    // levels of copying.
    EXPECT_EQ(t.GetComponent<Probe>()->target, &At(*scene, std::string(tree) + "/Fruit/Leaf"));
    EXPECT_EQ(fruit.GetComponent<Probe>()->target, fruit.Find("Leaf"));
    // Set where Tree uses Apple, so an override made inside a prefab reaches each instance of it.
    EXPECT_EQ(fruit.GetComponent<Probe>()->label, "on tree");
  }
  SceneObject& green = At(*scene, "GreenApple");
  EXPECT_EQ(green.tag, "Green");
  EXPECT_EQ(green.Find("Leaf")->layer, 3);
  // Apple's own reference, carried through the variant into the scene's copy.
  EXPECT_EQ(green.GetComponent<Probe>()->target, green.Find("Leaf"));
}

TEST_F(ContentTest, ALaterOverrideOfAReferenceReplacesTheEarlierOne) {
  // "Leaf" and "Leaf/" name one object: the second read of the field wins, and the
  // first one's dangling path is forgotten rather than reported.
  Write("prefabs/P", R"({"children": [{"name": "Leaf", "components": [{"type": "Probe"}]}]})");
  // The lists differ in length on purpose. If the first read's element 0 were still waiting to be
  // resolved, "/Nope" would be reported although the field now holds four valid paths.
  Write("scenes/S", R"({"objects": [{"name": "Room"}, {"prefab": "P", "overrides": {
    "Leaf": {"components": [{"type": "Probe", "targets": ["/Nope"]}]},
    "Leaf/": {"components": [{"type": "Probe", "targets": ["/Room", "/Room", "/Room", "/Room"]}]}}}]})");
  auto scene = Load("S");
  ASSERT_TRUE(scene);
  SceneObject& room = At(*scene, "Room");
  // Parentheses, not braces, call the constructor for four equal elements. A path repeated in a
  // list is kept each time.
  EXPECT_EQ(At(*scene, "P/Leaf").GetComponent<Probe>()->targets, (std::vector<SceneObject*>(4, &room)));
}

TEST_F(ContentTest, CheckAllNamesEveryBrokenFile) {
  Write("scenes/Good", R"({"objects": [{"name": "A"}]})");
  Write("scenes/Bad", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  Write("prefabs/Fine", R"({"name": "Fine"})");
  // A boolean field takes true or false, and 1 is not converted.
  Write("prefabs/Broken", R"({"name": "Broken", "active": 1})");
  // Sorted by name: Good was written first but comes second.
  EXPECT_EQ(loader().SceneNames(), (std::vector<std::string>{"Bad", "Good"}));
  // Goes on after a broken file and returns the messages without the log's "[error] " prefix,
  // scenes before prefabs. Files that load add no entry.
  EXPECT_EQ(loader().CheckAll(), (std::vector<std::string>{
                                     "assets/scenes/Bad.json: A: unknown component type \"Nope\"",
                                     "assets/prefabs/Broken.json: Broken: field \"active\": expected a boolean, got 1",
                                 }));
}

TEST(ComponentRegistryTest, CreatesByNameAndRefusesBadBindings) {
  // There is no fixture here, so the test switches the capture on and off itself.
  Log::SetCapture(true);
  ComponentRegistry registry;
  RegisterTestComponents(registry);
  // Alphabetical, not the order of registration, which was Probe, Partner, Lamp.
  EXPECT_EQ(registry.TypeNames(), (std::vector<std::string>{"Lamp", "Partner", "Probe"}));
  auto made = registry.Create("Partner");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->TypeName(), "Partner");
  EXPECT_EQ(registry.Create("Nope"), nullptr);

  // Registering a type again starts its field list anew. The first "id" is taken, the second is
  // refused as a duplicate and "type" because files use that key to choose the component. That
  // leaves 1 field; had the old list been kept, "probe" would make it 2.
  registry.Add<Partner>().Field("id", &Partner::id).Field("id", &Partner::id).Field("type", &Partner::id);
  EXPECT_EQ(registry.Find("Partner")->fields.size(), 1u);
  // Taken once into a string, since taking empties the log and three messages are looked for.
  std::string log = Log::TakeCaptured();
  EXPECT_NE(log.find("registered again"), std::string::npos);
  EXPECT_NE(log.find("field \"id\" is bound twice"), std::string::npos);
  EXPECT_NE(log.find("field \"type\" is a reserved name"), std::string::npos);
  Log::SetCapture(false);
}

}  // namespace
