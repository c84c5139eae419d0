// A game update on a copy of the content, end to end: the child plays, an object is
// added at the end of a layer, then one before the others with its migration, and on
// every start each place the child left is back and the new objects are saved once
// moved. On the way, the identity check fails and passes as a lead merging it sees.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Tool {
  int exitCode;
  std::string output;
};

Tool SavedIdentities(const std::string& assets, const std::string& mode) {
  // As the game's own runs: the GL driver's allocations look like leaks to a sanitizer build.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 " + std::string(SCHOOL_SAVED_IDENTITIES) + " '" + assets + "' " + mode + " 2>&1";
  Tool t{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return t;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) t.output.append(buf, n);
  const int status = pclose(p);
  t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Adds `object` to the children of Classroom/Layer1 in the copy's Main scene, at `index` (-1: the end).
void AddToClassroomFloor(const fs::path& assets, const json& object, int index) {
  const fs::path file = assets / "scenes/Main.json";
  json scene = json::parse(ReadFile(file), nullptr, true, true);
  for (json& root : scene["objects"]) {
    if (root.value("name", "") != "SectionsContainer") continue;
    for (json& section : root["children"]) {
      if (section.value("name", "") != "Classroom") continue;
      for (json& layer : section["children"]) {
        if (layer.value("name", "") != "Layer1") continue;
        json& kids = layer["children"];
        kids.insert(index < 0 ? kids.end() : kids.begin() + index, object);
      }
    }
  }
  std::ofstream(file) << scene.dump(1);
}

// The identities the list file holds.
std::set<std::string> Listed(const fs::path& assets) {
  std::set<std::string> ids;
  std::istringstream in(ReadFile(assets / "saved/Main.identities"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') ids.insert(line.substr(line.find('\t') + 1));
  return ids;
}

const json* Named(const json& dump, const std::string& name) { return e2e::FindNamed(dump, name); }

// Where an object is: its parent's path and its local position, to the hundredth.
std::string Place(const json& dump, const std::string& name) {
  const json* o = Named(dump, name);
  if (!o) return "(absent)";
  char buf[64];
  std::snprintf(buf, sizeof buf, " (%.2f, %.2f)", (*o)["localPosition"][0].get<double>(),
                (*o)["localPosition"][1].get<double>());
  return (*o)["parent"].get<std::string>() + buf;
}

json Play(const e2e::TempDir& data, const fs::path& assets, const std::string& script, const std::string& dump) {
  data.Write("play.txt", script + "wait 1\ndump " + data.File(dump) + "\n");
  e2e::Run run = e2e::RunGame(data.path(), {"--scene", "Main", "--script", data.File("play.txt")}, assets.string());
  EXPECT_EQ(run.exitCode, 0) << run.log;
  return e2e::ReadJson(data.File(dump));
}

TEST(SavedWorldEndToEnd, PlacesSurviveObjectsAddedByAGameUpdate) {
  e2e::TempDir data, content;
  const fs::path assets = fs::path(content.path()) / "assets";
  fs::copy(SCHOOL_SOURCE_ASSETS, assets, fs::copy_options::recursive);
  ASSERT_EQ(SavedIdentities(assets, "--check").exitCode, 0);

  // The child plays: the apple off its plate, a child to the right, the classroom light on.
  const json played = Play(data, assets,
                           "down 0 @SectionsContainer/Classroom/Layer1/Table/Plate/Apple\n"
                           "move 0 @SectionsContainer/Classroom/Layer1/Table/Plate/Apple+-2,1.5 frames 20\nup 0\n"
                           "down 0 @Child2\nmove 0 @Child2+3,1 frames 20\nup 0\nwait 1\n"
                           "tap @SectionsContainer/Classroom/Layer1/LightSwitch\n",
                           "played.json");
  const std::string apple = Place(played, "Apple"), child = Place(played, "Child2");
  EXPECT_EQ(apple.find("Plate"), std::string::npos) << apple << ": off its plate";

  // Update 1: a pear at the end of the classroom floor. No identity changes; the check
  // asks only for the list to be refreshed.
  AddToClassroomFloor(assets, {{"prefab", "Apple"}, {"name", "EndPear"}, {"position", {-3, -1.5}}}, -1);
  Tool check = SavedIdentities(assets, "--check");
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.output.find("No saved record is lost"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("make identities"), std::string::npos) << check.output;
  ASSERT_EQ(SavedIdentities(assets, "--write").exitCode, 0);
  ASSERT_EQ(SavedIdentities(assets, "--check").exitCode, 0);

  json after = Play(data, assets, "frames 1\ncamera @EndPear\ndown 0 @EndPear\nmove 0 @EndPear+1.5,0 frames 20\nup 0\n", "end.json");
  EXPECT_EQ(Place(after, "Apple"), apple);
  EXPECT_EQ(Place(after, "Child2"), child);
  const std::string endPear = Place(after, "EndPear");
  EXPECT_NE(endPear, "SectionsContainer/Classroom/Layer1 (-3.00, -1.50)") << "moved by the child";
  const std::set<std::string> before = Listed(assets);

  // Update 2: a pear before everything else on the floor. Every object after it changes
  // identity: the check fails until a migration carries them over.
  AddToClassroomFloor(assets, {{"prefab", "Apple"}, {"name", "FirstPear"}, {"position", {-9, -1.5}}}, 0);
  check = SavedIdentities(assets, "--check");
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.output.find("are gone from the game scene"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("identity_migrations.json"), std::string::npos) << check.output;
  EXPECT_EQ(SavedIdentities(assets, "--write").exitCode, 1) << "refused while identities are gone";

  // The migration: each Classroom_Layer1_<n>_<place> becomes Classroom_Layer1_<n+1>_<place>.
  const std::regex onFloor(R"(Classroom_Layer1_(\d+)_(.*))");
  json renames = json::object();
  for (const std::string& id : before) {
    std::smatch m;
    if (std::regex_match(id, m, onFloor))
      renames[id] = "Classroom_Layer1_" + std::to_string(std::stoi(m[1]) + 1) + "_" + m[2].str();
  }
  ASSERT_FALSE(renames.empty());
  // After the game's own migrations: an update's entry goes at the end of the list.
  std::ifstream list(assets / "saved/identity_migrations.json");
  json migrations = json::parse(list, nullptr, false, true);  // the file has comments
  list.close();
  ASSERT_TRUE(migrations.is_array());
  migrations.push_back({{"note", "a pear first on the classroom floor"}, {"renames", renames}});
  std::ofstream(assets / "saved/identity_migrations.json") << migrations.dump(1);
  ASSERT_EQ(SavedIdentities(assets, "--write").exitCode, 0);
  check = SavedIdentities(assets, "--check");
  EXPECT_EQ(check.exitCode, 0) << check.output;

  after = Play(data, assets, "frames 1\ncamera @FirstPear\ndown 0 @FirstPear\nmove 0 @FirstPear+1.5,0 frames 20\nup 0\n", "first.json");
  EXPECT_EQ(Place(after, "Apple"), apple);
  EXPECT_EQ(Place(after, "Child2"), child);
  EXPECT_EQ(Place(after, "EndPear"), endPear);
  EXPECT_EQ(after["prefs"]["SAVED_IDENTITY_VERSION"]["int"], migrations.size());  // every entry, once
  const json lights = json::parse(after["prefs"]["LIGHT_STATES"]["string"].get<std::string>());
  int on = 0;
  for (const auto& [id, state] : lights.items()) on += state.get<bool>() && id.starts_with("Classroom_Layer1_");
  EXPECT_EQ(on, 1) << lights.dump();
  const std::string firstPear = Place(after, "FirstPear");

  // One more start: everything, both pears included, where the child left it.
  after = Play(data, assets, "", "last.json");
  EXPECT_EQ(Place(after, "Apple"), apple);
  EXPECT_EQ(Place(after, "Child2"), child);
  EXPECT_EQ(Place(after, "EndPear"), endPear);
  EXPECT_EQ(Place(after, "FirstPear"), firstPear);
  EXPECT_NE(firstPear, "SectionsContainer/Classroom/Layer1 (-9.00, -1.50)") << "moved by the child";
}

}  // namespace
