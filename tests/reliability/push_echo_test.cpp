// Platforms that quote the address or the secret back in their errors, in the
// shapes a filter of whole words misses: the 群发 page shows, keeps and stores
// none of it, not four characters in a row in any letter case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/area_states.h"
#include "lottery/lottery.h"
#include "push/push_handlers.h"
#include "push_harness.h"
#include "temp_dir.h"
#include "ui/memory_window.h"

namespace {

using namespace std::chrono;
using Json = nlohmann::json;

constexpr const char* kList = "超级列表框_群发";
constexpr const char* kLabel = "标签_群发状态";

// What one group's address and push.ini section hold that no one may see.
struct GroupSecrets {
  const char* name;
  const char* type;
  std::string path;  // on the platform imitation
  std::string secret;
  std::vector<std::string> hidden;  // every piece that must stay unseen
};

std::vector<GroupSecrets> Groups() {
  return {
      {"企业微信", "wecom", "/cgi-bin/webhook/send?key=QmZvXeKpLwRtYhNb", "", {"QmZvXeKpLwRtYhNb"}},
      {"钉钉",
       "dingtalk",
       "/robot/send?access_token=DgTkAcWqErPoIuYt",
       "SECdgFvBnMjHkLzXc",
       {"DgTkAcWqErPoIuYt", "SECdgFvBnMjHkLzXc"}},
      {"飞书",
       "feishu",
       "/open-apis/bot/v2/hook/FsHkQwPlMnBvCxZa",
       "FsSecJhGfDsAqWeRt",
       {"FsHkQwPlMnBvCxZa", "FsSecJhGfDsAqWeRt"}},
      {"电报",
       "telegram",
       "/bot7319286450:AAHqWeRtYuIoPlKjHg",
       "",
       {"7319286450:AAHqWeRtYuIoPlKjHg"}},
      {"自建", "webhook", "/hook/WbHkZxCvBnMaSdFg", "", {"WbHkZxCvBnMaSdFg"}},
  };
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The shapes the issue's probe found passing the old filter.
using Shape = std::string (*)(const std::string&);
const std::map<std::string, Shape>& Shapes() {
  static const std::map<std::string, Shape> shapes = {
      {"uppercased",
       [](const std::string& piece) {
         std::string upper = piece;
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }},
      {"in 4-character chunks",
       [](const std::string& piece) {
         std::string chunks;
         for (std::size_t at = 0; at < piece.size(); at += 4) chunks += piece.substr(at, 4) + " ";
         return chunks;
       }},
      {"middle segment",
       [](const std::string& piece) { return piece.substr(3, piece.size() - 6); }},
      {"cut at 120 bytes", [](const std::string& piece) { return std::string(114, '.') + piece; }},
  };
  return shapes;
}

class PushEchoTest : public ::testing::Test {
 protected:
  PushEchoTest() {
    window.SetClock(local_days{2024y / May / 10} + 20h);
    push::BindPushHandlers(ctx);
    std::ofstream ini(dir.path() / "push.ini", std::ios::binary);
    for (const GroupSecrets& group : Groups()) {
      ini << "[" << group.name << "]\ntype=" << group.type << "\nurl=" << platform.Url(group.path)
          << "\nchecked=1\n";
      if (!group.secret.empty()) ini << "secret=" << group.secret << "\n";
      if (std::string(group.type) == "telegram") ini << "chat_id=-1001\n";
    }
    // A group that gets its message, so the sent record is written too.
    ini << "[收到]\ntype=webhook\nurl=" << platform.Url("/ok") << "\nchecked=1\n";
  }

  using CodeOf = std::function<long long(const GroupSecrets&)>;

  // The platform answers every request of a group with the group's pieces
  // quoted in every text field, and the code codeOf gives the group.
  void AnswerWith(Shape shape, int status, CodeOf codeOf) {
    platform.SetAnswer(
        [shape, status, codeOf](const push_test::Received& received, httplib::Response& response) {
          if (received.path == "/ok") return;
          std::string quoted;
          long long code = 0;
          for (const GroupSecrets& group : Groups()) {
            if (received.path.rfind(group.path.substr(0, group.path.find('?')), 0) != 0) continue;
            for (const std::string& piece : group.hidden) quoted += shape(piece) + " ";
            code = codeOf(group);
          }
          response.status = status;
          response.set_content(Json{{"ok", false},
                                    {"errcode", code},
                                    {"code", code},
                                    {"error_code", code},
                                    {"errmsg", quoted},
                                    {"msg", quoted},
                                    {"description", quoted}}
                                   .dump(),
                               "application/json");
        });
  }

  // Every text the page shows or keeps: each row's status, the line under
  // the list for each row picked, the messages, and each file the data
  // directory holds but push.ini.
  std::vector<std::string> EverythingSeen() {
    std::vector<std::string> seen;
    for (int row = 0; row < window.RowCount(kList); ++row) {
      seen.push_back(window.Cell(kList, row, 2));
      window.SetCurrentRow(kList, row);
      window.Fire(kList, ui::Event::RowClick, row);
      seen.push_back(window.Text(kLabel));
    }
    for (const auto& message : window.Messages()) seen.push_back(message.text);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (!entry.is_regular_file() || entry.path().filename() == "push.ini") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      seen.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seen;
  }

  void ExpectNoPieceSeen(const std::string& what) {
    for (const std::string& text : EverythingSeen()) {
      const std::string lower = Lower(text);
      for (const GroupSecrets& group : Groups()) {
        for (const std::string& piece : group.hidden) {
          for (std::size_t at = 0; at + 4 <= piece.size(); ++at) {
            const std::string run = Lower(piece.substr(at, 4));
            EXPECT_EQ(lower.find(run), std::string::npos)
                << what << ": \"" << run << "\" of " << group.name << " in " << text;
          }
        }
      }
    }
  }

  void SendANewDraw(const std::string& issue) {
    window.InsertRow("列表框_开奖", 0);
    window.SetCell("列表框_开奖", 0, 0, issue);
    ctx.events.Raise(core::Event::CollectionRebuilt);
  }

  push_test::PlatformServer platform;
  TempDir dir;
  ui::MemoryWindow window;
  app::AreaStates states;
  core::Context ctx{states.MakeContext(window, dir.path(), dir.path(), lottery::Chongqing())};
};

TEST_F(PushEchoTest, NoShapeOfAQuotedSecretIsShownOrStored) {
  window.SetText("编辑框_计划和集", "定位胆 5码");
  window.SetText("编辑框_群间间隔", "0");
  window.SetChecked("选择框_自动群发", true);
  int draw = 1;
  for (const auto& [name, shape] : Shapes()) {
    for (const int status : {200, 400}) {
      SCOPED_TRACE(name + " with HTTP " + std::to_string(status));
      AnswerWith(shape, status, [](const GroupSecrets&) { return 300001; });
      const std::size_t before = platform.Requests().size();
      SendANewDraw("20240510-" + std::to_string(100 + draw++));
      ASSERT_EQ(platform.Requests().size(), before + Groups().size() + 1);
      EXPECT_EQ(window.Cell(kList, 0, 2).rfind("失败：", 0), 0u) << window.Cell(kList, 0, 2);
      ExpectNoPieceSeen(name);
    }
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "push_sent.ini"));
}

// The code itself may be the key quoted back as a number: the bot's number
// in a telegram token.
TEST_F(PushEchoTest, ACodeThatQuotesTheKeyIsNotShown) {
  AnswerWith(Shapes().at("uppercased"), 400, [](const GroupSecrets& group) {
    return std::string(group.type) == "telegram" ? 7319286450 : 300001;
  });
  window.SetText("编辑框_计划和集", "定位胆 5码");
  window.SetText("编辑框_群间间隔", "0");
  window.Click("按钮_群发刷新");
  window.Click("按钮_群发发送");
  ASSERT_EQ(window.Cell(kList, 3, 1), "电报");
  EXPECT_EQ(window.Cell(kList, 3, 2), "失败：HTTP 400");
  ExpectNoPieceSeen("the code");
}

}  // namespace
