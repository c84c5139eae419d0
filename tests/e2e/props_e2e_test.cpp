// Props of the game scene through the headless runner: a finger carries the
// classroom shelf's apple somewhere, lets go, and the game is started again.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

const std::string kLayer = "SectionsContainer/Classroom/Layer1";
const std::string kApple = kLayer + "/Shelf/Apple";

struct Played {
  e2e::Run run;
  std::map<std::string, json> dumps;
  // The object of that path in a dump; fails the test when there is none.
  const json& Object(const std::string& dump, const std::string& path) const {
    const json* o = e2e::FindObject(dumps.at(dump), path);
    static const json none = json::object();
    if (!o) ADD_FAILURE() << "no " << path << " in " << dump;
    return o ? *o : none;
  }
  // The shelf apple's saved record in a dump (its identity read where it starts, on the shelf).
  json AppleRecord(const std::string& dump) const {
    const std::string id = Object("start", kApple).value("id", "");
    for (const json& m : json::parse(dumps.at(dump)["prefs"]["MOVABLE_OBJECTS"]["string"].get<std::string>()))
      if (m["Id"] == id) return m;
    ADD_FAILURE() << "no record of the apple in " << dump;
    return json::object();
  }
};

// Plays the script on Main; "dump NAME" lines write dumps read back by NAME.
Played Play(const std::string& script) {
  e2e::TempDir dir;
  static const std::regex kDump(R"(dump (\w+))");
  dir.Write("play.txt", std::regex_replace(script, kDump, "dump " + dir.path() + "/$1.json"));
  Played p;
  p.run = e2e::RunGame(dir.path(), {"--scene", "Main", "--script", dir.File("play.txt")});
  for (std::sregex_iterator it(script.begin(), script.end(), kDump), end; it != end; ++it)
    p.dumps[(*it)[1]] = e2e::ReadJson(dir.File(std::string((*it)[1]) + ".json"));
  return p;
}

double X(const json& o) { return o["worldPosition"][0].get<double>(); }

TEST(PropsEndToEnd, WhereTheAppleIsLetGoIsWhereTheRestartPutsIt) {
  struct Case {
    const char* what;
    const char* target;  // where the finger lets go
    std::string parent;  // where the apple ends
    int parentType;
  } cases[] = {
      // Between the table and the chair: it falls and lands on the floor, keeping its x.
      {"over nothing", "@SectionsContainer/Classroom/Layer1/Table+2.9,2", kLayer, 0},
      {"over the object holder", "@SectionsContainer/Classroom/Layer1/ObjectHolder+0,-1", kLayer + "/ObjectHolder", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p = Play(std::string("frames 10\ndump start\n") + "down 0 @" + kApple + "\n" + "move 0 " + c.target +
                    " frames 20\n"
                    "dump held\n"
                    "up 0\n"
                    "wait 2\n"
                    "dump after\n"
                    "restart\n"
                    "frames 10\n"
                    "dump restarted\n");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
    const json& held = p.Object("held", "Apple");  // no parent while in the finger
    EXPECT_EQ(held["tag"], "TAG_OBJECT_MOVING");
    EXPECT_NEAR(held["localScale"][0].get<double>(), 1.2, 1e-4);

    const json& after = p.Object("after", c.parent + "/Apple");
    EXPECT_EQ(after["tag"], "TAG_OBJECT_MOVABLE");
    EXPECT_NEAR(after["localScale"][0].get<double>(), 1.0, 1e-4);
    if (c.parentType == 0) EXPECT_NEAR(X(after), X(held), 1e-3);  // fell straight down
    else EXPECT_NEAR(after["localPosition"][0].get<double>(), 0, 1e-4);  // at the holder's origin
    EXPECT_EQ(p.AppleRecord("after")["CurrentParentType"], c.parentType);

    // After the restart the apple hangs where the child left it.
    const json& back = p.Object("restarted", c.parent + "/Apple");
    EXPECT_TRUE(back["activeInHierarchy"].get<bool>());
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(back["worldPosition"][i].get<double>(), after["worldPosition"][i].get<double>(), 1e-3);
  }
}

TEST(PropsEndToEnd, TheBinSwallowsTheAppleForGood) {
  Played p = Play("frames 10\n"
                  "dump start\n"
                  "down 0 @" + kApple + "\n"
                  "move 0 @SectionsContainer/Classroom/Layer1/GarbageBin frames 20\n"
                  "hold 0 40\n"  // long enough for the lid to open
                  "up 0\n"
                  "wait 1.5\n"
                  "dump after\n"
                  "restart\n"
                  "frames 10\n"
                  "dump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const json& gone = p.Object("after", kLayer + "/GarbageBin/Apple");
  EXPECT_FALSE(gone["active"].get<bool>());
  EXPECT_NEAR(gone["localScale"][0].get<double>(), 0, 1e-4);
  EXPECT_TRUE(p.AppleRecord("after")["IsDeleted"].get<bool>());
  // The restart leaves it hidden, and still thrown away in the store.
  EXPECT_FALSE(p.Object("restarted", kApple)["activeInHierarchy"].get<bool>());
  EXPECT_TRUE(p.AppleRecord("restarted")["IsDeleted"].get<bool>());
}

}  // namespace
