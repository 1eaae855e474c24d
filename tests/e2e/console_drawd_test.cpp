// The real program (`lanzhou --console`) against the real local draw mirror
// (`lanzhou-drawd`): the first refresh fills the list and the pictures, and
// the next draw minute brings the new draw to the top.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "child_process/child_process.h"
#include "mirror_draws.h"
#include "storage/ini_file.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono;

const std::filesystem::path kBin = LANZHOU_TEST_BIN_DIR;

class ConsoleDrawdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writes 170 simulated draws, 120 on the 4th and 50 on the 5th, as "issue code" lines in the
    // file handed to the mirror with --draws.
    drawsFile = dir.path() / "draws.txt";
    std::ofstream out(drawsFile);
    for (auto [day, last] : {std::pair{2014y / January / 4d, 120}, {2014y / January / 5d, 50}}) {
      for (int sequence = 1; sequence <= last; ++sequence) {
        const lottery::Draw draw = drawd::SimulatedDraw({day, sequence});
        out << draw.issue << ' ' << draw.code << '\n';
      }
    }
  }

  // Starts the mirror on a free port and names it in sources.ini.
  void StartMirror() {
    // With port 0 the mirror takes any free port and names its address in the banner read below.
    mirror.emplace(std::vector<std::string>{(kBin / "lanzhou-drawd").string(), "--port", "0",
                                            "--draws", drawsFile.string()});
    ASSERT_TRUE(mirror->started());
    // A missing banner becomes "", so the next assertion fails and prints it.
    std::string banner = mirror->ReadLine(10000).value_or("");
    std::size_t at = banner.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << banner;
    std::string base = banner.substr(at);
    // The four source keys all point at the one mirror; only the announcement gets a page path.
    for (const char* key : {"history", "feed1", "feed2", "video"}) {
      ASSERT_TRUE(storage::WriteIniKey(dir.path() / "sources.ini", "sources", key, base).ok());
    }
    ASSERT_TRUE(storage::WriteIniKey(dir.path() / "sources.ini", "sources", "announcement",
                                     base + "/announcement.html")
                    .ok());
    announcement = base + "/announcement.html";
  }

  TempDir dir;
  std::filesystem::path drawsFile;
  // Optional because the mirror can only start once drawsFile holds its draws; the second test
  // rewrites that file before calling StartMirror.
  std::optional<ChildProcess> mirror;
  std::string announcement;
};

TEST_F(ConsoleDrawdTest, FirstRefreshFillsTheListThenADrawMinuteInsertsTheNewDraw) {
  StartMirror();
  ChildProcess console({(kBin / "lanzhou").string(), "--console", "--data-dir", dir.path().string(),
                        "--clock", "2014-01-05T14:25:00"});
  ASSERT_TRUE(console.started());

  std::string newest = drawd::SimulatedCode(2014y / January / 5d, 50);
  // Newest first: row 0 is 050 of the 5th and row 169 is 001 of the 4th, 120 + 50 rows in all.
  EXPECT_EQ(console.Ask("count 列表框_开奖"), "170");
  EXPECT_EQ(console.Ask("cell 列表框_开奖 0 0"), "20140105-050");
  EXPECT_EQ(console.Ask("cell 列表框_开奖 0 1"), newest);
  EXPECT_EQ(console.Ask("cell 列表框_开奖 169 0"), "20140104-001");
  // Picture k shows digit k of the newest code; for 90817, 图片框1 is digit:9 and 图片框5 is digit:7, as
  // checked after the next draw.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(console.Ask("picture 图片框" + std::to_string(k + 1)),
              "digit:" + std::string(1, newest[k]));
  }
  EXPECT_EQ(console.Ask("text 透明标签_显示期号"), " 第:20140105-050 期");
  EXPECT_EQ(console.Ask("interval 时钟_自动更新"), "1000");
  EXPECT_EQ(console.Ask("text 标签_提示"), "当前彩种 [重庆]");
  EXPECT_EQ(console.Ask("address 超文本浏览框1"), announcement);

  // the 14:30 draw is recorded, then the program's clock reaches 14:30
  std::ofstream(drawsFile, std::ios::app) << "20140105-051 90817\n";
  // 300000 ms is the five minutes from the fixed 14:25 clock to 14:30.
  ASSERT_TRUE(console.WriteLine("wait 300000"));
  EXPECT_EQ(console.Ask("count 列表框_开奖"), "171");
  EXPECT_EQ(console.Ask("cell 列表框_开奖 0 0"), "20140105-051");
  EXPECT_EQ(console.Ask("cell 列表框_开奖 0 1"), "90817");
  EXPECT_EQ(console.Ask("cell 列表框_开奖 1 0"), "20140105-050");
  EXPECT_EQ(console.Ask("picture 图片框1"), "digit:9");
  EXPECT_EQ(console.Ask("picture 图片框5"), "digit:7");
  EXPECT_EQ(console.Ask("text 透明标签_显示期号"), " 第:20140105-051 期");
  EXPECT_EQ(console.Ask("interval 时钟_倒计时"), "1000");
  console.WriteLine("quit");
}

