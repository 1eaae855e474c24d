/*
 * Turns the archive's draws that pass the door into CSV text and writes it to a named file.
 * ExportDrawFile refuses "-" and the archive's own path before ExportDrawCsv walks the store
 * oldest first. The draw count it returns comes from the lines actually written.
 */
#include "archive/draw_export.h"

#include "archive/export_target.h"
#include "base/output_file.h"

namespace archive {

base::Result<CsvExport> ExportDrawCsv(const DrawStore& store) {
  auto summary = store.Summary();
  if (!summary) return summary.error();
  constexpr std::size_t kLineBytes = sizeof "20160116-023,13579\n" - 1;
  CsvExport csv{"issue,code\n", 0};
  // Each line of this shape takes 19 bytes: 1000 draws reserve 11 + 19000. Longer lines just make
  // append grow.
  csv.text.reserve(csv.text.size() + static_cast<std::size_t>(summary.value().count) * kLineBytes);
  auto visited = store.VisitOldestFirst([&](std::string_view issue, std::string_view code) {
    csv.text.append(issue).append(1, ',').append(code).append(1, '\n');
    // Counted per appended line rather than taken from the summary, so it matches the text even if
    // the archive changed between the two reads.
    ++csv.draws;
  });
  if (!visited) return visited.error();
  return csv;
}

base::Result<std::int64_t> ExportDrawFile(const DrawStore& store,
                                          const std::filesystem::path& file) {
  if (file == "-")
    return base::Error{"- is the standard output: name a file", base::ErrorCode::kRefused};
  const std::filesystem::path archive[] = {store.file()};
  if (auto allowed = CheckExportTarget(file, archive); !allowed) return allowed.error();
  auto csv = ExportDrawCsv(store);
  if (!csv) return csv.error();
  if (auto written = base::WriteOutputFile(file, csv.value().text); !written) {
    return written.error();
  }
  return csv.value().draws;
}

std::string FormatExportReport(std::int64_t exported) {
  return "exported " + std::to_string(exported);
}

}  // namespace archive
