/*
 * Checks how BuildMessage turns a Group and a text into the URL and JSON body to post for each
 * platform. The cases pin down the body shape per platform and the JSON escaping of CR, LF, quote,
 * tab and backslash. They also cover how a Telegram bot address becomes its sendMessage address. A
 * secret adds signing only for kDingtalk, where the timestamp and DingtalkSign go into the query,
 * and for kFeishu, where the timestamp in seconds and FeishuSign go into the body. Every call is
 * given kNow, so a signature computed here matches the one BuildMessage computes.
 */
#include "push/message.h"

#include <gtest/gtest.h>

#include "push/signing.h"

namespace push {
namespace {

using std::chrono::milliseconds;

// 1700000000123 ms since the epoch. Dingtalk signs with this full millisecond value; Feishu signs
// with the whole seconds, 1700000000.
const std::chrono::system_clock::time_point kNow{milliseconds(1700000000123)};

// Fills only the fields BuildMessage reads. An empty secret means unsigned, and an empty chatId
// means no chat.
Group MakeGroup(Platform platform, std::string url, std::string secret = "",
                std::string chatId = "") {
  Group group;
  group.name = "群";
  group.platform = platform;
  group.url = std::move(url);
  group.secret = std::move(secret);
  group.chatId = std::move(chatId);
  return group;
}

TEST(Message, BodiesPerPlatform) {
  struct Case {
    Group group;
    std::string url;
    std::string body;
  };
  // text holds the raw control characters, and json is the same text as it must look after JSON
  // escaping. The raw string keeps each escape such as \r as two characters.
  const std::string text = "重庆:059 期开[12345]\r\n\"引号\"\t\\";
  const std::string json = R"(重庆:059 期开[12345]\r\n\"引号\"\t\\)";
  // The two Telegram rows show that a trailing slash on the bot address is dropped before
  // "/sendMessage" is added. The last row shows that a wecom secret leaves both the address and
  // the body unchanged.
  const Case cases[] = {
      {MakeGroup(Platform::kWecom, "https://w/send?key=K"), "https://w/send?key=K",
       R"({"msgtype":"text","text":{"content":")" + json + R"("}})"},
      {MakeGroup(Platform::kDingtalk, "https://d/robot/send?access_token=T"),
       "https://d/robot/send?access_token=T",
       R"({"msgtype":"text","text":{"content":")" + json + R"("}})"},
      {MakeGroup(Platform::kFeishu, "https://f/hook/U"), "https://f/hook/U",
       R"({"msg_type":"text","content":{"text":")" + json + R"("}})"},
      {MakeGroup(Platform::kTelegram, "https://t/bot1:AB", "", "-1001"),
       "https://t/bot1:AB/sendMessage", R"({"chat_id":"-1001","text":")" + json + R"("})"},
      {MakeGroup(Platform::kTelegram, "https://t/bot1:AB/", "", "@chan"),
       "https://t/bot1:AB/sendMessage", R"({"chat_id":"@chan","text":")" + json + R"("})"},
      {MakeGroup(Platform::kWebhook, "http://h/x"), "http://h/x", R"({"text":")" + json + R"("})"},
      // a secret signs only dingtalk and feishu
      {MakeGroup(Platform::kWecom, "https://w/send?key=K", "S"), "https://w/send?key=K",
       R"({"msgtype":"text","text":{"content":")" + json + R"("}})"},
  };
  // Streaming c.url names the case whose body differs.
  for (const Case& c : cases) {
    const Message message = BuildMessage(c.group, text, kNow);
    EXPECT_EQ(message.url, c.url);
    EXPECT_EQ(message.body, c.body) << c.url;
  }
}

TEST(Message, DingtalkSignsTheAddress) {
  // The expected signature is computed on its own, so the test checks only where BuildMessage
  // places it.
  const std::string sign = DingtalkSign("SEC", 1700000000123);
  EXPECT_EQ(
      BuildMessage(MakeGroup(Platform::kDingtalk, "https://d/robot/send?access_token=T", "SEC"),
                   "x", kNow)
          .url,
      "https://d/robot/send?access_token=T&timestamp=1700000000123&sign=" + sign);
  // An address without a query gets the stamp after "?" rather than "&".
  EXPECT_EQ(BuildMessage(MakeGroup(Platform::kDingtalk, "https://d/robot", "SEC"), "x", kNow).url,
            "https://d/robot?timestamp=1700000000123&sign=" + sign);
}

// The signature is a query parameter: it goes before a fragment, which never
// reaches the server.
TEST(Message, DingtalkSignsBeforeTheFragment) {
  // The same stamp is expected in every case.
  const std::string stamp = "timestamp=1700000000123&sign=" + DingtalkSign("SEC", 1700000000123);
  const struct {
    const char* url;
    std::string signedUrl;
  } cases[] = {
      {"https://d/robot/send?access_token=T#群",
       "https://d/robot/send?access_token=T&" + stamp + "#群"},
      {"https://d/robot/send#x?y=1", "https://d/robot/send?" + stamp + "#x?y=1"},
      {"https://d/robot/send?access_token=T#",
       "https://d/robot/send?access_token=T&" + stamp + "#"},
  };
  // The stamp lands before the first "#". In the second case the "?" after "#" belongs to the
  // fragment, so a new "?" is still added before it.
  for (const auto& c : cases) {
    EXPECT_EQ(BuildMessage(MakeGroup(Platform::kDingtalk, c.url, "SEC"), "x", kNow).url,
              c.signedUrl);
  }
}

// A bot address pasted together with its method still reaches the method once.
TEST(Message, TelegramAddressesWithTheMethodAreTheBotsAddress) {
  // "SendMessage" in another case, and a slash after the method, are still recognised as the
  // method and not appended again.
  for (const char* url :
       {"https://t/bot1:AB", "https://t/bot1:AB/", "https://t/bot1:AB/sendMessage",
        "https://t/bot1:AB/sendMessage/", "https://t/bot1:AB/SendMessage"}) {
    EXPECT_EQ(BuildMessage(MakeGroup(Platform::kTelegram, url, "", "-1001"), "x", kNow).url,
              "https://t/bot1:AB/sendMessage")
        << url;
  }
}

TEST(Message, FeishuSignsTheBody) {
  const Message message =
      BuildMessage(MakeGroup(Platform::kFeishu, "https://f/hook/U", "SEC"), "x", kNow);
  EXPECT_EQ(message.url, "https://f/hook/U");
  // The seconds timestamp is a JSON string, and it and the sign follow the content. The address is
  // left unsigned.
  EXPECT_EQ(message.body,
            R"({"msg_type":"text","content":{"text":"x"},"timestamp":"1700000000","sign":")" +
                FeishuSign("SEC", 1700000000) + R"("})");
}

// A stray byte in the text still gives a message, never an exception.
TEST(Message, BrokenUtf8BecomesAReplacementCharacter) {
  // The literal is split so that "b" is not swallowed into the \xff hex escape. The bytes EF BF BD
  // in the expected body are the UTF-8 encoding of U+FFFD.
  const Message message = BuildMessage(MakeGroup(Platform::kWebhook, "http://h/"),
                                       "a\xff"
                                       "b",
                                       kNow);
  EXPECT_EQ(message.body,
            "{\"text\":\"a\xEF\xBF\xBD"
            "b\"}");
}

}  // namespace
}  // namespace push
