#include "draws/history_page.h"

#include <algorithm>
#include <cstdio>

#include "lottery/draw.h"
#include "lottery/issue.h"

namespace draws {

namespace {

// The pattern's text before its first group and between its two groups.
constexpr std::string_view kRowOpening = "<tr><td class='gray'>";
constexpr std::string_view kLazyGroup = "(.*?)";
constexpr std::string_view kCodeCell = "</td><td class='red big'>";
static_assert(kHistoryPattern.substr(0, kRowOpening.size()) == kRowOpening &&
              kHistoryPattern.substr(kRowOpening.size(), kLazyGroup.size()) == kLazyGroup &&
              kHistoryPattern.substr(kRowOpening.size() + kLazyGroup.size(), kCodeCell.size()) ==
                  kCodeCell &&
              kHistoryPattern.substr(kRowOpening.size() + kLazyGroup.size() + kCodeCell.size()) ==
                  "(.*?)<");

}  // namespace

std::string CompactDate(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

std::string HistoryUrl(const std::string& historyBase, const lottery::SourcePages& pages,
                       std::chrono::year_month_day day) {
  char dashed[16];
  std::snprintf(dashed, sizeof dashed, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return historyBase + pages.history + dashed + "_" + dashed;
}

std::vector<HistoryMatch> FindHistoryMatches(std::string_view page) {
  // The lazy groups end at the first code cell after the row opening and at
  // the first "<" after that. Without that "<" no later opening can match
  // either: a later code cell would itself begin with one.
  std::vector<HistoryMatch> matches;
  for (std::size_t at = page.find(kRowOpening); at != std::string_view::npos;
       at = page.find(kRowOpening, at)) {
    const std::size_t sequence = at + kRowOpening.size();
    const std::size_t cell = page.find(kCodeCell, sequence);
    if (cell == std::string_view::npos) break;
    const std::size_t code = cell + kCodeCell.size();
    const std::size_t end = page.find('<', code);
    if (end == std::string_view::npos) break;
    matches.push_back({page.substr(sequence, cell - sequence), page.substr(code, end - code)});
    at = end + 1;
  }
  return matches;
}

std::vector<std::string> ParseHistoryPage(std::string_view page, std::string_view compactDate,
                                          const lottery::Lottery& lottery) {
  std::vector<std::string> items;
  for (const HistoryMatch& match : FindHistoryMatches(page)) {
    std::string item = std::string(compactDate) + "-" + std::string(match.sequence);
    if (!lottery::ParseKeptIssue(item, lottery) || !lottery::CheckCode(match.code, lottery)) {
      continue;
    }
    items.push_back(item.append(match.code));
  }
  return items;
}

void PrependHistoryItems(std::vector<std::string>& list, std::string_view page,
                         std::string_view compactDate, const lottery::Lottery& lottery) {
  std::vector<std::string> items = ParseHistoryPage(page, compactDate, lottery);
  std::reverse(items.begin(), items.end());
  list.insert(list.begin(), std::make_move_iterator(items.begin()),
              std::make_move_iterator(items.end()));
}

}  // namespace draws
