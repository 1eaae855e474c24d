/*
 * Drives SendToGroups, and below it SendToGroup, PostJson and the outcome texts, against local
 * servers that imitate each platform or that refuse, stall, redirect or break the connection. The
 * fixture builds checked groups and fixes the part pause, group pause, timeout and clock. It
 * records every (row, text) status through the sink in call order, and Final reduces these to the
 * last text per row. A ClockWaiter records each pause and wait limit, keeps a clock advanced by
 * them, and can close the window at a chosen pause. Tests compare the requests each server saw,
 * the pauses and the statuses, and TearDown checks that no status text carries a token, a secret
 * or the server address.
 */
#include "push/group_send.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "net/raw_server.h"
#include "push/http_post.h"
#include "push/sent_record.h"
#include "push/split_text.h"
#include "push_harness.h"
#include "temp_dir.h"

namespace push {
namespace {

using namespace std::chrono_literals;
using push_test::ClockWaiter;
using push_test::PlatformServer;
using push_test::Received;
using push_test::RefusingPort;
using push_test::SelfSignedServer;
using Json = nlohmann::json;
using Pauses = std::vector<std::chrono::milliseconds>;

// Tokens and secrets placed in URLs and groups; TearDown fails the test if any status text
// contains one of them.
const char kWecomKey[] = "693a91f6-7a2b-4c3d-9e8f-wecomKEY0001";
const char kDingtalkToken[] = "dingTOKEN5f3e2d1c0b9a8f7e6d5c4b3a";
const char kDingtalkSecret[] = "SECding0123456789abcdef";
const char kFeishuHook[] = "feishuHOOK-0c2d-4e6f-8a0b";
const char kFeishuSecret[] = "feishuSECRET98765";
const char kTelegramToken[] = "123456789:AAHtelegramTOKENxyz";
const char kWebhookToken[] = "webhookTOKEN42abcdef";

// The sample message has CR LF line ends, brackets and double quotes; kTextJson is the same text
// as it must appear inside a JSON string, with line ends and quotes escaped, for comparing raw
// request bodies.
const char kText[] = "重庆:20240101-059 期开[12345]\r\n前三 \"组六\" 0126\r\n";
const char kTextJson[] = R"(重庆:20240101-059 期开[12345]\r\n前三 \"组六\" 0126\r\n)";

// A fixed clock, so every sent status reads exactly 已发送 12:34:56.
const TimeOfDay kClock{12, 34, 56};

// One scripted answer of a platform imitation.
struct Scripted {
  // Defaults to a 200 answer with an empty body and no headers.
  int status = 200;
  std::string body;
  httplib::Headers headers{};
};

// Answers the n-th request with the n-th script line; the last one repeats.
PlatformServer::Answer Script(std::vector<Scripted> lines) {
  // The counter lives outside the lambda, so every copy of the answer shares one position in the
  // script.
  auto next = std::make_shared<std::atomic<size_t>>(0);
  return [lines = std::move(lines), next](const Received&, httplib::Response& response) {
    const Scripted& line = lines[std::min(next->fetch_add(1), lines.size() - 1)];
    response.status = line.status;
    for (const auto& [name, value] : line.headers) response.set_header(name, value);
    response.set_content(line.body, "application/json");
  };
}

// Each test gets a fresh fixture, so statuses_ and waiter_ start empty; tests that loop over
// several cases clear statuses_ themselves.
class GroupSendTest : public ::testing::Test {
 protected:
  // Every status text any test produced must be free of every token and
  // secret the tests handed out.
  void TearDown() override {
    // The loopback address is listed too, because a status must not reveal the group's URL.
    const std::string secrets[] = {kWecomKey,     kDingtalkToken, kDingtalkSecret, kFeishuHook,
                                   kFeishuSecret, kTelegramToken, kWebhookToken,   "127.0.0.1"};
    for (const auto& [row, text] : statuses_) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
      }
    }
  }

  // Groups start checked, so they are sent; a test that sets checked to false expects that group
  // to be skipped entirely.
  static Group MakeGroup(std::string name, Platform platform, std::string url,
                         std::string secret = "", std::string chatId = "") {
    Group group;
    group.name = std::move(name);
    group.platform = platform;
    group.url = std::move(url);
    group.secret = std::move(secret);
    group.chatId = std::move(chatId);
    group.checked = true;
    return group;
  }

  // A 3 s pause falls between the parts of one group and 5 s between groups, so a three-part text
  // followed by a second group pauses 3, 3 and 5 s.
  SendOptions Options(std::chrono::milliseconds timeout = 10s) {
    SendOptions options;
    options.partPause = 3s;
    options.groupPause = 5s;
    options.timeout = timeout;
    options.clock = [] { return kClock; };
    return options;
  }

  StatusSink Sink() {
    // Keeps every status in arrival order, repeats included, so tests can check the full sequence
    // as well as the last text.
    return [this](size_t row, const std::string& text) { statuses_.emplace_back(row, text); };
  }

