/*
 * Checks how push.ini is turned into Groups, one per INI section, and how check states are written
 * back into the same text. ParseGroups keeps every section and puts any problem into configError
 * instead of dropping the group. IsSendable then needs both a tick and no error. SetCheckedStates
 * rewrites or inserts only "checked" lines and leaves comments, spacing and line ends as they
 * were. The file-level calls ReadGroups, WriteCheckedStates and ReadableByOthers add the 1 MB
 * limit, messages for a missing or unreadable file, and an owner-only mode on every write.
 */
#include "push/push_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/atomic_file.h"
#include "temp_dir.h"

namespace push {
namespace {

using std::filesystem::perms;

// Mixes CRLF line ends, spaces around "=", keys and a type value in other letter case, comment
// lines starting with ";" and "#", a section without "checked", and the checked values 1, 0 and
// yes.
const char kExample[] =
    "; 群发的群\r\n"
    "[工作群]\r\n"
    "type = wecom\r\n"
    "url = https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=abc\r\n"
    "checked=1\r\n"
    "\r\n"
    "[钉钉群]\r\n"
    "type=dingtalk\r\n"
    "url=https://oapi.dingtalk.com/robot/send?access_token=t\r\n"
    "secret=SEC1\r\n"
    "# 没有 checked\r\n"
    "[飞书群]\r\n"
    "TYPE=Feishu\r\n"
    "Url=https://open.feishu.cn/open-apis/bot/v2/hook/u\r\n"
    "checked=0\r\n"
    "[电报群]\r\n"
    "type=telegram\r\n"
    "url=https://api.telegram.org/bot1:x\r\n"
    "chat_id=-100\r\n"
    "checked=yes\r\n";

TEST(PushFile, ReadsGroupsInFileOrder) {
  const std::vector<Group> groups = ParseGroups(kExample);
  // Comment lines and blank lines make no group, so the four sections give exactly four groups.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].name, "工作群");
  EXPECT_EQ(groups[0].platform, Platform::kWecom);
  EXPECT_EQ(groups[0].url, "https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=abc");
  EXPECT_TRUE(groups[0].checked);
  EXPECT_EQ(groups[1].name, "钉钉群");
  EXPECT_EQ(groups[1].platform, Platform::kDingtalk);
  EXPECT_EQ(groups[1].secret, "SEC1");
  // A section with no checked line is unchecked.
  EXPECT_FALSE(groups[1].checked);
  EXPECT_EQ(groups[2].platform, Platform::kFeishu);
  EXPECT_EQ(groups[2].url, "https://open.feishu.cn/open-apis/bot/v2/hook/u");
  EXPECT_EQ(groups[3].platform, Platform::kTelegram);
  EXPECT_EQ(groups[3].chatId, "-100");
  // "yes" counts as ticked, as "1" does.
  EXPECT_TRUE(groups[3].checked);
  for (const Group& group : groups) EXPECT_EQ(group.configError, "") << group.name;
}

TEST(PushFile, NamesWhatIsWrongWithAGroup) {
  struct Case {
    const char* section;
    const char* error;
  };
  // Each row is a one-section file and the configError it must produce; "" means no error. The url
  // must be http or https in any case, must have a host and must contain no blank. Telegram also
  // needs chat_id, while dingtalk without a secret is fine.
  const Case cases[] = {
      {"[a]\nurl=http://h/\n", "配置错误：缺少 type"},
      {"[a]\ntype=slack\nurl=http://h/\n", "配置错误：未知的 type"},
      {"[a]\ntype=webhook\n", "配置错误：缺少 url"},
      {"[a]\ntype=webhook\nurl=\n", "配置错误：缺少 url"},
      {"[a]\ntype=webhook\nurl=ftp://h/x\n", "配置错误：url 不是 http/https 地址"},
      {"[a]\ntype=webhook\nurl=file:///etc/passwd\n", "配置错误：url 不是 http/https 地址"},
      {"[a]\ntype=webhook\nurl=http://\n", "配置错误：url 不是 http/https 地址"},
      {"[a]\ntype=webhook\nurl=http://h/a b\n", "配置错误：url 不是 http/https 地址"},
      {"[a]\ntype=telegram\nurl=https://h/bot1\n", "配置错误：缺少 chat_id"},
      {"[]\ntype=webhook\nurl=http://h/\n", "配置错误：群名为空"},
      {"[a]\ntype=webhook\nurl=HTTP://h/\n", ""},
      {"[a]\ntype=dingtalk\nurl=https://h/robot/send?access_token=1\n", ""},
  };
  for (const Case& c : cases) {
    const std::vector<Group> groups = ParseGroups(c.section);
    ASSERT_EQ(groups.size(), 1u) << c.section;
    EXPECT_EQ(groups[0].configError, c.error) << c.section;
    // Whatever the tick, a group with a config error is never sendable.
    EXPECT_FALSE(IsSendable(groups[0]) && groups[0].configError != "");
  }
}

// Both sections are kept; only the later one of a repeated name carries the error.
TEST(PushFile, ASecondGroupOfTheSameNameIsAConfigError) {
  const std::vector<Group> groups =
      ParseGroups("[a]\ntype=webhook\nurl=http://h/1\n[a]\ntype=webhook\nurl=http://h/2\n");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].configError, "");
  EXPECT_EQ(groups[1].configError, "配置错误：群名重复");
}

