/*
 * Tests drive the game as a separate process and judge it by its exit code, its log and the files
 * it leaves. PlayMain adds the scene and calls PlayScript, which writes the script, goes through
 * RunGame and RunBinary to the shell, then loads the named dumps. The data folder is the only
 * state that passes between runs, so a second run on the same TempDir finds what the first one
 * saved. Lookups return pointers into a dump, which must outlive them.
 */
#include "e2e_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace e2e {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "school-e2e-XXXXXX").string();
  // mkdtemp fills in the X's in place, so it needs the string's own buffer. If it fails, path_
  // stays empty and the destructor removes nothing.
  if (char* p = mkdtemp(templ.data())) path_ = p;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of a destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& text) const {
  // The temporary stream closes at the end of the statement, so the text is on disk before a game
  // is started. Folders in `name` must exist already.
  std::ofstream(File(name), std::ios::binary) << text;
}

Run RunBinary(const std::string& env, const std::vector<std::string>& args) {
  // The GL driver is loaded and unloaded at run time, so a leak checker sees its
  // allocations without names; the unit tests check our own code for leaks.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + env + " '" + SCHOOL_BINARY + "'";
  // Single quotes keep spaces and shell signs literal, so an argument must not contain a single
  // quote itself. `env` stays unquoted, as the shell has to split it into words.
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  Run run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.log.append(buf.data(), n);
  int status = pclose(pipe);
  // Without a normal exit there is no code to read, and -1 can't be mistaken for one.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Run RunGame(const std::string& dataDir, const std::vector<std::string>& args, const std::string& assetsDir) {
  std::vector<std::string> all = {"--headless", "--data-dir", dataDir};
  all.insert(all.end(), args.begin(), args.end());
  return RunBinary(assetsDir.empty() ? "" : "SCHOOL_ASSETS='" + assetsDir + "'", all);
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  // Malformed text gives a discarded value instead of an exception; null is kept for a file that
  // couldn't be opened, such as a dump never reached.
  return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path) {
  if (!dump.contains("objects")) return nullptr;
  for (const auto& o : dump["objects"])
    if (o.value("path", "") == path) return &o;
  return nullptr;
}

const nlohmann::json* FindNamed(const nlohmann::json& dump, const std::string& name) {
  if (!dump.contains("objects")) return nullptr;
  for (const auto& o : dump["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

nlohmann::json SavedRecord(const nlohmann::json& dump, const std::string& key, const std::string& id) {
  const nlohmann::json* list = dump.contains("prefs") && dump["prefs"].contains(key) ? &dump["prefs"][key] : nullptr;
  if (!list || !(*list)["string"].is_string()) return nullptr;
  // The list is saved as JSON text inside a string, so it is parsed a second time. That parsed
  // copy ends with the function, which is why the record is returned by value and not by pointer.
  for (const auto& r : nlohmann::json::parse((*list)["string"].get<std::string>(), nullptr, false))
    if (r.is_object() && r.value("Id", "") == id) return r;
  return nullptr;
}

std::string RestsAsRecorded(const nlohmann::json& dump, const std::string& key, const nlohmann::json& object) {
  const std::string what = object.value("path", "?");
  const nlohmann::json* parent = object["parent"].is_string() ? FindObject(dump, object["parent"]) : nullptr;
  if (!parent) return what + " hangs under nothing";
  const nlohmann::json record = SavedRecord(dump, key, object.value("id", ""));
  if (record.is_null()) return what + " has no record";
  // A prop in a hand is recorded under the hand's child, at the hand's slot.
  const bool inHand = (*parent)["name"] == "NAME_HAND_LEFT" || (*parent)["name"] == "NAME_HAND_RIGHT";
  // For a prop under Child2/NAME_HAND_RIGHT the comparison is with Child2's id, so the parent
  // moves one step up.
  if (inHand && (*parent)["parent"].is_string()) parent = FindObject(dump, (*parent)["parent"]);
  if (!parent || record["CurrentParentId"] != (*parent)["id"])
    return what + " rests under " + (parent ? parent->value("path", "?") : "?") + ", its record names " +
           record["CurrentParentId"].dump();
  // The local place of a prop in a hand isn't compared; the matching child is enough.
  if (inHand) return "";
  const nlohmann::json& here = object["localPosition"];
  const nlohmann::json& saved = record["CurrentPosition"];
  // The dump holds a place as an array and the record as x, y and z keys. A difference of 0.0005
  // passes, 0.002 is reported.
  for (int i = 0; i < 3; ++i) {
    const char* axis = i == 0 ? "x" : i == 1 ? "y" : "z";
    if (std::abs(here[i].get<double>() - saved[axis].get<double>()) > 1e-3)
      return what + " rests at " + here.dump() + ", its record says " + saved.dump();
  }
  return "";
}

const nlohmann::json& Played::Object(const std::string& dump, const std::string& path) const {
  // A static empty object gives the returned reference something lasting to point at, since
  // ADD_FAILURE doesn't stop the test.
  static const nlohmann::json none = nlohmann::json::object();
  auto d = dumps.find(dump);
  const nlohmann::json* o = d == dumps.end() ? nullptr : FindObject(d->second, path);
  if (!o) ADD_FAILURE() << "no " << path << " in " << dump;
  return o ? *o : none;
}

Played PlayScript(const TempDir& dir, const std::string& script, const std::vector<std::string>& args) {
  static const std::regex kDump(R"(dump (\w+))");
  // "dump cut" becomes "dump DIR/cut.json". Names are limited to letters, digits and underscores,
  // and a name used twice keeps just the later dump.
  dir.Write("play.txt", std::regex_replace(script, kDump, "dump " + dir.path() + "/$1.json"));
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--script", dir.File("play.txt")});
  Played p;
  p.run = RunGame(dir.path(), all);
  // The names come from the script as given, before the paths were put in.
  for (std::sregex_iterator it(script.begin(), script.end(), kDump), end; it != end; ++it)
    p.dumps[(*it)[1]] = ReadJson(dir.File(std::string((*it)[1]) + ".json"));
  return p;
}

Played PlayMain(const TempDir& dir, const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--scene", "Main"};
  all.insert(all.end(), args.begin(), args.end());
  return PlayScript(dir, script, all);
}

Picture ReadPicture(const std::string& png) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return p;
  p.width = s->w;
  p.height = s->h;
  p.rgba.resize(4 * static_cast<size_t>(s->w) * s->h);
  // Rows are copied one by one because a surface row may be padded: `pitch` can exceed 4 * width,
  // while rgba is packed tight.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&p.rgba[4 * static_cast<size_t>(y) * s->w], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                4 * static_cast<size_t>(s->w));
  SDL_FreeSurface(s);
  return p;
}

}  // namespace e2e