  base::Status Send(const std::vector<Group>& groups, const std::string& text,
                    const std::optional<DrawMark>& draw = std::nullopt,
                    std::chrono::milliseconds timeout = 10s) {
    // All calls in one test share waiter_, so its pauses add up across sends.
    return SendToGroups(groups, text, draw, waiter_, Options(timeout), Sink());
  }

  // The last status of each row.
  std::map<size_t, std::string> Final() const {
    // A row that got no status is absent, and indexing the returned map with such a row yields an
    // empty string.
    std::map<size_t, std::string> last;
    for (const auto& [row, text] : statuses_) last[row] = text;
    return last;
  }

  ClockWaiter waiter_;
  std::vector<std::pair<size_t, std::string>> statuses_;
};

TEST_F(GroupSendTest, EachPlatformGetsItsExactMessage) {
  // One server per platform, each answering every request with that platform's success body.
  PlatformServer wecom(R"({"errcode":0,"errmsg":"ok"})");
  PlatformServer dingtalk(R"({"errcode":0,"errmsg":"ok"})");
  PlatformServer feishu(R"({"code":0,"msg":"success"})");
  PlatformServer telegram(R"({"ok":true,"result":{"message_id":1}})");
  PlatformServer webhook("");
  const std::vector<Group> groups = {
      MakeGroup("企业微信", Platform::kWecom,
                wecom.Url("/cgi-bin/webhook/send?key=" + std::string(kWecomKey))),
      MakeGroup("钉钉", Platform::kDingtalk,
                dingtalk.Url("/robot/send?access_token=" + std::string(kDingtalkToken)),
                kDingtalkSecret),
      MakeGroup("飞书", Platform::kFeishu,
                feishu.Url("/open-apis/bot/v2/hook/" + std::string(kFeishuHook)), kFeishuSecret),
      MakeGroup("电报", Platform::kTelegram, telegram.Url("/bot" + std::string(kTelegramToken)), "",
                "-1001234"),
      MakeGroup("自建", Platform::kWebhook, webhook.Url("/hook/" + std::string(kWebhookToken))),
  };
  // The two readings bracket the send and bound the timestamps that the signing platforms must
  // carry.
  const auto before = std::chrono::system_clock::now();
  ASSERT_TRUE(Send(groups, kText).ok());
  const auto after = std::chrono::system_clock::now();

  // Every platform gets exactly one JSON request, because the text fits each limit in one part.
  for (const PlatformServer* server : {&wecom, &dingtalk, &feishu, &telegram, &webhook}) {
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].contentType, "application/json");
  }
  const Received w = wecom.Requests()[0];
  EXPECT_EQ(w.path, "/cgi-bin/webhook/send");
  EXPECT_EQ(w.params.find("key")->second, kWecomKey);
  EXPECT_EQ(w.body, std::string(R"({"msgtype":"text","text":{"content":")") + kTextJson + R"("}})");

  const Received d = dingtalk.Requests()[0];
  EXPECT_EQ(d.path, "/robot/send");
  EXPECT_EQ(d.body, std::string(R"({"msgtype":"text","text":{"content":")") + kTextJson + R"("}})");
  EXPECT_EQ(d.params.find("access_token")->second, kDingtalkToken);
  // The kDingtalk group signs in the query. It sends a millisecond timestamp taken during the
  // send, and a sign equal to push_test::ReferenceSignature over the secret and the string
  // timestamp, newline, secret.
  const std::string stamp = d.params.find("timestamp")->second;
  const long long milliseconds = std::stoll(stamp);
  EXPECT_GE(
      milliseconds,
      std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count());
  EXPECT_LE(
      milliseconds,
      std::chrono::duration_cast<std::chrono::milliseconds>(after.time_since_epoch()).count());
  EXPECT_EQ(d.params.find("sign")->second,
            push_test::ReferenceSignature(kDingtalkSecret, stamp + "\n" + kDingtalkSecret));

  const Received f = feishu.Requests()[0];
  EXPECT_EQ(f.path, "/open-apis/bot/v2/hook/" + std::string(kFeishuHook));
  // The kFeishu group signs in the body instead. Its timestamp is in seconds and sent as a string,
  // and ReferenceSignature gets the timestamp, newline and secret as its first argument and an
  // empty second one.
  const Json body = Json::parse(f.body);
  const std::string seconds = body["timestamp"].get<std::string>();
  EXPECT_GE(std::stoll(seconds),
            std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count());
  EXPECT_LE(std::stoll(seconds),
            std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count());
  const std::string sign = push_test::ReferenceSignature(seconds + "\n" + kFeishuSecret, "");
  // Compared as one whole string, so the key order msg_type, content, timestamp, sign is part of
  // the rule.
  EXPECT_EQ(f.body, std::string(R"({"msg_type":"text","content":{"text":")") + kTextJson +
                        R"("},"timestamp":")" + seconds + R"(","sign":")" + sign + R"("})");

  const Received t = telegram.Requests()[0];
  // The kTelegram group's URL holds only the token; the send appends /sendMessage and takes
  // chat_id from the group as a string.
  EXPECT_EQ(t.path, "/bot" + std::string(kTelegramToken) + "/sendMessage");
  EXPECT_EQ(t.body, std::string(R"({"chat_id":"-1001234","text":")") + kTextJson + R"("})");

  const Received h = webhook.Requests()[0];
  EXPECT_EQ(h.path, "/hook/" + std::string(kWebhookToken));
  // The plain webhook body carries only the text field.
  EXPECT_EQ(h.body, std::string(R"({"text":")") + kTextJson + R"("})");

  // Each row shows the sending text and then the sent text, and rows go strictly in turn: one
  // group is done before the next begins.
  std::vector<std::pair<size_t, std::string>> expected;
  for (size_t row = 0; row < groups.size(); ++row) {
    expected.emplace_back(row, "发送中…");
    expected.emplace_back(row, "已发送 12:34:56");
  }
  EXPECT_EQ(statuses_, expected);
  EXPECT_EQ(waiter_.pauses(), Pauses(4, 5s));  // between the five groups
}

TEST_F(GroupSendTest, ALongTextGoesPieceByPieceInOrderWithPauses) {
  PlatformServer wecom(R"({"errcode":0,"errmsg":"ok"})");
  PlatformServer telegram(R"({"ok":true})");
  std::string text;
  // 120 lines of mixed multi-byte and ASCII text. The asserts below keep its byte length between
  // 4096 and 6144, so a 2048-byte limit needs exactly three parts.
  for (int line = 1; line <= 120; ++line) {
    text += "第" + std::to_string(line) + "期 计划 一二三四五六七八九十\r\n";
  }
  ASSERT_GT(text.size(), 2 * 2048u);
  ASSERT_LT(text.size(), 3 * 2048u);
  const std::vector<Group> groups = {
      MakeGroup("a", Platform::kWecom, wecom.Url("/send?key=" + std::string(kWecomKey))),
      MakeGroup("b", Platform::kTelegram, telegram.Url("/bot" + std::string(kTelegramToken)), "",
                "7"),
  };
  ASSERT_TRUE(Send(groups, text).ok());

  // SplitText with kWecom's limit is the reference that the requests must match piece for piece.
  const std::vector<std::string> parts = SplitText(text, LimitOf(Platform::kWecom));
  ASSERT_EQ(parts.size(), 3u);
  ASSERT_EQ(wecom.Requests().size(), 3u);
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string content =
        Json::parse(wecom.Requests()[i].body)["text"]["content"].get<std::string>();
    EXPECT_EQ(content, parts[i]) << i;
    EXPECT_LE(content.size(), 2048u);
    // The line end at a cut goes; the text's own last one stays.
    const bool last = i + 1 == parts.size();
    EXPECT_EQ(content.ends_with("\r\n"), last) << i;
    // Putting CR LF back at each cut must rebuild the original text exactly, so nothing is lost or
    // added.
    joined += last ? content : content + "\r\n";
  }
  EXPECT_EQ(joined, text);
  // Telegram takes the whole text: its limit is in characters.
  ASSERT_EQ(telegram.Requests().size(), 1u);
  EXPECT_EQ(Json::parse(telegram.Requests()[0].body)["text"].get<std::string>(), text);

  // Two part pauses fall between the three kWecom parts, then comes the 5 s group pause; the
  // waiter's clock is their sum, 3 + 3 + 5 = 11 s.
  EXPECT_EQ(waiter_.pauses(), (Pauses{3s, 3s, 5s}));
  EXPECT_EQ(waiter_.clock(), 11s);
  EXPECT_EQ(Final(),
            (std::map<size_t, std::string>{{0, "已发送 12:34:56"}, {1, "已发送 12:34:56"}}));
}

