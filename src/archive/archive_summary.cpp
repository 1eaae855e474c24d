/*
 * Builds the one-line texts for 标签_号码库 from an archive summary, missing issues and conflicting
 * issues.
 */
#include "archive/archive_summary.h"

namespace archive {

std::string FormatArchiveSummary(const ArchiveSummary& summary, const std::string& notes) {
  if (summary.count == 0) return "号码库：空" + notes;
  const std::string count = "号码库：" + std::to_string(summary.count) + " 期";
  // With notes the span is dropped, e.g. "号码库：120 期；缺 2 期：…".
  if (!notes.empty()) return count + notes;
  return count + "，" + summary.first + " 至 " + summary.last;
}

std::string FormatMissingNote(const std::vector<lottery::Issue>& missing) {
  if (missing.empty()) return "";
  return "缺 " + std::to_string(missing.size()) + " 期：" + lottery::IssueText(missing.front()) +
         " 至 " + lottery::IssueText(missing.back());
}

std::string FormatConflictNote(const std::vector<std::string>& issues) {
  if (issues.empty()) return "";
  if (issues.size() == 1) return "号码不一：" + issues.front();
  // Given oldest first, the last issue is the newest one named.
  return "号码不一：" + issues.back() + " 等 " + std::to_string(issues.size()) + " 期";
}

}  // namespace archive
