// A writer that stops without closing its table (killed): whatever point it stopped at,
// the next open finds the records that were posted, each once, with every key in the
// production index, and nothing of the post that was cut off but the whole of it or
// none; the file holds no bytes past its counted records, and a run made again on the
// same table ends as an uninterrupted run does.
//
// The writer runs in a child process that ends at once, as a killed process does, at
// the nth call it makes on its files (an open, a mapping, a write or a size change): each
// such call is a point at which the writes of the call before are in the files and the
// next are not. The states between two calls that no call marks (a record rewritten
// half-way in a mapped view, a journal note cut off) are made by hand below.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/check/index_check.h"
#include "xbase/dbf_header.h"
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
using Rows = std::map<int, std::string>;  // ID -> NAME

// One step of the writer: what it does to the table and to the model of the records.
struct Step {
  enum Kind { kPut, kEmpty } kind;
  int id = 0;
  std::string name;
};

// Appends enough records for the index trees to split, renames every third (its NAME
// key moves), empties the table and fills part of it again. Each put finds the record by
// its key first, so that the whole run made again over what a stopped one left ends as
// an uninterrupted run: the import rule of the exchange.
std::vector<Step> Steps() {
  std::vector<Step> steps;
  for (int id = 1; id <= 150; ++id) steps.push_back({Step::kPut, id, "name " + std::to_string(id)});
  for (int id = 3; id <= 150; id += 3) steps.push_back({Step::kPut, id, "renamed " + std::to_string(id)});
  steps.push_back({Step::kEmpty});
  for (int id = 200; id <= 230; ++id) steps.push_back({Step::kPut, id, "again " + std::to_string(id)});
  return steps;
}

// The records after the first `done` steps.
Rows After(const std::vector<Step>& steps, std::size_t done) {
  Rows rows;
  for (std::size_t i = 0; i < done; ++i) {
    if (steps[i].kind == Step::kEmpty) rows.clear();
    else rows[steps[i].id] = steps[i].name;
  }
  return rows;
}

class StoppedWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("CUSTOMER.DBF");
    Table::Create(path_, test::MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 6}, {"NAME", T::kCharacter, 20}}));
    mdx::CreateProductionIndex(path_, {{"ID", "ID"}, {"NAME", "NAME"}});
    for (const char* ext : {".DBF", ".MDX"}) pristine_.push_back(test::ReadAllBytes(dir_.File(std::string("CUSTOMER") + ext)));
  }
  void Restore() {
    test::WriteAllBytes(dir_.File("CUSTOMER.DBF"), pristine_[0]);
    test::WriteAllBytes(dir_.File("CUSTOMER.MDX"), pristine_[1]);
    std::filesystem::remove(WriteJournalPathFor(path_));
  }

  // Runs the steps on the table; `progress`, when given, receives the number of steps
  // done after each one.
  void Run(const std::vector<Step>& steps, int progress = -1) {
    Table t;
    t.SetTableName(path_);
    t.SetIndexName("ID");
    t.Open();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      if (s.kind == Step::kEmpty) {
        t.EmptyTable();
      } else {
        if (t.FindKey(std::to_string(s.id))) {
          t.Edit();
        } else {
          t.Append();
          t.FieldByName("ID").SetAsInteger(s.id);
        }
        t.FieldByName("NAME").SetAsString(s.name);
        t.Post();
      }
      const std::uint32_t done = static_cast<std::uint32_t>(i + 1);
      if (progress >= 0 && write(progress, &done, sizeof done) != sizeof done) std::_Exit(3);
    }
  }

  // The records as the next open reads them, in ID order; every key of the index is
  // checked against the records, and the file against its count.
  Rows OnDisk() {
    Rows rows;
    {
      Table t;
      t.SetTableName(path_);
      t.SetIndexName("ID");
      t.Open();
      for (t.First(); !t.Eof(); t.Next()) {
        const int id = t.FieldByName("ID").AsInteger();
        EXPECT_TRUE(rows.emplace(id, t.FieldByName("NAME").AsString()).second) << "record " << id << " twice";
      }
      EXPECT_EQ(rows.size(), t.RecordCount());
      t.SetIndexName("NAME");
      std::size_t byName = 0;
      for (t.First(); !t.Eof(); t.Next()) ++byName;
      EXPECT_EQ(byName, rows.size()) << "entries of tag NAME";
    }
    const mdx::testing::DbfImage image = mdx::testing::LoadDbf(path_);
    for (const std::string& problem :
         check::CheckMdx(dir_.File("CUSTOMER.MDX"), image.layout, image.recordCount, image.Reader()).Problems())
      ADD_FAILURE() << "index: " << problem;
    EXPECT_EQ(std::filesystem::file_size(path_),
              image.headerLength + std::uint64_t(image.recordCount) * image.layout.recordLength + 1);
    EXPECT_FALSE(std::filesystem::exists(WriteJournalPathFor(path_))) << "the journal stays after a close";
    return rows;
  }

  tessaron::test::TempDir dir_;
  std::string path_;
  std::vector<std::vector<std::uint8_t>> pristine_;
};