// Each case sends to one group on a scripted server. A part is retried at most once: after 2 s for
// a 5xx, and for a 429 or kWecom's errcode 45009 inside a 200 after Retry-After or else 60 s. Any
// other 4xx or platform errcode fails at once.
TEST_F(GroupSendTest, RetryRules) {
  struct Case {
    const char* name;
    Platform platform;
    std::vector<Scripted> answers;
    size_t requests;
    Pauses pauses;
    const char* status;
  };
  // Retry-After is given in seconds, so the waiter must pause exactly 7 s.
  const httplib::Headers retryAfter7{{"Retry-After", "7"}};
  // In the last case the 429 uses up the one retry, so the 500 that follows ends the send,
  // although a 5xx alone would be retried.
  const Case cases[] = {
      {"5xx then success", Platform::kWebhook, {{500, ""}, {200, ""}}, 2, {2s}, "已发送 12:34:56"},
      {"5xx twice", Platform::kWebhook, {{502, ""}}, 2, {2s}, "失败：HTTP 502"},
      {"4xx never", Platform::kWebhook, {{400, ""}, {200, ""}}, 1, {}, "失败：HTTP 400"},
      {"404 never",
       Platform::kTelegram,
       {{404, R"({"ok":false,"error_code":404,"description":"Not Found"})"}},
       1,
       {},
       "失败：HTTP 404 地址无效，令牌或方法不对（error_code 404）"},
      {"429 waits as asked",
       Platform::kWebhook,
       {{429, "", retryAfter7}, {200, ""}},
       2,
       {7s},
       "已发送 12:34:56"},
      {"429 twice", Platform::kWebhook, {{429, ""}}, 2, {60s}, "失败：HTTP 429"},
      {"wecom 45009",
       Platform::kWecom,
       {{200, R"({"errcode":45009,"errmsg":"api freq out of limit"})"},
        {200, R"({"errcode":0,"errmsg":"ok"})"}},
       2,
       {60s},
       "已发送 12:34:56"},
      {"platform error never",
       Platform::kWecom,
       {{200, R"({"errcode":93000,"errmsg":"invalid webhook url"})"}},
       1,
       {},
       "失败：机器人地址无效（errcode 93000）"},
      {"rate limit then 5xx",
       Platform::kWebhook,
       {{429, ""}, {500, ""}, {200, ""}},
       2,
       {60s},
       "失败：HTTP 500"},
  };
  // A failed group does not fail the call: SendToGroups still returns ok, and the failure shows
  // only in the row's status.
  for (const Case& c : cases) {
    PlatformServer server;
    server.SetAnswer(Script(c.answers));
    ClockWaiter waiter;
    // Cleared per case so that Final reflects only this case's group.
    statuses_.clear();
    EXPECT_TRUE(SendToGroups({MakeGroup("g", c.platform, server.Url("/h"), "", "1")}, kText,
                             std::nullopt, waiter, Options(), Sink())
                    .ok())
        << c.name;
    EXPECT_EQ(server.Requests().size(), c.requests) << c.name;
    EXPECT_EQ(waiter.pauses(), c.pauses) << c.name;
    EXPECT_EQ(Final()[0], c.status) << c.name;
  }
}

