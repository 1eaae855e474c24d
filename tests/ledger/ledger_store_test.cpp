#include "ledger/ledger_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ledger/ledger_entries.h"
#include "temp_dir.h"

namespace ledger {
namespace {

using namespace std::chrono;

const local_seconds kNow = local_days(2024y / January / 2d) + 10h + 4min + 5s;

Prediction APrediction(std::string formula) {
  Prediction p;
  p.lottery = "chongqing";
  p.kind = "position";
  p.play = "后一定位胆";
  p.playCode = 0;
  p.position = "5";
  p.formula = std::move(formula);
  p.prediction = "01235";
  p.sets = "31205";
  p.codes = 5;
  p.periods = 3;
  p.firstIssue = "20240102-061";
  p.lastIssue = "20240102-063";
  p.awaited = 1;
  return p;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class LedgerStoreTest : public ::testing::Test {
 protected:
  OpenedLedger OpenLedger() {
    auto opened = LedgerStore::Open(file, kNow);
    if (!opened) throw std::runtime_error(opened.error().message);
    return std::move(opened.value());
  }

  TempDir dir;
  std::filesystem::path file = dir.path() / kLedgerFileName;
};

TEST_F(LedgerStoreTest, AChainOfEveryKindOfRecordVerifies) {
  {
    LedgerStore store = OpenLedger().store;
    ASSERT_EQ(store.Publish(APrediction("DCC*657"), "shown", kNow).value(), Appended::Prediction);
    ASSERT_EQ(store.Publish(APrediction("DCC*657"), "copied", kNow).value(), Appended::Place);
    ASSERT_EQ(store.Publish(APrediction("CEE+741"), "shown", kNow).value(), Appended::Prediction);
    ASSERT_TRUE(store.Judge(1, "hit 2", "20240102-061 12340;20240102-062 12341", kNow).value());
  }
  const Verification verified = VerifyLedgerFile(file);
  EXPECT_EQ(VerificationText(verified), "ledger ok 4");
}

TEST_F(LedgerStoreTest, AMissingFileIsAnEmptyLedger) {
  EXPECT_EQ(VerificationText(VerifyLedgerFile(file)), "ledger ok 0");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LedgerStoreTest, OneEditedByteBreaksTheChainAtItsRecord) {
  {
    LedgerStore store = OpenLedger().store;
    for (const char* formula : {"AAA+111", "BBB+222", "CCC+333"}) {
      ASSERT_TRUE(store.Publish(APrediction(formula), "shown", kNow));
    }
  }
  std::string bytes = ReadBytes(file);
  const std::size_t at = bytes.find("BBB+222");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 4] = '3';  // BBB+322
  WriteBytes(file, bytes);
  EXPECT_EQ(VerificationText(VerifyLedgerFile(file)),
            "ledger broken at entry 2: its fields do not match its hash");
}

TEST_F(LedgerStoreTest, ARemovedOrRewrittenRecordBreaksTheChain) {
  {
    LedgerStore store = OpenLedger().store;
    for (const char* formula : {"AAA+111", "BBB+222", "CCC+333"}) {
      ASSERT_TRUE(store.Publish(APrediction(formula), "shown", kNow));
    }
  }
  const struct {
    const char* sql;
    const char* text;
  } cases[] = {
      {"DELETE FROM records WHERE seq=2", "ledger broken at entry 2: the record is missing"},
      {"DELETE FROM records WHERE seq=3", "ledger ok 2"},  // the end of a chain cannot tell
      {"UPDATE records SET prev_hash=hash WHERE seq=3",
       "ledger broken at entry 3: it does not follow the record before"},
      {"UPDATE records SET type='gift' WHERE seq=2",
       "ledger broken at entry 2: unknown record type"},
      {"UPDATE records SET entry=5, type='place' WHERE seq=1",
       "ledger broken at entry 1: its fields do not match its hash"},
  };
  const std::string original = ReadBytes(file);
  for (const auto& c : cases) {
    WriteBytes(file, original);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
    sqlite3_close(db);
    EXPECT_EQ(VerificationText(VerifyLedgerFile(file)), c.text) << c.sql;
  }
}

TEST_F(LedgerStoreTest, TheSamePredictionForTheSameIssuesIsOneEntryWithEveryPlace) {
  LedgerStore store = OpenLedger().store;
  Prediction later = APrediction("DCC*657");
  later.awaited = 2;  // shown again one draw on: still the same plan
  Prediction otherIssues = APrediction("DCC*657");
  otherIssues.firstIssue = "20240102-062";
  otherIssues.lastIssue = "20240102-064";
  const struct {
    Prediction prediction;
    const char* place;
    Appended appended;
  } steps[] = {
      {APrediction("DCC*657"), "shown", Appended::Prediction},
      {later, "shown", Appended::Nothing},
      {APrediction("DCC*657"), "copied", Appended::Place},
      {later, "sent:工作群", Appended::Place},
      {APrediction("DCC*657"), "sent:工作群", Appended::Nothing},
      {APrediction("DCC*657"), "sent:钉钉群", Appended::Place},
      {otherIssues, "shown", Appended::Prediction},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(store.Publish(step.prediction, step.place, kNow).value(), step.appended)
        << step.place;
  }
  auto rows = store.Rows();
  ASSERT_TRUE(rows);
  const std::vector<Entry> entries = EntriesOf(rows.value().records);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].places,
            (std::vector<std::string>{"shown", "copied", "sent:工作群", "sent:钉钉群"}));
  EXPECT_EQ(entries[0].prediction.awaited, 1);
  EXPECT_EQ(entries[1].places, (std::vector<std::string>{"shown"}));
  EXPECT_EQ(PlacesText(entries[0]), "显示、复制、发送:工作群、发送:钉钉群");
}

