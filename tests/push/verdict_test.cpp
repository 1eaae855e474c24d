/*
 * Table-driven tests of how a platform's HTTP answer, or a failed request, becomes a verdict: a
 * kind, a reason and a rate-limit wait. Each case builds a group with MakeGroup and an answer with
 * Answer or Failed, then passes both to JudgeAnswer. Further tests feed DecideRetry a verdict and
 * an attempt count, check that reasons never quote the group's url token, secret or the platform's
 * own message text, and fix the exact wording of the outcome texts.
 */
#include "push/verdict.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "push/outcome_text.h"

namespace push {
namespace {

using Json = nlohmann::json;
using Kind = Verdict::Kind;
using Failure = HttpAnswer::Failure;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Every platform gets the same url and secret, with distinctive token and secret strings, so the
// leak tests can search reasons for fragments such as "Tok3n" and "ecretVal".
Group MakeGroup(Platform platform) {
  Group group;
  group.name = "群";
  group.platform = platform;
  group.url = "https://example.test/hook?key=Tok3nValue9876";
  group.secret = "SECsecretValue42";
  return group;
}

// A completed exchange: failure keeps its default, and retryAfter stays empty unless a test passes
// the header's text.
HttpAnswer Answer(long status, std::string body, std::string retryAfter = "") {
  HttpAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.retryAfter = std::move(retryAfter);
  return answer;
}

// A request that got no HTTP answer; curlCode matters only for kOther, whose reason quotes it, as
// in "网络错误（curl 35）".
HttpAnswer Failed(Failure failure, int curlCode = 0) {
  HttpAnswer answer;
  answer.failure = failure;
  answer.curlCode = curlCode;
  return answer;
}

// Wecom and dingtalk are delivered only on status 200 with a numeric errcode 0, so a 202 or a
// string "0" is unrecognised. A plain webhook counts 204 or a non-JSON 200 as delivered. A 3xx or
// 4xx fails, while a 5xx or a refused connection is transient. Errcode 45009 is rate limited for
// wecom but a bare failure for dingtalk.
TEST(Verdict, JudgesEachPlatformsAnswer) {
  struct Case {
    Platform platform;
    HttpAnswer answer;
    Kind kind;
    std::string reason;
  };
  const Case cases[] = {
      {Platform::kWecom, Answer(200, R"({"errcode":0,"errmsg":"ok"})"), Kind::kDelivered, ""},
      {Platform::kWecom, Answer(200, R"({"errcode":93000,"errmsg":"invalid webhook url"})"),
       Kind::kFailed, "机器人地址无效（errcode 93000）"},
      {Platform::kWecom, Answer(202, R"({"errcode":0})"), Kind::kFailed, "HTTP 202 应答无法识别"},
      {Platform::kWecom, Answer(200, R"({"errcode":"0"})"), Kind::kFailed, "HTTP 200 应答无法识别"},
      {Platform::kDingtalk, Answer(200, R"({"errcode":0,"errmsg":"ok"})"), Kind::kDelivered, ""},
      {Platform::kDingtalk, Answer(200, R"({"errcode":310000,"errmsg":"sign not match"})"),
       Kind::kFailed, "签名、关键词或 IP 未通过安全设置（errcode 310000）"},
      {Platform::kFeishu, Answer(200, R"({"code":0,"msg":"success"})"), Kind::kDelivered, ""},
      {Platform::kFeishu, Answer(200, R"({"code":19021,"msg":"sign match fail"})"), Kind::kFailed,
       "签名不符或时间戳超过一小时（code 19021）"},
      {Platform::kTelegram, Answer(200, R"({"ok":true,"result":{}})"), Kind::kDelivered, ""},
      {Platform::kTelegram,
       Answer(400, R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})"),
       Kind::kFailed, "HTTP 400 请求被拒，如 chat_id 不存在（error_code 400）"},
      {Platform::kWebhook, Answer(204, ""), Kind::kDelivered, ""},
      {Platform::kWebhook, Answer(200, "not json"), Kind::kDelivered, ""},
      {Platform::kWebhook, Answer(404, "<html>"), Kind::kFailed, "HTTP 404"},
      {Platform::kWebhook, Answer(302, ""), Kind::kFailed, "HTTP 302"},
      {Platform::kWecom, Answer(200, "{\"errcode\":0,"), Kind::kFailed, "HTTP 200 应答无法识别"},
      {Platform::kWebhook, Answer(500, ""), Kind::kTransient, "HTTP 500"},
      {Platform::kFeishu, Answer(503, R"({"code":1,"msg":"busy"})"), Kind::kTransient,
       "HTTP 503 code 1"},
      {Platform::kWebhook, Answer(429, ""), Kind::kRateLimited, "HTTP 429"},
      {Platform::kWecom, Answer(200, R"({"errcode":45009,"errmsg":"api freq out of limit"})"),
       Kind::kRateLimited, "发送太频繁（errcode 45009）"},
      {Platform::kDingtalk, Answer(200, R"({"errcode":45009,"errmsg":"x"})"), Kind::kFailed,
       "errcode 45009"},
      {Platform::kWebhook, Failed(Failure::kRefused), Kind::kTransient, "连接被拒绝"},
      {Platform::kWebhook, Failed(Failure::kTimedOut), Kind::kFailed, "超时"},
      {Platform::kWebhook, Failed(Failure::kCertificate), Kind::kFailed, "证书验证失败"},
      {Platform::kWebhook, Failed(Failure::kUnresolved), Kind::kFailed, "找不到主机"},
      {Platform::kWebhook, Failed(Failure::kBroken), Kind::kFailed, "连接中断"},
      {Platform::kWebhook, Failed(Failure::kOther, 35), Kind::kFailed, "网络错误（curl 35）"},
  };
  // The cases carry no names, so the body and status are printed when a check fails.
  for (const Case& c : cases) {
    const Verdict verdict = JudgeAnswer(MakeGroup(c.platform), c.answer);
    EXPECT_EQ(verdict.kind, c.kind) << c.answer.body << " " << c.answer.status;
    EXPECT_EQ(verdict.reason, c.reason) << c.answer.body << " " << c.answer.status;
  }
}

// Retry-After of 7 gives 7 s, 0 is raised to 1 s, and 3600 is capped at 60 s. A date or a missing
// header gives 60 s, telegram's parameters.retry_after of 12 gives 12 s, and wecom's 45009 with no
// hint gives 60 s.
TEST(Verdict, RateLimitWaitsWhatTheAnswerAsks) {
  struct Case {
    Platform platform;
    HttpAnswer answer;
    milliseconds wait;
  };
  const Case cases[] = {
      {Platform::kWebhook, Answer(429, "", "7"), seconds(7)},
      {Platform::kWebhook, Answer(429, "", "0"), seconds(1)},
      {Platform::kWebhook, Answer(429, "", "3600"), seconds(60)},
      {Platform::kWebhook, Answer(429, "", "Wed, 21 Oct 2015 07:28:00 GMT"), seconds(60)},
      {Platform::kWebhook, Answer(429, ""), seconds(60)},
      {Platform::kTelegram,
       Answer(429, R"({"ok":false,"error_code":429,"parameters":{"retry_after":12}})"),
       seconds(12)},
      {Platform::kWecom, Answer(200, R"({"errcode":45009})"), seconds(60)},
  };
  for (const Case& c : cases) {
    const Verdict verdict = JudgeAnswer(MakeGroup(c.platform), c.answer);
    // ASSERT ends the case on a wrong kind, before its wait is compared.
    ASSERT_EQ(verdict.kind, Kind::kRateLimited) << c.answer.retryAfter;
    EXPECT_EQ(verdict.rateLimitWait, c.wait) << c.answer.retryAfter;
  }
}

// At most one retry: after the first attempt a transient verdict waits a fixed 2 s and a
// rate-limited one waits its own rateLimitWait. After two attempts, or for failed and delivered
// verdicts, there is no retry and the wait is zero.
TEST(Verdict, RetryRules) {
  struct Case {
    Kind kind;
    int attemptsMade;
    bool retry;
    milliseconds wait;
  };
  const Case cases[] = {
      {Kind::kTransient, 1, true, seconds(2)},
      {Kind::kTransient, 2, false, {}},
      {Kind::kRateLimited, 1, true, seconds(9)},
      {Kind::kRateLimited, 2, false, {}},
      {Kind::kFailed, 1, false, {}},
      {Kind::kDelivered, 1, false, {}},
  };
  for (const Case& c : cases) {
    // Braces fill kind, rateLimitWait and reason in that order; the 9 s shows up only in the
    // rate-limited case, and "r" plays no part.
    const RetryDecision decision = DecideRetry({c.kind, seconds(9), "r"}, c.attemptsMade);
    EXPECT_EQ(decision.retry, c.retry) << static_cast<int>(c.kind) << " " << c.attemptsMade;
    EXPECT_EQ(decision.wait, c.wait) << static_cast<int>(c.kind) << " " << c.attemptsMade;
  }
}

// Platforms echo what they were sent; none of the url's token or the secret
// may reach a reason, whole or in part.
TEST(Verdict, ReasonsNeverShowTheTokenOrTheSecret) {
  // Wecom is used so that errcode 93000 is a known code whose number the reason must still show.
  const Group group = MakeGroup(Platform::kWecom);
  const std::string echoes[] = {
      group.url,
      group.secret,
      "bad key Tok3nValue9876",
      "key=Tok3nVal...",
      "sig ecretVal",
      "https://example.test/hook",
      "SECsecretValue42 wrong",
  };
  for (const std::string& echo : echoes) {
    // Each echo goes out with statuses 200, 400 and 500, so every judging path sees it.
    for (long status : {200L, 400L, 500L}) {
      const std::string body = R"({"errcode":93000,"errmsg":")" + echo + R"("})";
      const Verdict verdict = JudgeAnswer(group, Answer(status, body));
      EXPECT_FALSE(RevealsSecret(verdict.reason, group)) << verdict.reason;
      EXPECT_EQ(verdict.reason.find("Tok3n"), std::string::npos) << verdict.reason;
      EXPECT_EQ(verdict.reason.find("ecretVal"), std::string::npos) << verdict.reason;
      // Requiring the code keeps the test from passing with an empty reason.
      EXPECT_NE(verdict.reason.find("93000"), std::string::npos) << verdict.reason;
    }
  }
}

// The platform's own words never reach a reason, whatever they hold: only
// its status, its code and what we know the code to mean.
TEST(Verdict, APlatformsOwnWordsAreNeverShown) {
  // Newlines, a tab and 300 characters make any leaked platform wording fail the exact comparison
  // below.
  const std::string words = "line one\nline two\t" + std::string(300, 'x');
  const struct {
    Platform platform;
    long status;
    std::string body;
    std::string reason;
  } cases[] = {
      {Platform::kWecom, 200, Json{{"errcode", 1}, {"errmsg", words}}.dump(), "errcode 1"},
      {Platform::kDingtalk, 400, Json{{"errcode", 310000}, {"errmsg", words}}.dump(),
       "HTTP 400 签名、关键词或 IP 未通过安全设置（errcode 310000）"},
      {Platform::kFeishu, 200, Json{{"code", 19024}, {"msg", words}}.dump(),
       "消息不含设定的关键词（code 19024）"},
      {Platform::kTelegram, 403,
       Json{{"ok", false}, {"error_code", 403}, {"description", words}}.dump(),
       "HTTP 403 机器人不能在此聊天发消息（error_code 403）"},
      {Platform::kTelegram, 502, Json{{"ok", false}, {"description", words}}.dump(), "HTTP 502"},
      {Platform::kWebhook, 500, Json{{"error", words}}.dump(), "HTTP 500"},
  };
  // Expected formats: an unknown code gives "errcode 1", and a known code with a non-200 status
  // gets an "HTTP 400" prefix. A telegram 502 without error_code gives only the status.
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeAnswer(MakeGroup(c.platform), Answer(c.status, c.body)).reason, c.reason)
        << c.body;
  }
}