// A refused connection is handled like a 5xx: one more try after 2 s, then the refusal becomes the
// status.
TEST_F(GroupSendTest, ARefusedConnectionIsTriedOnceMoreAfterTwoSeconds) {
  RefusingPort port;
  ASSERT_TRUE(Send({MakeGroup("g", Platform::kWebhook, port.Url("/h"))}, kText).ok());
  EXPECT_EQ(waiter_.pauses(), Pauses{2s});
  EXPECT_EQ(Final()[0], "失败：连接被拒绝");
}

TEST_F(GroupSendTest, RedirectsAreNotFollowed) {
  PlatformServer elsewhere;
  PlatformServer redirecting;
  // Answers every request with a 307 to a second server; a followed redirect would show up there
  // as a request.
  redirecting.SetAnswer([&](const Received&, httplib::Response& response) {
    response.set_redirect(elsewhere.Url("/steal"), 307);
  });
  ASSERT_TRUE(Send({MakeGroup("g", Platform::kWebhook, redirecting.Url("/h"))}, kText).ok());
  EXPECT_EQ(redirecting.Requests().size(), 1u);
  EXPECT_EQ(elsewhere.Requests().size(), 0u);
  EXPECT_EQ(Final()[0], "失败：HTTP 307");
}

// A 100 MB answer is read to 64 KiB and no further.
TEST_F(GroupSendTest, AHugeAnswerIsCutAt64KiB) {
  // The answer claims 100 << 20 bytes in Content-Length and streams 64 KiB chunks until a send
  // fails. MSG_NOSIGNAL turns a write to the closed socket into an error return instead of
  // SIGPIPE, which would end the test process.
  constexpr size_t kHuge = 100u << 20;
  std::atomic<size_t> sent{0};
  std::atomic<bool> finished{false};
  RawServer server([&](int connection, const std::string&) {
    RawServer::Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kHuge) +
                                    "\r\nContent-Type: application/json\r\n\r\n");
    const std::string chunk(64 * 1024, 'x');
    while (sent < kHuge) {
      const ssize_t n = ::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    finished = true;
  });
  BlockingWaiter waiter;
  // PostJson called directly: the body is cut at kAnswerLimit with bodyCut set, and a cut body is
  // not a failure.
  const HttpAnswer answer = PostJson(server.Url("/h"), "{}", waiter);
  EXPECT_EQ(answer.failure, HttpAnswer::Failure::kNone);
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.bodyCut);
  EXPECT_EQ(answer.body, std::string(kAnswerLimit, 'x'));
  // The server stops when it notices the closed connection.
  for (int i = 0; i < 500 && !finished; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(finished.load());
  EXPECT_LT(sent.load(), kHuge);

  // Through SendToGroups the same cut answer still counts as sent.
  ASSERT_TRUE(Send({MakeGroup("g", Platform::kWebhook, server.Url("/h"))}, kText).ok());
  EXPECT_EQ(Final()[0], "已发送 12:34:56");
}

