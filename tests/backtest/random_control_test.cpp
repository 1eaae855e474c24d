#include "backtest/random_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

namespace backtest {
namespace {

TEST(AdjustedP, CountsTheSyntheticBestsAtOrAboveTheRealOne) {
  const search::Tally real{9, 1};  // 90%
  const struct {
    std::vector<search::Tally> synthetic;
    double expected;
  } cases[] = {
      {{}, 1.0},                                       // (1 + 0) / (1 + 0)
      {{{8, 2}, {7, 3}, {5, 5}}, 1.0 / 4},             // none reaches 90%
      {{{18, 2}, {7, 3}, {5, 5}}, 2.0 / 4},            // 90% exactly counts
      {{{19, 1}, {18, 2}, {10, 0}, {1, 9}}, 4.0 / 5},  // 95%, 90%, 100%
      {{{0, 0}, {0, 0}}, 1.0 / 3},                     // no plan is a rate of 0
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(AdjustedP(c.synthetic, real), c.expected) << c.synthetic.size();
  }
  // A real run without plans is matched by every group.
  EXPECT_DOUBLE_EQ(AdjustedP({{0, 3}, {1, 1}}, {0, 0}), 1.0);
}

TEST(RandomControlText, MedianHighestRealAdjustedAndSeed) {
  // 80%, 90%, 100%, 85%: median 87.5%, two of four at or above 90%.
  const std::vector<search::Tally> synthetic{{8, 2}, {9, 1}, {10, 0}, {17, 3}};
  EXPECT_EQ(RandomControlText(synthetic, {9, 1}, 20261211),
            "随机开奖 4 组：偶然最优中位 87.5%，最高 100.0%；实际最优 90.0%，调整后 p=0.600，"
            "种子 20261211");
  EXPECT_EQ(RandomControlText({}, {9, 1}, 1), "");
}

TEST(FairDraws, SameSeedAndGroupSameDrawsUniformDigits) {
  const std::vector<lottery::Draw> like(20000, {"20240301-001", "12345"});
  const auto a = FairDraws(like, 20261211, 3);
  EXPECT_EQ(a, FairDraws(like, 20261211, 3));
  EXPECT_NE(a, FairDraws(like, 20261211, 4));
  EXPECT_NE(a, FairDraws(like, 20261212, 3));
  std::array<int, 10> counts{};
  for (const auto& d : a) {
    ASSERT_EQ(d.issue, "20240301-001");
    ASSERT_EQ(d.code.size(), 5u);
    for (char c : d.code) ++counts[static_cast<std::size_t>(c - '0')];
  }
  // 10,000 of each expected; five standard deviations is about 475.
  for (int n : counts) EXPECT_NEAR(n, 10000, 475);
}

std::vector<lottery::Draw> Draws(std::mt19937& random, std::size_t n, int lastDigits) {
  std::vector<lottery::Draw> draws;
  for (std::size_t i = 0; i < n; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%04u%u", static_cast<unsigned>(random() % 10000),
                  static_cast<unsigned>(random() % lastDigits));
    draws.push_back({"20240301-001", code});
  }
  return draws;
}

std::vector<std::string> RandomFormulas(std::mt19937& random, int count, std::string letters) {
  std::vector<std::string> formulas;
  for (int n = 0; n < count; ++n) {
    std::string f;
    for (int i = 0; i < 3; ++i) f += letters[random() % letters.size()];
    f += "+-*"[random() % 3];
    for (int i = 0; i < 3; ++i) f += static_cast<char>('0' + random() % 10);
    formulas.push_back(f);
  }
  return formulas;
}

// Formulas of the 个 digit alone: on an archive whose 个 only ever draws
// 0 .. 4 each takes five forms, and the best of them, leaning to 0 .. 4,
// beats nearly every fair history's best over a thousand draws.
TEST(RandomControl, AnArchiveThatNeverDrawsFiveToNineBeatsLuck) {
  std::mt19937 random(7);
  const std::vector<std::string> formulas = RandomFormulas(random, 200, "E");
  const search::SearchSettings settings{plan::PlanKind::Position, 5, 1, 5, plan::kMethodDigits};
  const std::atomic<bool> stop{false};
  const auto real = BestRate(Draws(random, 1000, 5), settings, formulas, stop);
  ASSERT_TRUE(real);
  std::vector<search::Tally> synthetic;
  for (std::size_t g = 0; g < 100; ++g) {
    synthetic.push_back(
        *BestRate(FairDraws(Draws(random, 1000, 10), 99, g), settings, formulas, stop));
  }
  EXPECT_LT(AdjustedP(synthetic, *real), 0.05);
  // The same archive drawn fair: no better than its luck.
  const auto fair = BestRate(Draws(random, 1000, 10), settings, formulas, stop);
  EXPECT_GT(AdjustedP(synthetic, *fair), 0.05);
  const std::atomic<bool> stopped{true};
  EXPECT_FALSE(BestRate(Draws(random, 1000, 10), settings, formulas, stopped));
}

}  // namespace
}  // namespace backtest
