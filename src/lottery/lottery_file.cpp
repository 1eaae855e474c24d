#include "lottery/lottery_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>

#include "base/atomic_file.h"
#include "base/text.h"
#include "storage/ini_file.h"

namespace lottery {

// The shipped file's text, built into the program (shipped_lotteries.cpp).
extern const std::string_view kShippedLotteries;

namespace {

using namespace std::chrono;

// A section's keys as the file gives them, the last of a repeated key winning.
using Keys = std::map<std::string, std::string, std::less<>>;

std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> items;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view item = base::Trim(text.substr(0, comma));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

std::optional<int> WholeNumber(std::string_view text) {
  text = base::Trim(text);
  if (text.empty() || text.size() > 6 || !base::IsDigits(text)) return std::nullopt;
  int number = 0;
  for (char c : text) number = number * 10 + (c - '0');
  return number;
}

// "HH:MM", a time of day.
std::optional<minutes> Clock(std::string_view text) {
  text = base::Trim(text);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto hour = WholeNumber(text.substr(0, colon));
  const auto minute = WholeNumber(text.substr(colon + 1));
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return hours(*hour) + minutes(*minute);
}

minutes Wrapped(minutes value) { return (value % days(1) + days(1)) % days(1); }

// "first-last/cadence[+delay]", or a single time for one draw a day.
base::Result<DrawWindow> Window(std::string_view text) {
  const std::string quoted = "window \"" + std::string(text) + "\"";
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    const auto only = Clock(text);
    if (!only) return base::Error{quoted + " is no time HH:MM"};
    return DrawWindow{.start = *only,
                      .end = Wrapped(*only + minutes(1)),
                      .cadence = days(1),
                      .countdownDelay = seconds(0)};
  }
  const std::size_t slash = text.find('/', dash);
  const auto first = Clock(text.substr(0, dash));
  if (!first) return base::Error{quoted + " starts at no time HH:MM"};
  const auto last = Clock(text.substr(
      dash + 1, slash == std::string_view::npos ? std::string_view::npos : slash - dash - 1));
  if (!last) return base::Error{quoted + " never ends: no last draw HH:MM"};
  if (slash == std::string_view::npos) return base::Error{quoted + " has no minutes between draws"};
  std::string_view pace = text.substr(slash + 1);
  const std::size_t plus = pace.find('+');
  const auto cadence = WholeNumber(pace.substr(0, plus));
  const auto delay =
      plus == std::string_view::npos ? std::optional<int>(0) : WholeNumber(pace.substr(plus + 1));
  if (!cadence || *cadence == 0 || days(1) % minutes(*cadence) != minutes(0)) {
    return base::Error{quoted + ": the minutes between draws must divide the day"};
  }
  if (!delay || *delay >= *cadence * 60) {
    return base::Error{quoted + ": the countdown's seconds must be shorter than a draw's"};
  }
  if (Wrapped(*last - *first) % minutes(*cadence) != minutes(0)) {
    return base::Error{quoted + ": the last draw is not on the window's minutes"};
  }
  const minutes end = Wrapped(*last + minutes(*cadence));
  if (end == *first) return base::Error{quoted + " never ends: it draws all day"};
  return DrawWindow{
      .start = *first, .end = end, .cadence = minutes(*cadence), .countdownDelay = seconds(*delay)};
}

base::Status NoOverlap(const std::vector<DrawWindow>& windows) {
  for (std::size_t a = 0; a < windows.size(); ++a) {
    for (std::size_t b = a + 1; b < windows.size(); ++b) {
      const minutes aLength = Wrapped(windows[a].end - windows[a].start);
      const minutes bLength = Wrapped(windows[b].end - windows[b].start);
      if (Wrapped(windows[b].start - windows[a].start) < aLength ||
          Wrapped(windows[a].start - windows[b].start) < bLength) {
        return base::Error{"windows " + std::to_string(a + 1) + " and " + std::to_string(b + 1) +
                           " overlap"};
      }
    }
  }
  return base::Ok{};
}

std::optional<year_month_day> Date(std::string_view text) {
  text = base::Trim(text);
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = WholeNumber(text.substr(0, 4));
  const auto month = WholeNumber(text.substr(5, 2));
  const auto day = WholeNumber(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                            std::chrono::day(unsigned(*day))};
  return date.ok() ? std::optional(date) : std::nullopt;
}

base::Result<std::vector<year_month_day>> ClosedDays(std::string_view text) {
  std::vector<year_month_day> closed;
  for (std::string_view range : SplitList(text)) {
    const std::size_t dots = range.find("..");
    const auto from = Date(range.substr(0, dots));
    const auto to = dots == std::string_view::npos ? from : Date(range.substr(dots + 2));
    if (!from || !to || local_days(*to) < local_days(*from) ||
        local_days(*to) - local_days(*from) > days(366)) {
      return base::Error{"closed days \"" + std::string(range) +
                         "\" are no range YYYY-MM-DD..YYYY-MM-DD"};
    }
    for (local_days day{*from}; day <= local_days(*to); day += days(1)) closed.emplace_back(day);
  }
  return closed;
}

std::string Key(const Keys& keys, std::string_view key) {
  const auto found = keys.find(key);
  return found == keys.end() ? std::string() : found->second;
}

base::Result<Lottery> Profile(const std::string& id, const Keys& keys) {
  const std::string name = Key(keys, "name");
  if (name.empty()) return base::Error{"no name"};
  std::vector<DrawWindow> windows;
  const std::string windowList = Key(keys, "windows");
  for (std::string_view text : SplitList(windowList)) {
    auto window = Window(text);
    if (!window) return window.error();
    windows.push_back(window.value());
  }
  if (windows.empty()) return base::Error{"no draw windows"};
  if (auto apart = NoOverlap(windows); !apart) return apart.error();
  const auto dayEnd = Clock(Key(keys, "day_end"));
  if (!dayEnd) return base::Error{"day_end is no time HH:MM"};
  const auto giveUp = WholeNumber(Key(keys, "give_up"));
  if (!giveUp || *giveUp == 0 || *giveUp > 59) return base::Error{"give_up is no minute 1-59"};
  auto closed = ClosedDays(Key(keys, "closed"));
  if (!closed) return closed.error();
  const std::string pause = Key(keys, "pause_countdown");
  if (pause != "none" && pause != "next" && !pause.empty()) {
    return base::Error{"pause_countdown is neither none nor next"};
  }
  const std::string countdown = Key(keys, "countdown");
  if (countdown != "clock" && countdown != "minutes" && !countdown.empty()) {
    return base::Error{"countdown is neither clock nor minutes"};
  }
  const std::string form = Key(keys, "issue");
  const bool running = form.starts_with("YYYYN");
  const std::size_t prefix = running ? 4 : 9;
  if (!form.starts_with(running ? "YYYY" : "YYYYMMDD-") ||
      form.find_first_not_of('N', prefix) != std::string::npos) {
    return base::Error{"issue \"" + form + "\" is neither YYYYMMDD-NNN nor YYYYNNN"};
  }
  const int width = static_cast<int>(form.size() - prefix);
  if (width == 0) return base::Error{"issue \"" + form + "\" has a sequence width of 0"};
  Lottery lottery{
      .id = id,
      .name = name,
      .schedule = Schedule(std::move(windows), *dayEnd, minutes(*giveUp), std::move(closed.value()),
                           pause == "next"),
      .digits = 5,
      .sources = {.history = Key(keys, "history"),
                  .firstFeed = Key(keys, "feed1"),
                  .secondFeed = Key(keys, "feed2")},
      .issueForm = running ? IssueForm::YearRunning : IssueForm::DatedSequence,
      .sequenceWidth = width,
      .clockCountdown = countdown != "minutes",
  };
  const int perDay = lottery.schedule.DrawsPerDay();
  const auto expected = WholeNumber(Key(keys, "draws_per_day"));
  if (!expected || *expected != perDay) {
    return base::Error{"the windows give " + std::to_string(perDay) +
                       " draws a day, draws_per_day says " + Key(keys, "draws_per_day")};
  }
  const int largest = running ? perDay * 366 : perDay;
  if (std::to_string(largest).size() > static_cast<std::size_t>(width)) {
    return base::Error{"issue \"" + form + "\" is too narrow for " + std::to_string(largest) +
                       (running ? " draws a year" : " draws a day")};
  }
  if (lottery.sources.history.empty() || lottery.sources.firstFeed.empty() ||
      lottery.sources.secondFeed.empty()) {
    return base::Error{"history, feed1 and feed2 need each a path"};
  }
  return lottery;
}

}  // namespace

