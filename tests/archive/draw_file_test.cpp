/*
 * Tests DrawTextReader, ReadDrawFile and LooksBinary. DrawTextReader takes text fed in pieces of
 * any size and yields draws plus a scan of the line count, the reject count and the first
 * kKeptRejects rejects. ReadDrawFile streams a file through the reader and hands draws to a
 * receiver in batches of a given size. It stops at the receiver's first error and returns it.
 * Files that are not text fail whole, before any draw is handed on. ReadPieces splits a string at
 * pieceSize and calls Finish, which reads a last line that has no line end.
 */
#include "archive/draw_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "generated_draws.h"
#include "temp_dir.h"

namespace archive {
namespace {

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

DrawTextScan ReadPieces(std::string_view text, std::size_t pieceSize,
                        std::vector<lottery::Draw>& draws) {
  DrawTextReader reader(lottery::Chongqing());
  for (std::size_t at = 0; at < text.size(); at += pieceSize) {
    reader.Feed(text.substr(at, pieceSize));
  }
  reader.Finish();
  draws = reader.draws();
  return reader.scan();
}

// The text mixes a byte-order mark, a header, CRLF line ends, a blank line, tab and space
// separators, and an issue without its dash. It also holds an impossible date, a comment, a
// four-digit code and a last line with no line end.
const std::string kMixedText =
    "\xEF\xBB\xBFissue,code\r\n"
    "20160116-023,13579\r\n"
    "\r\n"
    "20160116-024\t24680\n"
    "20160116025 11111\n"
    "20160230-001,12345\n"
    "# a note\n"
    "20160116-026,1234\n"
    "20160116-027,22222";  // no line end at the end

TEST(DrawTextReaderTest, LinesSplitAcrossPiecesOfAnySizeReadTheSame) {
  // Four of the nine lines are draws. The header, the blank line and the comment are neither draws
  // nor rejects.
  const std::vector<lottery::Draw> expected = {{"20160116-023", "13579"},
                                               {"20160116-024", "24680"},
                                               {"20160116-025", "11111"},
                                               {"20160116-027", "22222"}};
  // Line numbers start at 1 and count every line, including the header and the blank line.
  const std::vector<RejectedLine> rejects = {{6, "no such date 20160230"},
                                             {8, "code is not five digits"}};
  // These sizes cut the byte-order mark, the CRLF pairs and the separators at many different
  // offsets, and the result must not change.
  for (std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                std::size_t{64}, kMixedText.size()}) {
    std::vector<lottery::Draw> draws;
    const DrawTextScan scan = ReadPieces(kMixedText, pieceSize, draws);
    EXPECT_EQ(draws, expected) << "pieces of " << pieceSize;
    EXPECT_EQ(scan.lines, 9) << "pieces of " << pieceSize;
    EXPECT_EQ(scan.rejected, 2) << "pieces of " << pieceSize;
    EXPECT_EQ(scan.firstRejects, rejects) << "pieces of " << pieceSize;
  }
}

TEST(DrawTextReaderTest, AnOverlongLineIsRejectedAndTheNextOneStillRead) {
  const std::string longLine(kMaxLineBytes + 1, '7');
  // The prefix "20160116-023," has 13 bytes and the code 5, so 18 bytes plus kMaxLineBytes - 18
  // spaces fill a line of exactly kMaxLineBytes. Spaces between the comma and the code are
  // accepted.
  const std::string justFits = "20160116-023," + std::string(kMaxLineBytes - 18, ' ') + "13579";
  ASSERT_EQ(justFits.size(), kMaxLineBytes);
  const std::string text = longLine + "\n" + justFits + "\n" + longLine + longLine;
  for (std::size_t pieceSize : {std::size_t{100}, std::size_t{1000}, text.size()}) {
    std::vector<lottery::Draw> draws;
    const DrawTextScan scan = ReadPieces(text, pieceSize, draws);
    EXPECT_EQ(draws, (std::vector<lottery::Draw>{{"20160116-023", "13579"}})) << pieceSize;
    const std::string why = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
    EXPECT_EQ(scan.firstRejects, (std::vector<RejectedLine>{{1, why}, {3, why}})) << pieceSize;
  }
}

TEST(DrawTextReaderTest, KeepsTheFirstTwentyRejectsAndCountsThemAll) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "bad\n20160116-023,13579\n";
  std::vector<lottery::Draw> draws;
  const DrawTextScan scan = ReadPieces(text, text.size(), draws);
  EXPECT_EQ(draws.size(), 25u);
  EXPECT_EQ(scan.rejected, 25);
  ASSERT_EQ(scan.firstRejects.size(), kKeptRejects);
  EXPECT_EQ(scan.firstRejects.front().line, 1);
  EXPECT_EQ(scan.firstRejects.back().line, 39);
}

TEST(DrawFileTest, HandsTheDrawsOnInWholeBatchesInFileOrder) {
  TempDir dir;
  const auto draws = GeneratedDraws(25);
  WriteFile(dir.path() / "draws.csv", DrawCsv(draws));
  std::vector<std::size_t> batches;
  std::vector<lottery::Draw> handed;
  // With batches of 10, the 25 draws arrive as 10, 10 and 5. The file's 26 lines are the header
  // plus the 25 draws.
  auto scan = ReadDrawFile(
      dir.path() / "draws.csv", lottery::Chongqing(),
      [&](std::span<const lottery::Draw> batch) {
        batches.push_back(batch.size());
        handed.insert(handed.end(), batch.begin(), batch.end());
        return base::Status(base::Ok{});
      },
      10);
  ASSERT_TRUE(scan.ok()) << scan.error().message;
  EXPECT_EQ(batches, (std::vector<std::size_t>{10, 10, 5}));
  EXPECT_EQ(handed, draws);
  EXPECT_EQ(scan.value().lines, 26);
}

