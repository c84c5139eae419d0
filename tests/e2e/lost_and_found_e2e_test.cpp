// End to end: props thrown in the classroom bin, the lost-and-found box of the home
// page's settings held, and the school started again.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using json = nlohmann::json;

const std::string kLayer = "SectionsContainer/Classroom/Layer1";
const std::string kApple = kLayer + "/Shelf/Apple";
const std::string kPear = kLayer + "/ObjectHolder/Pear";
const std::string kRedPencil = kLayer + "/Table/PencilBox/Slot1/Pencil";
const std::string kBluePencil = kLayer + "/Table/Pencil";
const std::string kBook = kLayer + "/Child3/NAME_HAND_LEFT/Book";  // in a child's hand as built
const std::string kBox = "Canvas/LostAndFoundBox";

std::string Throw(const std::string& prop) {
  return "down 0 @" + prop + "\nmove 0 @" + kLayer + "/GarbageBin frames 20\nhold 0 40\nup 0\nwait 1.5\n";
}

// From the school to the home page, the settings opened and the box held for `frames`
// frames (120 are the two seconds, the frame of the press counted), then play.
std::string HoldTheBox(int frames, const std::string& dumpName) {
  return "back\nframes 30\ntap @SettingsButton\nframes 10\ndown 0 @LostAndFoundBox\nhold 0 " +
         std::to_string(frames - 1) + "\nup 0\nframes 1\ndump " + dumpName + "\ntap @PlayButton\nwait 3\n";
}

// The same records, in any order: for each identity, the same members.
void ExpectSameRecords(const json& earlier, const json& later) {
  std::map<std::string, json> a, b;
  for (const json& m : json::parse(earlier["prefs"]["MOVABLE_OBJECTS"]["string"].get<std::string>())) a[m.value("Id", "")] = m;
  for (const json& m : json::parse(later["prefs"]["MOVABLE_OBJECTS"]["string"].get<std::string>())) b[m.value("Id", "")] = m;
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [id, m] : a) {
    auto other = b.find(id);
    if (other == b.end()) {
      ADD_FAILURE() << "no record " << id;
      continue;
    }
    for (const auto& [member, value] : m.items())
      EXPECT_EQ(value, other->second[member]) << id << " " << member;
  }
}

json Record(const json& dump, const std::string& id) {
  for (const json& m : json::parse(dump["prefs"]["MOVABLE_OBJECTS"]["string"].get<std::string>()))
    if (m["Id"] == id) return m;
  return nullptr;
}

// Every object of `later` where it is in `earlier`: same parent, place, size and shown.
void ExpectSameWorld(const json& earlier, const json& later) {
  ASSERT_EQ(earlier["objects"].size(), later["objects"].size());
  for (size_t i = 0; i < earlier["objects"].size(); ++i) {
    const json& a = earlier["objects"][i];
    const json& b = later["objects"][i];
    SCOPED_TRACE(a["path"].get<std::string>());
    ASSERT_EQ(a["path"], b["path"]);
    EXPECT_EQ(a["parent"], b["parent"]);
    EXPECT_EQ(a["activeInHierarchy"], b["activeInHierarchy"]);
    for (const char* member : {"worldPosition", "localScale", "localEulerAngles"})
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(a[member][axis].get<double>(), b[member][axis].get<double>(), 1e-4) << member;
  }
}

