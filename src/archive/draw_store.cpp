#include "archive/draw_store.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "archive/archive_schema.h"
#include "archive/aside_name.h"

namespace archive {

using storage::CheckpointWithoutWaiting;
using storage::CopyDatabase;
using storage::Database;
using storage::KeepWalOnClose;
using storage::QueryInt;
using storage::Statement;
using storage::Transaction;

namespace {

using namespace std::chrono;

std::string TimeText(local_seconds now, const char* format) {
  const local_days day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// Why a first open failed: the file is no archive (set it aside), or it
// cannot be used now (leave it be).
struct Attempt {
  std::optional<Database> db;
  bool broken = false;
  std::string message;
};

Attempt Broken(std::string message) { return {std::nullopt, true, std::move(message)}; }
Attempt Fatal(std::string message) { return {std::nullopt, false, std::move(message)}; }

Attempt SqliteFailure(const Database& db) {
  const int code = db.LastCode();
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return Broken(db.LastError());
  return Fatal(db.LastError());
}

// An archive ready for use: made when the file was empty, upgraded when it
// was older.
Attempt PrepareArchive(Database db) {
  auto check = CheckArchive(db);
  if (!check) return SqliteFailure(db);
  if (check.value().content == ArchiveContent::Empty) {
    // Made here, or meanwhile by another first start: looked at again either way.
    if (auto created = CreateArchive(db); !created) {
      return Fatal("cannot create the archive: " + created.error().message);
    }
    check = CheckArchive(db);
    if (!check) return SqliteFailure(db);
  }
  switch (check.value().content) {
    case ArchiveContent::Current:
      break;
    case ArchiveContent::Empty:
      return Fatal("cannot create the archive: it stays empty");
    case ArchiveContent::Older:
      if (auto upgraded = UpgradeArchive(db); !upgraded) {
        return Fatal("cannot upgrade the archive: " + upgraded.error().message);
      }
      break;
    case ArchiveContent::Newer:
      return Fatal("the archive was made by a newer version");
    case ArchiveContent::NotAnArchive:
      return Broken(check.value().why);
  }
  // WAL keeps readers off the writer's back; NORMAL loses no committed
  // transaction when the program is killed, only on a power cut.
  if (auto wal = db.Exec("PRAGMA journal_mode = WAL"); !wal) return SqliteFailure(db);
  if (auto sync = db.Exec("PRAGMA synchronous = NORMAL"); !sync) return SqliteFailure(db);
  // A backtest reads a hundred thousand rows at a time: map the file rather
  // than copy it page by page.
  if (auto mapped = db.Exec("PRAGMA mmap_size = 268435456"); !mapped) return SqliteFailure(db);
  return {std::move(db), false, {}};
}

// SQLite deletes the journal beside a file it cannot read, so what is
// plainly no database never reaches it.
bool HasForeignHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  const auto size = in.gcount();
  return size > 0 && std::string_view(header, static_cast<std::size_t>(size)) !=
                         std::string_view("SQLite format 3\0", sizeof header);
}

Attempt TryOpen(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error) && HasForeignHeader(file)) {
    return Broken("not an SQLite file");
  }
  auto opened = Database::Open(file);
  if (!opened) return Fatal(opened.error().message);
  const Database& db = opened.value();
  if (sqlite3_db_readonly(db.get(), "main") == 1) return Fatal(file.string() + " is read-only");
  // Only our checkpoints write into the file (see WalPairing): none by
  // SQLite on its own, neither when the log grows nor when a connection closes.
  KeepWalOnClose(db);
  if (auto manual = db.Exec("PRAGMA wal_autocheckpoint = 0"); !manual) return SqliteFailure(db);
  return PrepareArchive(std::move(opened.value()));
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path named = file;
  named += suffix;
  return named;
}

// A log of nothing but its 32-byte header holds no transaction.
bool HasLoggedPages(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(WithSuffix(file, "-wal"), error);
  return !error && size > 32;
}