TEST(DrawFileTest, AFailingReceiverStopsTheReading) {
  TempDir dir;
  WriteFile(dir.path() / "draws.csv", DrawCsv(GeneratedDraws(25)));
  int calls = 0;
  // The receiver fails on the first batch, so it is called only once, and its error comes back as
  // it was.
  auto scan = ReadDrawFile(
      dir.path() / "draws.csv", lottery::Chongqing(),
      [&](std::span<const lottery::Draw>) {
        ++calls;
        return base::Status(base::Error{"disk full"});
      },
      10);
  ASSERT_FALSE(scan.ok());
  EXPECT_EQ(scan.error().message, "disk full");
  EXPECT_EQ(calls, 1);
}

TEST(DrawFileTest, FilesThatAreNoDrawTextFailAsAWhole) {
  TempDir dir;
  WriteFile(dir.path() / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  WriteFile(dir.path() / "utf16.txt", std::string("\xFF\xFE"
                                                  "2\0"
                                                  "0\0"
                                                  "1\0",
                                                  8));
  // The first line is a valid draw, but the NUL byte after it fails the whole file, and the
  // receiver is never called.
  WriteFile(dir.path() / "text-then-nul.txt", "20160116-023,13579\n" + std::string(1, '\0'));
  // Two gigabytes on disk, none of it read beyond the first piece.
  const auto huge = dir.path() / "huge.bin";
  WriteFile(huge, "");
  // 2LL << 30 is 2147483648 bytes. truncate makes the file that long without writing any data.
  ASSERT_EQ(::truncate(huge.c_str(), 2LL << 30), 0);
  struct Case {
    std::filesystem::path file;
    const char* why;
    // Most cases expect kInvalid, and only the missing file expects kNotFound.
    base::ErrorCode code = base::ErrorCode::kInvalid;
  };
  for (const Case& c :
       {Case{dir.path() / "picture.png", "not a text file"},
        Case{dir.path() / "utf16.txt", "not a text file"},
        Case{dir.path() / "text-then-nul.txt", "not a text file"}, Case{huge, "not a text file"},
        Case{dir.path() / "missing.csv", "no such file", base::ErrorCode::kNotFound},
        Case{dir.path(), "not a regular file"}}) {
    bool handed = false;
    auto scan = ReadDrawFile(
        c.file, lottery::Chongqing(),
        [&](std::span<const lottery::Draw>) {
          handed = true;
          return base::Status(base::Ok{});
        },
        10);
    ASSERT_FALSE(scan.ok()) << c.file;
    // Every message is the path, then ": ", then the reason.
    EXPECT_EQ(scan.error().message, c.file.string() + ": " + c.why);
    EXPECT_EQ(scan.error().code, c.code);
    EXPECT_FALSE(handed) << c.file;
  }
}

TEST(DrawFileTest, AFiftyMegabyteFileOfJunkIsReadLineByLine) {
  TempDir dir;
  const auto file = dir.path() / "junk.txt";
  std::int64_t lines = 0;
  {
    std::ofstream out(file, std::ios::binary);
    const std::string junk = "junk, not a draw at all: 2016-01-16 023 13579 ~~~~~~~~~~~~\n";
    std::string block;
    for (int i = 0; i < 1000; ++i) block += junk;
    // 500 blocks of 1000 junk lines make 500000 lines. The 25 MiB line and the valid draw make
    // 500002, and every line but the draw is rejected.
    for (int i = 0; i < 500; ++i, lines += 1000) out << block;
    out << std::string(25 << 20, 'x') << "\n";  // one line of 25 MB
    out << "20160116-023,13579\n";
    lines += 2;
  }
  ASSERT_GT(std::filesystem::file_size(file), 50u << 20);
  std::vector<lottery::Draw> handed;
  auto scan = ReadDrawFile(
      file, lottery::Chongqing(),
      [&](std::span<const lottery::Draw> batch) {
        handed.insert(handed.end(), batch.begin(), batch.end());
        return base::Status(base::Ok{});
      },
      10000);
  ASSERT_TRUE(scan.ok()) << scan.error().message;
  EXPECT_EQ(scan.value().lines, lines);
  EXPECT_EQ(scan.value().rejected, lines - 1);
  EXPECT_EQ(scan.value().firstRejects.size(), kKeptRejects);
  EXPECT_EQ(handed, (std::vector<lottery::Draw>{{"20160116-023", "13579"}}));
}

TEST(DrawFileTest, TextIsTellingFromBinary) {
  // Tab, CR, LF, form feed, vertical tab and 0x1a all count as text.
  EXPECT_FALSE(LooksBinary("20160116-023,13579\r\n\t\f\v\x1a"));
  EXPECT_FALSE(LooksBinary("号码 \xB0\xA1"));  // UTF-8 and GBK bytes are text
  // NUL, the other control bytes tested here and 0x7f each make the text count as binary.
  for (char c : {'\0', '\x01', '\x08', '\x0e', '\x1b', '\x1f', '\x7f'}) {
    EXPECT_TRUE(LooksBinary(std::string("12") + c + "34")) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace archive
