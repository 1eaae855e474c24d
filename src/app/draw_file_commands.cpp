#include "app/draw_file_commands.h"

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/command_files.h"
#include "app/ledger_commands.h"
#include "archive/archive_backup.h"
#include "archive/draw_export.h"
#include "archive/draw_import.h"
#include "archive/draw_store.h"
#include "archive/export_target.h"
#include "archive/missing_draws.h"
#include "core/data_files.h"
#include "lottery/lottery.h"

namespace app {
namespace {

// What a command prints when it is done.
using Report = base::Result<std::string>;

Report Restore(archive::DrawStore& store, const std::filesystem::path& file) {
  auto restored = archive::RestoreArchive(store, file, LocalNow());
  if (!restored) return restored.error();
  return archive::FormatRestoreReport(restored.value(), file) + "\n";
}

Report Import(archive::DrawStore& store, const std::filesystem::path& file) {
  auto imported = archive::ImportDrawFile(store, file, "import " + file.string(), LocalNow());
  if (!imported) return imported.error();
  return archive::FormatImportReport(imported.value());
}

Report Export(const archive::DrawStore& store, const std::filesystem::path& file,
              const std::filesystem::path& dataDir, std::ostream& out) {
  if (file != "-") {
    const auto owned = core::DataFilePaths(dataDir, dataDir);
    if (auto allowed = archive::CheckExportTarget(file, owned); !allowed) return allowed.error();
    auto exported = archive::ExportDrawFile(store, file);
    if (!exported) return exported.error();
    return archive::FormatExportReport(exported.value()) + "\n";
  }
  auto csv = archive::ExportDrawCsv(store);
  if (!csv) return csv.error();
  out << csv.value().text << std::flush;
  if (!out) return base::Error{"cannot write to the standard output"};
  return archive::FormatExportReport(csv.value().draws) + "\n";
}

Report BackUp(const archive::DrawStore& store, const std::filesystem::path& file,
              const std::filesystem::path& dataDir) {
  const auto owned = core::DataFilePaths(dataDir, dataDir);
  if (auto allowed = archive::CheckExportTarget(file, owned); !allowed) return allowed.error();
  auto summary = store.Summary();
  if (!summary) return summary.error();
  if (auto backedUp = archive::BackUpArchive(store, file); !backedUp) return backedUp.error();
  return archive::FormatBackupReport(summary.value().count, file) + "\n";
}

}  // namespace

int RunDrawFileCommands(const Options& options, std::ostream& out, std::ostream& err) {
  auto opened = archive::DrawStore::Open(options.dataDir / archive::kArchiveFileName,
                                         *options.lottery, LocalNow());
  if (!opened) {
    err << "lanzhou: " << opened.error().message << "\n";
    return 1;
  }
  if (!opened.value().notice.empty()) err << "lanzhou: " << opened.value().notice << "\n";
  archive::DrawStore& store = opened.value().store;
  std::ostream& report =
      !options.exportDraws.empty() && IsStandardOutput(options.exportDraws) ? err : out;
  const std::vector<std::pair<const std::filesystem::path*, std::function<Report()>>> commands = {
      {&options.restoreArchive, [&] { return Restore(store, options.restoreArchive); }},
      {&options.importDraws, [&] { return Import(store, options.importDraws); }},
      {&options.importDraws, [&] { return JudgeLedgerOnDraws(options.dataDir, store, err); }},
      {&options.exportDraws,
       [&] { return Export(store, options.exportDraws, options.dataDir, out); }},
      {&options.backupArchive,
       [&] { return BackUp(store, options.backupArchive, options.dataDir); }},
  };
  for (const auto& [file, run] : commands) {
    if (file->empty()) continue;
    Report done = run();
    if (const std::string notice = store.TakeNotice(); !notice.empty()) {
      err << "lanzhou: " << notice << "\n";
    }
    if (!done) {
      err << "lanzhou: " << done.error().message << "\n";
      return 1;
    }
    report << done.value();
  }
  return 0;
}

int RunCheckDraws(const Options& options, std::ostream& out, std::ostream& err) {
  // 1 says that draws are missing, so a failure to look says 2.
  auto opened = archive::DrawStore::Open(options.dataDir / archive::kArchiveFileName,
                                         *options.lottery, LocalNow());
  if (!opened) {
    err << "lanzhou: " << opened.error().message << "\n";
    return 2;
  }
  if (!opened.value().notice.empty()) err << "lanzhou: " << opened.value().notice << "\n";
  auto runs =
      archive::RecentMissingRuns(opened.value().store, std::chrono::days(options.checkDays));
  if (!runs) {
    err << "lanzhou: cannot read the draw archive: " << runs.error().message << "\n";
    return 2;
  }
  out << archive::FormatMissingReport(runs.value(), *options.lottery) << std::flush;
  return runs.value().empty() ? 0 : 1;
}

}  // namespace app
