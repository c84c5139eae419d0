/*
 * Keeps one player's preference store bound to PlayerPrefs and switches it on request.
 * Construction takes the folder lock, binds the remembered player's store, then applies a
 * requested number through Choose. Choose reuses Open for the binding and records the new number,
 * which RememberedPlayer reads back on the next run.
 */
#include "engine/storage/player_stores.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/json/json_read.h"
#include "engine/storage/file_write.h"

namespace engine {
namespace {

constexpr const char* kChoiceFile = "player";
PlayerStores* gCurrent = nullptr;

// The player the folder's choice file names; 1 when it is missing or unreadable.
int RememberedPlayer(const std::string& dataDir) {
  const std::string path = dataDir + "/" + kChoiceFile;
  std::error_code ec;
  // An empty folder would turn the path into "/player", so it is ruled out first. With `ec`
  // passed, a failed lookup counts as missing instead of throwing.
  if (dataDir.empty() || !std::filesystem::exists(path, ec)) return 1;
  std::string text, why;
  if (!ReadTextFile(path, text, why)) {
    Log::Warning("players: cannot read ", path, " (", why, "); the first player plays");
    return 1;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  int player = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), player);
  // The whole text must be the number: "2\n" is trimmed and gives 2, while "2x" stops at the x and
  // falls back to 1.
  if (err != std::errc() || end != text.data() + text.size() || player < 1 || player > PlayerStores::kMaxPlayers) {
    Log::Warning("players: ", path, " names no player from 1 to ", PlayerStores::kMaxPlayers, "; the first player plays");
    return 1;
  }
  return player;
}

}  // namespace

PlayerStores::PlayerStores(std::string dataDir, int player)
    : dataDir_(std::move(dataDir)), lock_(dataDir_, DataDirLock::Mode::Shared) {
  if (!dataDir_.empty() && !lock_.held())
    Log::Warning("players: the data folder ", dataDir_, " is not locked for this run (a world import may be under way)");
  player_ = RememberedPlayer(dataDir_);
  // Opened before the request is tried, so a refused number still leaves a bound store: with 2
  // remembered, asking for 9 keeps 2.
  Open(player_);
  gCurrent = this;
  if (player != 0 && !Choose(player)) Log::Warning("players: playing as player ", player_, " instead");
}

PlayerStores::~PlayerStores() {
  if (gCurrent == this) gCurrent = nullptr;
  // Unbound before the stores go, so PlayerPrefs is not left pointing at a destroyed one.
  PlayerPrefs::Bind(nullptr);
  for (auto& store : stores_) store.reset();
}

void PlayerStores::Open(int player) {
  // `player` must already be within 1 to kMaxPlayers; player 1 uses slot 0.
  std::unique_ptr<PrefStore>& store = stores_[player - 1];
  if (!store) store = std::make_unique<PrefStore>(dataDir_, FileName(player));
  PlayerPrefs::Bind(store.get());
}

bool PlayerStores::Choose(int player) {
  if (player < 1 || player > kMaxPlayers) {
    Log::Warning("players: there is no player ", player, " (1 to ", kMaxPlayers, ")");
    return false;
  }
  if (player == player_) return true;
  // The last player's store stays open and its writer saves on as ever: no wait on the frame.
  Open(player);
  player_ = player;
  Log::Info("players: player ", player, " plays (", FileName(player), ")");
  if (!dataDir_.empty()) WriteFileReplacing(dataDir_ + "/" + kChoiceFile, std::to_string(player) + "\n");
  return true;
}

std::string PlayerStores::FileName(int player) {
  return player <= 1 ? "prefs.sqlite3" : "prefs-" + std::to_string(player) + ".sqlite3";
}

PlayerStores* PlayerStores::Current() { return gCurrent; }

}  // namespace engine
