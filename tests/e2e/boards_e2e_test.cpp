// The art room's stamp boards and the world room's alphabet board, globe and sky board
// through the headless runner: fingers carry stamps and letters, turn the globe and put
// a planet on its spot, and the game is started again.

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

using nlohmann::json;

const std::string kArt = "SectionsContainer/ArtRoom/Layer1";
const std::string kBoards = kArt + "/StampBoardsContainer";
const std::string kPile = kArt + "/Table/StampPile";
const std::string kWorld = "SectionsContainer/WorldRoom/Layer1";
const std::string kWords = kWorld + "/WordBoard/WordMask";
const std::string kMaps = kWorld + "/WorldSphere/Sphere";

std::string Slot(int board, int slot) {
  return kBoards + "/StampBoard" + std::to_string(board) + "/Body/Slot" + std::to_string(slot);
}
// A finger carries the object at `from` so that it ends over `to` (the finger one unit
// lower: a carried prop rides one unit above the finger on these screens), lets go, and
// the glide ends.
std::string Carry(const std::string& from, const std::string& to, double dx = 0, double dy = 0) {
  return "down 0 @" + from + "\nmove 0 @" + to + "+" + std::to_string(dx) + "," + std::to_string(dy - 1) +
         " frames 15\nup 0\nframes 30\n";
}
bool Has(const e2e::Played& p, const std::string& dump, const std::string& path) {
  return e2e::FindObject(p.dumps.at(dump), path) != nullptr;
}
int InPile(const e2e::Played& p, const std::string& dump) {
  int n = 0;
  for (int s = 1; s <= 12; ++s) n += Has(p, dump, kPile + "/Stamp" + std::to_string(s)) ? 1 : 0;
  return n;
}
int Sounds(const json& dump, const std::string& clip) {
  int n = 0;
  if (dump.contains("sounds"))
    for (const json& s : dump["sounds"]) n += s["clip"] == clip ? 1 : 0;
  return n;
}

TEST(RoomsEndToEnd, StampsFillTheBoardsComeBackOneByOneAndTheBoardsSurviveARestart) {
  e2e::TempDir dir;
  std::string script = "frames 3\ncamera @SectionsContainer/ArtRoom\nframes 20\n";
  // Five stamps let go near the middle board: four fill it, the fifth finds it full.
  for (int s = 1; s <= 5; ++s) script += Carry("Stamp" + std::to_string(s), kBoards + "/StampBoard2");
  // One near the first board.
  script += Carry("Stamp6", kBoards + "/StampBoard1") + "dump placed\n";
  // A touch on the middle board takes its last stamp; let go by the chair, it goes to the
  // board nearest to there.
  script += "down 0 @" + kBoards + "/StampBoard2\nmove 0 @SectionsContainer/ArtRoom/Layer1/Chair frames 15\n"
            "dump carried\nup 0\nframes 40\ndump taken\nrestart\nframes 20\ndump restarted\n";
  // The refresh button: every placed stamp back, one each 0.05 s.
  script += "down 0 @" + kArt + "/RefreshButton\nup 0\nframes 1\ndump refresh2\nframes 1\ndump refresh3\n"
            "frames 3\ndump refresh6\nframes 3\ndump refresh9\nframes 40\ndump refreshed\n";
  e2e::Played p = e2e::PlayMain(dir, script);
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;

  for (int s = 1; s <= 4; ++s)
    EXPECT_EQ(p.Object("placed", kBoards + "/StampBoard2/Body/Slot" + std::to_string(s) + "/Stamp" + std::to_string(s))["localPosition"],
              json::array({0.0, 0.0, 0.0}));
  EXPECT_TRUE(Has(p, "placed", kPile + "/Stamp5")) << "a full board sends it home";
  EXPECT_TRUE(p.Object("placed", Slot(1, 1) + "/Stamp6").is_object());
  EXPECT_EQ(InPile(p, "placed"), 7);
  EXPECT_EQ(p.Object("placed", kArt + "/Table/StampHeap")["sprite"], "stamp_heap_3");

  // The last stamp of the board went with the finger, and to the last board at the lift.
  EXPECT_EQ(p.Object("carried", "Stamp4")["tag"], "TAG_OBJECT_MOVING");
  EXPECT_TRUE(Has(p, "taken", Slot(3, 1) + "/Stamp4"));
  EXPECT_TRUE(p.Object("taken", Slot(2, 3) + "/Stamp3").is_object());
  // The saved world brings the boards back as they were left, stamps untouchable there.
  for (const std::string& slot :
       {Slot(2, 1) + "/Stamp1", Slot(2, 2) + "/Stamp2", Slot(2, 3) + "/Stamp3", Slot(1, 1) + "/Stamp6", Slot(3, 1) + "/Stamp4"})
    EXPECT_TRUE(Has(p, "restarted", slot)) << slot;
  EXPECT_EQ(InPile(p, "restarted"), 7);

  // Five placed stamps: back one each 0.05 s from the touch, after 3, 6, 9, 12 and 15 frames.
  EXPECT_EQ(InPile(p, "refresh2"), 7);
  EXPECT_EQ(InPile(p, "refresh3"), 8);
  EXPECT_EQ(InPile(p, "refresh6"), 9);
  EXPECT_EQ(InPile(p, "refresh9"), 10);
  EXPECT_EQ(InPile(p, "refreshed"), 12);
  EXPECT_NEAR(p.Object("refreshed", kPile + "/Stamp1")["localPosition"][0].get<double>(), -2.2, 1e-6);
  EXPECT_EQ(p.Object("refreshed", kArt + "/Table/StampHeap")["sprite"], "stamp_heap_4");
}