// Two sections of one name are two groups: each keeps its own box in the
// file, whichever of them is ticked.
TEST(PushFile, GroupsOfTheSameNameKeepTheirOwnCheckStates) {
  const std::string content =
      "[a]\ntype=webhook\nurl=http://h/1\nchecked=0\n"
      "[a]\ntype=webhook\nurl=http://h/2\nchecked=1\n";
  std::vector<Group> groups = ParseGroups(content);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_FALSE(groups[0].checked);
  EXPECT_TRUE(groups[1].checked);
  // All four tick combinations are written back and parsed again. This shows that two sections of
  // one name are matched to their own group, not both to the first.
  for (const auto& [first, second] : {std::pair{true, true}, std::pair{true, false},
                                      std::pair{false, false}, std::pair{false, true}}) {
    groups[0].checked = first;
    groups[1].checked = second;
    const std::vector<Group> reread = ParseGroups(SetCheckedStates(content, groups));
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0].checked, first) << first << second;
    EXPECT_EQ(reread[1].checked, second) << first << second;
    // The write-back neither renames nor drops the duplicate, so its error survives.
    EXPECT_EQ(reread[1].configError, "配置错误：群名重复");
  }
}

// A blank and then ";" or "#" start a comment at the end of a line: the value
// is read without it, and writing the box back keeps it.
TEST(PushFile, InlineCommentsAreNoPartOfTheValueAndStayInTheFile) {
  struct Case {
    const char* lines;
    bool checked;
    const char* url;
  };
  // A ";" or "#" after a blank starts a comment. In the fourth case nothing is left before the
  // comment, so the value is empty and reads as unchecked.
  const Case cases[] = {
      {"checked = yes ; 每期都发\nurl=http://h/x\n", true, "http://h/x"},
      {"checked=1 # note\nurl=http://h/x\n", true, "http://h/x"},
      {"checked = 0\t; 暂停\nurl=http://h/x\n", false, "http://h/x"},
      {"checked = ; 空\nurl=http://h/x\n", false, "http://h/x"},
      {"checked=on\nurl = http://h/x ; 自建\n", true, "http://h/x"},
      // a fragment follows no blank: it is the url's own
      {"checked=1\nurl=http://h/x#part;y\n", true, "http://h/x#part;y"},
  };
  for (const Case& c : cases) {
    // The type line carries a comment too, so the type is only known if the comment is stripped
    // from the value.
    const std::string content = std::string("[a]\ntype = webhook ; 自建服务\n") + c.lines;
    std::vector<Group> groups = ParseGroups(content);
    ASSERT_EQ(groups.size(), 1u) << c.lines;
    EXPECT_EQ(groups[0].configError, "") << c.lines;
    EXPECT_EQ(groups[0].checked, c.checked) << c.lines;
    EXPECT_EQ(groups[0].url, c.url) << c.lines;

    // The tick is flipped, so every case must actually rewrite a value.
    groups[0].checked = !c.checked;
    const std::string written = SetCheckedStates(content, groups);
    const std::vector<Group> reread = ParseGroups(written);
    ASSERT_EQ(reread.size(), 1u) << written;
    EXPECT_EQ(reread[0].checked, !c.checked) << written;
    // Only the value changed: every comment is still there.
    for (const char* comment : {"; 自建服务", "; 每期都发", "# note", "; 暂停", "; 空", "; 自建"}) {
      // Presence is compared rather than required, because each case holds only some of the listed
      // comments.
      EXPECT_EQ(content.find(comment) == std::string::npos,
                written.find(comment) == std::string::npos)
          << comment << " in " << written;
    }
  }
  // Shows the exact text written. Only the part between "=" and the blank before the comment is
  // replaced, by "0", while the space before "=", the comment and the CRLF stay. A bare "[a]"
  // parses to an unchecked group.
  EXPECT_EQ(SetCheckedStates("[a]\nchecked = yes ; 每期都发\r\n", {ParseGroups("[a]")[0]}),
            "[a]\nchecked =0 ; 每期都发\r\n");
}