const Lottery* LotteryBook::Find(std::string_view idOrName) const {
  for (const Lottery& game : games) {
    if (game.id == idOrName || game.name == idOrName) return &game;
  }
  return nullptr;
}

std::string LotteryBook::Known() const {
  std::string known;
  for (const Lottery& game : games) {
    known += (known.empty() ? "" : ", ") + game.id + " (" + game.name + ")";
  }
  return known;
}

LotteryBook ReadLotteries(std::string_view content, std::string_view fileName) {
  std::vector<std::pair<std::string, Keys>> sections;
  for (const storage::IniLine& line : storage::SplitIniLines(content)) {
    if (line.section) {
      sections.emplace_back(std::string(*line.section), Keys{});
    } else if (!line.key.empty() && !sections.empty()) {
      sections.back().second[std::string(line.key)] = std::string(line.value);
    }
  }
  LotteryBook book;
  for (const auto& [id, keys] : sections) {
    const std::string where = std::string(fileName) + " [" + id + "]: ";
    if (book.Find(id) || book.Find(Key(keys, "name"))) {
      book.refusals.push_back(where + "a second game of that name");
      continue;
    }
    auto profile = Profile(id, keys);
    if (profile) {
      book.games.push_back(std::move(profile.value()));
    } else {
      book.refusals.push_back(where + profile.error().message);
    }
  }
  if (book.games.empty()) {
    book.fallback =
        std::string(fileName) + (sections.empty() ? " holds no game" : " holds no usable game");
    book.games.push_back(Chongqing());
  }
  return book;
}

LotteryBook LoadLotteries(const std::filesystem::path& file) {
  auto content = base::ReadSmallFile(file, 1024 * 1024);
  if (!content) {
    LotteryBook book;
    book.fallback = file.filename().string() + ": " + content.error().message;
    book.games.push_back(Chongqing());
    return book;
  }
  return ReadLotteries(content.value(), file.filename().string());
}

const LotteryBook& ShippedLotteries() {
  static const LotteryBook shipped = ReadLotteries(kShippedLotteries, kLotteryFileName);
  return shipped;
}

}  // namespace lottery