// Three hours without an update (the computer asleep): the feed names only
// the newest draw, and the next update fetches the 18 before it from the
// history page.
TEST_F(ConsoleDrawdTest, AfterThreeHoursAwayTheNextUpdateBringsEveryMissedDraw) {
  {
    // Truncates to 144 draws, 120 + 24, ending at 024 of the 5th.
    std::ofstream out(drawsFile, std::ios::trunc);
    for (auto [day, last] : {std::pair{2014y / January / 4d, 120}, {2014y / January / 5d, 24}}) {
      for (int sequence = 1; sequence <= last; ++sequence) {
        const lottery::Draw draw = drawd::SimulatedDraw({day, sequence});
        out << draw.issue << ' ' << draw.code << '\n';
      }
    }
  }
  StartMirror();
  ChildProcess console({(kBin / "lanzhou").string(), "--console", "--data-dir", dir.path().string(),
                        "--clock", "2014-01-05T10:05:00"});
  ASSERT_TRUE(console.started());
  ASSERT_EQ(console.Ask("count 列表框_开奖"), "144");

  // 10:10 to 13:10: 025 to 043.
  {
    std::ofstream out(drawsFile, std::ios::app);
    // Nineteen draws, 025 through 043, are added to the mirror's file only.
    for (int sequence = 25; sequence <= 43; ++sequence) {
      const lottery::Draw draw = drawd::SimulatedDraw({2014y / January / 5d, sequence});
      out << draw.issue << ' ' << draw.code << '\n';
    }
  }
  // The clock is moved three hours ahead to 13:05, and the wait then brings it to 13:10.
  ASSERT_TRUE(console.WriteLine("clock 2014-01-05T13:05:00"));
  ASSERT_TRUE(console.WriteLine("wait 300000"));

  // 144 + 19 = 163.
  EXPECT_EQ(console.Ask("count 列表框_开奖"), "163");
  // Rows 0 to 19 are 043 down to 024: all nineteen fetched draws, then the newest one held before.
  for (int row = 0; row <= 19; ++row) {
    const lottery::Draw draw = drawd::SimulatedDraw({2014y / January / 5d, 43 - row});
    EXPECT_EQ(console.Ask("cell 列表框_开奖 " + std::to_string(row) + " 0"), draw.issue);
    EXPECT_EQ(console.Ask("cell 列表框_开奖 " + std::to_string(row) + " 1"), draw.code);
  }
  EXPECT_EQ(console.Ask("text 标签_号码库"), "号码库：163 期，20140104-001 至 20140105-043");
  EXPECT_EQ(console.Ask("text 标签_提示"), "当前彩种 [重庆]");
  console.WriteLine("quit");

  // The archive holds them all: nothing missing from its oldest draw on.
  ChildProcess check({(kBin / "lanzhou").string(), "--data-dir", dir.path().string(),
                      "--check-draws", "--days", "2"});
  // The check over two days must find no gap between the old draws and the fetched ones.
  ASSERT_TRUE(check.started());
  EXPECT_EQ(check.ReadLine(10000).value_or(""), "missing 0");
}

TEST_F(ConsoleDrawdTest, MirrorAnswersBadRequestsWith4xxAndKeepsServing) {
  StartMirror();
  // The base is the announcement address with "/announcement.html" cut off.
  httplib::Client client(announcement.substr(0, announcement.rfind('/')));
  const std::string page = "/kaijiang/kaijiang?lotId=255401&spanType=2&span=";
  struct Case {
    std::string path;
    int status;
  };
  // Only a span whose start and end are the same valid date with lotId 255401 gets 200. Differing
  // dates, month 13, a single date, an empty span, another lotId, a missing query and lt=5 each
  // get 400, and unknown paths get 404.
  for (const Case& c : std::vector<Case>{
           {page + "2014-01-05_2014-01-05", 200},
           {page + "2014-01-05_2014-01-06", 400},
           {page + "2014-13-05_2014-13-05", 400},
           {page + "2014-01-05", 400},
           {page, 400},
           {"/kaijiang/kaijiang?lotId=1&spanType=2&span=2014-01-05_2014-01-05", 400},
           {"/kaijiang/kaijiang", 400},
           {"/assist/bonusvideo.aspx?lt=5", 400},
           {"/assist/bonusvideo.aspx?lt=4", 200},
           {"/jxssc/", 200},
           {"/announcement.html", 200},
           {"/static/public/ssc/xml/newlyopen.xml", 200},
           {"/static/ssc/newlyopenlist.xml", 200},
           {"/../../etc/passwd", 404},
           {"/nothing-here", 404},
       }) {
    // ASSERT stops the loop if a request gets no answer, so every later case shows that the mirror
    // still serves after a 4xx.
    auto response = client.Get(c.path);
    ASSERT_TRUE(response) << c.path;
    EXPECT_EQ(response->status, c.status) << c.path;
  }
  auto feed = client.Get("/static/ssc/newlyopenlist.xml");
  ASSERT_TRUE(feed);
  // The feed writes the newest issue 20140105-050 without its dash.
  EXPECT_NE(feed->body.find("expect=\"20140105050\""), std::string::npos) << feed->body;
}

}  // namespace
