#pragma once
// A world's database as one file kept elsewhere: written through SQLite's
// backup interface, so the copy is consistent even while the game plays, and
// checked whole before it may take a world's place. Paths come from a person
// and are used only as file names (never in SQL, never through a shell).

#include <string>

struct sqlite3;

namespace engine {

// Why a call did nothing, or "" when it did what it says. Messages name the
// files as given and say what was wrong with them.
using BackupRefusal = std::string;

// Writes a copy of the database `world` to `copy`: one file (no -wal beside it),
// mode 0600, replacing `copy` in one rename once the copy is whole and passes
// CheckWorldCopy. Refused when there is no world yet or the world does not pass.
BackupRefusal ExportWorld(const std::string& world, const std::string& copy);

// Puts a copy of `copy` in the place of `world` in one rename, once the copy,
// taken into the world's folder first, passes CheckWorldCopy. The world it
// replaces is kept beside it as `world`.before-import-<unix time>, named in
// `keptAs` (empty when there was none). When refused, `world` and its files
// are as they were. The game must be closed on that folder (the caller holds
// its DataDirLock exclusive). `copy` is read as the sqlite3 tool reads a file:
// nothing in it changes, though a -wal left beside it is folded in.
BackupRefusal ImportWorld(const std::string& copy, const std::string& world, std::string* keptAs = nullptr);

// Why the database `db` cannot be taken as a world, or "" when it can: SQLite
// finds it sound, it holds the store's prefs table of its own shape and nothing
// else, and every row has a text key and a value the store reads as its kind.
BackupRefusal CheckWorldCopy(sqlite3* db);

}  // namespace engine