TEST(RoomsEndToEnd, ASpelledWordPlaysItsSoundSendsTheLettersHomeAndTheNextWordSurvivesARestart) {
  e2e::TempDir dir;
  std::string script = "frames 3\ncamera @SectionsContainer/WorldRoom\nframes 30\n";
  const char* letters[] = {"LetterE", "LetterL", "LetterM", "LetterA"};
  for (int i = 0; i < 4; ++i) {
    script += Carry(letters[i], kWords + "/ELMA/Face/Place" + std::to_string(i + 1));
    if (i == 1) script += "dump half\n";
  }
  script += "dump spelled\nrestart\nframes 30\ndump restarted\n";
  e2e::Played p = e2e::PlayMain(dir, script);
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;

  const json& e = p.Object("half", kWorld + "/AlphabetShelf/LetterE");
  const json& place = p.Object("half", kWords + "/ELMA/Face/Place1");
  EXPECT_NEAR(e["worldPosition"][0].get<double>(), place["worldPosition"][0].get<double>(), 1e-3);
  EXPECT_EQ(Sounds(p.dumps.at("half"), "elakin"), 0);

  const json& done = p.dumps.at("spelled");
  EXPECT_EQ(Sounds(done, "elakin"), 1);
  EXPECT_EQ(done["prefs"]["CURRENT_WORD_INDEX_OF_ALPHABET_MATCHING_EVENT"]["int"], 1);
  EXPECT_NEAR(p.Object("spelled", kWorld + "/AlphabetShelf/LetterE")["localPosition"][0].get<double>(), 1.26, 1e-6);
  EXPECT_NEAR(p.Object("spelled", kWorld + "/AlphabetShelf/LetterA")["localPosition"][0].get<double>(), -2.94, 1e-6);
  EXPECT_NEAR(p.Object("spelled", kWorld + "/AlphabetShelf/LetterA")["localPosition"][1].get<double>(), 1.5, 1e-6);
  EXPECT_FALSE(p.Object("spelled", kWords + "/ELMA")["active"].get<bool>());
  EXPECT_TRUE(p.Object("spelled", kWords + "/KEDI")["active"].get<bool>());
  EXPECT_TRUE(p.Object("restarted", kWords + "/KEDI")["active"].get<bool>());
  EXPECT_FALSE(p.Object("restarted", kWords + "/ELMA")["active"].get<bool>());
}

