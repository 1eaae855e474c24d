#include "app/program.h"

#include <utility>

#include "app/bind_handlers.h"
#include "app/startup.h"
#include "base/atomic_file.h"

namespace app {

Program::Program(std::filesystem::path dataDir, std::filesystem::path workDir)
    : dataDir_(std::move(dataDir)), workDir_(std::move(workDir)), game_(dataDir_) {}

void Program::Start(ui::Window& window, bool runCreationHandler) {
  // Saves cut short by a kill left their temporaries; nothing else clears
  // those of a file that is not saved again.
  base::RemoveAbandonedTemporaries(dataDir_);
  context_.emplace(states_.MakeContext(window, dataDir_, workDir_, game_.game()));
  BindHandlers(*context_);
  game_.Bind(*context_);
  if (runCreationHandler) {
    RunCreationHandler(*context_);
    // After the refresh, whose idle caption would cover it.
    if (const std::string notice = game_.Notice(); !notice.empty()) {
      window.SetText("标签_提示", notice);
    }
  } else {
    // The creation handler is what shows the window; without it the window
    // must still come up.
    ShowWindowWithoutCreationHandler(*context_);
  }
}

}  // namespace app
