#pragma once
// Carries saved records across a game update that changes identities: an object
// inserted before others on a layer shifts their sibling index, and with it the
// identity their records are found by. Each migration renames old identities
// to new ones; the store counts the migrations its records went through
// ("SAVED_IDENTITY_VERSION"), so none is applied twice.
//
// The migrations are content, assets/saved/identity_migrations.json: a JSON list
// (comments allowed), oldest first, one entry per update that changed identities:
//   [ {"note": "a globe before the shelf on the world room's floor",
//      "renames": {"WorldRoom_Layer1_3_(2.00, 1.00, 0.00)": "WorldRoom_Layer1_4_(2.00, 1.00, 0.00)"}} ]
// A rename to null retires an identity (its object was removed on purpose); its
// records stay as they are, found by nothing. tools/saved_identities checks that
// every identity of the game scene that goes away has such an entry.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/models/character_model.h"
#include "game/models/movable_model.h"
#include "game/models/unmovable_model.h"

namespace game {

struct IdentityMigration {
  std::map<std::string, std::optional<std::string>> renames;  // old -> new; null: retired
};

class IdentityMigrations {
 public:
  // The game's migrations, set by the app before the game scene loads (none by default).
  static void Set(std::vector<IdentityMigration> migrations);
  static const std::vector<IdentityMigration>& Get();

  // The migrations in `text`; none, with `error`, when it is not such a list.
  static std::optional<std::vector<IdentityMigration>> Parse(std::string_view text, std::string& error);
  // The migrations in the file; an absent file has none; a broken one is logged and has none.
  static std::vector<IdentityMigration> Load(const std::filesystem::path& path);

  // Renames, through migrations[from..], the identities the records hold (Id,
  // DefaultParentId, CurrentParentId) and the keys of a light map. The renames of
  // one migration are applied all at once, so A->B with B->C moves A to B only.
  // Returns how many identities were renamed.
  static size_t Apply(const std::vector<IdentityMigration>& migrations, size_t from, std::vector<MovableModel>& movable,
                      std::vector<UnmovableModel>& unmovable, std::vector<CharacterModel>& characters,
                      std::map<std::string, bool>& lights);
};

}  // namespace game
