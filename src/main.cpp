/*
 * Serves as the command-line entry point. It parses the arguments, answers --help and --version,
 * resolves and seeds the data directory, then runs the first mode that applies: the draw check,
 * ledger commands, archive commands, a console session, or the main window under a lock on the
 * data directory. Exit code 2 means bad arguments, an unresolved data directory or a build without
 * the window. 3 means the lock reported kBusy, and 1 means any other lock failure or a standard
 * exception caught in the try.
 */
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/console.h"
#include "app/data_directory.h"
#include "app/draw_file_commands.h"
#include "app/ledger_commands.h"
#include "app/program.h"
#include "app/window_lock.h"
#ifdef LANZHOU_WITH_GUI
#include "gui/run_main_window.h"
#endif

int main(int argc, char** argv) {
  // A file that may grow no further (a quota, a file size limit) then fails
  // the write, which rolls the archive's transaction back and is reported,
  // rather than killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  auto parsed = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::cerr << "lanzhou: " << parsed.error().message
              << "\nRun with --help for more information.\n";
    return 2;
  }
  app::Options options = parsed.value();
  if (options.help) {
    std::cout << app::HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << app::VersionText() << "\n" << app::LicenceText() << "\n";
    return 0;
  }
  const app::DataPlaces places = app::FindDataPlaces();
  auto dataDir = app::ResolveDataDir(options.dataDir, places);
  if (!dataDir) {
    std::cerr << "lanzhou: " << dataDir.error().message << "\n";
    return 2;
  }
  // Every later command sees the resolved directory, not the one given on the command line.
  options.dataDir = dataDir.value();
  // Without a shipped file the program still runs, as with one deleted.
  if (auto seeded = app::SeedDataDir(options.dataDir, places.shippedDir); !seeded) {
    std::cerr << "lanzhou: " << seeded.error().message << "\n";
  }

  // These run before the try, so its catch does not cover them; the first that applies wins.
  if (options.checkDraws) return app::RunCheckDraws(options, std::cout, std::cerr);
  if (app::HasLedgerCommand(options)) return app::RunLedgerCommands(options, std::cout, std::cerr);
  if (app::HasArchiveCommand(options)) {
    return app::RunDrawFileCommands(options, std::cout, std::cerr);
  }
  try {
#ifdef LANZHOU_WITH_GUI
    if (options.console && options.qt) {
      // The console session drives a real window and gets a callback that lets the window process
      // its events.
      return gui::RunScriptedWindow(argc, argv, [&](ui::DrivenWindow& window) {
        return app::RunConsoleSession(options, window, std::cin, std::cout,
                                      [&window] { window.ProcessEvents(); });
      });
    }
#endif
    if (options.console) return app::RunConsoleSession(options, std::cin, std::cout);
    // held is kept in scope through the window's run; the console sessions above take no lock.
    const auto held = app::WindowLock::Hold(options.dataDir);
    if (!held) {
      std::cerr << "lanzhou: " << held.error().message << "\n";
      // kBusy gets its own exit code 3, apart from other lock failures, which give 1.
      return held.error().code == base::ErrorCode::kBusy ? 3 : 1;
    }
#ifdef LANZHOU_WITH_GUI
    app::Program program(options.dataDir);
    return gui::RunMainWindow(
        argc, argv, [&](ui::Window& window) { program.Start(window, !options.noStart); },
        options.quitAfterPaint);
#else
    std::cerr << "lanzhou: built without the window (LANZHOU_GUI=OFF); use --console\n";
    return 2;
#endif
  } catch (const std::exception& e) {
    std::cerr << "lanzhou: " << e.what() << "\n";
    return 1;
  }
}
