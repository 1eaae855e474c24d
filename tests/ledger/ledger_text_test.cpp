#include "ledger/ledger_text.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

Entry AnEntry(std::string result, int codes = 4, int periods = 4) {
  Entry e;
  e.seq = 1;
  e.recordedAt = "2024-01-02T10:04:05";
  e.prediction.lottery = "chongqing";
  e.prediction.kind = "position";
  e.prediction.play = "后一定位胆";
  e.prediction.playCode = 0;
  e.prediction.position = "5";
  e.prediction.formula = "DCC*657";
  e.prediction.prediction = "0134";
  e.prediction.codes = codes;
  e.prediction.periods = periods;
  e.prediction.firstIssue = "20240102-061";
  e.prediction.lastIssue = "20240102-064";
  e.places = {"shown", "copied", "sent:工作群"};
  e.result = std::move(result);
  e.hash = "ab12";
  return e;
}

TEST(LedgerCsv, HeaderAndOneLineAnEntry) {
  Entry straight = AnEntry("");
  straight.prediction.kind = "two";
  straight.prediction.play = "后二直选复式";
  straight.prediction.position = "45";
  straight.prediction.prediction = "0134|5678";
  straight.prediction.formula = "A,B\"";
  straight.places = {"sent:a,b"};
  const std::vector<Entry> entries = {AnEntry("hit 2"), AnEntry("late"), straight};
  EXPECT_EQ(LedgerCsv(entries),
            "recorded_at,lottery,kind,play,position,formula,prediction,first_issue,last_issue,"
            "places,result,hash\n"
            "2024-01-02T10:04:05,chongqing,position,后一定位胆,5,DCC*657,0134,20240102-061,"
            "20240102-064,shown;copied;sent:工作群,hit 2,ab12\n"
            "2024-01-02T10:04:05,chongqing,position,后一定位胆,5,DCC*657,0134,20240102-061,"
            "20240102-064,shown;copied;sent:工作群,late,ab12\n"
            "2024-01-02T10:04:05,chongqing,two,后二直选复式,45,\"A,B\"\"\",0134|5678,"
            "20240102-061,20240102-064,\"sent:a,b\",open,ab12\n");
}

TEST(SummaryLine, CountsHitsAndMissesBesideTheirChance) {
  std::vector<Entry> entries;
  for (int i = 0; i < 104; ++i) entries.push_back(AnEntry("hit 1"));
  for (int i = 0; i < 16; ++i) entries.push_back(AnEntry("miss"));
  // 定位胆 4码 4期: 1 - 0.6^4 = 87.0%
  EXPECT_EQ(SummaryLine(entries), "已发布 120 个计划：中 104，挂 16，命中率 86.7%，偶然期望 87.0%");
}

TEST(SummaryLine, OpenAndLateEntriesArePublishedButNotCounted) {
  const std::vector<Entry> entries = {AnEntry("hit 3", 5, 3), AnEntry(""), AnEntry("late")};
  // 5码 3期: 1 - 0.5^3 = 87.5%
  EXPECT_EQ(SummaryLine(entries), "已发布 3 个计划：中 1，挂 0，命中率 100.0%，偶然期望 87.5%");
  EXPECT_EQ(SummaryLine(std::vector<Entry>{AnEntry("")}),
            "已发布 1 个计划：中 0，挂 0，命中率 —，偶然期望 —");
}

TEST(ResultText, AsThePageShowsIt) {
  EXPECT_EQ(ResultText(AnEntry("hit 2")), "中 第2期");
  EXPECT_EQ(ResultText(AnEntry("miss")), "挂");
  EXPECT_EQ(ResultText(AnEntry("")), "等待");
  EXPECT_EQ(ResultText(AnEntry("late")), "记录晚于开奖");
  EXPECT_EQ(ResultCode(AnEntry("")), "open");
}

}  // namespace
}  // namespace ledger
