/*
 * Keeps the ledger as hash-chained rows of one SQLite table. Open runs TryOpen, which checks the
 * file's header, integrity, identity, version and columns and creates the schema in an empty file;
 * a file found broken is set aside once and a new one opened. Publish and Judge each begin a
 * transaction, test for duplicates and call Append, which links the new record to the last one by
 * seq and hash before inserting it. ReadRows feeds both Rows and VerifyLedgerFile, and VerifyChain
 * re-derives every hash and link from those rows.
 */
#include "ledger/ledger_store.h"

#include <fstream>
#include <set>

#include "archive/aside_name.h"

namespace ledger {

using storage::Database;
using storage::QueryColumn;
using storage::QueryIdentity;
using storage::Statement;
using storage::Transaction;

namespace {

constexpr std::int32_t kApplicationId = 0x4C5A4C47;  // "LZLG"
// A file whose identity carries a higher version is refused as Newer and left untouched.
constexpr std::int64_t kSchemaVersion = 1;

// Must list the records columns in table order, comma-separated. CheckLedger compares it with the
// live table, so adding, renaming or reordering a column makes existing files count as not a
// ledger and get set aside. Append also binds in this order.
constexpr std::string_view kColumns =
    "seq,type,entry,recorded_at,lottery,kind,play,play_code,position,formula,prediction,sets,"
    "codes,periods,first_issue,last_issue,awaited,place,result,draws,prev_hash,hash";

constexpr const char* kSchema = R"sql(
CREATE TABLE records(
  seq INTEGER PRIMARY KEY,
  type TEXT NOT NULL,
  entry INTEGER NOT NULL,
  recorded_at TEXT NOT NULL,
  lottery TEXT NOT NULL,
  kind TEXT NOT NULL,
  play TEXT NOT NULL,
  play_code INTEGER NOT NULL,
  position TEXT NOT NULL,
  formula TEXT NOT NULL,
  prediction TEXT NOT NULL,
  sets TEXT NOT NULL,
  codes INTEGER NOT NULL,
  periods INTEGER NOT NULL,
  first_issue TEXT NOT NULL,
  last_issue TEXT NOT NULL,
  awaited INTEGER NOT NULL,
  place TEXT NOT NULL,
  result TEXT NOT NULL,
  draws TEXT NOT NULL,
  prev_hash TEXT NOT NULL,
  hash TEXT NOT NULL
);
CREATE INDEX records_by_entry ON records(entry);
)sql";

// Empty means a database not yet set up. In TryOpen, Newer leads to a refusal and NotALedger to
// the file being set aside.
enum class Content { Empty, Ledger, Newer, NotALedger };

struct Check {
  Content content = Content::Empty;
  std::string why;
};

// The checks run integrity first, so a damaged file is NotALedger whatever its identity says. An
// identity of "0,0,0" is taken as a database not yet set up.
base::Result<Check> CheckLedger(const Database& db) {
  auto integrity = QueryColumn(db, "PRAGMA integrity_check");
  if (!integrity) return integrity.error();
  if (integrity.value() != "ok") {
    return Check{Content::NotALedger, "integrity check: " + integrity.value()};
  }
  auto identity = QueryIdentity(db);
  if (!identity) return identity.error();
  if (identity.value() == "0,0,0") return Check{Content::Empty, {}};
  const std::string id = std::to_string(kApplicationId);
  if (!identity.value().starts_with(id + ",")) return Check{Content::NotALedger, "not a ledger"};
  // Only a newer version stops here; an equal or older one goes on to the column check.
  if (std::stoll(identity.value().substr(id.size() + 1)) > kSchemaVersion) {
    return Check{Content::Newer, {}};
  }
  auto columns = QueryColumn(db, "SELECT name FROM pragma_table_info('records')");
  if (!columns) return columns.error();
  if (columns.value() != kColumns) return Check{Content::NotALedger, "the table is not ours"};
  return Check{Content::Ledger, {}};
}

base::Status CreateLedger(const Database& db) {
  auto transaction = Transaction::Begin(db);
  if (!transaction) return transaction.error();
  auto identity = QueryIdentity(db);
  if (!identity) return identity.error();
  if (identity.value() != "0,0,0") return base::Ok{};  // another start made it meanwhile
  const std::string create = std::string(kSchema) +
                             "PRAGMA application_id = " + std::to_string(kApplicationId) +
                             ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
  if (auto made = db.Exec(create.c_str()); !made) return made;
  return transaction.value().Commit();
}

// A non-empty file shorter than 16 bytes also counts as foreign. An empty file, or one that cannot
// be read, gives a gcount of 0 and is left to SQLite.
bool HasForeignHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  const auto size = in.gcount();
  return size > 0 && std::string_view(header, static_cast<std::size_t>(size)) !=
                         std::string_view("SQLite format 3\0", sizeof header);
}

