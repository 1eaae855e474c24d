/*
 * Exercises WriteOutputFile on each kind of target it may meet: a FIFO being read, directly or
 * through a symbolic link, the null device, a character device made here, new and existing regular
 * files, and a log already open as standard output. Each must receive the text and keep its file
 * type, and the log must keep its inode and earlier content. Directories, unread FIFOs, sockets
 * and block devices must be refused with the path and reason in the message and be left as they
 * were. TempDir gives each test a scratch directory and FifoReader drains a FIFO from its other
 * end.
 */
#include "base/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fifo_reader.h"
#include "temp_dir.h"

namespace base {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so line ends come back unchanged.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

mode_t TypeOf(const fs::path& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link reports S_IFLNK rather than its target's type;
  // a missing path gives 0.
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// More than a pipe holds at once: the writer must wait for its reader.
std::string LongText() {
  std::string text;
  // 20,000 lines of 19 bytes each, 380,000 bytes in all.
  for (int i = 0; i < 20000; ++i) text += "20160116-023,13579\n";
  return text;
}

TEST(OutputFile, AFifoWithAReaderIsWrittenInPlaceAndStaysAFifo) {
  TempDir dir;
  const fs::path fifo = dir.path() / "pipe";
  FifoReader reader(fifo);
  // The reader is open before the write, so the FIFO has a reader when WriteOutputFile meets it.
  ASSERT_TRUE(reader.open());
  const std::string text = LongText();

  auto written = WriteOutputFile(fifo, text);
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(reader.Finish(), text);
  EXPECT_EQ(TypeOf(fifo), S_IFIFO);
  // Through a link the same.
  FifoReader again(dir.path() / "pipe2");
  fs::create_symlink(dir.path() / "pipe2", dir.path() / "link");
  ASSERT_TRUE(WriteOutputFile(dir.path() / "link", "x\n").ok());
  EXPECT_EQ(again.Finish(), "x\n");
  EXPECT_EQ(TypeOf(dir.path() / "link"), S_IFLNK);
  EXPECT_EQ(TypeOf(dir.path() / "pipe2"), S_IFIFO);
}

TEST(OutputFile, TheNullDeviceTakesTheTextAndStaysACharacterDevice) {
  auto written = WriteOutputFile("/dev/null", LongText());
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(TypeOf("/dev/null"), S_IFCHR);
}

// A null device of the test's own, where the system lets us make one: the
// same as /dev/null, without putting the system's at stake.
TEST(OutputFile, ACharacterDeviceOfOurOwnStaysOne) {
  TempDir dir;
  const fs::path device = dir.path() / "null";
  // Major 1, minor 3 is the Linux null device's number, so the node discards what is written to
  // it.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no right to make a device node";
  }
  ASSERT_TRUE(WriteOutputFile(device, "20160116-023,13579\n").ok());
  EXPECT_EQ(TypeOf(device), S_IFCHR);
  // Only the node itself is left in the directory, so no temporary file was created beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(OutputFile, ARegularFileOrANewOneIsReplacedWhole) {
  TempDir dir;
  const fs::path file = dir.path() / "out.csv";
  ASSERT_TRUE(WriteOutputFile(file, "new\n").ok());
  EXPECT_EQ(ReadBytes(file), "new\n");
  // Older content longer than the new text checks that no tail of it survives the replacement.
  std::ofstream(file) << "a much longer older content\n";
  ASSERT_TRUE(WriteOutputFile(file, "newer\n").ok());
  EXPECT_EQ(ReadBytes(file), "newer\n");
  EXPECT_EQ(TypeOf(file), S_IFREG);
}

// The standard output sent to a log the shell appends to: written as the
// stream, the log keeps what it held and stays the same file.
TEST(OutputFile, TheProgramsOwnOutputIsWrittenAsThatStreamNeverReplaced) {
  TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  std::ofstream(log) << "earlier\n";
  struct stat before;
  ASSERT_EQ(::stat(log.c_str(), &before), 0);
  // Standard output is saved, pointed at the log opened for appending, and restored right after
  // the write, so later test output goes where it went before.
  const int saved = ::dup(STDOUT_FILENO);
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  ::dup2(appending, STDOUT_FILENO);
  ::close(appending);
  const Status written = WriteOutputFile(log, "20160116-023,13579\n");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(ReadBytes(log), "earlier\n20160116-023,13579\n");
  struct stat after;
  ASSERT_EQ(::stat(log.c_str(), &after), 0);
  // An unchanged inode shows the text went through the open stream and the file was not replaced
  // by a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(OutputFile, WhatIsNeitherFileDeviceNorReadFifoIsRefusedAndKept) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  ::mkfifo((dir.path() / "unread").c_str(), 0600);
  const fs::path socket = dir.path() / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than sun_path holds, leaving the zeroed last byte as terminator.
  socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    mode_t type;
    const char* why;
  };
  std::vector<Case> cases = {{"folder", S_IFDIR, "a directory"},
                             {"unread", S_IFIFO, "a FIFO that nobody reads"},
                             {"socket", S_IFSOCK, "neither a file"}};
  // A loop device's number: refused long before anything could reach it.
  if (::mknod((dir.path() / "disk").c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0) {
    cases.push_back({"disk", S_IFBLK, "a block device"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir.path() / c.name;
    auto written = WriteOutputFile(target, "20160116-023,13579\n");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find(target.string()), std::string::npos)
        << written.error().message;
    EXPECT_NE(written.error().message.find(c.why), std::string::npos) << written.error().message;
    EXPECT_EQ(TypeOf(target), c.type);
  }
  ::close(listener);
}

}  // namespace
}  // namespace base
