#include "lottery/draw_sources.h"

#include <gtest/gtest.h>

#include "lottery/lottery.h"
#include "lottery/lottery_file.h"
#include "storage/ini_file.h"
#include "temp_dir.h"

namespace {

TEST(DrawSources, MissingFileMeansTheLocalMirror) {
  TempDir dir;
  const lottery::DrawSources sources = lottery::LoadDrawSources(dir.path());
  EXPECT_EQ(sources.history, "http://127.0.0.1:18733");
  EXPECT_EQ(sources.feed1, "http://127.0.0.1:18733");
  EXPECT_EQ(sources.feed2, "http://127.0.0.1:18733");
  EXPECT_EQ(sources.video, "http://127.0.0.1:18733");
  EXPECT_EQ(sources.announcement, "http://127.0.0.1:18733/announcement.html");
}

TEST(DrawSources, KeysOverrideOneByOne) {
  TempDir dir;
  const auto file = dir.path() / "sources.ini";
  ASSERT_TRUE(storage::WriteIniKey(file, "sources", "video", " http://video.example:81/ ").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "sources", "feed2", "feeds.example").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "sources", "history", "  ").ok());
  ASSERT_TRUE(
      storage::WriteIniKey(file, "sources", "announcement", "http://news.example/a.html?x=1").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "other", "feed1", "http://wrong.example").ok());

  const lottery::DrawSources sources = lottery::LoadDrawSources(dir.path());
  EXPECT_EQ(sources.video, "http://video.example:81");
  EXPECT_EQ(sources.feed2, "feeds.example");
  EXPECT_EQ(sources.history, "http://127.0.0.1:18733");
  EXPECT_EQ(sources.feed1, "http://127.0.0.1:18733");
  EXPECT_EQ(sources.announcement, "http://news.example/a.html?x=1");
}

TEST(DrawSources, AGamesOwnSectionNamesItsPagesHosts) {
  TempDir dir;
  const auto file = dir.path() / "sources.ini";
  ASSERT_TRUE(storage::WriteIniKey(file, "sources", "history", "http://all.example").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "sources", "feed1", "http://all.example").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "xinjiang", "history", "http://xj.example/").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "xinjiang", "feed2", "http://xj.example:8080").ok());
  ASSERT_TRUE(storage::WriteIniKey(file, "xinjiang", "video", "http://never.example").ok());
  const lottery::Lottery& xinjiang = *lottery::ShippedLotteries().Find("xinjiang");

  const lottery::DrawSources own = lottery::LoadDrawSources(dir.path(), xinjiang);
  EXPECT_EQ(own.history, "http://xj.example");
  EXPECT_EQ(own.feed1, "http://all.example");
  EXPECT_EQ(own.feed2, "http://xj.example:8080");
  EXPECT_EQ(own.video, "http://127.0.0.1:18733");
  const lottery::DrawSources chongqing = lottery::LoadDrawSources(dir.path(), lottery::Chongqing());
  EXPECT_EQ(chongqing.history, "http://all.example");
  EXPECT_EQ(chongqing.feed2, "http://127.0.0.1:18733");
}

}  // namespace
