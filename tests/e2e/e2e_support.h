#pragma once
// Runs the game binary headless in a fresh data folder and reads what it wrote.

#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct Run {
  int exitCode = -1;
  std::string log;  // stderr and stdout
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// `school --headless --data-dir DIR` plus `args`; with `assetsDir`, on that content
// folder (SCHOOL_ASSETS) instead of the game's.
Run RunGame(const std::string& dataDir, const std::vector<std::string>& args, const std::string& assetsDir = "");
// The game binary with exactly `args`, after the shell words `env` (say "env -u DISPLAY").
Run RunBinary(const std::string& env, const std::vector<std::string>& args);
nlohmann::json ReadJson(const std::string& path);
// The dumped object with this path, or null.
const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path);
// The first dumped object of this name, wherever it hangs, or null.
const nlohmann::json* FindNamed(const nlohmann::json& dump, const std::string& name);

// The record with this identity in the saved list under `key` ("MOVABLE_OBJECTS",
// "CHARACTER_OBJECTS"), or null.
nlohmann::json SavedRecord(const nlohmann::json& dump, const std::string& key, const std::string& id);
// What is wrong with the dumped prop or child `object` as a resting one: it hangs under
// nothing, or its record under `key` names another parent or another local place. Empty
// when it rests as recorded.
std::string RestsAsRecorded(const nlohmann::json& dump, const std::string& key, const nlohmann::json& object);

// A script played and the dumps it wrote, by name.
struct Played {
  Run run;
  std::map<std::string, nlohmann::json> dumps;
  // The object of that path in a dump; fails the test when there is none.
  const nlohmann::json& Object(const std::string& dump, const std::string& path) const;
};
// Plays `script` on the data folder `dir` with `args`; its "dump NAME" lines write
// dumps that come back by NAME.
Played PlayScript(const TempDir& dir, const std::string& script, const std::vector<std::string>& args);
// The same on "Main" (whatever the folder holds already, such as a saved world, is kept).
Played PlayMain(const TempDir& dir, const std::string& script, const std::vector<std::string>& args = {});

// A screenshot's pixels, RGBA, row by row from the top; empty when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return rgba.empty(); }
  const uint8_t* At(int x, int y) const { return &rgba[4 * (static_cast<size_t>(y) * width + x)]; }
};
Picture ReadPicture(const std::string& png);

}  // namespace e2e