struct Attempt {
  std::optional<Database> db;
  bool broken = false;
  std::string message;
};

// Only SQLITE_NOTADB and SQLITE_CORRUPT mark the file broken, which makes Open set it aside. Any
// other failure code leaves the file in place and fails.
Attempt Failure(const Database& db) {
  const int code = db.LastCode();
  return {std::nullopt, code == SQLITE_NOTADB || code == SQLITE_CORRUPT, db.LastError()};
}

Attempt TryOpen(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overload returns false instead of throwing for a missing path, which then goes
  // straight to Database::Open.
  if (std::filesystem::is_regular_file(file, error) && HasForeignHeader(file)) {
    return {std::nullopt, true, "not an SQLite file"};
  }
  auto opened = Database::Open(file);
  if (!opened) return {std::nullopt, false, opened.error().message};
  Database& db = opened.value();
  // A read-only file is refused but not set aside.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return {std::nullopt, false, file.string() + " is read-only"};
  }
  // A committed record survives the program's death and the machine's.
  if (auto sync = db.Exec("PRAGMA synchronous = FULL"); !sync) return Failure(db);
  auto check = CheckLedger(db);
  if (!check) return Failure(db);
  // After creating, the file is checked again so the new schema passes the same tests as an
  // existing ledger.
  if (check.value().content == Content::Empty) {
    if (auto created = CreateLedger(db); !created) {
      return {std::nullopt, false, "cannot create the ledger: " + created.error().message};
    }
    check = CheckLedger(db);
    if (!check) return Failure(db);
  }
  // Only NotALedger sets broken here. Newer and a file that stays empty fail without touching the
  // file.
  switch (check.value().content) {
    case Content::Ledger:
      return {std::move(opened.value()), false, {}};
    case Content::Empty:
      return {std::nullopt, false, "cannot create the ledger: it stays empty"};
    case Content::Newer:
      return {std::nullopt, false, "the ledger was made by a newer version"};
    case Content::NotALedger:
      return {std::nullopt, true, check.value().why};
  }
  return {std::nullopt, false, "unknown ledger state"};
}

// The column order must match kColumns and the indices used in RowOf.
constexpr const char* kSelectColumns =
    "SELECT seq,type,entry,recorded_at,lottery,kind,play,play_code,position,formula,prediction,"
    "sets,codes,periods,first_issue,last_issue,awaited,place,result,draws,prev_hash,hash "
    "FROM records ";

// Narrows the stored 64-bit value to the int fields of Prediction.
int IntOf(const Statement& s, int column) { return static_cast<int>(s.Int(column)); }

// The type is passed in because column 1 holds only its name, which ReadRows resolves first.
Record RowOf(const Statement& s, RecordType type) {
  Record r;
  r.seq = s.Int(0);
  r.type = type;
  r.entry = s.Int(2);
  r.recordedAt = s.Text(3);
  Prediction& p = r.prediction;
  p.lottery = s.Text(4);
  p.kind = s.Text(5);
  p.play = s.Text(6);
  p.playCode = IntOf(s, 7);
  p.position = s.Text(8);
  p.formula = s.Text(9);
  p.prediction = s.Text(10);
  p.sets = s.Text(11);
  p.codes = IntOf(s, 12);
  p.periods = IntOf(s, 13);
  p.firstIssue = s.Text(14);
  p.lastIssue = s.Text(15);
  p.awaited = IntOf(s, 16);
  r.place = s.Text(17);
  r.result = s.Text(18);
  r.draws = s.Text(19);
  r.prevHash = s.Text(20);
  r.hash = s.Text(21);
  return r;
}

