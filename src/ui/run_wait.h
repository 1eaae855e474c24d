#pragma once

#include <chrono>
#include <functional>

#include "ui/window.h"

namespace ui {

// Waits for a run on worker threads while the window answers its events, the
// stop button's too, with at least four progress updates a second. A closing
// window's waits return at once: the run is stopped and its workers joined, so
// the program ends now rather than with the run.
template <typename Run>
void WaitForRun(Window& window, Run& run, const std::function<void()>& showProgress) {
  while (!run.Done()) {
    if (window.Closing()) {
      run.Stop();
      return;
    }
    window.WaitUntil([&run] { return run.Done(); }, std::chrono::milliseconds(200));
    showProgress();
  }
}

}  // namespace ui
