// The picture scripts in docs/screens are run by hand from their first lines: each
// command must leave the player's saved world alone and write its pictures next to
// the script from whatever folder it is started in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path kScreens = std::filesystem::path(SCHOOL_TEST_DATA) / ".." / ".." / "docs" / "screens";

TEST(ScreensScripts, RunInATemporaryDataFolderFromTheRepository) {
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kScreens)) {
    if (entry.path().extension() != ".txt") continue;
    ++scripts;
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path());
    std::string line, command;
    int lineNo = 0;
    while (std::getline(in, line)) {
      ++lineNo;
      if (line.starts_with("#")) {
        if (command.empty() && line.find("build/school") != std::string::npos) command = line;
        continue;
      }
      for (const std::string op : {"screenshot ", "dump "}) {
        if (!line.starts_with(op)) continue;
        EXPECT_TRUE(line.substr(op.size()).starts_with("docs/screens/"))
            << name << ":" << lineNo << ": " << line << " (write next to the script)";
      }
    }
    EXPECT_TRUE(command.starts_with("# (cd \"$(git rev-parse --show-toplevel)\" && build/school ")) << name << ": " << command;
    EXPECT_NE(command.find(" --data-dir \"$(mktemp -d)\""), std::string::npos) << name << ": " << command;
    EXPECT_TRUE(command.ends_with(" --script docs/screens/" + name + ")")) << name << ": " << command;
  }
  EXPECT_GT(scripts, 0) << kScreens;
}

}  // namespace
