// The tally of what a run writes: appended records, records already there written again
// (once each, however often), through any table object on the watched file, only while
// the watch lasts; a refilled table's records count as new.
#include "shell/write_tally.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/temp_dir.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace shell {
namespace {

class WriteTallyTest : public ::testing::Test {
 protected:
  WriteTallyTest() {
    session.SetAlias("KRV6DITTA", dir.path().string());
    xbase::TableLayout layout;
    layout.AddField("CODE", xbase::FieldType::kCharacter, 4);
    xbase::Table::Create(dir.File("MFANCF00.DBF"), layout);
    Add("0001");
    Add("0002");
    Add("0003");
  }
  xbase::Table& Open(xbase::Table& t) {
    t.SetDatabaseName("KRV6DITTA");
    t.SetTableName("MFANCF00");
    t.Open();
    return t;
  }
  void Add(const std::string& code) {
    xbase::Table t(session);
    Open(t).Append();
    t.FieldByName("CODE").SetAsString(code);
    t.Post();
  }
  // Writes record `recno` again through the table.
  static void Rewrite(xbase::Table& t, std::uint32_t recno, const std::string& code) {
    t.GoToRecord(recno);
    t.Edit();
    t.FieldByName("CODE").SetAsString(code);
    t.Post();
  }

  tessaron::test::TempDir dir;
  xbase::Session session;
};

TEST_F(WriteTallyTest, CountsAppendedAndRewrittenRecordsOnceEachWhileWatching) {
  xbase::Table local(session), other(session);
  Open(local);
  Open(other);
  WriteTally tally;
  {
    WriteTally::Watching watch = tally.Watch(local);
    Rewrite(local, 1, "A001");
    Rewrite(other, 1, "B001");  // the same record again, through another object
    Rewrite(other, 2, "B002");
    local.Append();
    local.FieldByName("CODE").SetAsString("0004");
    local.Post();
    Rewrite(local, 4, "A004");  // the new record written again: still one added
  }
  EXPECT_EQ(tally.Appended(), 1);
  EXPECT_EQ(tally.Rewritten(), 2);
  Rewrite(local, 3, "C003");  // after the watch
  EXPECT_EQ(tally.Rewritten(), 2);
  tally.Reset();
  EXPECT_EQ(tally.Appended() + tally.Rewritten(), 0);
}

TEST_F(WriteTallyTest, AfterEmptyingEveryRecordWrittenIsNew) {
  xbase::Table local(session);
  Open(local);
  WriteTally tally;
  WriteTally::Watching watch = tally.Watch(local);
  Rewrite(local, 1, "A001");
  local.EmptyTable();
  for (const char* code : {"N001", "N002"}) {
    local.Append();
    local.FieldByName("CODE").SetAsString(code);
    local.Post();
  }
  EXPECT_EQ(tally.Appended(), 2);
  EXPECT_EQ(tally.Rewritten(), 1);
}

TEST_F(WriteTallyTest, ATableWatchedByNameCountsWritesOfTheObjectsOpenedLater) {
  WriteTally tally;
  std::optional<WriteTally::Watching> watch(tally.WatchTable(session, "KRV6DITTA", "mfancf00"));
  {
    xbase::Table later(session);
    Rewrite(Open(later), 2, "L002");
  }
  watch.reset();
  EXPECT_EQ(tally.Rewritten(), 1);
  // A table that is not there, or an alias that is not known: nothing watched, no error.
  WriteTally none;
  WriteTally::Watching missing = none.WatchTable(session, "KRV6DITTA", "MFARTI00");
  WriteTally::Watching unknown = none.WatchTable(session, "KRV6NONE", "MFANCF00");
  EXPECT_EQ(none.Appended() + none.Rewritten(), 0);
}

}  // namespace
}  // namespace shell