TEST(RoomsEndToEnd, TheGlobeTurnsUnderAFingerAndSpinsOnAfterASwipe) {
  e2e::TempDir dir;
  const std::string area = "@" + kMaps + "/TouchArea";
  e2e::Played p = e2e::PlayMain(dir, "frames 3\ncamera @SectionsContainer/WorldRoom\nframes 20\n"
                                     "down 0 " + area + "\nmove 0 " + area + "+1.4,0 frames 10\ndump turned\n"
                                     "hold 0 2\ndump resting\nup 0\nframes 2\n"
                                     // A fast swipe to the right: 150 pixels in two frames.
                                     "down 0 " + area + "+-1,0\nmove 0 " + area + "+1.8,0 frames 2\nup 0\nframes 30\n"
                                     "dump spinning\nframes 120\ndump spun\nscreenshot " + dir.File("globe.png") + "\n",
                                 {"--width", "1920", "--height", "1080"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  // 1.4 units at 1920 x 1080 are 175 pixels: the right map narrows by 3.5.
  const double turned = p.Object("turned", kMaps + "/RightMap")["size"][0].get<double>();
  EXPECT_NEAR(turned, 100 - 1.4 * 1080 / 15.35 / 50, 0.05);
  const json& source = p.Object("turned", kWorld + "/WorldSphere")["audio"];
  EXPECT_EQ(source["clip"], "donmesesi");
  EXPECT_TRUE(source["playing"].get<bool>());
  EXPECT_FALSE(p.Object("resting", kWorld + "/WorldSphere")["audio"]["playing"].get<bool>());
  // The swipe spins the globe on after the finger lifted, with its sound, for 2 s.
  const double spinning = p.Object("spinning", kMaps + "/RightMap")["size"][0].get<double>();
  EXPECT_LT(spinning, turned - 6);
  EXPECT_TRUE(p.Object("spinning", kWorld + "/WorldSphere")["audio"]["playing"].get<bool>());
  EXPECT_FALSE(p.Object("spun", kWorld + "/WorldSphere")["audio"]["playing"].get<bool>());
  const double spun = p.Object("spun", kMaps + "/RightMap")["size"][0].get<double>();
  EXPECT_LT(spun, spinning - 10);
}

TEST(RoomsEndToEnd, APlanetPutOnItsSpotShowsItsNameLitAndItsGlow) {
  e2e::TempDir dir;
  const std::string planet = kWorld + "/SkyBoard/Planet3";
  e2e::Played p = e2e::PlayMain(dir, "frames 3\ncamera @SectionsContainer/WorldRoom\nframes 20\ndump home\n" +
                                         Carry(planet, kWorld + "/SkyBoard", -1.6, 1.1) + "dump placed\nrestart\nframes 20\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(p.Object("home", planet + "/Label")["text"], "Dünya");
  EXPECT_FALSE(p.Object("home", planet + "/Glow")["active"].get<bool>());
  const json placedColor = json::array({1.0, 209 / 255.0, 102 / 255.0, 1.0});
  for (const char* dump : {"placed", "restarted"}) {
    EXPECT_NEAR(p.Object(dump, planet)["localPosition"][0].get<double>(), -1.65, 1e-6) << dump;
    EXPECT_NEAR(p.Object(dump, planet)["localPosition"][1].get<double>(), 1, 1e-6) << dump;
    EXPECT_TRUE(p.Object(dump, planet + "/Glow")["active"].get<bool>()) << dump;
    const json& color = p.Object(dump, planet + "/Label")["color"];
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i].get<double>(), placedColor[i].get<double>(), 1e-3) << dump;
  }
}

}  // namespace
