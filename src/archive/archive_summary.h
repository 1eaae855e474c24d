#pragma once

#include <string>
#include <vector>

#include "archive/draw_store.h"

namespace archive {

// "号码库：N 期，FIRST 至 LAST", or "号码库：空" for an empty archive. With
// notes (each led by "；") the span gives way to them, so that the line fits:
// "号码库：N 期；NOTE…".
std::string FormatArchiveSummary(const ArchiveSummary& summary, const std::string& notes = "");

// "缺 M 期：FIRST 至 LAST" for missing issues given oldest first; empty when
// none are.
std::string FormatMissingNote(const std::vector<lottery::Issue>& missing);

// "号码不一：ISSUE" for one issue two sources gave different codes, "号码不一：
// NEWEST 等 M 期" for more, given oldest first; empty for none.
std::string FormatConflictNote(const std::vector<std::string>& issues);

}  // namespace archive
