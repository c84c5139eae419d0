// End to end: the school's camera button keeps a photo of the screen, without the
// buttons, in the photos folder; a shutter sound and a white flash go with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using json = nlohmann::json;

// The photos in `folder`, sorted by name.
std::vector<std::string> Photos(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

struct Circle {
  double x, y, r;
  bool Holds(int px, int py) const { return std::hypot(px - x, py - y) <= r; }
};

// Where an object of the camera is drawn, in screen pixels, and a radius of `units` around it.
Circle OnScreen(const json& dump, const std::string& path, double units, int width, int height) {
  const json& o = *e2e::FindObject(dump, path);
  const double ppu = height / (2 * 7.675);
  const double x = (o["worldPosition"][0].get<double>() - dump["camera"]["x"].get<double>()) * ppu + width / 2.0;
  const double y = height / 2.0 - (o["worldPosition"][1].get<double>() - dump["camera"]["y"].get<double>()) * ppu;
  return {x, y, units * ppu};
}

double Brightness(const e2e::Picture& p) {
  double sum = 0;
  for (int y = 0; y < p.height; y += 4)
    for (int x = 0; x < p.width; x += 4) sum += p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2];
  return sum / (3.0 * (p.width / 4) * (p.height / 4));
}

// The photo is the screen with the buttons (and the tutorial hand under the bus button)
// left out: the same pixels everywhere else, the world behind where they were.
TEST(PhotoEndToEnd, APhotoIsTheScreenWithoutTheButtonsWithAShutterAndAFlash) {
  e2e::TempDir dir;
  const std::string photos = dir.File("photos");
  e2e::Played p = e2e::PlayMain(dir,
                                "frames 10\ncamera @SectionsContainer/Classroom\nframes 5\ndump before\n"
                                "screenshot " + dir.File("screen.png") + "\nphoto\nframes 1\n"
                                "screenshot " + dir.File("flash.png") + "\ndump after\nwait 1\n"
                                "screenshot " + dir.File("later.png") + "\n",
                                {"--width", "1280", "--height", "720", "--photos-dir", photos, "--now", "2026-03-04T10:20:30"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::vector<std::string> files = Photos(photos);
  ASSERT_EQ(files, std::vector<std::string>{photos + "/school-2026-03-04-10-20-30.png"});
  const e2e::Picture photo = e2e::ReadPicture(files[0]);
  const e2e::Picture screen = e2e::ReadPicture(dir.File("screen.png"));
  ASSERT_FALSE(photo.empty());
  ASSERT_EQ(photo.width, 1280);
  ASSERT_EQ(photo.height, 720);
  ASSERT_EQ(screen.width, 1280);

  const json& before = p.dumps.at("before");
  // Each button's round face well inside its edge, and round it what its picture covers.
  const Circle camera = OnScreen(before, "Main Camera/PhotoButton", 0.8, 1280, 720);
  const Circle bus = OnScreen(before, "Main Camera/CharacterSelectionButton", 1.0, 1280, 720);
  const Circle cameraPicture = OnScreen(before, "Main Camera/PhotoButton", 1.0, 1280, 720);
  const Circle busPicture = OnScreen(before, "Main Camera/CharacterSelectionButton", 1.3, 1280, 720);
  const Circle hand = OnScreen(before, "Main Camera/CharacterSelectionButton/TutorialHand1", 2.0, 1280, 720);
  int elsewhere = 0, onCamera = 0, cameraPixels = 0, onBus = 0, busPixels = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const bool same = std::equal(photo.At(x, y), photo.At(x, y) + 3, screen.At(x, y));
      const bool inCamera = camera.Holds(x, y), inBus = bus.Holds(x, y);
      cameraPixels += inCamera;
      onCamera += inCamera && !same;
      busPixels += inBus;
      onBus += inBus && !same;
      if (!cameraPicture.Holds(x, y) && !busPicture.Holds(x, y) && !hand.Holds(x, y) && !same) {
        if (!elsewhere) ADD_FAILURE() << "first changed pixel elsewhere: " << x << ", " << y;
        ++elsewhere;
      }
    }
  EXPECT_EQ(elsewhere, 0);
  // Where the buttons are on the screen, the photo shows something else nearly everywhere.
  EXPECT_GT(onCamera, cameraPixels * 8 / 10);
  EXPECT_GT(onBus, busPixels * 8 / 10);

  // A white flash over the screen, gone a second later; the buttons stay on the screen.
  EXPECT_GT(Brightness(e2e::ReadPicture(dir.File("flash.png"))), 235);
  EXPECT_LT(std::abs(Brightness(e2e::ReadPicture(dir.File("later.png"))) - Brightness(screen)), 1.0);
  int shutters = 0;
  for (const json& s : p.dumps.at("after")["sounds"])
    if (s["clip"] == "deklansor") {
      ++shutters;
      EXPECT_FALSE(s["muted"].get<bool>());
    }
  EXPECT_EQ(shutters, 1);
}

// Down at the bus on a first start the tutorial hand points at it: the photo leaves it
// out too, and nothing else beside the buttons.
TEST(PhotoEndToEnd, APhotoAtTheBusLeavesOutItsTutorialHand) {
  e2e::TempDir dir;
  const std::string photos = dir.File("photos");
  e2e::Played p = e2e::PlayMain(dir,
                                "frames 10\ntap @CharacterSelectionButton\nwait 4\ndump at\n"
                                "screenshot " + dir.File("screen.png") + "\nphoto\nwait 1\n",
                                {"--width", "1280", "--height", "720", "--photos-dir", photos, "--now", "2026-03-04T10:20:30"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  const std::vector<std::string> files = Photos(photos);
  ASSERT_EQ(files.size(), 1u);
  const e2e::Picture photo = e2e::ReadPicture(files[0]);
  const e2e::Picture screen = e2e::ReadPicture(dir.File("screen.png"));
  ASSERT_EQ(photo.width, 1280);
  const json& at = p.dumps.at("at");
  ASSERT_TRUE((*e2e::FindObject(at, "Main Camera/CharacterSelection/SchoolBus/TutorialHand2"))["activeInHierarchy"].get<bool>());
  const Circle hand = OnScreen(at, "Main Camera/CharacterSelection/SchoolBus/TutorialHand2", 1.5, 1280, 720);
  const Circle camera = OnScreen(at, "Main Camera/PhotoButton", 1.0, 1280, 720);
  const Circle bus = OnScreen(at, "Main Camera/CharacterSelectionButton", 1.3, 1280, 720);
  int onHand = 0, elsewhere = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const bool same = std::equal(photo.At(x, y), photo.At(x, y) + 3, screen.At(x, y));
      if (hand.Holds(x, y)) {
        onHand += !same;
      } else if (!camera.Holds(x, y) && !bus.Holds(x, y) && !same) {
        ++elsewhere;
      }
    }
  EXPECT_GT(onHand, 2000);  // the hand's picture is gone from the photo
  EXPECT_EQ(elsewhere, 0);
}

// A finger on the button takes a photo when it lifts; taps while the flash is on take
// none, the next one after it does, under a name of its own. A folder that cannot be
// made costs the photo, never the game.
TEST(PhotoEndToEnd, TheButtonTakesOnePhotoAFlashAndAnUnwritableFolderOnlyLogs) {
  e2e::TempDir dir;
  const std::string photos = dir.File("photos");
  e2e::Played p = e2e::PlayMain(dir, "frames 10\ntap @PhotoButton\ntap @PhotoButton\nwait 0.5\ntap @PhotoButton\nframes 2\n",
                                {"--photos-dir", photos, "--now", "2026-03-04T10:20:30"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  EXPECT_EQ(Photos(photos), (std::vector<std::string>{photos + "/school-2026-03-04-10-20-30-2.png",
                                                      photos + "/school-2026-03-04-10-20-30.png"}));

  dir.Write("file", "not a folder");
  e2e::Played blocked = e2e::PlayMain(dir, "frames 10\ntap @PhotoButton\nframes 30\n", {"--photos-dir", dir.File("file/photos")});
  EXPECT_EQ(blocked.run.exitCode, 0) << blocked.run.log;
  EXPECT_NE(blocked.run.log.find("photo: cannot make the folder"), std::string::npos) << blocked.run.log;
}

}  // namespace
