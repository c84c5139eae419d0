#pragma once
#include <string>
namespace engine {
// $XDG_DATA_HOME/school, else ~/.local/share/school.
std::string DefaultDataDir();
// Creates the folder (and its parents) with mode 0700; false when it cannot be used.
bool EnsureDataDir(const std::string& dir);
}  // namespace engine