// From a shelf, a holder and a child's hand.
TEST(LostAndFoundEndToEnd, ThreeThrownPropsComeHomeAndNothingElseMoves) {
  e2e::TempDir dir;
  e2e::Played p = e2e::PlayMain(dir, "frames 10\ndump start\n" + Throw(kBook) + Throw(kApple) + Throw(kPear) +
                                         "dump thrown\n" + HoldTheBox(120, "held") +
                                         "restart\nframes 10\ndump restarted\n",
                                {"--now", "2026-03-04T10:20:30"});  // the clock's hands alike in both
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  for (const std::string& prop : {kApple, kPear, kBook}) {
    SCOPED_TRACE(prop);
    const std::string id = p.Object("start", prop)["id"];
    EXPECT_FALSE(e2e::FindObject(p.dumps.at("thrown"), prop));  // not where it was: hidden in the bin
    EXPECT_TRUE(Record(p.dumps.at("thrown"), id)["IsDeleted"].get<bool>());
    // Saved at once: the record is gone, to be made again at the built place.
    EXPECT_TRUE(Record(p.dumps.at("held"), id).is_null());
    EXPECT_TRUE(p.Object("restarted", prop)["activeInHierarchy"].get<bool>());
  }
  ExpectSameWorld(p.dumps.at("start"), p.dumps.at("restarted"));
  ExpectSameRecords(p.dumps.at("start"), p.dumps.at("restarted"));
  EXPECT_EQ(p.Object("held", kBox + "/LostAndFoundFillRing")["fillAmount"], 1);
  // No key of its own: only the prop list changed.
  json thrown = p.dumps.at("thrown")["prefs"], held = p.dumps.at("held")["prefs"];
  thrown.erase("MOVABLE_OBJECTS");
  thrown.erase("CAMERA_POSITION");  // stored by the back key on the way home
  held.erase("MOVABLE_OBJECTS");
  held.erase("CAMERA_POSITION");
  EXPECT_EQ(held, thrown);
  int chimes = 0;
  for (const json& s : p.dumps.at("held")["sounds"]) chimes += s["clip"] == "elakin";
  EXPECT_EQ(chimes, 1);
  EXPECT_NE(p.run.log.find("lost and found: 3 thrown away going home"), std::string::npos) << p.run.log;
}

// Held a frame short of two seconds, the box brings nothing back; a finger on it keeps
// the settings open past their four seconds, and when another finger closes them the
// box lets go of the first. A pencil whose cup took
// another pencil meanwhile stays in the bin while the apple comes home.
TEST(LostAndFoundEndToEnd, AShortHoldDoesNothingAndATakenHomeKeepsItsPropInTheBin) {
  e2e::TempDir dir;
  const std::string box = kLayer + "/Table/PencilBox";
  e2e::Played p = e2e::PlayMain(
      dir, "frames 10\ndump start\n" + Throw(kApple) + Throw(kRedPencil) + "restart\nframes 10\n" +
               "down 0 @" + kBluePencil + "\nmove 0 @" + box + "+-0.735,-0.4 frames 20\nhold 0 3\nup 0\nwait 1.5\n" +
               "dump before\n" + HoldTheBox(119, "short") +
               "back\nframes 30\ntap @SettingsButton\nwait 3.5\ndown 0 @LostAndFoundBox\nhold 0 60\ndump open\n"
               "tap @SettingsButton\ndump closed\nhold 0 120\nup 0\ndump late\ntap @PlayButton\nwait 3\n" +
               HoldTheBox(120, "held") + "restart\nframes 10\ndump restarted\n");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.log;
  ExpectSameRecords(p.dumps.at("before"), p.dumps.at("short"));
  EXPECT_TRUE(p.Object("open", kBox)["activeInHierarchy"].get<bool>());  // 4.5 s after opening
  EXPECT_FALSE(p.Object("closed", kBox)["activeInHierarchy"].get<bool>());
  ExpectSameRecords(p.dumps.at("before"), p.dumps.at("late"));

  const std::string appleId = p.Object("start", kApple)["id"];
  const std::string redId = p.Object("start", kRedPencil)["id"];
  const json& restarted = p.dumps.at("restarted");
  EXPECT_TRUE(p.Object("restarted", kApple)["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(Record(restarted, appleId)["IsDeleted"].get<bool>());
  EXPECT_TRUE(Record(restarted, redId)["IsDeleted"].get<bool>());
  const std::string blueId = p.Object("start", kBluePencil)["id"];
  EXPECT_EQ(Record(restarted, blueId)["CurrentParentId"], p.Object("start", box + "/Slot1")["id"]);
  EXPECT_NE(p.run.log.find("lost and found: 1 thrown away going home at the next start of the school, 1 staying in the bin"),
            std::string::npos)
      << p.run.log;
}

}  // namespace
