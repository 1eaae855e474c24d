#pragma once

#include <string>

#include "base/result.h"
#include "storage/sqlite_db.h"

namespace archive {

// What a database file holds, judged as a draw archive.
enum class ArchiveContent {
  Empty,         // no table yet: a new file
  Current,       // an archive of this version
  Older,         // an archive of the first version, upgraded in place
  Newer,         // made by a later version of the program
  NotAnArchive,  // another program's database, our tables changed, or damage
};

struct ArchiveCheck {
  ArchiveContent content = ArchiveContent::Empty;
  std::string why;  // for NotAnArchive
};

// SQLite's integrity check, the application id, the version and the tables.
// Fails only when SQLite cannot read the file (Database::LastCode says why).
base::Result<ArchiveCheck> CheckArchive(const storage::Database& db);

// Makes an empty file a new archive, in one transaction. When another
// process made it first, that one stays as it is: the caller checks again.
base::Status CreateArchive(const storage::Database& db);

// Brings an older archive to this version in one transaction: a failure
// leaves the file as it was.
base::Status UpgradeArchive(const storage::Database& db);

}  // namespace archive