base::Result<LedgerRows> ReadRows(const Database& db) {
  auto statement = Statement::Prepare(db, std::string(kSelectColumns) + "ORDER BY seq");
  if (!statement) return statement.error();
  LedgerRows rows;
  Statement& s = statement.value();
  int rc;
  // Rows come in seq order. The first row of unknown type ends the read: the records before it are
  // kept and its seq is marked unreadable for VerifyChain to report.
  while ((rc = s.Step()) == SQLITE_ROW) {
    const auto type = TypeNamed(s.Text(1));
    if (!type) {
      rows.unreadable = ChainBreak{s.Int(0), "unknown record type"};
      return rows;
    }
    rows.records.push_back(RowOf(s, *type));
  }
  // A step that ends other than SQLITE_DONE is returned as an error, not as a short list.
  if (rc != SQLITE_DONE) return base::Error{db.LastError()};
  return rows;
}

// The prediction record of the same prediction for the same issues.
base::Result<std::optional<std::int64_t>> SameEntry(const Database& db, const Prediction& p) {
  // Play name, shown prediction text, codes, periods and awaited are not compared, so records
  // differing only in those count as the same entry. When several match, the oldest seq wins.
  auto statement = Statement::Prepare(
      db,
      "SELECT seq FROM records WHERE type='prediction' AND lottery=?1 AND kind=?2 AND "
      "play_code=?3 AND position=?4 AND formula=?5 AND sets=?6 AND first_issue=?7 AND "
      "last_issue=?8 ORDER BY seq LIMIT 1");
  if (!statement) return statement.error();
  Statement& s = statement.value();
  s.Bind(1, p.lottery);
  s.Bind(2, p.kind);
  s.Bind(3, std::int64_t{p.playCode});
  s.Bind(4, p.position);
  s.Bind(5, p.formula);
  s.Bind(6, p.sets);
  s.Bind(7, p.firstIssue);
  s.Bind(8, p.lastIssue);
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return std::optional<std::int64_t>(s.Int(0));
  if (rc != SQLITE_DONE) return base::Error{db.LastError()};
  return std::optional<std::int64_t>();
}

base::Result<bool> HasRecord(const Database& db, std::string_view sql, std::int64_t entry,
                             std::string_view text) {
  auto statement = Statement::Prepare(db, sql);
  if (!statement) return statement.error();
  // The query returns a row only when the entry and text match; true means at least one such row.
  statement.value().Bind(1, entry);
  statement.value().Bind(2, text);
  const int rc = statement.value().Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return base::Error{db.LastError()};
  return rc == SQLITE_ROW;
}

}  // namespace

base::Result<OpenedLedger> LedgerStore::Open(const std::filesystem::path& file,
                                             std::chrono::local_seconds now) {
  Attempt attempt = TryOpen(file);
  std::string notice;
  // Only a broken file is set aside, and only once. If the second attempt also fails, Open returns
  // its error.
  if (!attempt.db && attempt.broken) {
    auto aside = archive::SetAsideBroken(file, now);
    if (!aside) return aside.error();
    notice = "战绩记录文件已损坏或不是本程序的（" + attempt.message + "），已改名为 " +
             aside.value().filename().string() + "，并新建了战绩记录";
    attempt = TryOpen(file);
  }
  if (!attempt.db) return base::Error{"cannot open the ledger: " + attempt.message};
  return OpenedLedger{LedgerStore(std::move(*attempt.db), file), std::move(notice)};
}

