// The 回测 page on a window in memory: 期望, 显著 and 标签_回测检验 against a
// replay of its own, written here without the scoring core.
#include "backtest/backtest_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/area_states.h"
#include "archive/archive_handlers.h"
#include "lottery/lottery.h"
#include "plan/formula.h"
#include "plan/reference_formula.h"
#include "temp_dir.h"
#include "ui/memory_window.h"

namespace backtest {
namespace {

constexpr const char* kList = "超级列表框_回测";
constexpr const char* kVerdict = "标签_回测检验";

// Digits judges one position; the two plays judge the last two digits and the three plays the last
// three. Group plays take every digit from one predicted set, while Straight plays take each
// position from its own set.
enum class Play { Digits, TwoGroup, TwoStraight, ThreeGroup, ThreeStraight };

struct Case {
  Play play;
  int position;  // 1 万 .. 5 个, for Digits
  // How many digits each predicted set holds; 1 to 9 here.
  int codes;
  // How many draws a plan stays open before it counts as missed.
  int periods;
};

std::string Predict(std::string_view base, int codes, std::string_view formula) {
  return plan::ReferenceEvaluateFormula(base, codes, formula).prediction.str();
}

// Chooses the companion formula by the first digit of the prediction. Digits 1 to 9 pick index d -
// 1, so "37" picks index 2. A 0, a non-digit or an empty prediction picks index 0, as 1 does.
std::string_view Companion(const std::string& prediction) {
  const int d = prediction.empty() ? 0 : prediction[0] - '0';
  return plan::kCompanionFormulas[d >= 1 && d <= 9 ? d - 1 : 0];
}

bool Has(const std::string& set, char digit) { return set.find(digit) != std::string::npos; }

bool Straight(Play play) { return play == Play::TwoStraight || play == Play::ThreeStraight; }

// d is a five-digit draw, and position 1 reads d[0]. TwoGroup rejects a pair like "55" because it
// needs two distinct codes, while ThreeGroup accepts repeats.
bool Hit(const Case& c, const std::array<std::string, 3>& sets, const std::string& d) {
  switch (c.play) {
    case Play::Digits:
      return Has(sets[0], d[static_cast<std::size_t>(c.position - 1)]);
    case Play::TwoGroup:
      return Has(sets[0], d[3]) && Has(sets[0], d[4]) && d[3] != d[4];
    case Play::TwoStraight:
      return Has(sets[0], d[3]) && Has(sets[1], d[4]);
    case Play::ThreeGroup:
      return Has(sets[0], d[2]) && Has(sets[0], d[3]) && Has(sets[0], d[4]);
    case Play::ThreeStraight:
      return Has(sets[0], d[2]) && Has(sets[1], d[3]) && Has(sets[2], d[4]);
  }
  return false;
}

struct Replayed {
  int plans = 0;
  int hits = 0;
};

// Each plan predicts from its base draw and is judged by the next `periods`
// draws; the next plan is based where it ended. A plan still open at the
// newest draw counts neither way.
Replayed Replay(const std::vector<std::string>& draws, const Case& c, const std::string& formula) {
  Replayed r;
  // b is the index of the base draw; draws must not be empty.
  for (std::size_t b = 0;;) {
    std::array<std::string, 3> sets;
    sets[0] = Predict(draws[b], c.codes, formula);
    if (Straight(c.play)) {
      sets[1] = Predict(draws[b], c.codes, Companion(sets[0]));
      sets[2] = Predict(draws[b], c.codes, Companion(sets[1]));
    }
    // 0 can mean no hit because the window starts at b + 1.
    std::size_t hitAt = 0;
    for (std::size_t i = b + 1; i <= b + c.periods && i < draws.size() && hitAt == 0; ++i) {
      if (Hit(c, sets, draws[i])) hitAt = i;
    }
    if (hitAt != 0) {
      ++r.plans;
      ++r.hits;
      // The next plan is based on the hitting draw itself.
      b = hitAt;
      continue;
    }
    // With 180 draws and periods 3, a plan based at 177 sees only 178 and 179, so it stops
    // uncounted. A plan based at 176 sees a full window and counts as a miss.
    if (b + c.periods >= draws.size()) return r;
    ++r.plans;
    b += c.periods;
  }
}

// The chance that one draw hits a plan with m codes; m = 4 gives 0.4 for Digits. TwoGroup counts
// ordered pairs of distinct digits, and ThreeGroup shares the Straight chance because repeats hit.
long double DrawChance(const Case& c) {
  const long double m = c.codes;
  switch (c.play) {
    case Play::Digits:
      return m / 10;
    case Play::TwoGroup:
      return m * (m - 1) / 100;
    case Play::TwoStraight:
      return m * m / 100;
    default:
      return m * m * m / 1000;
  }
}

// The binomial terms from `hits` up, summed one by one.
long double Tail(int hits, int plans, long double p) {
  long double sum = 0;
  for (int k = hits; k <= plans; ++k) {
    long double choose = 1;
    for (int i = 1; i <= k; ++i) choose = choose * (plans - k + i) / i;
    sum += choose * std::pow(p, k) * std::pow(1 - p, plans - k);
  }
  return sum;
}

std::string TailText(long double tail) {
  // Exactly 0.001 still prints "0.001"; only values below it are cut to "<0.001".
  if (tail < 0.001L) return "<0.001";
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(tail));
  return text;
}

class BacktestHandlers : public ::testing::Test {
 protected:
  BacktestHandlers()
      : ctx{states.MakeContext(window, data.path(), work.path(), lottery::Chongqing())} {
    // The archive handlers own the import button that the tests use to fill the archive.
    archive::BindArchiveHandlers(ctx);
    BindBacktestHandlers(ctx);
  }

