/*
 * Backs up and restores the draw archive by copying whole databases. A backup is written into a
 * ScratchFile beside the target and renamed over the target only once it is complete. A restore
 * copies the backup into a ScratchFile beside the archive and checks it there, upgrading it if
 * needed, through MakeReady. It then copies the current archive to an aside name and has the store
 * replace its content with the ready copy. Each ScratchFile removes its database and journals on
 * every early return unless Keep was called.
 */
#include "archive/archive_backup.h"

#include <unistd.h>

#include <random>

#include "archive/archive_schema.h"
#include "archive/aside_name.h"
#include "archive/export_target.h"

namespace archive {

using storage::CopyDatabase;
using storage::Database;
using storage::QueryInt;

namespace {

using namespace std::chrono;

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path named = file;
  named += suffix;
  return named;
}

// Named as base::WriteFileAtomically names its own, so that one left by a
// killed program is cleared the same way.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
  // The name is file + ".tmp<pid>-<n>" with n below 1000000, e.g. "draws.bak.tmp4211-73015".
  std::random_device seed;
  return WithSuffix(file,
                    ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(seed() % 1000000));
}

void RemoveWithJournals(const std::filesystem::path& file) {
  std::error_code ignored;
  // The empty suffix removes the database itself; the others are the journal files SQLite may
  // leave beside it.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(WithSuffix(file, suffix), ignored);
  }
}

// A temporary database file, removed with its journals unless kept.
class ScratchFile {
 public:
  explicit ScratchFile(std::filesystem::path file) : file_(std::move(file)) {}
  ~ScratchFile() {
    // This is what clears a half-written copy on each early return of its owner.
    if (!kept_) RemoveWithJournals(file_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& path() const { return file_; }
  void Keep() { kept_ = true; }

 private:
  std::filesystem::path file_;
  bool kept_ = false;
};

// Database::Open on the target, then the store copies itself into that connection.
base::Status CopyInto(const DrawStore& store, const std::filesystem::path& file) {
  auto copy = Database::Open(file);
  if (!copy) return copy.error();
  return store.CopyTo(copy.value());
}

base::Status Refused(const std::filesystem::path& file, const std::string& why) {
  return base::Error{"cannot restore from " + file.string() + ": " + why,
                     base::ErrorCode::kInvalid};
}

// The copy of a backup made ready to replace the archive: an archive of this
// version, in the archive's page size (which a copy into a WAL file keeps).
base::Status MakeReady(const Database& copy, const std::filesystem::path& backup,
                       const DrawStore& store) {
  // A failure to read is reported with the copy's own SQLite error.
  auto check = CheckArchive(copy);
  if (!check) return Refused(backup, copy.LastError());
  switch (check.value().content) {
    case ArchiveContent::Current:
      break;
    case ArchiveContent::Older:
      // The upgrade runs on the copy in its own transaction, so the backup file is never touched.
      if (auto upgraded = UpgradeArchive(copy); !upgraded) {
        return Refused(backup, "cannot upgrade it: " + upgraded.error().message);
      }
      break;
    case ArchiveContent::Empty:
      return Refused(backup, "it holds no draw archive");
    case ArchiveContent::Newer:
      return Refused(backup, "it was made by a newer version");
    case ArchiveContent::NotAnArchive:
      return Refused(backup, check.value().why);
  }
  // The page sizes are compared only after the content is known to be current, so an upgraded copy
  // is resized too.
  auto wanted = store.PageSize();
  auto has = QueryInt(copy, "PRAGMA page_size");
  if (!wanted) return wanted.error();
  if (!has) return has.error();
  if (has.value() == wanted.value()) return base::Ok{};
  // The journal mode is left as DELETE first because a copy into a WAL file keeps its page size;
  // VACUUM then rebuilds the file at the wanted size, e.g. 4096 into 16384.
  const std::string resize =
      "PRAGMA journal_mode = DELETE;PRAGMA page_size = " + std::to_string(wanted.value()) +
      ";VACUUM";
  if (auto resized = copy.Exec(resize.c_str()); !resized) {
    return Refused(backup,
                   "cannot bring it to the archive's page size: " + resized.error().message);
  }
  return base::Ok{};
}

}  // namespace

base::Status BackUpArchive(const DrawStore& store, const std::filesystem::path& file) {
  // The archive's own file is passed as the one path an export may not overwrite.
  const std::filesystem::path archive[] = {store.file()};
  if (auto allowed = CheckExportTarget(file, archive); !allowed) return allowed;
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // An absent target is fine, since the rename creates it; an existing directory or other
  // non-regular entry is refused.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return base::Error{file.string() + ": not a regular file; a backup is a file of its own"};
  }
  ScratchFile temporary(TemporaryBeside(file));
  if (auto copied = CopyInto(store, temporary.path()); !copied) {
    return base::Error{"cannot back up to " + file.string() + ": " + copied.error().message};
  }
  // The target changes only here, so a failed copy leaves any earlier backup as it was.
  std::filesystem::rename(temporary.path(), file, error);
  if (error) return base::Error{"cannot back up to " + file.string() + ": " + error.message()};
  // This is reached only after a successful rename; on any failure above, the destructor removes
  // the temporary.
  temporary.Keep();
  return base::Ok{};
}