base::Status LedgerStore::Append(ledger::Record record) {
  // Append has no transaction of its own. Publish and Judge call it inside the transaction they
  // begin and commit.
  auto last = Statement::Prepare(db_, "SELECT seq, hash FROM records ORDER BY seq DESC LIMIT 1");
  if (!last) return last.error();
  const int rc = last.value().Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return base::Error{db_.LastError()};
  // With records up to seq 7, the new record gets seq 8 and the stored hash of 7 as prevHash. In
  // an empty table it gets seq 1 and kNoHash.
  record.seq = rc == SQLITE_ROW ? last.value().Int(0) + 1 : 1;
  record.prevHash = rc == SQLITE_ROW ? std::string(last.value().Text(1)) : std::string(kNoHash);
  if (record.type == RecordType::Prediction) record.entry = record.seq;
  // Hashed only after seq, prevHash and entry are final, since all three are in the canonical
  // text.
  record.hash = RecordHash(record);
  auto insert = Statement::Prepare(
      db_, "INSERT INTO records(" + std::string(kColumns) +
               ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,"
               "?21,?22)");
  if (!insert) return insert.error();
  Statement& s = insert.value();
  const Prediction& p = record.prediction;
  const std::string_view type = TypeName(record.type);
  s.Bind(1, record.seq);
  s.Bind(2, type);
  s.Bind(3, record.entry);
  s.Bind(4, record.recordedAt);
  s.Bind(5, p.lottery);
  s.Bind(6, p.kind);
  s.Bind(7, p.play);
  s.Bind(8, std::int64_t{p.playCode});
  s.Bind(9, p.position);
  s.Bind(10, p.formula);
  s.Bind(11, p.prediction);
  s.Bind(12, p.sets);
  s.Bind(13, std::int64_t{p.codes});
  s.Bind(14, std::int64_t{p.periods});
  s.Bind(15, p.firstIssue);
  s.Bind(16, p.lastIssue);
  s.Bind(17, std::int64_t{p.awaited});
  s.Bind(18, record.place);
  s.Bind(19, record.result);
  s.Bind(20, record.draws);
  s.Bind(21, record.prevHash);
  s.Bind(22, record.hash);
  // A failed insert, such as one with a duplicate primary-key seq, is returned as the database's
  // last error.
  if (s.Step() != SQLITE_DONE) return base::Error{db_.LastError()};
  return base::Ok{};
}

base::Result<Appended> LedgerStore::Publish(const Prediction& prediction, std::string_view place,
                                            std::chrono::local_seconds now) {
  auto transaction = Transaction::Begin(db_);
  if (!transaction) return transaction.error();
  auto same = SameEntry(db_, prediction);
  if (!same) return same.error();
  ledger::Record record;
  record.recordedAt = TimeText(now);
  record.place = place;
  Appended appended = Appended::Prediction;
  // A plan first shown appends a Prediction with place "shown". Copying it later appends a Place
  // record for that entry, and copying it again appends nothing.
  if (same.value()) {
    auto went = HasRecord(db_,
                          "SELECT 1 FROM records WHERE entry=?1 AND place=?2 AND "
                          "type IN ('prediction','place')",
                          *same.value(), place);
    if (!went) return went.error();
    if (went.value()) return Appended::Nothing;
    // A Place record carries only entry, time and place; its prediction fields stay at their
    // defaults.
    record.type = RecordType::Place;
    record.entry = *same.value();
    appended = Appended::Place;
  } else {
    record.type = RecordType::Prediction;
    record.prediction = prediction;
  }
  if (auto added = Append(std::move(record)); !added) return added.error();
  if (auto committed = transaction.value().Commit(); !committed) return committed.error();
  return appended;
}

base::Result<bool> LedgerStore::Judge(std::int64_t entry, std::string_view result,
                                      std::string_view draws, std::chrono::local_seconds now) {
  auto transaction = Transaction::Begin(db_);
  if (!transaction) return transaction.error();
  // The entry must be the seq of a prediction record; a place or judgement seq is an error.
  auto predicted = HasRecord(db_, "SELECT 1 FROM records WHERE seq=?1 AND type=?2", entry,
                             TypeName(RecordType::Prediction));
  if (!predicted) return predicted.error();
  if (!predicted.value()) return base::Error{"no prediction " + std::to_string(entry)};
  auto judged = HasRecord(db_, "SELECT 1 FROM records WHERE entry=?1 AND type=?2", entry,
                          TypeName(RecordType::Judgement));
  if (!judged) return judged.error();
  // A second judgement is refused with false, keeping at most one per entry, which VerifyChain
  // also requires.
  if (judged.value()) return false;
  ledger::Record record;
  record.type = RecordType::Judgement;
  record.entry = entry;
  record.recordedAt = TimeText(now);
  record.result = result;
  record.draws = draws;
  if (auto added = Append(std::move(record)); !added) return added.error();
  if (auto committed = transaction.value().Commit(); !committed) return committed.error();
  return true;
}