// A code that would show four characters of the token or the secret in a row
// is left out, unless it is one we know; the host's digits are no secret.
TEST(Verdict, ACodeQuotingTheKeyIsLeftOut) {
  // The port 45678 sits in the host part, and the secret SEC31337 supplies digit runs that a code
  // could match.
  Group group = MakeGroup(Platform::kWecom);
  group.url = "https://127.0.0.1:45678/hook?key=Tok3nValue9876";
  group.secret = "SEC31337";
  const struct {
    long long code;
    std::string reason;
  } cases[] = {
      {9876, "平台返回错误"}, {987612, "平台返回错误"},
      {3133, "平台返回错误"}, {45678, "errcode 45678"},
      {876, "errcode 876"},   {93000, "机器人地址无效（errcode 93000）"},
  };
  // 9876 and 987612 quote the token's last four digits, and 3133 quotes the secret, so each
  // becomes "平台返回错误". The port 45678 is kept, and 876 has only three characters.
  for (const auto& c : cases) {
    const std::string body = Json{{"errcode", c.code}}.dump();
    EXPECT_EQ(JudgeAnswer(group, Answer(200, body)).reason, c.reason) << c.code;
  }
  // This token contains "9300", yet the known code 93000 is still shown with its meaning.
  group.url = "https://127.0.0.1/send?key=930001";
  EXPECT_EQ(JudgeAnswer(group, Answer(200, R"({"errcode":93000})")).reason,
            "机器人地址无效（errcode 93000）");
}

// SentText zero-pads each of its three fields to two digits. FailedText adds the "失败：" prefix, but
// swaps the whole reason for a fixed notice when it quotes the token.
TEST(OutcomeText, Texts) {
  const Group group = MakeGroup(Platform::kWebhook);
  EXPECT_EQ(SentText({9, 5, 7}), "已发送 09:05:07");
  EXPECT_EQ(FailedText("HTTP 500", group), "失败：HTTP 500");
  EXPECT_EQ(FailedText("bad Tok3nValue9876", group), "失败：发送未成功（原因含有密钥，已隐去）");
  EXPECT_EQ(SendingText(), "发送中…");
  EXPECT_EQ(NothingToSendText(), "没有可发送的内容");
}

}  // namespace
}  // namespace push
