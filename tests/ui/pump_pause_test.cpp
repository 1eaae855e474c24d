/*
 * Checks that ui::PumpPause keeps dispatching a MemoryWindow's events while it waits, and that
 * even a pause under a millisecond still runs an event that is already due.
 */
#include "ui/pump_pause.h"

#include <gtest/gtest.h>

#include "ui/memory_window.h"

namespace {

using namespace std::chrono_literals;

TEST(PumpPause, KeepsProcessingEvents) {
  ui::MemoryWindow window;
  int ticks = 0;
  window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) { ++ticks; });
  window.SetInterval("时钟_倒计时", 1000);
  const ui::LocalTime before = window.Now();
  // 5000000us is 5 s, which at the 1000 ms interval gives five ticks; the 10 ms pause after it
  // reaches no further tick.
  ui::PumpPause(window, 5000000us);
  EXPECT_GE(window.Now() - before, 5s);
  EXPECT_EQ(ticks, 5);
  ui::PumpPause(window, 10000us);
  EXPECT_EQ(ticks, 5);
}

TEST(PumpPause, BelowAMillisecondOnlyHandlesWhatIsPending) {
  ui::MemoryWindow window;
  int ticks = 0;
  window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) { ++ticks; });
  window.SetInterval("时钟_倒计时", 1000);
  // Moving the clock 1500 ms ahead makes one tick due before the pause starts.
  window.SetClock(window.Now() + 1500ms);  // a tick is due
  ui::PumpPause(window, 1us);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
