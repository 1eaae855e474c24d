/*
 * Turns one HTTP answer to a push into a Verdict, and a Verdict plus an attempt count into a retry
 * decision. JudgeAnswer checks transport failures first, then parses the body, reads the
 * platform's error code through ReplyOf, and tests in order: rate limit, 5xx, other non-2xx, then
 * the platform's own success rule. Reasons are built only from the status, our own text for known
 * codes, and the bare code. A bare code is dropped when it could echo part of the group's secret
 * or url.
 */
#include "push/verdict.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "push/platform_codes.h"

namespace push {
namespace {

using Json = nlohmann::json;
using std::chrono::seconds;

// Serves both as the wait when none is named and as the upper bound of the clamp.
constexpr seconds kLongestRateLimitWait{60};

// Yields nullopt for a non-object, a missing key, or a non-integer value such as a float or
// string, so a later `== 0` test is then false.
std::optional<long long> IntegerAt(const Json& json, const char* key) {
  if (!json.is_object()) return std::nullopt;
  const auto found = json.find(key);
  if (found == json.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<long long>();
}

bool TrueAt(const Json& json, const char* key) {
  if (!json.is_object()) return false;
  const auto found = json.find(key);
  return found != json.end() && found->is_boolean() && found->get<bool>();
}

// The platform's error code; its words are never read.
struct Reply {
  std::optional<long long> code;
  const char* codeName = "";
};

// Webhook has no code field, so its Reply stays empty and PlatformReason returns nothing for it.
Reply ReplyOf(Platform platform, const Json& json) {
  switch (platform) {
    case Platform::kWecom:
    case Platform::kDingtalk:
      return {IntegerAt(json, "errcode"), "errcode"};
    case Platform::kFeishu:
      return {IntegerAt(json, "code"), "code"};
    case Platform::kTelegram:
      return {IntegerAt(json, "error_code"), "error_code"};
    case Platform::kWebhook:
      break;
  }
  return {};
}

// Reached only with a 2xx status; webhook falls through to true, so any 2xx counts as delivered
// for it.
bool Delivered(Platform platform, long status, const Json& json) {
  switch (platform) {
    case Platform::kWecom:
      return status == 200 && IntegerAt(json, "errcode") == 0;
    case Platform::kDingtalk:
      return IntegerAt(json, "errcode") == 0;
    case Platform::kFeishu:
      return IntegerAt(json, "code") == 0;
    case Platform::kTelegram:
      return TrueAt(json, "ok");
    case Platform::kWebhook:
      break;
  }
  return true;
}

// The url without its host and port: they are no secret, and their digits
// would hide many an honest code.
std::string WithoutHost(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const size_t start = scheme + 3;
  // With no path, query or fragment, find_first_of gives npos and min clamps it to the url's end.
  const size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const size_t userEnd = url.substr(start, end - start).rfind('@');
  std::string kept =
      userEnd == std::string_view::npos ? "" : std::string(url.substr(start, userEnd));
  return kept + std::string(url.substr(end));
}

// Whether a code could be a key quoted back as a number: four of its
// characters in a row stand in the secret or the url.
bool CodeRevealsSecret(long long code, const Group& group) {
  // Each four-digit window of the code is tested. For example, 93001234 yields 9300, 3001, 0012,
  // 0123 and 1234; a code with fewer than four characters never matches.
  constexpr size_t kRun = 4;
  const std::string digits = std::to_string(code);
  const std::string url = WithoutHost(group.url);
  for (size_t at = 0; at + kRun <= digits.size(); ++at) {
    const std::string_view run = std::string_view(digits).substr(at, kRun);
    if (group.secret.find(run) != std::string::npos || url.find(run) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// What the platform's error code means, with the code; a code we do not know
// stands alone, and only when it cannot be a piece of the secret.
std::string PlatformReason(const Reply& reply, const Group& group) {
  if (!reply.code) return {};
  const std::string code = std::string(reply.codeName) + " " + std::to_string(*reply.code);
  const std::string_view known = KnownCodeText(group.platform, *reply.code);
  // A known code is shown with its meaning without the secret test.
  if (!known.empty()) return std::string(known) + "（" + code + "）";
  return CodeRevealsSecret(*reply.code, group) ? std::string() : code;
}

std::string StatusReason(long status, const Reply& reply, const Group& group) {
  std::string reason = "HTTP " + std::to_string(status);
  const std::string said = PlatformReason(reply, group);
  return said.empty() ? reason : reason + " " + said;
}

std::string FailureReason(const HttpAnswer& answer) {
  switch (answer.failure) {
    case HttpAnswer::Failure::kRefused:
      return "连接被拒绝";
    case HttpAnswer::Failure::kTimedOut:
      return "超时";
    case HttpAnswer::Failure::kCertificate:
      return "证书验证失败";
    case HttpAnswer::Failure::kUnresolved:
      return "找不到主机";
    case HttpAnswer::Failure::kBroken:
      return "连接中断";
    case HttpAnswer::Failure::kOther:
    case HttpAnswer::Failure::kNone:
      break;
  }
  return "网络错误（curl " + std::to_string(answer.curlCode) + "）";
}

// Retry-After in seconds, or Telegram's parameters.retry_after.
std::chrono::milliseconds RateLimitWait(const HttpAnswer& answer, const Json& json) {
  std::optional<long long> asked;
  long long headerSeconds = 0;
  const std::string& header = answer.retryAfter;
  const auto parsed = std::from_chars(header.data(), header.data() + header.size(), headerSeconds);
  // The whole header must be digits. A date form, or spaces around the number, fails the parse and
  // falls back to the JSON body.
  if (!header.empty() && parsed.ec == std::errc() && parsed.ptr == header.data() + header.size()) {
    asked = headerSeconds;
  } else if (json.is_object() && json.contains("parameters")) {
    // The contains test is needed before const operator[], which requires the key to exist.
    asked = IntegerAt(json["parameters"], "retry_after");
  }
  if (!asked) return kLongestRateLimitWait;
  // For example, 0 becomes 1 s and 120 becomes 60 s.
  return seconds(std::clamp<long long>(*asked, 1, kLongestRateLimitWait.count()));
}

}  // namespace

Verdict JudgeAnswer(const Group& group, const HttpAnswer& answer) {
  using Kind = Verdict::Kind;
  if (answer.failure != HttpAnswer::Failure::kNone) {
    // Of the transport failures, only refusal is retried; time-outs and certificate errors are
    // final.
    const bool refused = answer.failure == HttpAnswer::Failure::kRefused;
    return {refused ? Kind::kTransient : Kind::kFailed, {}, FailureReason(answer)};
  }
  // allow_exceptions is false, so a malformed body becomes a discarded value instead of throwing,
  // and IntegerAt then finds nothing.
  const Json json = Json::parse(answer.body, nullptr, false);
  const Reply reply = ReplyOf(group.platform, json);
  const long status = answer.status;
  const bool wecomRateLimit =
      group.platform == Platform::kWecom && reply.code == 45009 && status == 200;
  if (status == 429 || wecomRateLimit) {
    return {Kind::kRateLimited, RateLimitWait(answer, json),
            status == 429 ? StatusReason(status, reply, group) : PlatformReason(reply, group)};
  }
  if (status >= 500 && status < 600)
    return {Kind::kTransient, {}, StatusReason(status, reply, group)};
  if (status < 200 || status >= 300) return {Kind::kFailed, {}, StatusReason(status, reply, group)};
  if (Delivered(group.platform, status, json)) return {Kind::kDelivered, {}, {}};
  // Examples: a Telegram "ok":false with no error_code, or a WeCom 204 with errcode 0.
  if (json.is_discarded() || !reply.code || *reply.code == 0) {
    return {Kind::kFailed, {}, "HTTP " + std::to_string(status) + " 应答无法识别"};
  }
  const std::string said = PlatformReason(reply, group);
  return {Kind::kFailed, {}, said.empty() ? "平台返回错误" : said};
}

RetryDecision DecideRetry(const Verdict& verdict, int attemptsMade) {
  // Once two attempts have been made, the default (no retry) is returned whatever the kind.
  if (attemptsMade >= 2) return {};
  switch (verdict.kind) {
    case Verdict::Kind::kTransient:
      return {true, seconds(2)};
    case Verdict::Kind::kRateLimited:
      return {true, verdict.rateLimitWait};
    case Verdict::Kind::kDelivered:
    case Verdict::Kind::kFailed:
      break;
  }
  return {};
}

}  // namespace push
