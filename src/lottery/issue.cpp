#include "lottery/issue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/leading_number.h"
#include "base/text.h"
#include "lottery/lottery.h"

namespace lottery {
namespace {

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string Padded(int number, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*d", width, number);
  return text;
}

base::Status CheckYear(std::string_view digits) {
  const int year = Number(digits);
  if (year < 2000 || year > 2099) {
    return base::Error{"year " + std::string(digits) + " outside 2000-2099"};
  }
  return base::Ok{};
}

// The eight digits of the date and the three of the sequence, however the
// issue was written.
base::Result<Issue> ParseParts(std::string_view date, std::string_view sequenceText,
                               const Lottery& lottery) {
  if (!base::IsDigits(date) || !base::IsDigits(sequenceText))
    return base::Error{"bad issue number"};
  if (auto year = CheckYear(date.substr(0, 4)); !year) return year.error();
  const std::chrono::year_month_day day{std::chrono::year(Number(date.substr(0, 4))),
                                        std::chrono::month(Number(date.substr(4, 2))),
                                        std::chrono::day(Number(date.substr(6, 2)))};
  if (!day.ok()) return base::Error{"no such date " + std::string(date)};
  const int sequence = Number(sequenceText);
  const int last = lottery.schedule.DrawsPerDay();
  if (sequence < 1 || sequence > last) {
    return base::Error{"sequence " + std::string(sequenceText) + " outside " +
                       Padded(1, lottery.sequenceWidth) + "-" +
                       Padded(last, lottery.sequenceWidth)};
  }
  return Issue{day, sequence};
}

// The draws of the year's open days before date.
int DrawsBefore(std::chrono::year_month_day date, const Schedule& schedule) {
  int draws = 0;
  for (std::chrono::local_days day{date.year() / std::chrono::January / 1};
       day < std::chrono::local_days(date); day += std::chrono::days(1)) {
    if (!schedule.IsClosed(std::chrono::year_month_day(day))) draws += schedule.DrawsPerDay();
  }
  return draws;
}

// "YYYY" and a number running through the year's open days.
base::Result<Issue> ParseYearRunning(std::string_view text, const Lottery& lottery) {
  const auto width = static_cast<std::size_t>(lottery.sequenceWidth);
  if (text.size() != 4 + width || !base::IsDigits(text)) return base::Error{"bad issue number"};
  if (auto year = CheckYear(text.substr(0, 4)); !year) return year.error();
  const std::chrono::year year{Number(text.substr(0, 4))};
  const Schedule& schedule = lottery.schedule;
  const int number = Number(text.substr(4));
  const int last =
      DrawsBefore(year / std::chrono::December / 31, schedule) +
      (schedule.IsClosed(year / std::chrono::December / 31) ? 0 : schedule.DrawsPerDay());
  if (number < 1 || number > last) {
    return base::Error{"sequence " + std::string(text.substr(4)) + " outside " +
                       Padded(1, lottery.sequenceWidth) + "-" +
                       Padded(last, lottery.sequenceWidth)};
  }
  int before = 0;
  for (std::chrono::local_days day{year / std::chrono::January / 1};; day += std::chrono::days(1)) {
    if (schedule.IsClosed(std::chrono::year_month_day(day))) continue;
    if (number <= before + schedule.DrawsPerDay()) {
      return Issue{std::chrono::year_month_day(day), number - before};
    }
    before += schedule.DrawsPerDay();
  }
}

// atof truncated; plain three-digit sequences skip the conversion.
long long SequenceNumber(std::string_view sequence) {
  if (!sequence.empty() && sequence.size() <= 9) {
    long long number = 0;
    for (char c : sequence) {
      if (!base::IsDigit(c)) return base::LeadingCount<long long>(sequence);
      number = number * 10 + (c - '0');
    }
    return number;
  }
  return base::LeadingCount<long long>(sequence);
}

}  // namespace

std::string IssueText(const Issue& issue) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%03d", static_cast<int>(issue.date.year()),
                static_cast<unsigned>(issue.date.month()), static_cast<unsigned>(issue.date.day()),
                issue.sequence);
  return text;
}

std::string LongIssueText(const Issue& issue) {
  std::string text = IssueText(issue);
  return text.erase(8, 1);
}

std::string FormatIssue(const Issue& issue, const Lottery& lottery) {
  if (lottery.issueForm == IssueForm::YearRunning) {
    return Padded(static_cast<int>(issue.date.year()), 4) +
           Padded(DrawsBefore(issue.date, lottery.schedule) + issue.sequence,
                  lottery.sequenceWidth);
  }
  return IssueText(issue).substr(0, 9) + Padded(issue.sequence, lottery.sequenceWidth);
}

base::Result<Issue> ParseIssue(std::string_view text, const Lottery& lottery) {
  if (lottery.issueForm == IssueForm::DatedSequence &&
      text.size() == 8 + static_cast<std::size_t>(lottery.sequenceWidth)) {
    return ParseParts(text.substr(0, 8), text.substr(8), lottery);
  }
  return ParseKeptIssue(text, lottery);
}

base::Result<Issue> ParseKeptIssue(std::string_view text, const Lottery& lottery) {
  if (lottery.issueForm == IssueForm::YearRunning) return ParseYearRunning(text, lottery);
  if (text.size() != 9 + static_cast<std::size_t>(lottery.sequenceWidth) || text[8] != '-') {
    return base::Error{"bad issue number"};
  }
  return ParseParts(text.substr(0, 8), text.substr(9), lottery);
}

std::string_view IssueSequence(std::string_view issue) {
  std::size_t dash = 0;
  while (dash < issue.size() && issue[dash] != '-') ++dash;
  if (dash == issue.size()) return {};
  std::size_t end = dash + 1;
  while (end < issue.size() && issue[end] != '-') ++end;
  return issue.substr(dash + 1, end - dash - 1);
}

std::string SequenceAfter(std::string_view sequence, int count, int drawsPerDay) {
  long long next = SequenceNumber(sequence) + count;
  if (next > drawsPerDay) next -= drawsPerDay;
  char text[24];
  char* begin = text + 2;
  char* end = std::to_chars(begin, text + sizeof text, next).ptr;
  if (next <= 9) begin -= 2;
  if (next >= 10 && next <= 99) --begin;
  std::fill(begin, text + 2, '0');
  return std::string(begin, end);
}

}  // namespace lottery