TEST_F(GroupSendTest, BrokenAndSilentServersFailWithoutARetry) {
  struct Case {
    const char* name;
    RawServer::Handler handler;
    const char* status;
  };
  // The handlers reach the server running them through this pointer, which is set right after each
  // server is built and before any request can arrive.
  RawServer* current = nullptr;
  // Options(300ms) bounds each request. The trickling server sends a byte every 50 ms, well within
  // 300 ms, yet the request still times out, so the limit covers the whole answer and not the gap
  // between bytes.
  const Case cases[] = {
      {"never answers", [&](int, const std::string&) { current->WaitForStop(); }, "失败：超时"},
      {"trickles",
       [&](int connection, const std::string&) {
         RawServer::Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
         for (int i = 0; i < 100; ++i) {
           RawServer::Send(connection, "x");
           current->SleepUnlessStopped(50);
         }
       },
       "失败：超时"},
      {"reset mid-answer",
       [](int connection, const std::string&) {
         RawServer::Send(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"errc");
         RawServer::Reset(connection);
       },
       "失败：连接中断"},
      {"closes without a word", [](int, const std::string&) {}, "失败：连接中断"},
  };
  for (const Case& c : cases) {
    RawServer server(c.handler);
    current = &server;
    ClockWaiter waiter;
    statuses_.clear();
    EXPECT_TRUE(SendToGroups({MakeGroup("g", Platform::kWebhook, server.Url("/h"))}, kText,
                             std::nullopt, waiter, Options(300ms), Sink())
                    .ok())
        << c.name;
    // Unlike a refused connection or a 5xx, a timeout or a broken connection is never retried: one
    // request and no pause.
    EXPECT_EQ(server.Requests().size(), 1u) << c.name;
    EXPECT_EQ(waiter.pauses(), Pauses{}) << c.name;
    EXPECT_EQ(Final()[0], c.status) << c.name;
  }
}

// The request waits through the caller's waiter, which is told the 10 s limit
// and woken by the answer.
TEST_F(GroupSendTest, TheRequestWaitsThroughTheWaiterForAtMostTenSeconds) {
  PlatformServer server;
  server.SetAnswer([](const Received&, httplib::Response& response) {
    // The 200 ms delay keeps the request open, so the send has to wait on the waiter until the
    // answer wakes it.
    std::this_thread::sleep_for(200ms);
    response.set_content("", "application/json");
  });
  // SendOptions is left at its defaults apart from the clock. The first wait limit handed to the
  // waiter must lie in (9 s, 10 s], the time left of a 10 s limit.
  SendOptions options;
  options.clock = [] { return kClock; };
  ASSERT_TRUE(SendToGroups({MakeGroup("g", Platform::kWebhook, server.Url("/h"))}, kText,
                           std::nullopt, waiter_, options, Sink())
                  .ok());
  ASSERT_FALSE(waiter_.waitLimits().empty());
  EXPECT_LE(waiter_.waitLimits()[0], 10s);
  EXPECT_GT(waiter_.waitLimits()[0], 9s);
  EXPECT_EQ(Final()[0], "已发送 12:34:56");
}

TEST_F(GroupSendTest, AnUntrustedCertificateIsRefused) {
  SelfSignedServer server;
  // The server works for a client that skips the check.
  httplib::SSLClient unchecked("127.0.0.1", server.port());
  unchecked.enable_server_certificate_verification(false);
  const httplib::Result direct = unchecked.Post("/h", "{}", "application/json");
  ASSERT_TRUE(direct) << httplib::to_string(direct.error());
  EXPECT_EQ(server.posts(), 1);

  ASSERT_TRUE(Send({MakeGroup("g", Platform::kWebhook, server.Url("/h"))}, kText).ok());
  // The count stays at 1, so the group's send was refused before any request reached the handler.
  EXPECT_EQ(server.posts(), 1);
  EXPECT_EQ(Final()[0], "失败：证书验证失败");
}