base::Result<LedgerRows> LedgerStore::Rows() const { return ReadRows(db_); }

// Walks the records keeping the last hash, the seqs of the predictions seen and the entries
// already judged. The first rule broken stops the walk and names that seq.
std::optional<ChainBreak> VerifyChain(const LedgerRows& rows) {
  std::string previous(kNoHash);
  std::set<std::int64_t> predictions;
  std::set<std::int64_t> judged;
  std::int64_t expected = 1;
  for (const Record& r : rows.records) {
    if (r.seq != expected) return ChainBreak{expected, "the record is missing"};
    if (r.prevHash != previous) return ChainBreak{r.seq, "it does not follow the record before"};
    if (RecordHash(r) != r.hash) return ChainBreak{r.seq, "its fields do not match its hash"};
    if (r.type == RecordType::Prediction) {
      if (r.entry != r.seq) return ChainBreak{r.seq, "a prediction of another entry"};
      predictions.insert(r.seq);
    } else if (!predictions.contains(r.entry)) {
      return ChainBreak{r.seq, "it names no earlier prediction"};
    }
    if (r.type == RecordType::Judgement && !judged.insert(r.entry).second) {
      return ChainBreak{r.seq, "a second judgement of entry " + std::to_string(r.entry)};
    }
    previous = r.hash;
    ++expected;
  }
  // With records 1 to 4 read and an unreadable row at seq 5, the break is at 5 as "unknown record
  // type". An unreadable row at seq 7 instead reports seq 5 as missing.
  if (rows.unreadable) {
    return rows.unreadable->seq == expected ? *rows.unreadable
                                            : ChainBreak{expected, "the record is missing"};
  }
  return std::nullopt;
}

Verification VerifyLedgerFile(const std::filesystem::path& file) {
  std::error_code error;
  // A missing file counts as an empty ledger with no break.
  if (!std::filesystem::exists(file, error)) return {};
  if (HasForeignHeader(file)) return {0, ChainBreak{1, "not an SQLite file"}};
  // Read-write where it may be: a writer killed mid-record leaves a journal
  // that only a writable connection rolls back before reading.
  auto db = Database::OpenExisting(file, Database::Access::ReadWrite);
  // Falls back to read-only when a writable connection cannot be opened.
  if (!db) db = Database::OpenExisting(file, Database::Access::ReadOnly);
  if (!db) return {0, ChainBreak{1, db.error().message}};
  auto check = CheckLedger(db.value());
  if (!check) return {0, ChainBreak{1, check.error().message}};
  // Every refusal is reported as a break at record 1 with zero records.
  switch (check.value().content) {
    case Content::Empty:
      return {};
    case Content::Newer:
      return {0, ChainBreak{1, "made by a newer version"}};
    case Content::NotALedger:
      return {0, ChainBreak{1, check.value().why}};
    case Content::Ledger:
      break;
  }
  auto rows = ReadRows(db.value());
  if (!rows) return {0, ChainBreak{1, rows.error().message}};
  // The count is of the rows read up to any unreadable one, even when the chain breaks earlier.
  return {static_cast<std::int64_t>(rows.value().records.size()), VerifyChain(rows.value())};
}

// The number printed after "entry" is the record's seq.
std::string VerificationText(const Verification& verification) {
  if (verification.broken) {
    return "ledger broken at entry " + std::to_string(verification.broken->seq) + ": " +
           verification.broken->why;
  }
  return "ledger ok " + std::to_string(verification.records);
}

}  // namespace ledger
