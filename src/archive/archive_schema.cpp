/*
 * Identifies, creates and upgrades the SQLite schema of the draw archive. CheckArchive classifies
 * a database in order: SQLite's integrity check, then the application id and user_version read by
 * QueryIdentity, then the exact column lists of both tables. CreateArchive fills an Empty file and
 * UpgradeArchive moves an Older one to kSchemaVersion, each inside one transaction, so a failure
 * leaves the file as it was.
 */
#include "archive/archive_schema.h"

#include <cstdint>
#include <string_view>

#include "lottery/lottery.h"

namespace archive {

using storage::Database;
using storage::QueryColumn;
using storage::QueryIdentity;
using storage::Statement;
using storage::Transaction;

namespace {

constexpr std::int32_t kApplicationId = 0x4C5A4457;  // "LZDW"
constexpr std::int64_t kSchemaVersion = 2;

constexpr const char* kSchema = R"sql(
CREATE TABLE draws(
  lottery TEXT NOT NULL,
  issue TEXT NOT NULL,
  code TEXT NOT NULL,
  source TEXT NOT NULL,
  stored_at TEXT NOT NULL,
  PRIMARY KEY(lottery, issue)
) WITHOUT ROWID;
CREATE TABLE conflicts(
  lottery TEXT NOT NULL,
  issue TEXT NOT NULL,
  stored_code TEXT NOT NULL,
  stored_source TEXT NOT NULL,
  offered_code TEXT NOT NULL,
  offered_source TEXT NOT NULL,
  seen_at TEXT NOT NULL,
  UNIQUE(lottery, issue, offered_code, offered_source)
);
)sql";

// The columns are matched as comma-joined text in table order, so a reordered, renamed or added
// column makes the tables not ours.
constexpr std::string_view kDrawColumns = "lottery,issue,code,source,stored_at";
constexpr std::string_view kConflictColumns =
    "lottery,issue,stored_code,stored_source,offered_code,offered_source,seen_at";
// Version 1 keyed the draws by issue alone: every draw was Chongqing's.
constexpr std::string_view kVersion1DrawColumns = "issue,code,source,stored_at";
constexpr std::string_view kVersion1ConflictColumns =
    "issue,stored_code,stored_source,offered_code,offered_source,seen_at";

// The tables of an archive that says it is of `version`; false when they are
// not ours.
base::Result<bool> HasOurTables(const Database& db, std::int64_t version) {
  auto draws = QueryColumn(db, "SELECT name FROM pragma_table_info('draws')");
  auto conflicts = QueryColumn(db, "SELECT name FROM pragma_table_info('conflicts')");
  if (!draws) return draws.error();
  if (!conflicts) return conflicts.error();
  // Any version below kSchemaVersion is matched against the version 1 columns.
  if (version < kSchemaVersion) {
    return draws.value() == kVersion1DrawColumns && conflicts.value() == kVersion1ConflictColumns;
  }
  return draws.value() == kDrawColumns && conflicts.value() == kConflictColumns;
}

}  // namespace

base::Result<ArchiveCheck> CheckArchive(const Database& db) {
  auto integrity = QueryColumn(db, "PRAGMA integrity_check");
  if (!integrity) return integrity.error();
  // Any result other than "ok" is damage, and the rows the check reports become the reason.
  if (integrity.value() != "ok") {
    return ArchiveCheck{ArchiveContent::NotAnArchive, "integrity check: " + integrity.value()};
  }
  auto identity = QueryIdentity(db);
  if (!identity) return identity.error();
  // An identity of all zeros is taken as a new file with nothing in it yet.
  if (identity.value() == "0,0,0") return ArchiveCheck{ArchiveContent::Empty, {}};
  const std::string id = std::to_string(kApplicationId);
  // Requiring the comma after the id keeps a longer number that merely starts with the same digits
  // from matching.
  if (!identity.value().starts_with(id + ",")) {
    return ArchiveCheck{ArchiveContent::NotAnArchive, "not a draw archive"};
  }
  // stoll reads the digits after "ID," up to the next comma, e.g. "ID,2,…" gives 2.
  const std::int64_t version = std::stoll(identity.value().substr(id.size() + 1));
  // A newer version is refused before its tables are compared, since they may differ from ours.
  if (version > kSchemaVersion) return ArchiveCheck{ArchiveContent::Newer, {}};
  auto ours = HasOurTables(db, version);
  if (!ours) return ours.error();
  if (!ours.value()) {
    return ArchiveCheck{ArchiveContent::NotAnArchive, "the archive's tables are not ours"};
  }
  return ArchiveCheck{version < kSchemaVersion ? ArchiveContent::Older : ArchiveContent::Current,
                      {}};
}

base::Status CreateArchive(const Database& db) {
  // The page size counts only before the first table; WAL from the start,
  // so even the making goes through the journal the archive keeps.
  if (auto set = db.Exec("PRAGMA page_size = 16384;PRAGMA journal_mode = WAL"); !set) return set;
  auto transaction = Transaction::Begin(db);
  if (!transaction) return transaction.error();
  // Another first start may have made it while this one waited for the lock.
  auto identity = QueryIdentity(db);
  if (!identity) return identity.error();
  // Another process made the archive first; its tables are left as they are, and the caller checks
  // again.
  if (identity.value() != "0,0,0") return base::Ok{};
  // Tables, application id and version go in one Exec inside the transaction, so a failure leaves
  // the file empty.
  const std::string create = std::string(kSchema) +
                             "PRAGMA application_id = " + std::to_string(kApplicationId) +
                             ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
  if (auto created = db.Exec(create.c_str()); !created) return created;
  return transaction.value().Commit();
}

// Version 1's draws and conflicts become Chongqing's, in their order.
base::Status UpgradeArchive(const Database& db) {
  auto transaction = Transaction::Begin(db);
  if (!transaction) return transaction.error();
  // The old tables are renamed so that the new ones can take their names while the old rows are
  // still there to copy.
  const std::string renamed =
      "ALTER TABLE draws RENAME TO draws_version1;"
      "ALTER TABLE conflicts RENAME TO conflicts_version1;" +
      std::string(kSchema);
  if (auto made = db.Exec(renamed.c_str()); !made) return made;
  for (const char* copy :
       {"INSERT INTO draws SELECT ?1, issue, code, source, stored_at FROM draws_version1",
        "INSERT INTO conflicts SELECT ?1, issue, stored_code, stored_source, offered_code, "
        "offered_source, seen_at FROM conflicts_version1 ORDER BY rowid"}) {
    auto statement = Statement::Prepare(db, copy);
    if (!statement) return statement.error();
    // ?1 gives every copied row Chongqing's lottery id.
    statement.value().Bind(1, lottery::Chongqing().id);
    // Anything but SQLITE_DONE returns before Commit, so the transaction is never committed.
    if (statement.value().Step() != SQLITE_DONE) return base::Error{db.LastError()};
  }
  // user_version changes in the same transaction as the tables, so version and schema never
  // disagree.
  const std::string done =
      "DROP TABLE draws_version1;DROP TABLE conflicts_version1;"
      "PRAGMA user_version = " +
      std::to_string(kSchemaVersion) + ";";
  if (auto dropped = db.Exec(done.c_str()); !dropped) return dropped;
  return transaction.value().Commit();
}

}  // namespace archive