TEST_F(GroupSendTest, EachDrawReachesEachGroupOnceAlsoAcrossARestart) {
  TempDir dir;
  // The sent record is a file in a temporary directory, fresh for each test.
  const auto record = dir.path() / "push_sent.ini";
  PlatformServer first;
  PlatformServer second;
  PlatformServer unchecked;
  std::vector<Group> groups = {
      MakeGroup("一群", Platform::kWebhook, first.Url("/a")),
      MakeGroup("二群", Platform::kWebhook, second.Url("/b")),
      MakeGroup("三群", Platform::kWebhook, unchecked.Url("/c")),
  };
  // The third group is unchecked and must never be posted to or recorded.
  groups[2].checked = false;
  // The second group fails twice on the first send (500, retry, 500) and succeeds on its third
  // request.
  second.SetAnswer(Script({{500, ""}, {500, ""}, {200, ""}}));

  ASSERT_TRUE(Send(groups, kText, DrawMark{"20240101-059", record}).ok());
  EXPECT_EQ(first.Requests().size(), 1u);
  EXPECT_EQ(second.Requests().size(), 2u);  // failed twice: not recorded
  EXPECT_EQ(Final()[1], "失败：HTTP 500");

  // Nothing is kept in memory: the next call reads the record, as after a restart.
  statuses_.clear();
  // Same draw again: the first group is in the record and is skipped without any status, so only
  // the second group, which failed before, is sent.
  ASSERT_TRUE(Send(groups, kText, DrawMark{"20240101-059", record}).ok());
  EXPECT_EQ(first.Requests().size(), 1u);
  EXPECT_EQ(second.Requests().size(), 3u);
  EXPECT_EQ(statuses_,
            (std::vector<std::pair<size_t, std::string>>{{1, "发送中…"}, {1, "已发送 12:34:56"}}));
  statuses_.clear();
  // Both sent groups now hold this draw, so the third call posts nothing and emits no status at
  // all.
  ASSERT_TRUE(Send(groups, kText, DrawMark{"20240101-059", record}).ok());
  EXPECT_EQ(first.Requests().size(), 1u);
  EXPECT_EQ(second.Requests().size(), 3u);
  EXPECT_TRUE(statuses_.empty());

  // A new issue goes to both checked groups again; the second server's script now repeats its last
  // line, a 200.
  ASSERT_TRUE(Send(groups, kText, DrawMark{"20240101-060", record}).ok());
  EXPECT_EQ(first.Requests().size(), 2u);
  EXPECT_EQ(second.Requests().size(), 4u);
  EXPECT_EQ(unchecked.Requests().size(), 0u);
  const base::Result<SentRecord> kept = ReadSentRecord(record);
  ASSERT_TRUE(kept.ok());
  // The record maps each group name to the last issue sent to it; the unchecked group has no
  // entry.
  EXPECT_EQ(kept.value(), (SentRecord{{"一群", "20240101-060"}, {"二群", "20240101-060"}}));
}

// Once a part has arrived the draw counts as sent: a later failing part never
// brings the first ones again.
TEST_F(GroupSendTest, AGroupIsRecordedAsSoonAsAPieceArrived) {
  TempDir dir;
  const auto record = dir.path() / "push_sent.ini";
  PlatformServer wecom;
  // The first part gets a 200 with errcode 0; every later request gets a 400, which is not
  // retried.
  wecom.SetAnswer(Script({{200, R"({"errcode":0})"}, {400, R"({"errcode":40058})"}}));
  // Three 2000-byte blocks joined by newlines. Any two blocks together exceed kWecom's 2048-byte
  // limit, so the text goes in three parts.
  const std::string text =
      std::string(2000, 'a') + "\n" + std::string(2000, 'b') + "\n" + std::string(2000, 'c');
  const std::vector<Group> groups = {MakeGroup("g", Platform::kWecom, wecom.Url("/send?key=k"))};
  ASSERT_TRUE(Send(groups, text, DrawMark{"059", record}).ok());
  EXPECT_EQ(wecom.Requests().size(), 2u);
  // The second part failed, so the status names part 2 of 3 and the third part is never posted.
  EXPECT_EQ(Final()[0], "失败：HTTP 400 errcode 40058（第 2/3 段）");
  // Although the group failed, part 1 arrived and the draw was recorded, so repeating the send
  // posts nothing.
  ASSERT_TRUE(Send(groups, text, DrawMark{"059", record}).ok());
  EXPECT_EQ(wecom.Requests().size(), 2u);
}

