// Table files when the system fails them: a write, size change or mapping that fails while
// a record is posted or a table emptied, a read that fails or comes up short while a table
// opens and is read. Every such failure is an error that names the file, and what the next
// Open reads is right: the records as they were before, or as the change made them.
//
// Each test runs the operation once to count the system's calls on a file, then again
// with the first, the second, ... of them failing, so that it does not depend on the
// order in which the layer makes its calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/check/index_check.h"
#include "xbase/error.h"
#include "xbase/mdx/table_index.h"
#include "xbase/mdx/tests/dbf_image.h"
#include "xbase/table.h"
#include "xbase/testing/faulty_file_system.h"
#include "xbase/tests/table_test_util.h"
#include "xbase/write_journal.h"

namespace xbase {
namespace {

using testing::Fault;
using testing::FaultyFileSystem;
using testing::FileCall;
using T = FieldType;

struct Row {
  int id;
  std::string name, note;
  bool operator==(const Row& o) const { return id == o.id && name == o.name && note == o.note; }
};
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.id << "/" << r.name << "/" << r.note.size() << " bytes of note";
}
using Rows = std::vector<Row>;

const Rows kBefore = {{10, "name 1", "note 1"},
                      {20, "name 2", "note 2"},
                      {30, "name 3", "note 3"},
                      {40, "name 4", "note 4"},
                      {50, "name 5", "note 5"}};

const char* Name(FileCall call) {
  switch (call) {
    case FileCall::kOpen: return "open";
    case FileCall::kRead: return "read";
    case FileCall::kWrite: return "write";
    case FileCall::kResize: return "size change";
    case FileCall::kMap: return "mapping";
  }
  return "?";
}

// A dBase IV table with a memo field and a production index of two tags, holding kBefore.
class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("CUSTOMER.DBF");
    Table::Create(path_,
                  test::MakeLayout(DbfLevel::kDBase4,
                                   {{"ID", T::kNumeric, 6}, {"NAME", T::kCharacter, 20}, {"NOTE", T::kMemo, 10}}));
    Table t;
    t.SetTableName(path_);
    t.Open();
    for (const Row& r : kBefore) {
      t.Append();
      t.FieldByName("ID").SetAsInteger(r.id);
      t.FieldByName("NAME").SetAsString(r.name);
      t.FieldByName("NOTE").SetAsString(r.note);
      t.Post();
    }
    t.Close();
    mdx::CreateProductionIndex(path_, {{"ID", "ID"}, {"NAME", "NAME"}});
    for (const char* ext : {".DBF", ".DBT", ".MDX"})
      pristine_.push_back(test::ReadAllBytes(dir_.File(std::string("CUSTOMER") + ext)));
  }
  // Puts the three files back as SetUp made them.
  void Restore() {
    const char* ext[] = {".DBF", ".DBT", ".MDX"};
    for (int i = 0; i < 3; ++i) test::WriteAllBytes(dir_.File(std::string("CUSTOMER") + ext[i]), pristine_[i]);
  }

  // The records in the order of the ID tag, read through `t`.
  static Rows Read(Table& t) {
    Rows rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back(
          {t.FieldByName("ID").AsInteger(), t.FieldByName("NAME").AsString(), t.FieldByName("NOTE").AsString()});
    return rows;
  }
  // The records as the next Open reads them, after a check that every tag of the index
  // holds exactly the keys of the records.
  Rows OnDisk() {
    const mdx::testing::DbfImage image = mdx::testing::LoadDbf(path_);
    for (const std::string& problem :
         check::CheckMdx(dir_.File("CUSTOMER.MDX"), image.layout, image.recordCount, image.Reader()).Problems())
      ADD_FAILURE() << "index: " << problem;
    Table t;
    t.SetTableName(path_);
    t.SetIndexName("ID");
    t.Open();
    Rows rows = Read(t);
    EXPECT_EQ(rows.size(), t.RecordCount());
    return rows;
  }
  // Runs `operation` on the table opened in ID order once without a fault, then once for
  // every `call` it makes on the file ending in `ending`, with that call failing as
  // `bytesDone` says, each time on the files as SetUp made them. `check` gets the error
  // (empty when there was none), the table as the operation left it and the run's
  // description.
  void ForEachFailingCall(FileCall call, const std::string& ending, std::optional<std::size_t> bytesDone,
                          const std::function<void(Table&)>& operation,
                          const std::function<void(const std::string&, Table&, const std::string&)>& check) {
    int calls = 0;
    {
      FaultyFileSystem files;
      ScopedFileSystem use(files);
      Table t;
      Open(t);
      const int before = files.Calls(call, ending);
      operation(t);
      calls = files.Calls(call, ending) - before;
    }
    Restore();
    ASSERT_GT(calls, 0) << "the operation makes no " << Name(call) << " on " << ending;
    for (int n = 1; n <= calls; ++n) {
      const std::string run = std::string(Name(call)) + " " + std::to_string(n) + " of " + std::to_string(calls) +
                              " on " + ending + (bytesDone ? " doing " + std::to_string(*bytesDone) + " bytes" : "");
      SCOPED_TRACE(run);
      FaultyFileSystem files;
      std::string error;
      {
        ScopedFileSystem use(files);
        Table t;
        Open(t);
        files.Add({call, n, ending, bytesDone});
        try {
          operation(t);
        } catch (const Error& e) {
          error = e.what();
        }
        EXPECT_EQ(files.FaultsHappened(), 1) << run;
        check(error, t, run);
      }
      Restore();
    }
  }
  void Open(Table& t) {
    t.SetTableName(path_);
    t.SetIndexName("ID");
    t.Open();
  }

  tessaron::test::TempDir dir_;
  std::string path_;
  std::vector<std::vector<std::uint8_t>> pristine_;
};

