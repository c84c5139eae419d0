/*
 * Reads lists of identity renames from JSON and carries saved records and light states through
 * them in list order. Load turns a file into migrations by way of Parse, and Set keeps one list
 * for the whole process. Apply works on the list it is handed, not on the kept one. An entry is
 * known only by its position, which is what Apply's starting index refers to, so existing entries
 * must keep their places.
 */
#include "game/saved/identity_migrations.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace game {
namespace {

// Built on first use, so Set and Get do not depend on the initialization order of globals.
std::vector<IdentityMigration>& Current() {
  static std::vector<IdentityMigration> migrations;
  return migrations;
}

// Looks the identity up once and returns 1 or 0 for the caller to sum. A null, unlisted or retired
// identity keeps its value and counts 0.
size_t Rename(const IdentityMigration& m, std::optional<std::string>& id) {
  if (!id) return 0;
  auto it = m.renames.find(*id);
  if (it == m.renames.end() || !it->second) return 0;
  id = it->second;
  return 1;
}

}  // namespace

void IdentityMigrations::Set(std::vector<IdentityMigration> migrations) { Current() = std::move(migrations); }
const std::vector<IdentityMigration>& IdentityMigrations::Get() { return Current(); }

std::optional<std::vector<IdentityMigration>> IdentityMigrations::Parse(std::string_view text, std::string& error) {
  // The flags turn exceptions off, so bad text yields a discarded value, and let comments through.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_array()) {
    error = "not a JSON list";
    return std::nullopt;
  }
  std::vector<IdentityMigration> out;
  for (size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& entry = doc[i];
    const auto renames = entry.is_object() ? entry.find("renames") : entry.end();
    if (!entry.is_object() || renames == entry.end() || !renames->is_object()) {
      // One bad entry rejects the whole list; skipping it would shift the index of those after it.
      error = "entry " + std::to_string(i) + " has no \"renames\" object";
      return std::nullopt;
    }
    IdentityMigration m;
    for (auto it = renames->begin(); it != renames->end(); ++it) {
      if (it->is_null()) {
        m.renames.emplace(it.key(), std::nullopt);
      } else if (it->is_string()) {
        m.renames.emplace(it.key(), it->get<std::string>());
      } else {
        error = "entry " + std::to_string(i) + " renames \"" + it.key() + "\" to something that is neither a text nor null";
        return std::nullopt;
      }
    }
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<IdentityMigration> IdentityMigrations::Load(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // Reading through rdbuf leaves the state of the file stream alone, so it tests false here when
  // the open failed. An empty file reaches Parse and is reported as not a list.
  std::optional<std::vector<IdentityMigration>> migrations = in ? Parse(text.str(), error) : std::nullopt;
  if (!migrations) {
    engine::Log::Error("identity migrations ", path.string(), ": ", in ? error : "cannot be read",
                       "; saved records are carried through none of them");
    return {};
  }
  return std::move(*migrations);
}

size_t IdentityMigrations::Apply(const std::vector<IdentityMigration>& migrations, size_t from,
                                 std::vector<MovableModel>& movable, std::vector<UnmovableModel>& unmovable,
                                 std::vector<CharacterModel>& characters, std::map<std::string, bool>& lights) {
  size_t renamed = 0;
  for (size_t i = from; i < migrations.size(); ++i) {
    const IdentityMigration& m = migrations[i];
    // Each field is looked up on its own, so a record whose own Id stays can still have its parent
    // renamed.
    for (MovableModel& r : movable) renamed += Rename(m, r.Id) + Rename(m, r.DefaultParentId) + Rename(m, r.CurrentParentId);
    for (UnmovableModel& r : unmovable) renamed += Rename(m, r.Id) + Rename(m, r.DefaultParentId);
    for (CharacterModel& r : characters)
      renamed += Rename(m, r.Id) + Rename(m, r.DefaultParentId) + Rename(m, r.CurrentParentId);
    // Renamed keys wait here until the walk is over. With A->B and B->C, putting B straight back
    // into the map would let the loop meet it again and carry it on to C.
    std::map<std::string, bool> moved;
    for (auto it = lights.begin(); it != lights.end();) {
      std::optional<std::string> id = it->first;
      if (Rename(m, id)) {
        moved[*id] = it->second;
        it = lights.erase(it);
        ++renamed;
      } else {
        ++it;
      }
    }
    for (auto& [id, on] : moved) lights[id] = on;  // the child's state wins over one of the new name
  }
  return renamed;
}

}  // namespace game