  // Three days of random draws, oldest first, into the archive.
  void ImportHistory(std::uint32_t seed) {
    // Draws are dated 20240301-001 to 20240303-120, oldest first, so the indexes in history match
    // the archive order the replay assumes.
    std::mt19937 random(seed);
    const auto file = work.path() / "history.csv";
    std::ofstream out(file);
    for (int day = 1; day <= 3; ++day) {
      for (int sequence = 1; sequence <= 120; ++sequence) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(random() % 100000));
        char line[64];
        std::snprintf(line, sizeof line, "202403%02d-%03d,%s\n", day, sequence, digits);
        out << line;
        history.push_back(digits);
      }
    }
    out.close();
    window.SetText("编辑框_号码文件", file.string());
    window.Click("超级按钮_导入号码");
    // A fatal assertion here leaves only this helper; the caller goes on.
    ASSERT_EQ(window.Text("标签_号码库"), "imported 360, unchanged 0, conflicts 0, rejected 0");
  }

  void Choose(const Case& c) {
    const bool position = c.play == Play::Digits;
    const bool two = c.play == Play::TwoGroup || c.play == Play::TwoStraight;
    window.Click(position ? "单选框_回测定位" : two ? "单选框_回测二星" : "单选框_回测三星");
    int play = 0;
    // The 玩法 index is 0 for Digits, 8 or 9 for two-star straight or group, and 10 or 11 for
    // three-star. Position, codes and periods sit at index value - 1.
    if (!position) play = two ? (Straight(c.play) ? 8 : 9) : (Straight(c.play) ? 10 : 11);
    window.SetCurrentIndex("组合框_回测玩法", play);
    window.SetCurrentIndex("组合框_回测位置", c.position - 1);
    window.SetCurrentIndex("组合框_回测码数", c.codes - 1);
    window.SetCurrentIndex("组合框_回测期数", c.periods - 1);
  }

  void RunFormulas(const std::vector<std::string>& formulas) {
    std::string text;
    for (const auto& f : formulas) text += f + "\r\n";
    window.SetCurrentIndex("组合框_回测公式", 2);  // 自定义
    window.SetText("编辑框_回测公式", text);
    window.Click("超级按钮_开始回测");
  }

  TempDir data, work;
  ui::MemoryWindow window;
  app::AreaStates states;
  core::Context ctx;
  std::vector<std::string> history;
};

// Each formula is three of A to E, one of + - *, and three digits, like "DCC*657". The set drops
// repeats, so the list holds `count` distinct formulas in sorted order.
std::vector<std::string> RandomFormulas(std::mt19937& random, int count) {
  std::set<std::string> formulas;
  while (static_cast<int>(formulas.size()) < count) {
    std::string f;
    for (int i = 0; i < 3; ++i) f += "ABCDE"[random() % 5];
    f += "+-*"[random() % 3];
    for (int i = 0; i < 3; ++i) f += static_cast<char>('0' + random() % 10);
    formulas.insert(f);
  }
  return {formulas.begin(), formulas.end()};
}