base::Result<Restored> RestoreArchive(DrawStore& store, const std::filesystem::path& file,
                                      local_seconds now) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return Refused(file, "no such file").error();
  if (!std::filesystem::is_regular_file(status)) return Refused(file, "not a regular file").error();
  // Comparing file stamps rather than paths catches the archive reached through another path or a
  // link.
  const std::optional<FileStamp> backup = StampOf(file), archive = StampOf(store.file());
  if (backup && archive && backup->SameFile(*archive)) {
    return Refused(file, "it is the archive itself").error();
  }
  auto source = Database::OpenAsIs(file);
  if (!source) return Refused(file, source.error().message).error();

  // Checked and made ready on a copy: the backup itself stays as it is.
  ScratchFile copy(TemporaryBeside(store.file()));
  {
    // This connection closes at the end of the scope, after MakeReady; the finished copy is then
    // reopened as it is.
    auto ready = Database::Open(copy.path());
    if (!ready) return ready.error();
    if (auto copied = CopyDatabase(source.value(), ready.value()); !copied) {
      return Refused(file, copied.error().message).error();
    }
    if (auto made = MakeReady(ready.value(), file, store); !made) return made.error();
  }
  auto ready = Database::OpenAsIs(copy.path());
  if (!ready) return ready.error();

  // draws stays 0 until the summary after the replace is read.
  Restored restored{0, AsideName(store.file(), "before-restore", now)};
  // A partial copy of the archive is removed if CopyInto fails; it is kept once complete.
  ScratchFile kept(restored.kept);
  if (auto saved = CopyInto(store, kept.path()); !saved) {
    return base::Error{"cannot keep the archive as " + kept.path().string() + ": " +
                       saved.error().message};
  }
  // The old archive is kept before anything is replaced, so a failed ReplaceWith leaves both the
  // archive and its copy.
  kept.Keep();
  if (auto replaced = store.ReplaceWith(ready.value(), now); !replaced) {
    return base::Error{"cannot restore from " + file.string() + ": " + replaced.error().message +
                       " (the archive stays as it was)"};
  }
  auto summary = store.Summary();
  if (!summary) return summary.error();
  // The count comes from the store after the replace, not from the backup.
  restored.draws = summary.value().count;
  return restored;
}

std::string FormatBackupReport(std::int64_t draws, const std::filesystem::path& file) {
  return "backed up " + std::to_string(draws) + " draws to " + file.string();
}

std::string FormatRestoreReport(const Restored& restored, const std::filesystem::path& file) {
  return "restored " + std::to_string(restored.draws) + " draws from " + file.string() +
         "; the archive before is kept as " + restored.kept.filename().string();
}

}  // namespace archive
