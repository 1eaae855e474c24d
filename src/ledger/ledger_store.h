#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "ledger/ledger_record.h"
#include "storage/sqlite_db.h"

namespace ledger {

inline constexpr const char* kLedgerFileName = "ledger.db";

// Where a chain stops holding: the record's number and why.
struct ChainBreak {
  std::int64_t seq = 0;
  std::string why;
  bool operator==(const ChainBreak&) const = default;
};

// The records as stored, oldest first, up to the first that cannot even be
// read as a record (an unknown type).
struct LedgerRows {
  std::vector<Record> records;
  std::optional<ChainBreak> unreadable;
};

// What one Record call appended.
enum class Appended { Prediction, Place, Nothing };

struct OpenedLedger;

// The ledger of published plans in its own SQLite file: records are only
// ever appended, each in a transaction of its own, each hashed over its
// fields and the hash of the one before.
class LedgerStore {
 public:
  // Opens or creates the ledger. A file that is not a ledger (not SQLite,
  // another program's database, our table changed, a failed integrity
  // check) is renamed to "<file>.broken-YYYYMMDD-HHMMSS" and a new ledger
  // made; the notice says so. Fails, touching nothing, when the file cannot
  // be opened at all or was made by a newer version.
  static base::Result<OpenedLedger> Open(const std::filesystem::path& file,
                                         std::chrono::local_seconds now);

  const std::filesystem::path& file() const { return file_; }

  // Appends the prediction with its place, or when the same prediction for
  // the same issues is there, the place unless the entry went there before.
  base::Result<Appended> Publish(const Prediction& prediction, std::string_view place,
                                 std::chrono::local_seconds now);
  // Appends the judgement of an entry that has none yet; false when it had,
  // an error when `entry` is no prediction record.
  base::Result<bool> Judge(std::int64_t entry, std::string_view result, std::string_view draws,
                           std::chrono::local_seconds now);

  base::Result<LedgerRows> Rows() const;

 private:
  LedgerStore(storage::Database db, std::filesystem::path file)
      : db_(std::move(db)), file_(std::move(file)) {}
  base::Status Append(ledger::Record record);

  storage::Database db_;
  std::filesystem::path file_;
};

struct OpenedLedger {
  LedgerStore store;
  std::string notice;  // empty, or the text shown after a file was set aside
};

// Every record against its hash and the one before: nullopt when the chain
// holds from the first record to the last.
std::optional<ChainBreak> VerifyChain(const LedgerRows& rows);

// The ledger file as it is on disk; nothing is written but the rollback of
// a record a killed writer left half done. A missing file is an empty
// ledger; a file that is no ledger breaks at record 1.
struct Verification {
  std::int64_t records = 0;
  std::optional<ChainBreak> broken;
};
Verification VerifyLedgerFile(const std::filesystem::path& file);

// "ledger ok N" or "ledger broken at entry K: <why>".
std::string VerificationText(const Verification& verification);

}  // namespace ledger
