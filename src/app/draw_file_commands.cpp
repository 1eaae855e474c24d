#include "app/draw_file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <ostream>

#include "archive/draw_export.h"
#include "archive/draw_import.h"
#include "archive/draw_store.h"
#include "archive/export_target.h"
#include "core/data_files.h"
#include "lottery/lottery.h"

namespace app {
namespace {

std::chrono::local_seconds LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::local_seconds(std::chrono::seconds(now + local.tm_gmtoff));
}

// "-", or a name of the file the standard output already is (/dev/stdout):
// the reports then go to the error stream, out of the draws' way.
bool IsStandardOutput(const std::filesystem::path& file) {
  if (file == "-") return true;
  struct stat target, output;
  return ::stat(file.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         target.st_dev == output.st_dev && target.st_ino == output.st_ino;
}

base::Result<std::int64_t> Export(const archive::DrawStore& store,
                                  const std::filesystem::path& file,
                                  const std::filesystem::path& dataDir, std::ostream& out) {
  if (file != "-") {
    const auto owned = core::DataFilePaths(dataDir, dataDir);
    if (auto allowed = archive::CheckExportTarget(file, owned); !allowed) return allowed.error();
    return archive::ExportDrawFile(store, file);
  }
  auto csv = archive::ExportDrawCsv(store);
  if (!csv) return csv.error();
  out << csv.value().text << std::flush;
  if (!out) return base::Error{"cannot write to the standard output"};
  return csv.value().draws;
}

}  // namespace

int RunDrawFileCommands(const Options& options, std::ostream& out, std::ostream& err) {
  auto opened = archive::DrawStore::Open(options.dataDir / archive::kArchiveFileName,
                                         lottery::Chongqing(), LocalNow());
  if (!opened) {
    err << "lanzhou: " << opened.error().message << "\n";
    return 1;
  }
  if (!opened.value().notice.empty()) err << "lanzhou: " << opened.value().notice << "\n";
  archive::DrawStore& store = opened.value().store;
  std::ostream& report =
      !options.exportDraws.empty() && IsStandardOutput(options.exportDraws) ? err : out;
  if (!options.importDraws.empty()) {
    auto imported = archive::ImportDrawFile(store, options.importDraws,
                                            "import " + options.importDraws.string(), LocalNow());
    if (const std::string notice = store.TakeNotice(); !notice.empty()) {
      err << "lanzhou: " << notice << "\n";
    }
    if (!imported) {
      err << "lanzhou: " << imported.error().message << "\n";
      return 1;
    }
    report << archive::FormatImportReport(imported.value());
  }
  if (!options.exportDraws.empty()) {
    auto exported = Export(store, options.exportDraws, options.dataDir, out);
    if (!exported) {
      err << "lanzhou: " << exported.error().message << "\n";
      return 1;
    }
    report << archive::FormatExportReport(exported.value()) << "\n";
  }
  return 0;
}

}  // namespace app
