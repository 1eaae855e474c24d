#include "app/ledger_commands.h"

#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/command_files.h"
#include "archive/export_target.h"
#include "base/output_file.h"
#include "core/data_files.h"
#include "ledger/ledger_entries.h"
#include "ledger/ledger_judging.h"
#include "ledger/ledger_store.h"
#include "ledger/ledger_text.h"

namespace app {
namespace {

bool Exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(file, error);
}

// The ledger of the data directory, opened as the window opens it; nullopt
// when there is none.
base::Result<std::optional<ledger::LedgerStore>> OpenIfThere(const std::filesystem::path& dataDir,
                                                             std::ostream& err) {
  const auto file = dataDir / ledger::kLedgerFileName;
  if (!Exists(file)) return std::optional<ledger::LedgerStore>();
  auto opened = ledger::LedgerStore::Open(file, LocalNow());
  if (!opened) return opened.error();
  if (!opened.value().notice.empty()) err << "lanzhou: " << opened.value().notice << "\n";
  return std::optional<ledger::LedgerStore>(std::move(opened.value().store));
}

base::Result<std::vector<ledger::Entry>> ReadEntries(const std::filesystem::path& dataDir,
                                                     std::ostream& err) {
  auto opened = OpenIfThere(dataDir, err);
  if (!opened) return opened.error();
  if (!opened.value()) return std::vector<ledger::Entry>();
  auto rows = opened.value()->Rows();
  if (!rows) return rows.error();
  if (auto broken = ledger::VerifyChain(rows.value())) {
    const auto records = static_cast<std::int64_t>(rows.value().records.size());
    err << "lanzhou: " << ledger::VerificationText({records, broken}) << "\n";
  }
  return ledger::EntriesOf(rows.value().records);
}

base::Status WriteCsv(const std::filesystem::path& file, const std::string& csv,
                      std::ostream& out) {
  if (file != "-") return base::WriteOutputFile(file, csv);
  out << csv << std::flush;
  if (!out) return base::Error{"cannot write to the standard output"};
  return base::Ok{};
}

int ExportLedger(const Options& options, std::ostream& out, std::ostream& err) {
  const auto& file = options.exportLedger;
  // Refused before anything is opened, so a refused target sets nothing aside.
  if (file != "-") {
    const auto owned = core::DataFilePaths(options.dataDir, options.dataDir);
    if (auto allowed = archive::CheckExportTarget(file, owned); !allowed) {
      err << "lanzhou: " << allowed.error().message << "\n";
      return 1;
    }
  }
  auto entries = ReadEntries(options.dataDir, err);
  if (!entries) {
    err << "lanzhou: " << entries.error().message << "\n";
    return 1;
  }
  const std::string csv = ledger::LedgerCsv(entries.value());
  if (auto written = WriteCsv(file, csv, out); !written) {
    err << "lanzhou: " << written.error().message << "\n";
    return 1;
  }
  (IsStandardOutput(file) ? err : out) << "exported " << entries.value().size() << "\n";
  return 0;
}

}  // namespace

int RunLedgerCommands(const Options& options, std::ostream& out, std::ostream& err) {
  if (!options.exportLedger.empty()) return ExportLedger(options, out, err);
  const ledger::Verification verification =
      ledger::VerifyLedgerFile(options.dataDir / ledger::kLedgerFileName);
  out << ledger::VerificationText(verification) << "\n" << std::flush;
  return verification.broken ? 1 : 0;
}

base::Result<std::string> JudgeLedgerOnDraws(const std::filesystem::path& dataDir,
                                             const archive::DrawStore& draws, std::ostream& err) {
  auto opened = OpenIfThere(dataDir, err);
  if (!opened) return opened.error();
  if (!opened.value()) return std::string();
  auto judged = ledger::JudgeOpenEntries(*opened.value(), draws, LocalNow());
  if (!judged) return judged.error();
  if (judged.value() == 0) return std::string();
  return "ledger entries judged: " + std::to_string(judged.value()) + "\n";
}

}  // namespace app
