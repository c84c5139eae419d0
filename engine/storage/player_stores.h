#pragma once
// One preference store per player, all in one data folder. Player 1's file is
// prefs.sqlite3, so a world saved before there were players is the first
// player's; player N's is prefs-N.sqlite3, made when that player is first
// chosen. The player chosen last is kept in the folder's "player" file, which
// is written only when a choice changes the player: a folder where nobody ever
// chooses stays as it was. The store of the chosen player is the one bound to
// PlayerPrefs.

#include <array>
#include <memory>
#include <string>

#include "engine/storage/data_dir.h"
#include "engine/storage/pref_store.h"

namespace engine {

class PlayerStores {
 public:
  static constexpr int kMaxPlayers = 4;

  // Opens and binds the store of `player` (1 to kMaxPlayers, remembered as a
  // choice is), or with 0 of the player chosen last, else the first. An empty
  // `dataDir` gives memory-only stores. While it lives the folder's lock is
  // held shared.
  explicit PlayerStores(std::string dataDir, int player = 0);
  // Unbinds, then flushes and closes every store it opened.
  ~PlayerStores();
  PlayerStores(const PlayerStores&) = delete;
  PlayerStores& operator=(const PlayerStores&) = delete;

  int player() const { return player_; }
  PrefStore& store() { return *stores_[player_ - 1]; }
  // Makes `player` the one playing: opens its store when needed (a store once
  // opened stays open, so going back is at once) and binds it. False (logged)
  // for a number outside 1 to kMaxPlayers, which changes nothing.
  bool Choose(int player);

  // The file name of a player's store in the data folder.
  static std::string FileName(int player);
  // The stores the app made; null when there are none (unit tests).
  static PlayerStores* Current();

 private:
  void Open(int player);

  std::string dataDir_;
  DataDirLock lock_;
  int player_ = 1;
  std::array<std::unique_ptr<PrefStore>, kMaxPlayers> stores_;
};

}  // namespace engine