// The user closes the window at some wait of a send to three groups, the
// first split in three parts: what went before stays recorded, and nothing
// goes out after, to no later group, which is neither begun nor recorded.
TEST_F(GroupSendTest, AClosedWindowSendsNothingMoreAndRecordsNoFurtherGroup) {
  using Statuses = std::map<size_t, std::string>;
  struct Case {
    const char* when;
    std::size_t closeDuringPause;  // 0: while the second group's request is under way
    std::vector<Scripted> secondAnswers;
    size_t firstPosts, secondPosts;
    Statuses statuses;
  };
  // Pauses are counted in the order they happen: 1 and 2 fall between the first group's three
  // parts, 3 is the group pause before the second group, and 4 is the retry pause after its 500.
  // Closing at 1 stops the first group after part 1, which still records it. Closing at 3 leaves
  // the second group unbegun and without a status.
  const Case cases[] = {
      {"between two parts", 1, {{200, ""}}, 1, 0, {{0, "失败：窗口已关闭，未发送（第 2/3 段）"}}},
      {"between two groups", 3, {{200, ""}}, 3, 0, {{0, "已发送 12:34:56"}}},
      {"before a retry",
       4,
       {{500, ""}, {200, ""}},
       3,
       1,
       {{0, "已发送 12:34:56"}, {1, "失败：窗口已关闭，未发送"}}},
      {"during a request", 0, {}, 3, 1, {{0, "已发送 12:34:56"}, {1, "失败：窗口已关闭，未发送"}}},
  };
  const std::string text =
      std::string(2000, 'a') + "\n" + std::string(2000, 'b') + "\n" + std::string(2000, 'c');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    TempDir dir;
    const auto record = dir.path() / "push_sent.ini";
    ClockWaiter waiter;
    waiter.CloseDuringPause(c.closeDuringPause);
    PlatformServer first(R"({"errcode":0})");
    PlatformServer second;
    PlatformServer third;
    // The request under way reaches the platform, whose answer comes only
    // after the send has ended.
    std::atomic<bool> answer = false;
    // Case 0: the second server's handler closes the window itself, then holds the request open
    // until the flag is set. The send must return without that answer.
    if (c.closeDuringPause == 0) {
      second.SetAnswer([&](const Received&, httplib::Response&) {
        waiter.Close();
        while (!answer) std::this_thread::sleep_for(1ms);
      });
    } else {
      second.SetAnswer(Script(c.secondAnswers));
    }
    const std::vector<Group> groups = {
        MakeGroup("一群", Platform::kWecom, first.Url("/send?key=k")),
        MakeGroup("二群", Platform::kWebhook, second.Url("/b")),
        MakeGroup("三群", Platform::kWebhook, third.Url("/c")),
    };
    statuses_.clear();
    const base::Status sent =
        SendToGroups(groups, text, DrawMark{"059", record}, waiter, Options(), Sink());
    // The flag is set only after SendToGroups returned, which shows the send did not wait for the
    // held answer; it also lets the handler finish.
    answer = true;
    ASSERT_TRUE(sent.ok()) << sent.error().message;
    EXPECT_TRUE(waiter.Closing());
    EXPECT_EQ(first.Requests().size(), c.firstPosts);
    EXPECT_EQ(second.Requests().size(), c.secondPosts);
    EXPECT_EQ(third.Requests().size(), 0u);
    EXPECT_EQ(Final(), c.statuses);
    // In every case only the first group is recorded: it delivered at least one part, and no later
    // group completed.
    const base::Result<SentRecord> kept = ReadSentRecord(record);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.value(), (SentRecord{{"一群", "059"}}));
  }
}

TEST_F(GroupSendTest, AnUnreadableRecordSendsNothing) {
  TempDir dir;
  const auto record = dir.path() / "push_sent.ini";
  // A directory at the record's path makes reading it fail. The call then returns an error, posts
  // nothing and marks the row.
  std::filesystem::create_directory(record);
  PlatformServer server;
  const base::Status sent =
      Send({MakeGroup("g", Platform::kWebhook, server.Url("/h"))}, kText, DrawMark{"059", record});
  EXPECT_FALSE(sent.ok());
  EXPECT_EQ(server.Requests().size(), 0u);
  EXPECT_EQ(Final()[0], "失败：无法读取发送记录");
}

TEST_F(GroupSendTest, OutcomeTexts) {
  const Group group = MakeGroup("g", Platform::kWebhook, "http://127.0.0.1:1/h");
  // The case {3, 1, "HTTP 500"} names part 2/3, so the second field counts the parts that arrived
  // before the failure, and the failing part is the next one. With a single part no part number is
  // shown, and zero parts reads as nothing to send.
  EXPECT_EQ(OutcomeText({1, 1, ""}, group, kClock), "已发送 12:34:56");
  EXPECT_EQ(OutcomeText({1, 0, "超时"}, group, kClock), "失败：超时");
  EXPECT_EQ(OutcomeText({3, 1, "HTTP 500"}, group, kClock), "失败：HTTP 500（第 2/3 段）");
  EXPECT_EQ(OutcomeText({0, 0, ""}, group, kClock), "没有可发送的内容");
  // Only a failure is one: the label under the list shows the last of them.
  for (const GroupOutcome& failed : {GroupOutcome{1, 0, "超时"}, GroupOutcome{3, 1, "HTTP 500"}}) {
    EXPECT_TRUE(IsFailedText(OutcomeText(failed, group, kClock)));
  }
  // A text built by FailedText is recognised as a failure even when its reason carries the group's
  // URL.
  EXPECT_TRUE(IsFailedText(FailedText("token " + group.url, group)));
  // Sent, nothing-to-send, sending, configuration errors and the empty string are not failures, so
  // none of them can become the last failure shown.
  for (const std::string& other :
       {OutcomeText({1, 1, ""}, group, kClock), OutcomeText({0, 0, ""}, group, kClock),
        SendingText(), std::string("配置错误：缺少 url"), std::string()}) {
    EXPECT_FALSE(IsFailedText(other)) << other;
  }
  BlockingWaiter waiter;
  // A text holding only a line end yields zero parts, so nothing is posted.
  EXPECT_EQ(SendToGroup(group, "\r\n", waiter, Options()).parts, 0u);
}

