#include "archive/archive_summary.h"

namespace archive {

std::string FormatArchiveSummary(const ArchiveSummary& summary) {
  if (summary.count == 0) return "号码库：空";
  return "号码库：" + std::to_string(summary.count) + " 期，" + summary.first + " 至 " +
         summary.last;
}

std::string FormatMissingNote(const std::vector<lottery::Issue>& missing) {
  if (missing.empty()) return "";
  return "缺 " + std::to_string(missing.size()) + " 期：" + lottery::IssueText(missing.front()) +
         " 至 " + lottery::IssueText(missing.back());
}

}  // namespace archive