// The -wal and -shm that were not written for the file beside them: kept,
// under names no database will take for its own.
base::Result<std::string> SetAsideForeignLog(const std::filesystem::path& file, local_seconds now) {
  const std::filesystem::path wal = WithSuffix(file, "-wal");
  const std::filesystem::path aside = AsideName(wal, "foreign", now);
  std::error_code error;
  std::filesystem::rename(wal, aside, error);
  if (error) return base::Error{"cannot move " + wal.string() + " aside: " + error.message()};
  const std::filesystem::path shm = WithSuffix(file, "-shm");
  if (std::filesystem::exists(shm, error)) {
    std::filesystem::rename(shm, AsideName(shm, "foreign", now), error);
  }
  return "号码库的日志文件不是为现在的号码库文件写的，已改名为 " + aside.filename().string() +
         "，没有用它";
}

// What our checkpoints write is recorded beside the file (WalPairing). When
// nobody is in the way the log is emptied: a process killed between writes
// leaves nothing to apply to anything.
void Checkpoint(const Database& db, WalPairing& pairing) {
  if (!pairing.BeginCheckpoint()) return;  // the file stays as recorded
  // Another process's reader or writer may hold some pages back, and a full
  // disk the rest: what stays in the log belongs to the file as recorded now.
  CheckpointWithoutWaiting(db);
  // A record that cannot be written leaves "checkpointing", which trusts
  // the log: the right side to err on.
  (void)pairing.EndCheckpoint();
}

// Rows written by anything but this program (a user's own tool, say) may
// hold anything; only those that would pass the door are handed out.
bool PassesTheDoor(std::string_view issue, std::string_view code, const lottery::Lottery& lottery) {
  return lottery::CheckIssue(issue, lottery) && lottery::CheckCode(code, lottery);
}

}  // namespace

base::Result<OpenedStore> DrawStore::Open(const std::filesystem::path& file,
                                          const lottery::Lottery& lottery, local_seconds now) {
  auto pairing = WalPairing::Lock(file);
  if (!pairing) {
    return base::Error{"cannot open the draw archive: " + pairing.error().message,
                       pairing.error().code};
  }
  return OpenLocked(file, lottery, now, pairing.value());
}

base::Result<OpenedStore> DrawStore::OpenLocked(const std::filesystem::path& file,
                                                const lottery::Lottery& lottery, local_seconds now,
                                                WalPairing& pairing) {
  std::string notice;
  if (HasLoggedPages(file) && !pairing.FileIsOurs()) {
    auto setAside = SetAsideForeignLog(file, now);
    if (!setAside) return base::Error{"cannot open the draw archive: " + setAside.error().message};
    notice = setAside.value();
  }
  std::optional<std::filesystem::path> brokenFile;
  Attempt attempt = TryOpen(file);
  if (!attempt.db && !attempt.broken) {
    return base::Error{"cannot open the draw archive: " + attempt.message};
  }
  if (!attempt.db) {
    auto aside = SetAsideBroken(file, now);
    if (!aside) return aside.error();
    attempt = TryOpen(file);
    if (!attempt.db) return base::Error{"cannot create the draw archive: " + attempt.message};
    brokenFile = aside.value();
    notice += (notice.empty() ? "" : "；") + std::string("号码库文件已损坏，已改名为 ") +
              aside.value().filename().string() + "，并新建了号码库";
  }
  Checkpoint(*attempt.db, pairing);
  const std::optional<FileStamp> opened = StampOf(file);
  if (!opened) return base::Error{"cannot open the draw archive: " + file.string() + " went away"};
  return OpenedStore{DrawStore(std::move(*attempt.db), lottery, file, *opened), std::move(notice),
                     std::move(brokenFile)};
}

std::string DrawStore::TakeNotice() { return std::exchange(notice_, {}); }

base::Status DrawStore::Closed() const {
  return base::Error{"the draw archive is not open: " + file_.string()};
}

