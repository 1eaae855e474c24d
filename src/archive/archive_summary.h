#pragma once

#include <string>
#include <vector>

#include "archive/draw_store.h"

namespace archive {

// "号码库：N 期，FIRST 至 LAST", or "号码库：空" for an empty archive.
std::string FormatArchiveSummary(const ArchiveSummary& summary);

// "缺 M 期：FIRST 至 LAST" for missing issues given oldest first; empty when
// none are.
std::string FormatMissingNote(const std::vector<lottery::Issue>& missing);

}  // namespace archive
