/*
 * Refuses an export path that would land on one of the program's own files. The target's links are
 * followed by hand to where a write would go, even when that file does not exist yet. The landing
 * and its directory are stamped, as are each owned file and its directory. A match is either the
 * same device and inode, or the same directory together with a name that is the owned name or
 * starts with it followed by "-" or ".".
 */
#include "archive/export_target.h"

#include <string>

#include "archive/wal_pairing.h"

namespace archive {
namespace {

// "draws.db" owns "draws.db", "draws.db-wal" and "draws.db.broken-...".
bool NameBelongsTo(const std::string& name, const std::string& owned) {
  // Only a "-" or "." right after the full name counts, so "draws.db-pair" is claimed by
  // "draws.db" while "draws.dbx" is not.
  return name == owned || name.starts_with(owned + "-") || name.starts_with(owned + ".");
}

// Links followed to the file a write would land in, made or not yet.
std::filesystem::path Landing(std::filesystem::path path) {
  std::error_code error;
  // The cap of 40 hops ends a loop of links; a failed status or read ends the walk, and the path
  // reached so far is used.
  for (int hop = 0;
       hop < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
       ++hop) {
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) break;
    // A relative link is taken from the link's own directory: a link a/x holding ../y lands at
    // a/../y.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  // weakly_canonical resolves the part that exists and keeps the rest, so a target not yet made
  // still gets a full path; if it fails, the plain absolute path stands.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path, error) : resolved;
}

}  // namespace

base::Status CheckExportTarget(const std::filesystem::path& target,
                               std::span<const std::filesystem::path> ownedFiles) {
  const std::filesystem::path landing = Landing(target);
  const std::optional<FileStamp> file = StampOf(landing);
  // The parent's stamp lets a target that does not exist yet still be matched by name, whatever
  // path reaches that directory.
  const std::optional<FileStamp> directory = StampOf(landing.parent_path());
  for (const std::filesystem::path& owned : ownedFiles) {
    const std::optional<FileStamp> ownedFile = StampOf(owned);
    const std::optional<FileStamp> ownedDirectory = StampOf(owned.parent_path());
    // A missing landing or owned file has no stamp and so never matches by identity; the name test
    // still applies.
    const bool sameFile = file && ownedFile && file->SameFile(*ownedFile);
    const bool sameName = directory && ownedDirectory && directory->SameFile(*ownedDirectory) &&
                          NameBelongsTo(landing.filename().string(), owned.filename().string());
    if (sameFile || sameName) {
      return base::Error{target.string() + " is the program's own " + owned.filename().string() +
                             ": choose another file",
                         base::ErrorCode::kRefused};
    }
  }
  return base::Ok{};
}

}  // namespace archive
