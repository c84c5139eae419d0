// The room lights of the game scene through the headless runner: a tapped
// switch, its room and its saved state across a restart, and a saved map that
// does not know a switch.

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "engine/storage/pref_store.h"
#include "game/saved/player_prefs_utils.h"

namespace {

using e2e::FindObject;
using e2e::ReadJson;
using e2e::RunGame;
using nlohmann::json;

constexpr const char* kClassroom = "SectionsContainer/Classroom/Layer1/";
constexpr const char* kLibrary = "SectionsContainer/Library/Layer1/";
constexpr const char* kMusic = "SectionsContainer/MusicRoom/Layer1/";

void Play(const e2e::TempDir& dir, const std::string& script) {
  dir.Write("play.txt", script);
  e2e::Run run = RunGame(dir.path(), {"--scene", "Main", "--script", dir.File("play.txt")});
  EXPECT_EQ(run.exitCode, 0) << run.log;
}

bool Active(const json& dump, const std::string& path) {
  const json* o = FindObject(dump, path);
  EXPECT_NE(o, nullptr) << path;
  return o && (*o)["activeInHierarchy"].get<bool>();
}

// The room's lamps are lit: the switch shows On, the lamp glows.
bool Lit(const json& dump, const std::string& layer) {
  const bool on = Active(dump, layer + "LightSwitch/On");
  EXPECT_NE(on, Active(dump, layer + "LightSwitch/Off")) << layer;
  EXPECT_EQ(on, Active(dump, layer + "LampGlow")) << layer;
  return on;
}

json Lights(const json& dump) { return json::parse(dump["prefs"]["LIGHT_STATES"]["string"].get<std::string>()); }

std::string IdOf(const json& dump, const std::string& path) {
  const json* o = FindObject(dump, path);
  return o ? (*o)["id"].get<std::string>() : std::string();
}

TEST(LightsEndToEnd, TappedSwitchesLightTheirRoomsAndStayOnAfterARestart) {
  e2e::TempDir dir;
  Play(dir, "frames 10\ndump " + dir.File("before.json") + "\ntap @LightSwitch\nwait 0.5\n" +
                "camera @MusicSpot2\nframes 2\ntap @MusicSpot2\nwait 0.5\ndump " + dir.File("tapped.json") +
                "\nrestart\nframes 10\ndump " + dir.File("after.json") + "\n");
  const json before = ReadJson(dir.File("before.json"));
  const json tapped = ReadJson(dir.File("tapped.json"));
  const json after = ReadJson(dir.File("after.json"));
  ASSERT_TRUE(before.is_object() && tapped.is_object() && after.is_object());
  const std::string id = IdOf(before, std::string(kClassroom) + "LightSwitch");
  ASSERT_FALSE(id.empty());

  EXPECT_FALSE(Lit(before, kClassroom));
  EXPECT_EQ(Lights(before)[id], false);  // every listed switch recorded off on the first start
  EXPECT_EQ(Lights(before).size(), 5u);  // the two rooms and the three music spots

  EXPECT_TRUE(Lit(tapped, kClassroom));
  EXPECT_FALSE(Lit(tapped, kLibrary));
  EXPECT_EQ(Lights(tapped)[id], true);

  EXPECT_TRUE(Lit(after, kClassroom));
  EXPECT_FALSE(Lit(after, kLibrary));
  EXPECT_EQ(Lights(after), Lights(tapped));

  // A music spot: lit with its beam, and again after the restart; its neighbours stay dark.
  for (const json* dump : {&tapped, &after}) {
    EXPECT_TRUE(Active(*dump, std::string(kMusic) + "MusicSpot2/On"));
    EXPECT_TRUE(Active(*dump, std::string(kMusic) + "MusicSpot2/Beam"));
    EXPECT_FALSE(Active(*dump, std::string(kMusic) + "MusicSpot1/Beam"));
    EXPECT_FALSE(Active(*dump, std::string(kMusic) + "MusicSpot3/On"));
  }
  EXPECT_EQ(Lights(after)[IdOf(after, std::string(kMusic) + "MusicSpot2")], true);
}

TEST(LightsEndToEnd, ASwitchMissingFromTheSavedMapStartsOff) {
  e2e::TempDir dir;
  Play(dir, "frames 10\ndump " + dir.File("first.json") + "\n");
  const json first = ReadJson(dir.File("first.json"));
  ASSERT_TRUE(first.is_object());
  const std::string classroom = IdOf(first, std::string(kClassroom) + "LightSwitch");
  const std::string library = IdOf(first, std::string(kLibrary) + "LightSwitch");
  {
    // Game closed: the map knows only the library's switch, lit.
    engine::PrefStore store(dir.path());
    engine::PlayerPrefs::Bind(&store);
    game::PlayerPrefsUtils::SetLIGHT_STATES({{library, true}});
    engine::PlayerPrefs::Bind(nullptr);
  }
  Play(dir, "frames 10\ndump " + dir.File("second.json") + "\n");
  const json second = ReadJson(dir.File("second.json"));
  ASSERT_TRUE(second.is_object());
  EXPECT_FALSE(Lit(second, kClassroom));
  EXPECT_TRUE(Lit(second, kLibrary));
  // Not filled in: the map is written again only by a tap.
  EXPECT_EQ(Lights(second), (json{{library, true}}));
  EXPECT_FALSE(Lights(second).contains(classroom));
}

// The mean brightness (0 to 1) of a screenshot; -1 when it cannot be read.
double Brightness(const std::string& png) {
  const e2e::Picture pic = e2e::ReadPicture(png);
  if (pic.empty()) return -1;
  double sum = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* c = pic.At(x, y);
      sum += 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    }
  return sum / (255.0 * pic.width * pic.height);
}

// The first start has every light off, and a room with its light off is still in daylight
// with its lamp unlit: at most about 15 % darker than lit, where the lamp glows. The switch
// is big: a tap near the corner of its plate, 0.42 and 0.6 from its centre, works it.
TEST(LightsEndToEnd, RoomsStartInDaylightAndTheBigSwitchLightsTheLamp) {
  e2e::TempDir dir;
  Play(dir, "frames 10\ncamera @SectionsContainer/Classroom\nframes 5\nscreenshot " + dir.File("off.png") +
                "\ndump " + dir.File("off.json") + "\ntap @" + kClassroom + "LightSwitch+0.42,0.6\nwait 1\nscreenshot " +
                dir.File("lit.png") + "\ndump " + dir.File("lit.json") + "\n");
  const json off = ReadJson(dir.File("off.json")), lit = ReadJson(dir.File("lit.json"));
  ASSERT_TRUE(off.is_object() && lit.is_object());
  EXPECT_FALSE(Lit(off, kClassroom));
  EXPECT_TRUE(Lit(lit, kClassroom));
  // The lamp hangs there unlit, and is lit with the switch.
  const std::string lamp = "SectionsContainer/Classroom/Background/Lamp/";
  EXPECT_TRUE(Active(off, lamp + "Unlit"));
  EXPECT_FALSE(Active(off, lamp + "Lit"));
  EXPECT_TRUE(Active(lit, lamp + "Lit"));
  EXPECT_FALSE(Active(lit, lamp + "Unlit"));
  const double dark = Brightness(dir.File("off.png")), bright = Brightness(dir.File("lit.png"));
  ASSERT_GT(dark, 0);
  EXPECT_GT(bright, dark);
  EXPECT_GE(dark / bright, 0.85) << "off " << dark << ", lit " << bright;
}

}  // namespace