TEST_F(LedgerStoreTest, AnEntryIsJudgedOnce) {
  LedgerStore store = OpenLedger().store;
  ASSERT_TRUE(store.Publish(APrediction("DCC*657"), "shown", kNow));
  EXPECT_TRUE(store.Judge(1, "miss", "x", kNow).value());
  EXPECT_FALSE(store.Judge(1, "hit 1", "x", kNow).value());
  EXPECT_FALSE(store.Judge(2, "miss", "x", kNow));  // a judgement is no prediction
  auto rows = store.Rows();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows.value().records.size(), 2u);
  EXPECT_EQ(EntriesOf(rows.value().records)[0].result, "miss");
}

TEST_F(LedgerStoreTest, AFileThatIsNoLedgerIsSetAsideAndANewOneMade) {
  const struct {
    const char* name;
    const char* sql;  // made with this, or plain text when null
  } cases[] = {
      {"text", nullptr},
      {"another program's database", "CREATE TABLE notes(body TEXT);"},
      {"our id on another table",
       "PRAGMA application_id = 1280986183; PRAGMA user_version = 1; CREATE TABLE records(x);"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    if (c.sql) {
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else {
      WriteBytes(file, "recorded_at,lottery\nnot a database at all\n");
    }
    const std::string before = ReadBytes(file);
    OpenedLedger opened = OpenLedger();
    EXPECT_NE(opened.notice.find("已改名为 ledger.db.broken-20240102-100405"), std::string::npos)
        << c.name << ": " << opened.notice;
    EXPECT_EQ(ReadBytes(dir.path() / "ledger.db.broken-20240102-100405"), before) << c.name;
    EXPECT_TRUE(opened.store.Publish(APrediction("A+1"), "shown", kNow)) << c.name;
    EXPECT_EQ(VerificationText(VerifyLedgerFile(file)), "ledger ok 1") << c.name;
  }
}

TEST_F(LedgerStoreTest, AForeignFileFailsVerificationAtItsFirstRecord) {
  WriteBytes(file, "hello");
  EXPECT_EQ(VerificationText(VerifyLedgerFile(file)),
            "ledger broken at entry 1: not an SQLite file");
}

// A writer killed at any moment leaves a ledger that opens, verifies and
// holds every record it committed.
TEST_F(LedgerStoreTest, KillNineWhileRecordingLosesNoCommittedRecord) {
  (void)OpenLedger();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto opened = LedgerStore::Open(file, kNow);
    if (!opened) _exit(2);
    for (int i = 0;; ++i) {
      auto recorded =
          opened.value().store.Publish(APrediction("F" + std::to_string(i)), "shown", kNow);
      if (!recorded) _exit(3);
      if (i % 2 == 1) {
        auto rows = opened.value().store.Rows();
        if (!rows) _exit(5);
        (void)opened.value().store.Judge(rows.value().records.back().seq, "miss", "x", kNow);
      }
      // Committed: the parent may count this one.
      const char one = 1;
      if (write(ready[1], &one, 1) != 1) _exit(4);
    }
  }
  close(ready[1]);
  int committed = 0;
  char byte;
  while (committed < 60 && read(ready[0], &byte, 1) == 1) ++committed;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  const Verification verified = VerifyLedgerFile(file);
  EXPECT_FALSE(verified.broken) << VerificationText(verified);
  auto opened = LedgerStore::Open(file, kNow);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened.value().notice.empty());
  auto rows = opened.value().store.Rows();
  ASSERT_TRUE(rows);
  EXPECT_GE(EntriesOf(rows.value().records).size(), std::size_t(committed));
  EXPECT_TRUE(opened.value().store.Publish(APrediction("after"), "shown", kNow));
  EXPECT_FALSE(VerifyLedgerFile(file).broken);
}

}  // namespace
}  // namespace ledger
