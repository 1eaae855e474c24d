// lanzhou-drawd: the local draw mirror. Serves the history pages, both feeds
// and the browser pages on 127.0.0.1, from simulated or recorded draws.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/lottery.h"
#include "lottery/lottery_file.h"
#include "mirror_server.h"
#include "mirror_source.h"

namespace {

// Printed to stdout on --help and to stderr after every failure message.
constexpr const char* kUsage =
    "usage: lanzhou-drawd [--port N] [--draws FILE | --clock YYYY-MM-DDTHH:MM:SS]\n"
    "                     [--lottery NAME,...]\n"
    "  --port N     listen on 127.0.0.1:N (default 18733, 0 picks a free port)\n"
    "  --draws FILE serve the draws of FILE, read again whenever it changes:\n"
    "               one draw a line as \"issue,code\", \"issue<TAB>code\" or\n"
    "               \"issue code\", the issue YYYYMMDD-NNN or YYYYMMDDNNN\n"
    "  --clock T    simulate draws with a clock starting at local time T\n"
    "               (default: now), running on with real time\n"
    "  --lottery L  the simulated games, comma-separated (default: every game\n"
    "               of the shipped lotteries.ini), each on its own pages\n";

// Accepts exactly 19 characters with the separators at fixed offsets; the date goes to
// ParseDashedDate, and the three time fields are two digits each at offsets 11, 14 and 17.
std::optional<drawd::LocalSeconds> ParseClock(std::string_view text) {
  if (text.size() != 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  auto day = drawd::ParseDashedDate(text.substr(0, 10));
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::string_view digits = text.substr(11 + 3 * i, 2);
    // Both characters must be consumed, and parts[i] < 0 catches a leading '-', which from_chars
    // accepts for an int.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + 2, parts[i]);
    if (error != std::errc() || end != digits.data() + 2 || parts[i] < 0) return std::nullopt;
  }
  // The date result is checked only after the time fields, so any bad part yields nullopt.
  if (!day || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  using namespace std::chrono;
  // Days since the epoch plus the time of day as local seconds with no zone applied, e.g.
  // T07:05:30 adds 7 h, 5 min and 30 s to local midnight.
  return drawd::LocalSeconds{local_days(*day).time_since_epoch()} + hours(parts[0]) +
         minutes(parts[1]) + seconds(parts[2]);
}

// Returns exit status 2, so main can `return Fail(...)` directly.
int Fail(const std::string& message) {
  std::cerr << "lanzhou-drawd: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = drawd::kDefaultPort;
  std::optional<std::string> drawsFile;
  std::optional<drawd::LocalSeconds> clock;
  std::vector<const lottery::Lottery*> games;
  // Every option except --help takes the next argument as its value; options are handled in order,
  // so an error in an earlier option is reported before a later --help is seen.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // Checked before the option is recognised, so an unknown option given last is reported as
    // missing its value.
    if (i + 1 >= argc) return Fail("missing value after " + std::string(arg));
    std::string_view value = argv[++i];
    if (arg == "--port") {
      // The whole value must parse; 0 is allowed and lets Listen pick a free port.
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
        return Fail("bad port: " + std::string(value));
      }
    } else if (arg == "--draws") {
      drawsFile = std::string(value);
    } else if (arg == "--clock") {
      clock = ParseClock(value);
      if (!clock) return Fail("bad clock: " + std::string(value));
    } else if (arg == "--lottery") {
      // Splits on commas, with `<=` so that an empty value or a trailing comma still looks up an
      // empty name; e.g. "a,b" takes "a" (comma at 1), then "b" (comma clamped to 3), then from
      // becomes 4 and the loop ends. Repeated options and names append, duplicates included.
      for (std::size_t from = 0; from <= value.size();) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::string name(value.substr(from, comma - from));
        const lottery::Lottery* game = lottery::FindLottery(name);
        if (!game) {
          return Fail("no lottery " + name + "; known: " + lottery::ShippedLotteries().Known());
        }
        games.push_back(game);
        from = comma + 1;
      }
    } else {
      return Fail("unknown option: " + std::string(arg));
    }
  }
  if (drawsFile && clock) return Fail("--draws and --clock exclude each other");
  if (drawsFile && !games.empty()) return Fail("--draws serves Chongqing's draws alone");
  // With no --lottery given, every game of lottery::Lotteries() is simulated.
  if (games.empty()) games.assign(lottery::Lotteries().begin(), lottery::Lotteries().end());

  std::vector<drawd::MirrorSource> sources;
  if (drawsFile) {
    auto fromFile = drawd::MirrorSource::FromFile(*drawsFile);
    if (!fromFile) return Fail(fromFile.error().message);
    sources.push_back(std::move(fromFile.value()));
  } else {
    // One clock is shared by all simulated games, so they all run on the same time, starting at
    // --clock or the current local time.
    const drawd::MirrorSource::Clock running = drawd::ClockFrom(clock.value_or(drawd::LocalNow()));
    for (const lottery::Lottery* game : games) {
      sources.push_back(drawd::MirrorSource::Simulated(running, *game));
    }
  }
  // Pointers into `sources`, which is not changed after this, so they stay valid; `sources` also
  // outlives the server.
  std::vector<drawd::MirrorSource*> served;
  for (drawd::MirrorSource& source : sources) served.push_back(&source);

  drawd::MirrorServer server(std::move(served));
  // Listen returns the bound port, so with --port 0 the printed port is the one the system picked.
  base::Result<int> listening = server.Listen(port);
  if (!listening) {
    std::cerr << "lanzhou-drawd: cannot listen on 127.0.0.1\n";
    return 1;
  }
  std::printf("lanzhou-drawd listening on http://127.0.0.1:%d\n", listening.value());
  // Flushed so a reader of stdout through a pipe sees the port before Run blocks.
  std::fflush(stdout);
  // Blocks until the server's context stops.
  server.Run();
  return 0;
}
