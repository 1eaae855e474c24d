/*
 * Parses one line of a draw file into a draw, a rejection with its reason, or nothing for a blank,
 * comment or header line. The line is trimmed and split into issue and code. The issue is parsed
 * and rewritten in the lottery's kept form. The code is checked and kept as written.
 */
#include "archive/draw_line.h"

#include "base/text.h"
#include "lottery/issue.h"

namespace archive {
namespace {

// A line's own end is gone; spreadsheets leave the rest.
constexpr std::string_view kBlanks = " \t\r\v\f";

// Spreadsheets quote CSV fields at will.
std::string_view Field(std::string_view text) {
  text = base::Trim(text, kBlanks);
  // One pair of outer quotes is stripped and the inside trimmed again: ` "20160116-023" ` gives
  // 20160116-023.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = base::Trim(text.substr(1, text.size() - 2), kBlanks);
  }
  return text;
}

// Splits at the one comma, or else at the one run of blanks.
bool SplitFields(std::string_view line, std::string_view& first, std::string_view& second) {
  std::size_t at = line.find(',');
  std::size_t rest = at + 1;
  if (at == std::string_view::npos) {
    // Without a comma the split is at the first blank, and rest skips the whole run, so
    // "20160116-023   13579" still yields both fields.
    at = line.find_first_of(" \t");
    if (at == std::string_view::npos) return false;
    rest = line.find_first_not_of(" \t", at);
  } else if (line.find(',', rest) != std::string_view::npos) {
    // A second comma, as in "a,b,c", rejects the line.
    return false;
  }
  first = Field(line.substr(0, at));
  second = Field(line.substr(rest));
  // A blank left inside the second field, as in "a b c", rejects the line.
  return !first.empty() && !second.empty() && second.find_first_of(" \t") == std::string_view::npos;
}

DrawLine Rejected(std::string reason) { return {DrawLine::Kind::Rejected, {}, std::move(reason)}; }

}  // namespace

DrawLine ParseDrawLine(std::string_view line, const lottery::Lottery& lottery) {
  line = base::Trim(line, kBlanks);
  if (line.empty() || line.front() == '#') return {};
  std::string_view issueText, codeText;
  if (!SplitFields(line, issueText, codeText)) return Rejected("not an issue and a code");
  // The header is matched in any letter case and on any line, so several joined files still read.
  if (base::EqualsNoCase(issueText, "issue") && base::EqualsNoCase(codeText, "code")) return {};

  auto issue = lottery::ParseIssue(issueText, lottery);
  if (!issue) return Rejected(issue.error().message);
  if (auto checked = lottery::CheckCode(codeText, lottery); !checked) {
    return Rejected(checked.error().message);
  }
  return {DrawLine::Kind::Draw,
          {lottery::FormatIssue(issue.value(), lottery), std::string(codeText)},
          {}};
}

}  // namespace archive
