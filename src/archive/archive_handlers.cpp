/*
 * Connects the window to the draw archive. ctx.archive.store is opened lazily by OpenArchive,
 * which every store, read, import and export path calls first, and it then stays open. Draws reach
 * the store from the draw list on DrawsRefreshed and DrawInserted, and from files. Each store or
 * import shows the store's notice in 标签_回测进度, and success or failure in 标签_号码库. Import raises
 * ArchiveChanged whatever its outcome once the archive is open, while list storing raises it only
 * when Store succeeded.
 */
#include "archive/archive_handlers.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "archive/archive_state.h"
#include "archive/archive_summary.h"
#include "archive/draw_export.h"
#include "archive/draw_import.h"
#include "archive/export_target.h"
#include "core/data_files.h"
#include "draws/draw_list_reading.h"
#include "lottery/lottery.h"

namespace archive {
namespace {

constexpr const char* kSummaryLabel = "标签_号码库";
constexpr const char* kStatusLabel = "标签_回测进度";
constexpr const char* kFileBox = "编辑框_号码文件";

// Drops the fraction of a second, e.g. 12:00:05.9 becomes 12:00:05.
std::chrono::local_seconds Seconds(base::LocalTime time) {
  return std::chrono::floor<std::chrono::seconds>(time);
}

// A write that found draws.db replaced opened the path again: said where the
// broken-file notice goes.
void ShowNotice(core::Context& ctx) {
  // An empty notice means the store has nothing to say, and the label keeps its text.
  if (std::string notice = ctx.archive.store->TakeNotice(); !notice.empty()) {
    ctx.window.SetText(kStatusLabel, notice);
  }
}

// What 标签_号码库 adds about the span of the draw list, which every plan
// reads: the draws the archive lacks there, and those two sources disagree on.
std::string DrawListNotes(core::Context& ctx) {
  const std::vector<lottery::Draw> listed = draws::ReadDrawList(ctx.window);
  if (listed.empty()) return "";
  // The list is newest first: front is the newest issue, back the oldest.
  auto newest = lottery::ParseKeptIssue(listed.front().issue, ctx.lottery);
  auto oldest = lottery::ParseKeptIssue(listed.back().issue, ctx.lottery);
  // An issue that cannot be parsed, or a span that runs backwards, gives no notes rather than
  // wrong ones.
  if (!newest || !oldest || newest.value() < oldest.value()) return "";
  std::string notes;
  // A failed MissingIssues query simply leaves out the missing note.
  auto missing = ctx.archive.store->MissingIssues(oldest.value(), newest.value());
  if (missing && !missing.value().empty()) notes += "；" + FormatMissingNote(missing.value());
  auto conflicts = ctx.archive.store->Conflicts();
  // When conflicts cannot be read, the missing note found so far is still returned.
  if (!conflicts) return notes;
  std::set<std::string> atOdds;
  for (const Conflict& conflict : conflicts.value()) {
    // Issues are compared as text against the list's oldest and newest issue.
    if (conflict.issue >= listed.back().issue && conflict.issue <= listed.front().issue) {
      atOdds.insert(conflict.issue);
    }
  }
  // The set hands FormatConflictNote sorted, deduplicated issues, so its last one is the highest.
  if (!atOdds.empty()) notes += "；" + FormatConflictNote({atOdds.begin(), atOdds.end()});
  return notes;
}

}  // namespace

bool OpenArchive(core::Context& ctx) {
  // An archive already open returns at once and leaves both labels untouched.
  if (ctx.archive.store) return true;
  auto opened =
      DrawStore::Open(ctx.dataDir / kArchiveFileName, ctx.lottery, Seconds(ctx.window.Now()));
  if (!opened) {
    ctx.window.SetText(kStatusLabel, "号码库无法打开：" + opened.error().message);
    return false;
  }
  // The open may succeed with a notice, such as a broken file having been set aside.
  if (!opened.value().notice.empty()) ctx.window.SetText(kStatusLabel, opened.value().notice);
  ctx.archive.store.emplace(std::move(opened.value().store));
  ShowArchiveSummary(ctx);
  return true;
}

void ShowExistingArchive(core::Context& ctx) {
  std::error_code error;
  // A file that cannot even be looked at is said by the open that stores into it.
  if (!std::filesystem::exists(ctx.dataDir / kArchiveFileName, error)) return;
  OpenArchive(ctx);
}

void ShowArchiveSummary(core::Context& ctx) {
  if (!ctx.archive.store) return;
  auto summary = ctx.archive.store->Summary();
  if (!summary) {
    ctx.window.SetText(kSummaryLabel, "号码库：无法读取（" + summary.error().message + "）");
    return;
  }
  ctx.window.SetText(kSummaryLabel, FormatArchiveSummary(summary.value(), DrawListNotes(ctx)));
}

std::optional<StoreCounts> StoreDraws(core::Context& ctx, std::span<const lottery::Draw> draws,
                                      std::string_view source) {
  if (!OpenArchive(ctx)) return std::nullopt;
  auto stored = ctx.archive.store->Store(draws, source, Seconds(ctx.window.Now()));
  // The notice is shown before the result is checked, so it appears on failure too.
  ShowNotice(ctx);
  if (!stored) {
    ctx.window.SetText(kSummaryLabel, "号码库：保存失败（" + stored.error().message + "）");
    return std::nullopt;
  }
  ShowArchiveSummary(ctx);
  return stored.value();
}

void StoreDrawList(core::Context& ctx, std::string_view source) {
  // Oldest first, as the draws came to pass.
  std::vector<lottery::Draw> listed = draws::ReadDrawList(ctx.window);
  // ReadDrawList gives newest first; StoreDraws wants oldest first.
  std::reverse(listed.begin(), listed.end());
  if (StoreDraws(ctx, listed, source)) ctx.events.Raise(core::Event::ArchiveChanged);
}

std::vector<lottery::Draw> NewestArchivedDraws(core::Context& ctx, std::size_t n) {
  if (!OpenArchive(ctx)) return {};
  auto newest = ctx.archive.store->Newest(n);
  // A failed read yields an empty list, the same as no archive.
  return newest ? std::move(newest.value()) : std::vector<lottery::Draw>{};
}

void ImportDrawsClicked(core::Context& ctx) {
  const std::string file = ctx.window.Text(kFileBox);
  if (file.empty()) {
    ctx.window.SetText(kSummaryLabel, "请先填写号码文件");
    return;
  }
  if (!OpenArchive(ctx)) return;
  auto report =
      ImportDrawFile(*ctx.archive.store, file, "import " + file, Seconds(ctx.window.Now()));
  ShowNotice(ctx);
  ctx.window.SetText(kSummaryLabel, report ? ImportSummaryLine(report.value())
                                           : "导入失败：" + report.error().message);
  // Listeners hear of a failed import too, once the archive is open.
  ctx.events.Raise(core::Event::ArchiveChanged);
}

void ExportDrawsClicked(core::Context& ctx) {
  const std::string file = ctx.window.Text(kFileBox);
  if (file.empty()) {
    ctx.window.SetText(kSummaryLabel, "请先填写号码文件");
    return;
  }
  // The program's own data files are refused as export targets.
  const auto owned = core::DataFilePaths(ctx.dataDir, ctx.workDir);
  if (auto allowed = CheckExportTarget(file, owned); !allowed) {
    ctx.window.SetText(kSummaryLabel, "导出失败：" + allowed.error().message);
    return;
  }
  // The target is checked before the archive is opened, so a refused path opens nothing.
  if (!OpenArchive(ctx)) return;
  auto exported = ExportDrawFile(*ctx.archive.store, file);
  ctx.window.SetText(kSummaryLabel, exported ? FormatExportReport(exported.value())
                                             : "导出失败：" + exported.error().message);
}

void BindArchiveHandlers(core::Context& ctx) {
  ui::Window& window = ctx.window;
  window.Bind("超级按钮_导入号码", ui::Event::Click, [&ctx](int) { ImportDrawsClicked(ctx); });
  window.Bind("超级按钮_导出号码", ui::Event::Click, [&ctx](int) { ExportDrawsClicked(ctx); });
  // A cancelled dialog leaves 编辑框_号码文件 as it was.
  window.Bind("按钮_号码文件", ui::Event::Click, [&ctx](int) {
    if (auto path = ctx.window.AskFilePath("号码文件")) ctx.window.SetText(kFileBox, *path);
  });
  // Both subscriptions run in the Archive stage and differ only in the source recorded with each
  // draw.
  ctx.events.Subscribe(core::Event::DrawsRefreshed, core::Stage::Archive,
                       [&ctx] { StoreDrawList(ctx, "refresh"); });
  ctx.events.Subscribe(core::Event::DrawInserted, core::Stage::Archive,
                       [&ctx] { StoreDrawList(ctx, "update"); });
}

}  // namespace archive