// Before each write: still the file at the path, and written by nothing but
// our checkpoints since? Otherwise the path is opened again, so that nothing
// goes into a file that was removed or lands on top of another's pages. The
// lock is held for the look and for the checkpoint, not for the transaction
// between, which SQLite's own lock guards: a long import lets others by.
base::Status DrawStore::Write(const std::function<base::Status()>& write, local_seconds now) {
  {
    auto pairing = WalPairing::Lock(file_);
    if (!pairing) return pairing.error();
    const std::optional<FileStamp> current = StampOf(file_);
    if (!db_.get() || !current || !current->SameFile(opened_) || !pairing.value().FileIsOurs()) {
      if (auto reopened = Reopen(pairing.value(), now); !reopened) return reopened;
    }
  }
  base::Status written = write();
  // A batch of draws stored before is a transaction that logged nothing.
  if (HasLoggedPages(file_)) {
    // Without the lock the log stays for the next write's checkpoint.
    if (auto pairing = WalPairing::Lock(file_)) Checkpoint(db_, pairing.value());
  }
  return written;
}

base::Status DrawStore::Reopen(WalPairing& pairing, local_seconds now) {
  const bool removed = !StampOf(file_).has_value();
  // Closed before anything looks at the path: the connection writes nothing
  // on its way out (KeepWalOnClose).
  { Database closing = std::move(db_); }
  refused_.reset();
  auto opened = OpenLocked(file_, *lottery_, now, pairing);
  if (!opened) return opened.error();
  db_ = std::move(opened.value().store.db_);
  opened_ = opened.value().store.opened_;
  notice_ = removed ? "号码库文件已被删除，已新建号码库" : "号码库文件已被替换，已重新打开";
  if (!opened.value().notice.empty()) notice_ += "；" + opened.value().notice;
  return base::Ok{};
}

base::Result<StoreCounts> DrawStore::Store(std::span<const lottery::Draw> draws,
                                           std::string_view source, local_seconds now) {
  StoreCounts counts;
  auto written = Write(
      [&]() -> base::Status {
        auto failed = [this] { return base::Error{db_.LastError()}; };
        auto transaction = Transaction::Begin(db_);
        if (!transaction) return failed();
        auto insert =
            Statement::Prepare(db_,
                               "INSERT INTO draws(lottery, issue, code, source, stored_at) "
                               "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(lottery, issue) DO NOTHING");
        auto lookup = Statement::Prepare(
            db_, "SELECT code, source FROM draws WHERE lottery = ?1 AND issue = ?2");
        auto conflict = Statement::Prepare(
            db_,
            "INSERT INTO conflicts(lottery, issue, stored_code, stored_source, offered_code, "
            "offered_source, seen_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT DO NOTHING");
        if (!insert || !lookup || !conflict) return failed();

        const std::string storedAt = TimeText(now, "%04d-%02u-%02u %02d:%02d:%02d");
        insert.value().Bind(1, lottery_->id);
        insert.value().Bind(4, source);
        insert.value().Bind(5, storedAt);
        lookup.value().Bind(1, lottery_->id);
        conflict.value().Bind(1, lottery_->id);
        for (const lottery::Draw& draw : draws) {
          if (!PassesTheDoor(draw.issue, draw.code, *lottery_)) {
            ++counts.rejected;
            continue;
          }
          Statement& add = insert.value();
          add.Bind(2, draw.issue);
          add.Bind(3, draw.code);
          // The failure is read before Reset, which would clear its system error.
          if (add.Step() != SQLITE_DONE) return failed();
          add.Reset();
          if (sqlite3_changes(db_.get()) == 1) {
            ++counts.added;
            continue;
          }
          Statement& stored = lookup.value();
          stored.Bind(2, draw.issue);
          if (stored.Step() != SQLITE_ROW) return failed();
          if (stored.Text(0) == draw.code) {
            ++counts.unchanged;
          } else {
            const std::string storedCode(stored.Text(0));
            const std::string storedSource(stored.Text(1));
            Statement& record = conflict.value();
            record.Bind(2, draw.issue);
            record.Bind(3, storedCode);
            record.Bind(4, storedSource);
            record.Bind(5, draw.code);
            record.Bind(6, source);
            record.Bind(7, storedAt);
            if (record.Step() != SQLITE_DONE) return failed();
            record.Reset();
            // A conflict recorded before is nothing new: the archive is unchanged.
            ++(sqlite3_changes(db_.get()) == 1 ? counts.conflicts : counts.unchanged);
          }
          stored.Reset();
        }
        if (auto committed = transaction.value().Commit(); !committed) return failed();
        return base::Ok{};
      },
      now);
  if (!written) return base::Error{"cannot store draws: " + written.error().message};
  return counts;
}