TEST_F(StoppedWriter, StoppedAtAnyCallOnItsFilesTheNextOpenHasEveryPostOnceAndARunAgainCompletes) {
  const std::vector<Step> steps = Steps();
  const Rows complete = After(steps, steps.size());
  for (const FileCall call : {FileCall::kOpen, FileCall::kMap, FileCall::kWrite, FileCall::kResize}) {
    int calls = 0;
    {
      FaultyFileSystem files;
      ScopedFileSystem use(files);
      Run(steps);
      calls = files.Calls(call);
    }
    Restore();
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE("stopped at call " + std::to_string(n) + " of " + std::to_string(calls) + " of kind " +
                   std::to_string(static_cast<int>(call)));
      int pipeEnds[2];
      ASSERT_EQ(pipe(pipeEnds), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(pipeEnds[0]);
        FaultyFileSystem files;
        ScopedFileSystem use(files);
        files.Add(Fault{call, n, "", std::nullopt, true});
        try {
          Run(steps, pipeEnds[1]);
        } catch (const Error&) {
          std::_Exit(2);
        }
        std::_Exit(files.FaultsHappened() == 0 ? 0 : 1);
      }
      close(pipeEnds[1]);
      std::uint32_t done = 0, got = 0;
      while (read(pipeEnds[0], &got, sizeof got) == sizeof got) done = got;
      close(pipeEnds[0]);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), testing::kEndedByFault) << "the writer was not stopped";

      // What was posted is there, the step cut off is there whole or not at all.
      const Rows found = OnDisk();
      EXPECT_TRUE(found == After(steps, done) || (done < steps.size() && found == After(steps, done + 1)))
          << done << " steps done; found " << found.size() << " records";
      Run(steps);
      EXPECT_EQ(OnDisk(), complete);
      Restore();
    }
  }
}

// States that fall between two calls: a rewrite cut off in the mapped view of a larger
// table, and a journal note cut off before the record was touched.
TEST_F(StoppedWriter, ATornRewriteIsMadeWholeAndATornNoteLeavesTheRecordAsItWas) {
  Run(Steps());  // a table of 31 records
  const mdx::testing::DbfImage image = mdx::testing::LoadDbf(path_);
  const std::uint32_t length = image.layout.recordLength;
  const std::uint64_t recordAt = image.headerLength + std::uint64_t(4) * length;  // record 5
  std::vector<std::uint8_t> renamed = image.records[4];
  image.SetField(renamed, "NAME", "torn apart");
  const std::vector<std::uint8_t> table = test::ReadAllBytes(path_);

  struct Case {
    const char* what;
    bool noteWhole;
    const char* name;  // what record 5 holds after the next open
  };
  for (const Case& c : {Case{"rewrite cut off", true, "torn apart"}, Case{"note cut off", false, "again 204"}}) {
    SCOPED_TRACE(c.what);
    test::WriteAllBytes(path_, table);
    {
      WriteJournal journal(path_, length);
      journal.Note(5, renamed.data());
      journal.Keep();
    }
    std::vector<std::uint8_t> bytes = table;
    if (c.noteWhole) {
      std::memcpy(&bytes[recordAt], renamed.data(), length / 2);  // half the new bytes
    } else {
      std::vector<std::uint8_t> note = test::ReadAllBytes(WriteJournalPathFor(path_));
      note.back() ^= 0xFF;  // the last byte of the note never came
      test::WriteAllBytes(WriteJournalPathFor(path_), note);
    }
    bytes.resize(bytes.size() + 4000, 0);  // the append window's zeros
    test::WriteAllBytes(path_, bytes);

    Rows expected = After(Steps(), Steps().size());
    expected[204] = c.name;
    EXPECT_EQ(OnDisk(), expected);
  }
}

}  // namespace
}  // namespace xbase