void AppendSixty(Table& t) {
  t.Append();
  t.FieldByName("ID").SetAsInteger(60);
  t.FieldByName("NAME").SetAsString("name 6");
  t.FieldByName("NOTE").SetAsString("note 6");
  t.Post();
}

// Record 30 gets a new key, a new name and a note too long for its old memo block.
void EditThirty(Table& t) {
  ASSERT_TRUE(t.FindKey("30"));
  t.Edit();
  t.FieldByName("ID").SetAsInteger(35);
  t.FieldByName("NAME").SetAsString("renamed");
  t.FieldByName("NOTE").SetAsString(std::string(700, 'n'));
  t.Post();
}

const Rows kAppended = [] {
  Rows rows = kBefore;
  rows.push_back({60, "name 6", "note 6"});
  return rows;
}();
const Rows kEdited = [] {
  Rows rows = kBefore;
  rows[2] = {35, "renamed", std::string(700, 'n')};
  return rows;
}();

TEST_F(FileFaults, AFailedWriteDuringPostIsAClearErrorAndTheFilesKeepTheRecordsAsTheyWere) {
  struct Post {
    const char* what;
    void (*operation)(Table&);
    const Rows* after;
  };
  const Post append{"append", AppendSixty, &kAppended}, edit{"edit", EditThirty, &kEdited};
  struct Case {
    FileCall call;
    const char* ending;
    std::optional<std::size_t> bytesDone;
    std::vector<const Post*> posts;  // the posts that make such a call
  };
  // The record goes into the .DBF through a mapped view (an append) or a positioned write
  // (a record of a small table); memo texts go into the .DBT with positioned writes, which
  // may also stop half-way; the index takes its changed blocks through a mapped view.
  const Case cases[] = {{FileCall::kMap, ".DBF", std::nullopt, {&append}},
                        {FileCall::kWrite, ".DBF", std::nullopt, {&edit}},
                        {FileCall::kWrite, ".DBF", 3, {&edit}},
                        {FileCall::kWrite, ".DBF", 7, {&edit}},  // the new ID, the old name
                        {FileCall::kWrite, ".DBT", std::nullopt, {&append, &edit}},
                        {FileCall::kWrite, ".DBT", 3, {&append, &edit}},
                        {FileCall::kMap, ".MDX", std::nullopt, {&append, &edit}}};
  for (const Case& c : cases) {
    for (const Post* post : c.posts) {
      SCOPED_TRACE(post->what);
      // Given up after the error: the files hold the records as before.
      ForEachFailingCall(c.call, c.ending, c.bytesDone, post->operation,
                         [&](const std::string& error, Table& t, const std::string& run) {
                           EXPECT_NE(error.find("CUSTOMER" + std::string(c.ending)), std::string::npos)
                               << run << ": " << error;
                           t.Cancel();
                           EXPECT_EQ(Read(t), kBefore) << run << ": as the session reads them";
                           t.Close();
                           EXPECT_EQ(OnDisk(), kBefore) << run;
                         });
      // Posted again once the system works: the files hold the change, once.
      ForEachFailingCall(c.call, c.ending, c.bytesDone, post->operation,
                         [&](const std::string& error, Table& t, const std::string& run) {
                           EXPECT_FALSE(error.empty()) << run;
                           t.Post();
                           EXPECT_EQ(Read(t), *post->after) << run << ": as the session reads them";
                           t.Close();
                           EXPECT_EQ(OnDisk(), *post->after) << run;
                         });
    }
  }
}

