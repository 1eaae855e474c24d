#include "ledger/ledger_judge.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

using namespace std::chrono;

Prediction Plan(std::string kind, int playCode, std::string sets, int awaited) {
  Prediction p;
  p.lottery = "chongqing";
  p.kind = std::move(kind);
  p.playCode = playCode;
  p.position = p.kind == "position" ? "5" : p.kind == "two" ? "45" : "345";
  p.sets = std::move(sets);
  p.codes = 5;
  p.periods = 3;
  p.firstIssue = "20240102-061";
  p.lastIssue = "20240102-063";
  p.awaited = awaited;
  return p;
}

TEST(WindowOf, TheIssuesTheScheduleDrawsFromTheFirst) {
  Prediction p = Plan("position", 0, "31205", 1);
  p.firstIssue = "20240102-119";
  const std::vector<WindowDraw> window = WindowOf(p, lottery::Chongqing());
  ASSERT_EQ(window.size(), 3u);
  EXPECT_EQ(window[0].issue, "20240102-119");
  EXPECT_EQ(window[1].issue, "20240102-120");
  EXPECT_EQ(window[2].issue, "20240103-001");
  EXPECT_EQ(window[1].drawTime, local_days(2024y / January / 3d));  // 120 at midnight
  EXPECT_LT(window[0].drawTime, window[1].drawTime);
}

TEST(JudgePrediction, ByThePlanRulesAndTheRecordTime) {
  const auto& chongqing = lottery::Chongqing();
  const local_seconds t1 = WindowOf(Plan("position", 0, "", 1), chongqing)[0].drawTime;
  const local_seconds beforeAll = t1 - 5min;
  const local_seconds afterFirst = t1 + 3min;  // before the second draw (10 minutes on)
  const local_seconds afterSecond = t1 + 13min;
  const local_seconds afterLast = t1 + 25min;
  const struct {
    const char* name;
    Prediction prediction;
    std::vector<const char*> codes;  // "" not drawn yet
    local_seconds recordedAt;
    std::optional<std::string> result;
  } cases[] = {
      {"hit on the second",
       Plan("position", 0, "31205", 1),
       {"12344", "12341", ""},
       beforeAll,
       "hit 2"},
      {"miss on all three",
       Plan("position", 0, "31205", 1),
       {"12344", "12346", "12347"},
       beforeAll,
       "miss"},
      {"waits for the third",
       Plan("position", 0, "31205", 1),
       {"12344", "12346", ""},
       beforeAll,
       std::nullopt},
      {"a hit it needs no later draw for",
       Plan("position", 0, "31205", 1),
       {"12340", "", ""},
       beforeAll,
       "hit 1"},
      {"recorded after the draw that hit",
       Plan("position", 0, "31205", 1),
       {"12340", "", ""},
       afterFirst,
       "late"},
      {"awaiting the second, recorded after the first",
       Plan("position", 0, "31205", 2),
       {"12344", "12341", ""},
       afterFirst,
       "hit 2"},
      {"awaiting the second, recorded after it",
       Plan("position", 0, "31205", 2),
       {"12344", "12341", ""},
       afterSecond,
       "late"},
      {"a miss whose last draw came before the record",
       Plan("position", 0, "31205", 3),
       {"12344", "12346", "12347"},
       afterLast,
       "late"},
      {"a clock that went back judges as given",
       Plan("position", 0, "31205", 1),
       {"12344", "12346", "12343"},
       t1 - 24h * 400,
       "hit 3"},
      {"straight two-star in position order",
       Plan("two", 8, "012|345", 1),
       {"99930", "99903", ""},
       beforeAll,
       "hit 2"},
      {"group two-star refuses a pair",
       Plan("two", 9, "01234", 1),
       {"99933", "99912", ""},
       beforeAll,
       "hit 2"},
      {"three-star group takes equal digits",
       Plan("three", 11, "56789", 1),
       {"00555", "", ""},
       beforeAll,
       "hit 1"},
      {"大 holds 56789",
       Plan("position", 1, "56789", 1),
       {"12344", "12340", "12349"},
       beforeAll,
       "hit 3"},
  };
  for (const auto& c : cases) {
    std::vector<WindowDraw> window = WindowOf(c.prediction, chongqing);
    ASSERT_EQ(window.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      if (*c.codes[i]) window[i].code = c.codes[i];
    }
    const auto judged = JudgePrediction(c.prediction, window, c.recordedAt);
    EXPECT_EQ(judged ? std::optional<std::string>(judged->result) : std::nullopt, c.result)
        << c.name;
  }
}

TEST(JudgePrediction, KeepsTheDrawsItRestsOn) {
  Prediction p = Plan("position", 0, "31205", 1);
  std::vector<WindowDraw> window = WindowOf(p, lottery::Chongqing());
  window[0].code = "12344";
  window[1].code = "12341";
  const auto judged = JudgePrediction(p, window, window[0].drawTime - 1min);
  ASSERT_TRUE(judged);
  EXPECT_EQ(judged->draws, "20240102-061 12344;20240102-062 12341");
}

}  // namespace
}  // namespace ledger