TEST_F(GroupSendTest, ABlankTextSendsNothing) {
  PlatformServer server;
  std::vector<Group> groups = {
      MakeGroup("on", Platform::kWebhook, server.Url("/h")),
      MakeGroup("off", Platform::kWebhook, server.Url("/h")),
      MakeGroup("broken", Platform::kWebhook, server.Url("/h")),
  };
  // Row 1 is unchecked and row 2 carries a configuration error; neither receives a status from the
  // send.
  groups[1].checked = false;
  groups[2].configError = "配置错误：缺少 url";
  // Empty and whitespace-only texts both count as blank, and only row 0 is told there is nothing
  // to send.
  for (const char* text : {"", " \r\n"}) {
    statuses_.clear();
    ASSERT_TRUE(Send(groups, text).ok());
    EXPECT_EQ(statuses_, (std::vector<std::pair<size_t, std::string>>{{0, "没有可发送的内容"}}));
  }
  EXPECT_EQ(server.Requests().size(), 0u);
}

// Platforms that echo the request in their errors: the 状态 texts show none
// of it (TearDown checks every text for every token and secret).
TEST_F(GroupSendTest, EchoedTokensAndSecretsNeverReachTheStatus) {
  PlatformServer server;
  // Answers 400 and echoes the path, every query parameter and both signing secrets into each of
  // the error fields errmsg, msg and description.
  server.SetAnswer([](const Received& received, httplib::Response& response) {
    std::string echo = received.path;
    for (const auto& [name, value] : received.params) echo += " " + name + "=" + value;
    echo += std::string(" ") + kDingtalkSecret + " " + kFeishuSecret;
    response.status = 400;
    response.set_content(Json{{"errcode", 300001},
                              {"code", 300001},
                              {"ok", false},
                              {"error_code", 400},
                              {"errmsg", echo},
                              {"msg", echo},
                              {"description", echo}}
                             .dump(),
                         "application/json");
  });
  const std::vector<Group> groups = {
      MakeGroup("w", Platform::kWecom, server.Url("/send?key=" + std::string(kWecomKey))),
      MakeGroup("d", Platform::kDingtalk,
                server.Url("/robot/send?access_token=" + std::string(kDingtalkToken)),
                kDingtalkSecret),
      MakeGroup("f", Platform::kFeishu, server.Url("/hook/" + std::string(kFeishuHook)),
                kFeishuSecret),
      MakeGroup("t", Platform::kTelegram, server.Url("/bot" + std::string(kTelegramToken)), "",
                "1"),
      MakeGroup("h", Platform::kWebhook, server.Url("/hook/" + std::string(kWebhookToken))),
  };
  ASSERT_TRUE(Send(groups, kText).ok());
  // All five groups post to the one server, once each, because a 400 is never retried.
  EXPECT_EQ(server.Requests().size(), 5u);
  // Every row fails with the HTTP status first; TearDown then checks that none of the echoed
  // values reached any text.
  for (const auto& [row, text] : Final()) EXPECT_TRUE(text.starts_with("失败：HTTP 400")) << text;
}

}  // namespace
// A DrawMark with a game keys the record by group name, @ and game, and an empty game uses the
// bare group name. Each key keeps one issue, the last one sent, so the same issue under another
// game is sent again.
TEST_F(GroupSendTest, EachGameKeepsItsOwnOncePerDraw) {
  TempDir dir;
  const auto record = dir.path() / "push_sent.ini";
  PlatformServer server;
  const std::vector<Group> groups = {MakeGroup("一群", Platform::kWebhook, server.Url("/a"))};
  // The games share issue numbers; switching back and forth sends each draw once.
  struct Step {
    const char* issue;
    const char* game;
    std::size_t postsAfter;
  };
  // Trace: the issue ending 036 with no game posts (1), and 006 for xinjiang posts (2). 036 with
  // no game and 006 for xinjiang then match their keys and are skipped. 036 for xinjiang differs
  // from that key's 006 and posts (3), 006 with no game differs from 036 and posts (4), and the
  // final 036 for xinjiang is skipped.
  for (const Step& step : std::vector<Step>{{"20240101-036", "", 1},
                                            {"20240101-006", "xinjiang", 2},
                                            {"20240101-036", "", 2},
                                            {"20240101-006", "xinjiang", 2},
                                            {"20240101-036", "xinjiang", 3},
                                            {"20240101-006", "", 4},
                                            {"20240101-036", "xinjiang", 4}}) {
    ASSERT_TRUE(Send(groups, kText, DrawMark{step.issue, record, step.game}).ok());
    EXPECT_EQ(server.Requests().size(), step.postsAfter) << step.issue << " " << step.game;
  }
  const base::Result<SentRecord> kept = ReadSentRecord(record);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value(),
            (SentRecord{{"一群", "20240101-006"}, {"一群@xinjiang", "20240101-036"}}));
}

}  // namespace push