base::Result<std::vector<lottery::Draw>> DrawStore::Newest(std::size_t n) const {
  if (!db_.get()) return Closed().error();
  auto newest = Statement::Prepare(
      db_, "SELECT issue, code FROM draws WHERE lottery = ?1 ORDER BY issue DESC");
  if (!newest) return newest.error();
  newest.value().Bind(1, lottery_->id);
  std::vector<lottery::Draw> draws;
  draws.reserve(std::min<std::size_t>(n, 1 << 20));
  int rc = SQLITE_DONE;
  while (draws.size() < n && (rc = newest.value().Step()) == SQLITE_ROW) {
    const std::string_view issue = newest.value().Text(0), code = newest.value().Text(1);
    if (PassesTheDoor(issue, code, *lottery_))
      draws.push_back({std::string(issue), std::string(code)});
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return base::Error{db_.LastError()};
  std::reverse(draws.begin(), draws.end());
  return draws;
}

base::Result<std::optional<std::string>> DrawStore::CodeOf(std::string_view issue) const {
  if (!db_.get()) return Closed().error();
  auto select = Statement::Prepare(db_, "SELECT code FROM draws WHERE lottery = ?1 AND issue = ?2");
  if (!select) return select.error();
  select.value().Bind(1, lottery_->id);
  select.value().Bind(2, issue);
  const int rc = select.value().Step();
  if (rc == SQLITE_ROW && PassesTheDoor(issue, select.value().Text(0), *lottery_)) {
    return std::optional<std::string>(select.value().Text(0));
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return base::Error{db_.LastError()};
  return std::optional<std::string>();
}

base::Result<std::int64_t> DrawStore::RefusedRows() const {
  auto version = QueryInt(db_, "PRAGMA data_version");
  if (!version) return version.error();
  if (refused_ && refused_->dataVersion == version.value()) return refused_->rows;
  auto all = Statement::Prepare(db_, "SELECT issue, code FROM draws WHERE lottery = ?1");
  if (!all) return all.error();
  all.value().Bind(1, lottery_->id);
  std::int64_t refused = 0;
  int rc;
  while ((rc = all.value().Step()) == SQLITE_ROW) {
    if (!PassesTheDoor(all.value().Text(0), all.value().Text(1), *lottery_)) ++refused;
  }
  if (rc != SQLITE_DONE) return base::Error{db_.LastError()};
  refused_ = RefusedCount{version.value(), refused};
  return refused;
}

base::Result<ArchiveSummary> DrawStore::Summary() const {
  if (!db_.get()) return Closed().error();
  auto count = Statement::Prepare(db_, "SELECT count(*) FROM draws WHERE lottery = ?1");
  auto first =
      Statement::Prepare(db_, "SELECT issue, code FROM draws WHERE lottery = ?1 ORDER BY issue");
  auto last = Statement::Prepare(
      db_, "SELECT issue, code FROM draws WHERE lottery = ?1 ORDER BY issue DESC");
  if (!count || !first || !last) return base::Error{db_.LastError()};
  for (auto* statement : {&count.value(), &first.value(), &last.value()}) {
    statement->Bind(1, lottery_->id);
  }
  if (count.value().Step() != SQLITE_ROW) return base::Error{db_.LastError()};
  auto refused = RefusedRows();
  if (!refused) return refused.error();
  ArchiveSummary summary;
  summary.count = count.value().Int(0) - refused.value();
  if (summary.count == 0) return summary;
  // The outermost rows that pass: the first ones tried, but for a stray row.
  for (auto [statement, end] :
       {std::pair{&first.value(), &summary.first}, {&last.value(), &summary.last}}) {
    while (statement->Step() == SQLITE_ROW) {
      if (PassesTheDoor(statement->Text(0), statement->Text(1), *lottery_)) {
        *end = statement->Text(0);
        break;
      }
    }
  }
  return summary;
}

base::Status DrawStore::VisitOldestFirst(const DrawVisitor& visit) const {
  if (!db_.get()) return Closed();
  auto all =
      Statement::Prepare(db_, "SELECT issue, code FROM draws WHERE lottery = ?1 ORDER BY issue");
  if (!all) return all.error();
  all.value().Bind(1, lottery_->id);
  int rc;
  while ((rc = all.value().Step()) == SQLITE_ROW) {
    if (PassesTheDoor(all.value().Text(0), all.value().Text(1), *lottery_))
      visit(all.value().Text(0), all.value().Text(1));
  }
  if (rc != SQLITE_DONE) return base::Error{db_.LastError()};
  return base::Ok{};
}

base::Result<std::vector<Conflict>> DrawStore::Conflicts() const {
  if (!db_.get()) return Closed().error();
  auto all = Statement::Prepare(db_,
                                "SELECT issue, stored_code, stored_source, offered_code, "
                                "offered_source, seen_at FROM conflicts WHERE lottery = ?1 "
                                "ORDER BY rowid");
  if (!all) return all.error();
  all.value().Bind(1, lottery_->id);
  std::vector<Conflict> conflicts;
  int rc;
  while ((rc = all.value().Step()) == SQLITE_ROW) {
    Conflict& conflict = conflicts.emplace_back();
    for (auto [column, text] : {std::pair{0, &conflict.issue},
                                {1, &conflict.storedCode},
                                {2, &conflict.storedSource},
                                {3, &conflict.offeredCode},
                                {4, &conflict.offeredSource},
                                {5, &conflict.seenAt}}) {
      *text = all.value().Text(column);
    }
  }
  if (rc != SQLITE_DONE) return base::Error{db_.LastError()};
  return conflicts;
}

base::Result<std::vector<lottery::Issue>> DrawStore::MissingIssues(
    const lottery::Issue& first, const lottery::Issue& last) const {
  if (!db_.get()) return Closed().error();
  auto archived = Statement::Prepare(db_,
                                     "SELECT issue, code FROM draws WHERE lottery = ?1 "
                                     "AND issue BETWEEN ?2 AND ?3 ORDER BY issue");
  if (!archived) return archived.error();
  Statement& rows = archived.value();
  const std::string from = lottery::FormatIssue(first, *lottery_),
                    to = lottery::FormatIssue(last, *lottery_);
  rows.Bind(1, lottery_->id);
  rows.Bind(2, from);
  rows.Bind(3, to);
  // The kept form sorts as the schedule draws: both lists are walked once.
  int rc = SQLITE_ROW;
  std::string held;
  auto holdNext = [&] {
    while ((rc = rows.Step()) == SQLITE_ROW) {
      if (PassesTheDoor(rows.Text(0), rows.Text(1), *lottery_)) {
        held = rows.Text(0);
        return;
      }
    }
  };
  holdNext();
  std::vector<lottery::Issue> missing;
  for (lottery::Issue issue = first; issue <= last; issue = lottery_->schedule.NextIssue(issue)) {
    const std::string expected = lottery::FormatIssue(issue, *lottery_);
    while (rc == SQLITE_ROW && held < expected) holdNext();
    if (rc != SQLITE_ROW || held != expected) missing.push_back(issue);
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return base::Error{db_.LastError()};
  return missing;
}

base::Status DrawStore::CopyTo(const Database& to) const {
  if (!db_.get()) return Closed();
  return CopyDatabase(db_, to);
}

base::Result<std::int64_t> DrawStore::PageSize() const {
  if (!db_.get()) return Closed().error();
  return QueryInt(db_, "PRAGMA page_size");
}

base::Status DrawStore::ReplaceWith(const Database& from, local_seconds now) {
  auto replaced = Write([&] { return CopyDatabase(from, db_); }, now);
  // The new content's stray rows are its own: counted afresh.
  refused_.reset();
  return replaced;
}

}  // namespace archive
