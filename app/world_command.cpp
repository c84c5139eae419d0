/*
 * Copies one player's saved world out to a file, or puts such a copy back. Both ways work out the
 * same folder and player first. Export then returns early without taking the lock, while import
 * needs a usable folder and the exclusive lock before it replaces anything. A refusal at any step
 * prints its reason and ends with 1.
 */
#include "app/world_command.h"

#include <cstdio>
#include <string>

#include "engine/storage/data_dir.h"
#include "engine/storage/player_stores.h"
#include "engine/storage/world_backup.h"

namespace app {

int RunWorldCommand(const Options& options) {
  const std::string dataDir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
  // Player 0 means none was named, and becomes player 1.
  const int player = options.player ? options.player : 1;
  const std::string whose = "player " + std::to_string(player) + "'s world";
  if (dataDir.empty()) {
    std::fprintf(stderr, "school: no home folder to find the saved worlds in; name the folder with --data-dir DIR\n");
    return 1;
  }
  const std::string world = dataDir + "/" + engine::PlayerStores::FileName(player);

  // Export wins if both options are set; everything else falls through to the import below.
  if (!options.exportWorld.empty()) {
    if (engine::BackupRefusal why = engine::ExportWorld(world, options.exportWorld); !why.empty()) {
      std::fprintf(stderr, "school: %s was not exported: %s\n", whose.c_str(), why.c_str());
      return 1;
    }
    std::printf("school: %s is copied to %s\n", whose.c_str(), options.exportWorld.c_str());
    return 0;
  }

  if (!engine::EnsureDataDir(dataDir)) {
    std::fprintf(stderr, "school: cannot use the data folder %s; nothing was imported\n", dataDir.c_str());
    return 1;
  }
  // Held until the import is done: a game starting meanwhile finds the folder busy.
  engine::DataDirLock lock(dataDir, engine::DataDirLock::Mode::Exclusive);
  if (!lock.held()) {
    std::fprintf(stderr, "school: the game is open on %s; close it, then import again (%s is as it was)\n",
                 dataDir.c_str(), whose.c_str());
    return 1;
  }
  std::string keptAs;
  if (engine::BackupRefusal why = engine::ImportWorld(options.importWorld, world, &keptAs); !why.empty()) {
    std::fprintf(stderr, "school: nothing was imported: %s; %s is as it was\n", why.c_str(), whose.c_str());
    return 1;
  }
  std::printf("school: %s is now the copy in %s\n", whose.c_str(), options.importWorld.c_str());
  // keptAs is filled in by the import and stays empty when there is no kept world to report.
  if (!keptAs.empty()) std::printf("school: the world it replaced is kept as %s\n", keptAs.c_str());
  return 0;
}

}  // namespace app