TEST_F(BacktestHandlers, ChanceTailAndVerdictMatchAReplayOfTheirOwn) {
  ImportHistory(20261211);
  // Fixed seeds keep each trial's play, settings and formulas the same from run to run.
  std::mt19937 random(32);
  const Play plays[] = {Play::Digits, Play::TwoGroup, Play::TwoStraight, Play::ThreeGroup,
                        Play::ThreeStraight};
  for (int trial = 0; trial < 8; ++trial) {
    const Case c{plays[random() % 5], static_cast<int>(random() % 5) + 1,
                 static_cast<int>(random() % 9) + 1, static_cast<int>(random() % 10) + 1};
    const bool recent180 = random() % 2 == 0;
    SCOPED_TRACE(::testing::Message()
                 << "play " << static_cast<int>(c.play) << " position " << c.position << " codes "
                 << c.codes << " periods " << c.periods << (recent180 ? " 最近180期" : " 全部"));
    const std::vector<std::string> formulas = RandomFormulas(random, 6);
    Choose(c);
    // Index 0 is 最近180期 and 5 is 全部, matching the draws the replay takes below.
    window.SetCurrentIndex("组合框_回测范围", recent180 ? 0 : 5);
    RunFormulas(formulas);

    const std::vector<std::string> draws(recent180 ? history.end() - 180 : history.begin(),
                                         history.end());
    // A plan hits unless every one of its draws misses. Digits with 4 codes over 4 periods gives 1
    // - 0.6^4 = 0.8704, shown as "87.0%".
    const long double chance = 1 - std::pow(1 - DrawChance(c), c.periods);
    char chanceText[16];
    std::snprintf(chanceText, sizeof chanceText, "%.1f%%", static_cast<double>(100 * chance));
    std::map<std::string, long double> tails;
    ASSERT_EQ(window.RowCount(kList), 6);
    for (int row = 0; row < 6; ++row) {
      // Rows can come in any order, so each row is matched to its replay by the formula in column
      // 1.
      const std::string formula = window.Cell(kList, row, 1);
      SCOPED_TRACE(formula);
      const Replayed own = Replay(draws, c, formula);
      const long double tail = Tail(own.hits, own.plans, chance);
      tails[formula] = tail;
      EXPECT_EQ(window.Cell(kList, row, 2), std::to_string(own.plans));
      EXPECT_EQ(window.Cell(kList, row, 3), std::to_string(own.hits));
      EXPECT_EQ(window.Cell(kList, row, 9), chanceText);
      EXPECT_EQ(window.Cell(kList, row, 10), TailText(tail));
    }
    // Six distinct keys confirm that each formula got exactly one row.
    ASSERT_EQ(tails.size(), 6u);
    long double best = 1;
    for (const auto& [formula, tail] : tails) best = std::min(best, tail);
    // The best of the 6 tails is adjusted as if 6 independent chances were taken; a result below
    // 0.05 is 显著.
    const long double adjusted = 1 - std::pow(1 - best, 6.0L);
    EXPECT_EQ(window.Text(kVerdict), "最优 p=" + TailText(best) + "，按 6 个公式校正后 " +
                                         TailText(adjusted) + "：" +
                                         (adjusted < 0.05L ? "显著" : "不显著"));
  }
}

TEST_F(BacktestHandlers, TheVerdictWaitsForARunAndNeedsARow) {
  ImportHistory(7);
  EXPECT_EQ(window.Text(kVerdict), "");
  // 定位胆 4码 4期: 1 - 0.6^4.
  RunFormulas({"DCC*657", "CED-762"});
  ASSERT_EQ(window.RowCount(kList), 2);
  EXPECT_EQ(window.Cell(kList, 0, 9), "87.0%");
  EXPECT_EQ(window.Text(kVerdict).rfind("最优 p=", 0), 0u);
  EXPECT_NE(window.Text(kVerdict).find("，按 2 个公式校正后 "), std::string::npos);
  // No formula, no best: the line of the run before goes.
  RunFormulas({});
  EXPECT_EQ(window.RowCount(kList), 0);
  EXPECT_EQ(window.Text(kVerdict), "");
}

// The user closes the window as soon as a long run has begun: it stops there,
// as with the stop button, instead of running on to its end behind a window
// that is gone.
TEST_F(BacktestHandlers, ClosingTheWindowStopsTheRun) {
  const auto file = work.path() / "history.csv";
  {
    std::ofstream out(file);
    std::mt19937 random(5);
    for (int i = 0; i < 10'000; ++i) {
      char line[32];
      // 120 issues a day and 28 days a month: i = 3360 is 20230201-001, and 10,000 draws end in
      // March.
      std::snprintf(line, sizeof line, "2023%02d%02d-%03d,%05u\n", 1 + i / 120 / 28,
                    1 + i / 120 % 28, 1 + i % 120, static_cast<unsigned>(random() % 100000));
      out << line;
    }
  }
  window.SetText("编辑框_号码文件", file.string());
  window.Click("超级按钮_导入号码");
  ASSERT_EQ(window.Text("标签_号码库"), "imported 10000, unchanged 0, conflicts 0, rejected 0");
  std::mt19937 random(6);
  const std::vector<std::string> formulas = RandomFormulas(random, 20'000);
  window.SetCurrentIndex("组合框_回测范围", 5);  // 全部
  // The first tick closes the window, so the run has to let timer events through for the close to
  // stop it.
  window.Bind("时钟1", ui::Event::Tick, [this](int) { window.Close(); });
  window.SetInterval("时钟1", 1);
  RunFormulas(formulas);

  EXPECT_TRUE(window.Closing());
  // A stopped run leaves no running job behind.
  EXPECT_EQ(states.backtest.running, nullptr);
  const std::string progress = window.Text("标签_回测进度");
  // The label reads "已停止 done/20000", and exactly `done` rows were kept.
  ASSERT_EQ(progress.rfind("已停止 ", 0), 0u) << progress;
  const std::string counts = progress.substr(std::string("已停止 ").size());
  EXPECT_EQ(counts.substr(counts.find('/')), "/20000");
  EXPECT_LT(std::atoi(counts.c_str()), 20'000);
  EXPECT_EQ(states.backtest.rows.size(), static_cast<std::size_t>(std::atoi(counts.c_str())));
}

}  // namespace
}  // namespace backtest