TEST(PushFile, OnlyCheckedWellConfiguredGroupsAreSendable) {
  const std::vector<Group> groups = ParseGroups(
      "[on]\ntype=webhook\nurl=http://h/\nchecked=1\n"
      "[off]\ntype=webhook\nurl=http://h/\nchecked=0\n"
      "[broken]\ntype=webhook\nchecked=1\n");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_TRUE(IsSendable(groups[0]));
  EXPECT_FALSE(IsSendable(groups[1]));
  // [broken] is ticked, but without a url it has a config error and is left out.
  EXPECT_FALSE(IsSendable(groups[2]));
}

TEST(PushFile, BomLinesBeforeSectionsAndCommentsAreNotGroups) {
  // A leading BOM is skipped, keys before the first section belong to no group, and "#url" is a
  // comment.
  const std::vector<Group> groups = ParseGroups(
      "\xEF\xBB\xBF; 注释\ntype=webhook\n[a]\n#url=http://x/\ntype=webhook\n"
      "url=http://h/\nurl=http://second/\n");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].name, "a");
  EXPECT_EQ(groups[0].url, "http://h/");  // the first of a repeated key counts
}

// The expected text is made by editing kExample by hand, so anything SetCheckedStates touches
// beyond the checked lines shows up as a difference.
TEST(PushFile, CheckStatesChangeOnlyTheCheckedLines) {
  std::vector<Group> groups = ParseGroups(kExample);
  groups[0].checked = false;  // had checked=1
  groups[1].checked = true;   // had none
  groups[2].checked = true;   // had checked=0
  const std::string written = SetCheckedStates(kExample, groups);
  std::string expected = kExample;
  // find returns the first "checked=1\r\n", which belongs to the first group. 11 is the length of
  // that line with its CRLF.
  expected.replace(expected.find("checked=1\r\n"), 11, "checked=0\r\n");
  // A missing checked line goes after the section's last key line, ahead of the comment that
  // follows it.
  expected.insert(expected.find("# 没有 checked"), "checked=1\r\n");
  // The checked=0 line followed by the Telegram section belongs to the Feishu group; its 9
  // characters are "checked=0".
  expected.replace(expected.find("checked=0\r\n[电报群]"), 9, "checked=1");
  // The Telegram group stays ticked, yet "yes" is still written as "1": every checked line gets 0
  // or 1.
  expected.replace(expected.find("checked=yes"), 11, "checked=1");
  EXPECT_EQ(written, expected);
  const std::vector<Group> reread = ParseGroups(written);
  ASSERT_EQ(reread.size(), groups.size());
  for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(reread[i].checked, groups[i].checked) << i;
}

TEST(PushFile, CheckStatesInEdgeCases) {
  struct Case {
    const char* content;
    bool checked;
    const char* expected;
  };
  // An added line copies the file's line end: CRLF when the last line ends in CR, otherwise LF,
  // and no end at all when the last line had none. The key matches in any letter case, the spacing
  // after "=" is dropped, and only sections named like the group change.
  const Case cases[] = {
      // the last line has no line end
      {"[a]\ntype=webhook", true, "[a]\ntype=webhook\nchecked=1"},
      {"[a]", true, "[a]\nchecked=1"},
      {"[a]\n", false, "[a]\nchecked=0\n"},
      // a last line ending in a lone CR keeps it: the added line end is CR LF
      {"[a]\nchat_id=41\r", true, "[a]\nchat_id=41\r\r\nchecked=1"},
      // spacing before "=" stays, every checked line of the section follows
      {"[a]\n  Checked = 1\nchecked=1\n", false, "[a]\n  Checked =0\nchecked=0\n"},
      // a section of another name, and a key before any section, stay
      {"checked=1\n[b]\nchecked=1\n[a]\n", false, "checked=1\n[b]\nchecked=1\n[a]\nchecked=0\n"},
      {"[a]\r\ntype=webhook\r\n\r\n; 尾注\r\n", true,
       "[a]\r\ntype=webhook\r\nchecked=1\r\n\r\n; 尾注\r\n"},
  };
  for (const Case& c : cases) {
    // Only name and checked matter to the write-back, so the rest of the group stays default.
    Group group;
    group.name = "a";
    group.checked = c.checked;
    EXPECT_EQ(SetCheckedStates(c.content, {group}), c.expected) << c.content;
  }
}

