#include "backtest/backtest_handlers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/area_states.h"
#include "archive/archive_handlers.h"
#include "lottery/lottery.h"
#include "temp_dir.h"
#include "ui/memory_window.h"

namespace backtest {
namespace {

constexpr const char* kProgressLabel = "标签_回测进度";

class BacktestHandlers : public ::testing::Test {
 protected:
  BacktestHandlers() {
    archive::BindArchiveHandlers(ctx);
    BindBacktestHandlers(ctx);
  }

  // n draws of 120 a day into the archive, through its import button.
  void ImportDraws(int n) {
    const auto file = dir.path() / "history.csv";
    {
      std::ofstream out(file);
      std::uint32_t x = 7;
      for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        char line[32];
        std::snprintf(line, sizeof line, "2023%02d%02d-%03d,%05u\n", 1 + i / 120 / 28,
                      1 + i / 120 % 28, 1 + i % 120, (x >> 8) % 100000);
        out << line;
      }
    }
    window.SetText("编辑框_号码文件", file.string());
    window.Click("超级按钮_导入号码");
    ASSERT_EQ(window.Text("标签_号码库"),
              "imported " + std::to_string(n) + ", unchanged 0, conflicts 0, rejected 0");
  }

  // n formulas of the own-formula box.
  void OwnFormulas(int n) {
    const char* heads[] = {"DCC*", "CED-", "CEE+", "EEA+", "BEB+", "AAD*"};
    std::string text;
    for (int i = 0; i < n; ++i) text += heads[i % 6] + std::to_string(100 + i % 900) + "\r\n";
    window.SetCurrentIndex("组合框_回测公式", 2);  // 自定义
    window.SetText("编辑框_回测公式", text);
  }

  TempDir dir;
  ui::MemoryWindow window;
  app::AreaStates states;
  core::Context ctx{states.MakeContext(window, dir.path(), dir.path(), lottery::Chongqing())};
};

// The user closes the window as soon as the run has begun: it stops there, as
// with the stop button, instead of running on to its end behind a window
// that is gone.
TEST_F(BacktestHandlers, ClosingTheWindowStopsTheRun) {
  ImportDraws(10'000);
  OwnFormulas(20'000);
  window.SetCurrentIndex("组合框_回测范围", 5);  // 全部
  window.Bind("时钟1", ui::Event::Tick, [this](int) { window.Close(); });
  window.SetInterval("时钟1", 1);
  window.Click("超级按钮_开始回测");

  EXPECT_TRUE(window.Closing());
  EXPECT_EQ(states.backtest.running, nullptr);
  const std::string progress = window.Text(kProgressLabel);
  ASSERT_EQ(progress.rfind("已停止 ", 0), 0u) << progress;
  const std::string counts = progress.substr(std::string("已停止 ").size());
  EXPECT_EQ(counts.substr(counts.find('/')), "/20000");
  EXPECT_LT(std::atoi(counts.c_str()), 20'000);
  EXPECT_EQ(states.backtest.rows.size(), static_cast<std::size_t>(std::atoi(counts.c_str())));
}

}  // namespace
}  // namespace backtest
