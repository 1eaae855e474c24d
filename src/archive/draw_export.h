#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/draw_store.h"
#include "base/result.h"

namespace archive {

// Every stored draw oldest first as "issue,code" CSV with that header, LF
// line ends, and how many draws it holds.
struct CsvExport {
  std::string text;
  std::int64_t draws = 0;
};
base::Result<CsvExport> ExportDrawCsv(const DrawStore& store);

// Writes ExportDrawCsv to the file as base::WriteOutputFile does: a regular
// file is replaced atomically, a character device or a FIFO is written in
// place. Refused: the archive itself, however named (see CheckExportTarget),
// and "-": only the command line has a standard output to give. The number
// of draws written.
base::Result<std::int64_t> ExportDrawFile(const DrawStore& store,
                                          const std::filesystem::path& file);

// "exported N"
std::string FormatExportReport(std::int64_t exported);

}  // namespace archive
