/*
 * Tests ExportDrawFile, which writes a store's draws as "issue,code" CSV oldest first, and
 * FormatExportReport. The tests cover replacing an existing regular file without leaving a
 * temporary, and failing without creating a missing directory. A FIFO and /dev/null are written in
 * place and keep their type. The archive file itself, even through a symlink, and "-" are refused.
 * Each test works on a fresh store at dir/draws.db opened at kNow.
 */
#include "archive/draw_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "fifo_reader.h"
#include "generated_draws.h"
#include "temp_dir.h"

namespace archive {
namespace {

using namespace std::chrono;

const local_seconds kNow = local_days(2024y / January / 2d) + 3h + 4min + 5s;

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class DrawExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = DrawStore::Open(dir.path() / "draws.db", lottery::Chongqing(), kNow);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    store.emplace(std::move(opened.value().store));
  }

  TempDir dir;
  std::optional<DrawStore> store;
};

// The draws are stored out of order, and the export still lists them by issue, oldest first.
TEST_F(DrawExportTest, WritesEveryDrawOldestFirstAsCsvWithAHeader) {
  const std::vector<lottery::Draw> draws = {
      {"20160117-001", "33333"}, {"20160116-120", "22222"}, {"20151231-005", "11111"}};
  ASSERT_TRUE(store->Store(draws, "refresh", kNow).ok());
  const auto file = dir.path() / "out.csv";
  std::ofstream(file) << "an older export that is replaced\n";

  auto exported = ExportDrawFile(*store, file);
  ASSERT_TRUE(exported.ok()) << exported.error().message;
  EXPECT_EQ(FormatExportReport(exported.value()), "exported 3");
  EXPECT_EQ(ReadBytes(file),
            "issue,code\n20151231-005,11111\n20160116-120,22222\n20160117-001,33333\n");
}

TEST_F(DrawExportTest, AnEmptyArchiveExportsTheHeaderAlone) {
  const auto file = dir.path() / "out.csv";
  // The value is the number of draws written, 0 for an empty archive, and the header is still
  // written.
  EXPECT_EQ(ExportDrawFile(*store, file).value(), 0);
  EXPECT_EQ(ReadBytes(file), "issue,code\n");
}

TEST_F(DrawExportTest, AnExportThatCannotBeWrittenLeavesNothingBehind) {
  const std::vector<lottery::Draw> draws = {{"20160116-120", "22222"}};
  ASSERT_TRUE(store->Store(draws, "refresh", kNow).ok());
  // The parent directory does not exist, so the export fails and does not create it.
  auto exported = ExportDrawFile(*store, dir.path() / "missing" / "out.csv");
  EXPECT_FALSE(exported.ok());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));

  ASSERT_TRUE(ExportDrawFile(*store, dir.path() / "out.csv").ok());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    // draws.db and its companion files are skipped, so any other name would be a leftover
    // temporary.
    if (!name.starts_with("draws.db")) names.push_back(name);
  }
  EXPECT_EQ(names, std::vector<std::string>{"out.csv"});  // no temporary left
}

// What is not a regular file is written where it is and stays what it was:
// a FIFO's reader gets the whole export, the null device stays a device.
TEST_F(DrawExportTest, AFifoOrADeviceIsWrittenInPlaceNeverReplaced) {
  const auto draws = GeneratedDraws(5000);
  ASSERT_TRUE(store->Store(draws, "import", kNow).ok());
  const auto fifo = dir.path() / "pipe";
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.open());
  auto exported = ExportDrawFile(*store, fifo);
  ASSERT_TRUE(exported.ok()) << exported.error().message;
  EXPECT_EQ(exported.value(), 5000);
  // Finish returns everything the reader received, which must be the whole CSV for all 5000 draws.
  EXPECT_EQ(reader.Finish(), DrawCsv(draws));
  struct stat info;
  // stat after the export shows the path is still a FIFO and was not replaced by a regular file.
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(DrawExportTest, TheNullDeviceStaysACharacterDevice) {
  ASSERT_TRUE(store->Store(GeneratedDraws(10), "import", kNow).ok());
  auto exported = ExportDrawFile(*store, "/dev/null");
  ASSERT_TRUE(exported.ok()) << exported.error().message;
  struct stat info;
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Exported onto the archive itself, by any name, it would become a CSV file.
TEST_F(DrawExportTest, TheArchiveItselfIsNoExportTarget) {
  const auto draws = GeneratedDraws(10);
  ASSERT_TRUE(store->Store(draws, "import", kNow).ok());
  // link.csv points at the archive. Both names are refused with the same message, which quotes the
  // target as it was given.
  std::filesystem::create_symlink(dir.path() / "draws.db", dir.path() / "link.csv");
  for (const auto& target : {dir.path() / "draws.db", dir.path() / "link.csv"}) {
    auto exported = ExportDrawFile(*store, target);
    ASSERT_FALSE(exported.ok()) << target;
    EXPECT_EQ(exported.error().message,
              target.string() + " is the program's own draws.db: choose another file");
  }
  std::vector<lottery::Draw> kept;
  ASSERT_TRUE(store->VisitOldestFirst([&](std::string_view issue, std::string_view code) {
    kept.push_back({std::string(issue), std::string(code)});
  }));
  EXPECT_EQ(kept, draws);
  // The archive still begins with the SQLite header text, so nothing was written over it.
  EXPECT_EQ(ReadBytes(dir.path() / "draws.db").substr(0, 15), "SQLite format 3");
}

// Only the command line has a standard output to write to.
TEST_F(DrawExportTest, TheDashIsRefusedAndNoFileOfThatNameMade) {
  ASSERT_TRUE(store->Store(GeneratedDraws(10), "import", kNow).ok());
  auto exported = ExportDrawFile(*store, "-");
  ASSERT_FALSE(exported.ok());
  EXPECT_EQ(exported.error().message, "- is the standard output: name a file");
  // "-" is relative, so a file would have appeared in the working directory.
  EXPECT_FALSE(std::filesystem::exists("-"));
}

}  // namespace
}  // namespace archive
