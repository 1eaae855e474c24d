/*
 * Turns a request target into a MirrorReply. The path is percent-decoded and compared with the
 * game's source pages, the query is split into ordered, decoded pairs, and each body is built from
 * the source's draws by the page functions. A game's history page is configured as a URL whose
 * last query parameter carries the day span; the parameters before it are fixed values a request
 * must repeat. Over several sources, the first whose history or feed path matches answers, and
 * every other request goes to the first source.
 */
#include "mirror_routes.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "mirror_pages.h"

namespace drawd {

namespace {

MirrorReply Page(std::string body, std::string contentType) {
  return {200, std::move(contentType), std::move(body)};
}

MirrorReply BadRequest(const std::string& why) {
  return {400, "text/plain; charset=utf-8", "bad request: " + why + "\n"};
}

// -1 for any character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; in a query "+" is a blank as well.
std::string Decode(std::string_view text, bool plusIsBlank) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it stays literal, e.g. "%4" at the end or "%zz".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += plusIsBlank && text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

// The query's parameters in their order, decoded.
std::vector<std::pair<std::string, std::string>> Parameters(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> parameters;
  // Empty pairs, as from "&&", are skipped; a pair without '=' gets an empty value.
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t equals = pair.find('=');
    parameters.emplace_back(
        Decode(pair.substr(0, equals), true),
        equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1), true));
  }
  return parameters;
}

// The first value of the named parameter, empty when there is none.
std::string Value(const std::vector<std::pair<std::string, std::string>>& parameters,
                  std::string_view name) {
  for (const auto& [key, value] : parameters) {
    // The first match wins, so "a=1&a=2" gives "1"; an absent and an empty parameter both give "".
    if (key == name) return value;
  }
  return {};
}

// The lottery's history page: "path?fixed=...&span=", the day span last.
std::string_view HistoryPath(const lottery::Lottery& game) {
  const std::string& page = game.sources.history;
  // Without a '?' find gives npos and the whole URL is the path.
  return std::string_view(page).substr(0, page.find('?'));
}

// Whether a history request is for game: its path and its fixed parameters,
// which tell the games apart on one path.
bool IsHistoryOf(const lottery::Lottery& game, std::string_view path, std::string_view query) {
  if (path != HistoryPath(game)) return false;
  const std::string& page = game.sources.history;
  // Relies on the configured URL having a '?' and at least the span parameter, which pop_back
  // drops as the last.
  auto fixed = Parameters(std::string_view(page).substr(page.find('?') + 1));
  fixed.pop_back();
  const auto parameters = Parameters(query);
  // With no fixed parameters all_of is true, so any query on the path matches.
  return std::all_of(fixed.begin(), fixed.end(), [&](const auto& pair) {
    return Value(parameters, pair.first) == pair.second;
  });
}

MirrorReply HistoryAnswer(MirrorSource& source, std::string_view query) {
  const std::string& page = source.game().sources.history;
  auto fixed = Parameters(std::string_view(page).substr(page.find('?') + 1));
  // The span's key is read before pop_back removes it.
  const std::string spanKey = fixed.back().first;
  fixed.pop_back();
  const auto parameters = Parameters(query);
  for (const auto& [key, value] : fixed) {
    // Names the first fixed parameter that is missing or differs.
    if (Value(parameters, key) != value) return BadRequest(key);
  }
  const std::string span = Value(parameters, spanKey);
  // The span is "from_to" and both halves must be the same YYYY-MM-DD; a span of several days gets
  // 400.
  const std::size_t underscore = span.find('_');
  if (underscore == std::string::npos) return BadRequest(spanKey);
  auto from = ParseDashedDate(std::string_view(span).substr(0, underscore));
  auto to = ParseDashedDate(std::string_view(span).substr(underscore + 1));
  if (!from || !to || *from != *to) return BadRequest(spanKey);
  return Page(HistoryPage(*from, source.DayDraws(*from)), "text/html; charset=gbk");
}

}  // namespace

MirrorReply Answer(MirrorSource& source, std::string_view target) {
  const std::size_t mark = target.find('?');
  // The path is decoded without turning '+' into a blank; the query stays raw until Parameters
  // decodes each pair.
  const std::string path = Decode(target.substr(0, mark), false);
  const std::string_view query =
      mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
  const lottery::SourcePages& pages = source.game().sources;
  // Only the path is compared here; HistoryAnswer checks the fixed parameters, so a wrong one gets
  // 400 rather than 404.
  if (path == HistoryPath(source.game())) return HistoryAnswer(source, query);
  if (path == pages.firstFeed) {
    return Page(FirstFeed(source.Newest()), "text/xml; charset=gb2312");
  }
  if (path == pages.secondFeed) {
    return Page(SecondFeed(source.Newest()), "text/xml; charset=gb2312");
  }
  if (path == "/announcement.html") {
    return Page(AnnouncementPage(source.Newest()), "text/html; charset=utf-8");
  }
  if (path == "/assist/bonusvideo.aspx") {
    // This video page is only served for lt=4.
    if (Value(Parameters(query), "lt") != "4") return BadRequest("lt");
    return Page(VideoPage("重庆时时彩", source.Newest()), "text/html; charset=utf-8");
  }
  // This page is built without a draw.
  if (path == "/jxssc/")
    return Page(VideoPage("江西时时彩", std::nullopt), "text/html; charset=utf-8");
  // Unknown paths get 404 with no content type and no body.
  return {404, "", ""};
}

MirrorReply Answer(std::span<MirrorSource* const> sources, std::string_view target) {
  const std::size_t mark = target.find('?');
  const std::string path = Decode(target.substr(0, mark), false);
  const std::string_view query =
      mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
  // Feeds match on the path alone, history pages also on their fixed parameters, so games sharing
  // a history path are told apart; sources are tried in order.
  for (MirrorSource* source : sources) {
    const lottery::SourcePages& pages = source->game().sources;
    if (IsHistoryOf(source->game(), path, query) || path == pages.firstFeed ||
        path == pages.secondFeed) {
      return Answer(*source, target);
    }
  }
  // Needs at least one source. A history request matching no game's parameters lands here too: on
  // the first game's history path it gets 400, on another's 404.
  return Answer(*sources.front(), target);
}

}  // namespace drawd