// The index cannot be rebuilt after the failed post that put the record back (a
// directory stands where the rebuilt index is written): it refuses every later write,
// the close keeps the write journal, and the next open rebuilds the index.
TEST_F(FileFaults, AnIndexThatCannotBeRebuiltAfterAFailedPostRefusesWritesUntilTheNextOpen) {
  const std::string rebuilt = dir_.File("CUSTOMER.MDX.new");
  std::filesystem::create_directory(rebuilt);
  {
    FaultyFileSystem files;
    ScopedFileSystem use(files);
    Table t;
    Open(t);
    files.Add({FileCall::kMap, 1, ".MDX", std::nullopt});
    EXPECT_THROW(AppendSixty(t), Error);
    t.Cancel();
    try {
      AppendSixty(t);
      ADD_FAILURE() << "a record was posted past an index that no longer follows the records";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("no longer follows the records"), std::string::npos) << e.what();
    }
    t.Cancel();
    t.Close();
  }
  EXPECT_TRUE(std::filesystem::exists(WriteJournalPathFor(path_)));
  std::filesystem::remove(rebuilt);
  {
    Table t;
    Open(t);  // repairs
  }
  EXPECT_EQ(OnDisk(), kBefore);
}

TEST_F(FileFaults, EmptyingATableThatFailsLeavesEveryRecordOrNone) {
  struct Case {
    FileCall call;
    const char* ending;
  };
  const Case cases[] = {{FileCall::kWrite, ".DBF"},
                        {FileCall::kResize, ".DBF"},
                        {FileCall::kMap, ".DBF"},
                        {FileCall::kWrite, ".DBT"},
                        {FileCall::kResize, ".DBT"}};
  const Rows justAppended = {{60, "name 6", "note 6"}};
  for (const Case& c : cases) {
    ForEachFailingCall(
        c.call, c.ending, std::nullopt, [](Table& t) { t.EmptyTable(); },
        [&](const std::string& error, Table& t, const std::string& run) {
          EXPECT_NE(error.find("CUSTOMER" + std::string(c.ending)), std::string::npos) << run << ": " << error;
          // The open table goes on as the files are: a record appended now
          // joins the records there, or is the only one.
          AppendSixty(t);
          t.Close();
          const Rows rows = OnDisk();
          EXPECT_TRUE(rows == kAppended || rows == justAppended) << run << ": " << rows.size() << " records";
        });
  }
}

TEST_F(FileFaults, AReadThatFailsOrComesUpShortIsAClearErrorNeverOtherData) {
  for (const char* ending : {".DBF", ".DBT", ".MDX"}) {
    for (std::optional<std::size_t> bytesDone :
         {std::optional<std::size_t>(), std::optional<std::size_t>(0), std::optional<std::size_t>(5)}) {
      // Opening the table and reading every record with its memo, in the order of the
      // index: either all of it comes right or it stops with an error naming the file.
      int calls = 0;
      {
        FaultyFileSystem files;
        ScopedFileSystem use(files);
        Table t;
        Open(t);
        EXPECT_EQ(Read(t), kBefore);
        calls = files.Calls(FileCall::kRead, ending);
      }
      ASSERT_GT(calls, 0) << ending;
      for (int n = 1; n <= calls; ++n) {
        const std::string run = "read " + std::to_string(n) + " of " + std::to_string(calls) + " on " + ending +
                                (bytesDone ? " giving " + std::to_string(*bytesDone) + " bytes" : " failing");
        FaultyFileSystem files;
        ScopedFileSystem use(files);
        files.Add({FileCall::kRead, n, ending, bytesDone});
        try {
          Table t;
          Open(t);
          EXPECT_EQ(Read(t), kBefore) << run;
        } catch (const Error& e) {
          EXPECT_NE(std::string(e.what()).find("CUSTOMER" + std::string(ending)), std::string::npos)
              << run << ": " << e.what();
        }
        EXPECT_EQ(files.FaultsHappened(), 1) << run;
      }
    }
  }
  EXPECT_EQ(OnDisk(), kBefore);
}

}  // namespace
}  // namespace xbase
