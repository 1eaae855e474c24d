/*
 * Tests the text formatters for the archive summary, the missing-issue note and the conflict note.
 * Empty input gives the empty summary or an empty note, and spans name the first and last issue.
 */
#include "archive/archive_summary.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

TEST(ArchiveSummaryTest, NamesTheCountAndTheSpanOrSaysEmpty) {
  EXPECT_EQ(FormatArchiveSummary({}), "号码库：空");
  EXPECT_EQ(FormatArchiveSummary({1, "20160116-023", "20160116-023"}),
            "号码库：1 期，20160116-023 至 20160116-023");
  EXPECT_EQ(FormatArchiveSummary({100000, "20000101-001", "20020408-040"}),
            "号码库：100000 期，20000101-001 至 20020408-040");
  // Notes take the place of the span.
  EXPECT_EQ(FormatArchiveSummary({163, "20261210-001", "20261211-043"},
                                 "；缺 1 期：20261211-031 至 20261211-031"),
            "号码库：163 期；缺 1 期：20261211-031 至 20261211-031");
}

TEST(ArchiveSummaryTest, MissingNoteNamesTheCountAndTheFirstAndLastMissing) {
  using namespace std::chrono;
  EXPECT_EQ(FormatMissingNote({}), "");
  EXPECT_EQ(FormatMissingNote({{2026y / December / 11d, 31}}),
            "缺 1 期：20261211-031 至 20261211-031");
  // Two runs count together; the note spans both.
  std::vector<lottery::Issue> missing;
  for (int sequence = 31; sequence <= 47; ++sequence) {
    missing.push_back({2026y / December / 11d, sequence});
  }
  missing.push_back({2026y / December / 11d, 60});
  // The 17 issues 31 to 47 and the single issue 60 give a count of 18, and the span runs from the
  // first to the last across the gap.
  EXPECT_EQ(FormatMissingNote(missing), "缺 18 期：20261211-031 至 20261211-060");
}

TEST(ArchiveSummaryTest, ConflictNoteNamesTheIssueOrTheFirstAndLast) {
  EXPECT_EQ(FormatConflictNote({}), "");
  EXPECT_EQ(FormatConflictNote({"20261211-031"}), "号码不一：20261211-031");
  // With more than one conflict, the note names the last issue given and the total count.
  EXPECT_EQ(FormatConflictNote({"20261211-031", "20261211-040", "20261212-002"}),
            "号码不一：20261212-002 等 3 期");
}

}  // namespace
}  // namespace archive