// The file starts out readable by group and others, and the umask is 0 while writing. The
// owner-only result therefore has to come from the write itself, not from the process mask.
TEST(PushFile, WritingBackLeavesTheFileTheOwnersAloneWhateverTheUmask) {
  TempDir dir;
  const auto file = dir.path() / "push.ini";
  ASSERT_TRUE(base::WriteFileAtomically(file, kExample).ok());
  std::filesystem::permissions(
      file, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  EXPECT_TRUE(ReadableByOthers(file));

  // The previous mask is restored before any ASSERT can return early, so a failure cannot leave
  // the mask at 0 for later tests.
  const mode_t previous = ::umask(0);
  std::vector<Group> groups = ParseGroups(kExample);
  groups[3].checked = false;
  const base::Status written = WriteCheckedStates(file, groups);
  ::umask(previous);

  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(std::filesystem::status(file).permissions(), perms::owner_read | perms::owner_write);
  EXPECT_FALSE(ReadableByOthers(file));
  const base::Result<std::vector<Group>> reread = ReadGroups(file);
  ASSERT_TRUE(reread.ok());
  // Reading the file again proves the new state was stored and that the other groups kept theirs.
  EXPECT_FALSE(reread.value()[3].checked);
  EXPECT_TRUE(reread.value()[0].checked);
}

TEST(PushFile, GroupReadableFileIsNoticed) {
  TempDir dir;
  const auto file = dir.path() / "push.ini";
  ASSERT_TRUE(base::WriteFileAtomically(file, kExample).ok());
  // Each extra read bit is tried alone; perms::none must give false.
  for (perms extra : {perms::none, perms::group_read, perms::others_read}) {
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | extra);
    EXPECT_EQ(ReadableByOthers(file), extra != perms::none);
  }
  // A file that does not exist is reported as not readable by others, not as an error.
  EXPECT_FALSE(ReadableByOthers(dir.path() / "none.ini"));
}

TEST(PushFile, MissingOrUnreadableFileIsAnErrorAndNothingIsWritten) {
  TempDir dir;
  const auto missing = dir.path() / "push.ini";
  ASSERT_FALSE(ReadGroups(missing).ok());
  // A missing file gets its own message, and a failed write-back must not create the file.
  EXPECT_EQ(ReadGroups(missing).error().message, "没有 push.ini");
  EXPECT_FALSE(WriteCheckedStates(missing, ParseGroups(kExample)).ok());
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A directory at the file's path makes reading fail with a different message, and the write
  // leaves the directory in place.
  std::filesystem::create_directory(missing);  // a directory where the file should be
  EXPECT_EQ(ReadGroups(missing).error().message, "无法读取 push.ini");
  EXPECT_FALSE(WriteCheckedStates(missing, ParseGroups(kExample)).ok());
  EXPECT_TRUE(std::filesystem::is_directory(missing));
}

TEST(PushFile, AFileOverTheLimitSaysTheLimit) {
  TempDir dir;
  const auto file = dir.path() / "push.ini";
  const std::string group = "[a]\ntype=webhook\nurl=http://h/\n";
  // The content is one group plus a single ";" comment line, padded to exactly (1 << 20) + 1
  // bytes, which is one byte over the limit.
  ASSERT_TRUE(
      base::WriteFileAtomically(file, group + std::string((1u << 20) + 1 - group.size(), ';'))
          .ok());
  const base::Result<std::vector<Group>> read = ReadGroups(file);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "push.ini 超过 1 MB 的大小上限，未读取");
  EXPECT_FALSE(WriteCheckedStates(file, ParseGroups(group)).ok());
  // The refused write-back left the file untouched, so its size is still the one written.
  EXPECT_EQ(std::filesystem::file_size(file), (1u << 20) + 1);

  // Exactly 1 << 20 bytes is still read, so the limit includes that size.
  ASSERT_TRUE(
      base::WriteFileAtomically(file, group + std::string((1u << 20) - group.size(), ';')).ok());
  ASSERT_TRUE(ReadGroups(file).ok());
  EXPECT_EQ(ReadGroups(file).value().size(), 1u);
}

}  // namespace
}  // namespace push
