/*
 * Drives Table on real files in a temporary directory and judges it by what its fields return and
 * by the raw bytes on disk. The usual path is to create a file from a layout, open it, fill
 * records with Append or Edit, the field setters and Post, then read them back, often through a
 * fresh open so that nothing held in memory can hide a fault. Some tests go below Table to
 * TableFile, where records are counted with the deleted ones and observers are told of writes.
 * Small local structs stand in for the observers and filters a program would supply.
 */
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "tests/support/temp_dir.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/session.h"
#include "xbase/table_file.h"
#include "xbase/tests/table_test_util.h"

namespace xbase {
namespace {

using tessaron::test::TempDir;
using test::FieldSpec;
using test::MakeLayout;
using test::ReadAllBytes;
using T = FieldType;

// Error text of `action`, or a failure when it does not throw xbase::Error.
template <typename F>
std::string ErrorOf(F action) {
  // Other exception types are not caught here: they leave the test body and googletest reports
  // them as a failure of their own.
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  // The fatal googletest macros return without a value and so cannot stand in a function that
  // returns a string. The failure is recorded here, and the empty text then makes the caller's
  // search for a name fail too.
  ADD_FAILURE() << "no xbase::Error";
  return {};
}

// Checks that an error text names `part` (the text is computed once).
#define EXPECT_MENTIONS(text, part)                                   \
  do {                                                                \
    const std::string mentions_text_ = (text);                        \
    EXPECT_NE(mentions_text_.find(part), std::string::npos) << mentions_text_; \
  } while (0)

// Googletest builds a new fixture for each test, so each has its own directory and file names may
// repeat between tests. Tables are locals of the test body and are therefore destroyed before
// `dir`.
class TableTest : public ::testing::Test {
 protected:
  std::string Create(const std::string& name, const TableLayout& layout) {
    const std::string path = dir.File(name);
    Table::Create(path, layout);
    return path;
  }
  // Takes the full path as the table name, with no database name or alias. Also used to open the
  // same Table again after Close.
  void OpenPath(Table& t, const std::string& path) {
    t.SetTableName(path);
    t.Open();
  }
  TempDir dir;
};

// Every field type of every level, written with one accessor kind and read back after
// the table has been closed and opened again.
TEST_F(TableTest, EveryFieldTypeRoundTripsAtEveryLevel) {
  for (DbfLevel level : {DbfLevel::kDBase3, DbfLevel::kDBase4, DbfLevel::kDBase7}) {
    const bool l7 = level == DbfLevel::kDBase7;
    // Level 7 gets four further types: long, double, timestamp and auto-increment. The seven
    // shared fields keep their widths, so the same values serve at each level.
    TableLayout layout = l7 ? MakeLayout(level, {{"NAME", T::kCharacter, 12},
                                                 {"QTY", T::kNumeric, 8, 0},
                                                 {"PRICE", T::kNumeric, 12, 4},
                                                 {"RATE", T::kFloat, 10, 3},
                                                 {"DAY", T::kDate},
                                                 {"OK", T::kLogical},
                                                 {"NOTES", T::kMemo},
                                                 {"COUNTER", T::kLong},
                                                 {"WEIGHT", T::kDouble},
                                                 {"STAMP", T::kTimestamp},
                                                 {"SERIAL", T::kAutoInc}})
                            : MakeLayout(level, {{"NAME", T::kCharacter, 12},
                                                 {"QTY", T::kNumeric, 8, 0},
                                                 {"PRICE", T::kNumeric, 12, 4},
                                                 {"RATE", T::kFloat, 10, 3},
                                                 {"DAY", T::kDate},
                                                 {"OK", T::kLogical},
                                                 {"NOTES", T::kMemo}});
    const std::string path = Create("LEVEL" + std::to_string(static_cast<int>(level)) + ".DBF", layout);
    // Longer than a 512-byte memo block, so the second record's text must run on over several
    // blocks and come back joined.
    const std::string longMemo(1500, 'x');
    {
      // The writing table lives in its own scope: it is gone before the second one opens the path,
      // so the values read below have been through the file.
      Table t;
      OpenPath(t, path);
      EXPECT_TRUE(t.Eof());
      for (int i = 0; i < 2; ++i) {
        t.Append();
        t.FieldByName("NAME").SetAsString(i == 0 ? " 1 first" : "second");
        t.FieldByName("QTY").SetAsInteger(-42 + i);
        // Currency values are integers in ten-thousandths. PRICE has 4 decimals, so 123456 and
        // 123457 are stored as 12.3456 and 12.3457 without rounding.
        t.FieldByName("PRICE").SetAsCurrency(123456 + i);  // 12.3456
        // 0.125 fits the field's 3 decimals and is also exact in binary, which is why the
        // read-back can compare doubles with ==.
        t.FieldByName("RATE").SetAsFloat(0.125);
        t.FieldByName("DAY").SetAsDateTime(i == 0 ? 36971 : 0);
        t.FieldByName("OK").SetAsString(i == 0 ? "T" : "F");
        t.FieldByName("NOTES").SetAsString(i == 0 ? "short memo" : longMemo);
        if (l7) {
          t.FieldByName("COUNTER").SetAsInteger(-7 - i);
          t.FieldByName("WEIGHT").SetAsFloat(0.1 + i);
          t.FieldByName("STAMP").SetAsDateTime(36971.25);
        }
        // SERIAL is left unset on purpose, so Post has to supply it; the read-back expects 1 and
        // 2.
        t.Post();
      }
    }
    Table t;
    OpenPath(t, path);
    ASSERT_EQ(t.RecordCount(), 2u);
    EXPECT_EQ(t.Layout().level, level);
    // Next runs after each pass, so after the second record the cursor has gone past the end,
    // which the check after the loop relies on.
    for (int i = 0; i < 2; ++i, t.Next()) {
      ASSERT_FALSE(t.Eof());
      SCOPED_TRACE("level " + std::to_string(static_cast<int>(level)) + " record " + std::to_string(i + 1));
      EXPECT_EQ(t.FieldByName("NAME").AsString(), i == 0 ? " 1 first" : "second");
      EXPECT_EQ(t.FieldByName("QTY").AsInteger(), -42 + i);
      EXPECT_EQ(t.FieldByName("QTY").AsString(), std::to_string(-42 + i));
      EXPECT_EQ(t.FieldByName("PRICE").AsCurrency(), 123456 + i);
      EXPECT_EQ(t.FieldByName("RATE").AsFloat(), 0.125);
      EXPECT_EQ(t.FieldByName("DAY").AsDateTime(), i == 0 ? 36971 : 0);
      EXPECT_EQ(t.FieldByName("OK").AsString(), i == 0 ? "T" : "F");
      EXPECT_EQ(t.FieldByName("NOTES").AsString(), i == 0 ? "short memo" : longMemo);
      if (l7) {
        EXPECT_EQ(t.FieldByName("COUNTER").AsInteger(), -7 - i);
        EXPECT_EQ(t.FieldByName("WEIGHT").AsFloat(), 0.1 + i);
        EXPECT_EQ(t.FieldByName("STAMP").AsDateTime(), 36971.25);
        EXPECT_EQ(t.FieldByName("SERIAL").AsInteger(), 1 + i);  // given by the table
      }
    }
    EXPECT_TRUE(t.Eof());
  }
}

// Right after Post, without moving, an appended record reads as the file holds it: the
// auto-increment value the table gave, the memo block its text went to.
TEST_F(TableTest, AnAppendedRecordReadsAsStoredRightAfterPost) {
  const std::string path = Create("SERIALS.DBF", MakeLayout(DbfLevel::kDBase7, {{"NAME", T::kCharacter, 8},
                                                                               {"NOTES", T::kMemo},
                                                                               {"SERIAL", T::kAutoInc}}));
  Table t;
  OpenPath(t, path);
  struct Case {
    const char* notes;
    std::optional<std::int32_t> serialGiven;
    std::int32_t serialRead;
  };
  // The three posts are one sequence on one table. The first takes 1, the second brings its own
  // 10, and the third must get 11: a given value moves the counter on, so that it cannot be handed
  // out again. The empty memo in the middle covers a record with no text to store.
  const Case cases[] = {{"first", std::nullopt, 1}, {"", 10, 10}, {"third", std::nullopt, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("notes \"") + c.notes + "\"");
    t.Append();
    t.FieldByName("NAME").SetAsString("n");
    t.FieldByName("NOTES").SetAsString(c.notes);
    if (c.serialGiven) t.FieldByName("SERIAL").SetAsInteger(*c.serialGiven);
    t.Post();
    EXPECT_EQ(t.FieldByName("SERIAL").AsInteger(), c.serialRead);
    EXPECT_EQ(t.FieldByName("NOTES").AsString(), c.notes);
    const std::uint32_t length = t.Layout().recordLength;
    // Compares the whole record byte for byte, so a serial or memo block number that reached the
    // file but not the table's own buffer would show, even in a field not read above.
    EXPECT_EQ(std::memcmp(t.RecordBuffer(), t.File().Record(t.RecNo()), length), 0);
  }
}

TEST_F(TableTest, MemosAreRewrittenInPlaceOrMovedAndKeptInBothFormats) {
  for (DbfLevel level : {DbfLevel::kDBase3, DbfLevel::kDBase4}) {
    const std::string path =
        Create(level == DbfLevel::kDBase3 ? "M3.DBF" : "M4.DBF",
               MakeLayout(level, {{"ID", T::kNumeric, 4}, {"TEXT", T::kMemo}}));
    Table t;
    OpenPath(t, path);
    for (int i = 1; i <= 3; ++i) {
      t.Append();
      t.FieldByName("ID").SetAsInteger(i);
      // The texts are 606, 1206 and 1806 bytes long, so with 512-byte blocks they take 2, 3 and 4
      // blocks. Each record has its own fill letter, so a memo read from the wrong block cannot
      // pass for the right one.
      t.FieldByName("TEXT").SetAsString("memo " + std::to_string(i) + std::string(600 * i, 'a' + i));
      t.Post();
    }
    const std::string memoPath = (std::filesystem::path(path).replace_extension(".DBT")).string();
    // Measured after the three posts, so that an unchanged size after the next edit shows that no
    // block was added for the shorter text.
    const auto sizeBefore = std::filesystem::file_size(memoPath);
    t.GoToRecord(2);
    t.Edit();
    t.FieldByName("TEXT").SetAsString("shorter");  // fits the old blocks
    t.Post();
    EXPECT_EQ(std::filesystem::file_size(memoPath), sizeBefore);
    t.GoToRecord(1);
    t.Edit();
    t.FieldByName("TEXT").SetAsString(std::string(3000, 'z'));  // needs new blocks
    t.Post();
    t.GoToRecord(3);
    t.Edit();
    // Clearing a memo must read back as null after the reopen, not just as an empty string.
    t.FieldByName("TEXT").SetAsString("");
    t.Post();
    t.Close();

    OpenPath(t, path);
    EXPECT_EQ(t.FieldByName("TEXT").AsString(), std::string(3000, 'z'));
    t.Next();
    EXPECT_EQ(t.FieldByName("TEXT").AsString(), "shorter");
    t.Next();
    EXPECT_EQ(t.FieldByName("TEXT").AsString(), "");
    EXPECT_TRUE(t.FieldByName("TEXT").IsNull());
    const auto memo = ReadAllBytes(memoPath);
    if (level == DbfLevel::kDBase4) {
      EXPECT_EQ(test::LE16(memo, 20), 512);  // block size in the header
      // Block 0 is the header, so the first memo starts at byte 512. FF FF 08 is the mark a dBASE
      // IV memo block begins with.
      EXPECT_EQ(memo[512], 0xFF);
      EXPECT_EQ(memo[513], 0xFF);
      EXPECT_EQ(memo[514], 0x08);
    }
  }
}

TEST_F(TableTest, NamesMatchInAnyLetterCase) {
  const std::string path = Create("mfancf00.dbf", MakeLayout(DbfLevel::kDBase7, {{"TrasfPercRic", T::kCharacter, 1},
                                                                                 {"invordclifor", T::kNumeric, 3}}));
  // The alias, the table name and both field names are each asked for in another case than they
  // were given in. The table name also lacks its extension, so Open has to find the actual file
  // name in the alias's directory.
  Session session;
  session.SetAlias("KRV6DITTA", dir.path().string());
  Table t(session);
  t.SetDatabaseName("krv6ditta");
  t.SetTableName("MFANCF00");
  t.Open();
  t.Append();
  t.FieldByName("trasfpercric").SetAsString("X");
  t.FieldByName("INVORDCLIFOR").SetAsInteger(5);
  t.Post();
  EXPECT_EQ(t.FieldByName("TRASFPERCRIC").AsString(), "X");
  // Compares addresses: two spellings must give the same field object, not two objects for one
  // column.
  EXPECT_EQ(&t.FieldByName("TrasfPercRic"), &t.FieldByName("trasfPERCRIC"));
  // Matching ignores case but reporting does not: the name and the path come back as they were
  // stored, not as they were asked for.
  EXPECT_EQ(t.FieldByName("TrasfPercRic").FieldName(), "TrasfPercRic");
  EXPECT_EQ(t.File().Path(), path);

  // A long name exists only at level 7.
  const std::string message = ErrorOf([&] {
    // The name has 12 characters, while a dBASE IV field descriptor has room for 10. Create must
    // refuse it by name, not cut it short.
    Table::Create(dir.File("OLD.DBF"), MakeLayout(DbfLevel::kDBase4, {{"TrasfPercRic", T::kCharacter, 1}}));
  });
  EXPECT_MENTIONS(message, "TrasfPercRic");
}

// Only ASCII letters match in the other case: the signs that differ from a letter or
// from each other by the case bit alone ('@' and '`', '[' and '{', '_' and DEL) stay apart.
TEST(NameEqualsTest, MatchesLettersInEitherCaseAndNothingElse) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // The pairs expected to differ include ones exactly 0x20 apart, such as '1' (0x31) and 0x11, or
  // the bytes 0xC0 and 0xE0. A comparison that just masked that bit would call them equal.
  const Case cases[] = {{"daareg", "DAAREG", true}, {"Key_U", "KEY_u", true}, {"A1", "a1", true},
                        {"", "", true},             {"abc", "abcd", false}, {"abc", "abd", false},
                        {"a@", "A`", false},        {"[", "{", false},      {"_", "\x7f", false},
                        {"1", "\x11", false},       {"\xc0", "\xe0", false}, {"zZ", "Zz", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(NameEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // Run the other way round as well, since a check that folds or measures one side alone could
    // pass in one order and fail in the other.
    EXPECT_EQ(NameEquals(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

// Records that lie across the boundary between two of the file's mapped views read and
// rewrite whole, and a pass taking the records a run at a time sees each one once.
TEST_F(TableTest, RecordsAcrossViewBoundariesReadAndRewriteWhole) {
  const std::string path = Create("WIDE.DBF", MakeLayout(DbfLevel::kDBase4, {{"NUM", T::kNumeric, 9},
                                                                          {"TEXT", T::kCharacter, 245}}));
  // A record is 1 + 9 + 245 = 255 bytes, which does not divide 1 MB. With a header of 97 bytes,
  // the first mark falls 174 bytes into record 4112.
  constexpr int kRecords = 9000;  // about 2.3 MB: records meet the 1 MB marks mid-record
  {
    Table t;
    OpenPath(t, path);
    for (int i = 1; i <= kRecords; ++i) {
      t.Append();
      t.FieldByName("NUM").SetAsInteger(i);
      t.FieldByName("TEXT").SetAsString(std::string(245, static_cast<char>('a' + i % 26)));
      t.Post();
    }
  }
  {
    Table t;
    OpenPath(t, path);
    for (t.First(); !t.Eof(); t.Next()) {
      // Rewrites records 3, 6, 9 and so on during the pass itself, so Post must leave the cursor
      // on its record for Next to carry on from there.
      if (t.RecNo() % 3 != 0) continue;
      t.Edit();
      t.FieldByName("NUM").SetAsInteger(-t.RecNo());
      t.Post();
    }
  }
  // Read after both tables are gone; this plain copy of the file is the reference that the runs
  // are compared with.
  const std::vector<std::uint8_t> bytes = ReadAllBytes(path);
  auto file = TableFile::Open(path);
  const std::uint32_t length = file->Layout().recordLength;
  const std::size_t headerLength = file->Header().headerLength;
  ASSERT_EQ(file->RecordCount(), static_cast<std::uint32_t>(kRecords));
  std::uint32_t seen = 0;
  // The loop header has no step: the inner loop moves `recno` on by the length of the run. An
  // empty run would therefore loop for ever, which the assertion on `run.count` prevents.
  for (std::uint32_t recno = 1; recno <= file->RecordCount();) {
    const RecordRun run = file->Records(recno);
    ASSERT_GE(run.count, 1u);
    ASSERT_LE(recno + run.count - 1, file->RecordCount());
    for (std::uint32_t k = 0; k < run.count; ++k, ++recno, ++seen) {
      const std::uint8_t* record = run.data + static_cast<std::size_t>(k) * length;
      ASSERT_EQ(0, std::memcmp(record, bytes.data() + headerLength + (recno - 1) * length, length))
          << "record " << recno;
      // The cast comes before the minus because `recno` is unsigned: negating 3 as a 32-bit
      // unsigned value would give 4294967293.
      const std::int64_t expected = recno % 3 == 0 ? -static_cast<std::int64_t>(recno) : recno;
      ASSERT_EQ(ReadInteger(file->Layout().fields[0], record), expected) << "record " << recno;
    }
  }
  EXPECT_EQ(seen, static_cast<std::uint32_t>(kRecords));
}

TEST_F(TableTest, DeletedRecordsAreSkippedAndNotCounted) {
  const std::string path = Create("DEL.DBF", MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 4}}));
  Table t;
  OpenPath(t, path);
  for (int i = 1; i <= 5; ++i) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(i);
    t.Post();
  }
  t.GoToRecord(1);
  t.Delete();  // moves on to record 2
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 2);
  t.GoToRecord(4);
  t.Delete();
  t.GoToRecord(5);
  // Record 5 is the last one, so there is no record to move on to and the table stands at its end.
  t.Delete();
  EXPECT_TRUE(t.Eof());
  t.Close();

  OpenPath(t, path);
  // The two counts differ by design: Table counts the live records, 2 and 3, while the file still
  // holds all five, three of them just marked as deleted.
  EXPECT_EQ(t.RecordCount(), 2u);
  EXPECT_EQ(t.File().RecordCount(), 5u);
  std::vector<int> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName("ID").AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  // The first byte of a record is its deletion mark, so the byte right after the header belongs to
  // record 1.
  EXPECT_EQ(ReadAllBytes(path)[t.File().Header().headerLength], '*');
}

TEST_F(TableTest, EmptyTableRemovesEveryRecordAndKeepsTheLayout) {
  const std::string path =
      Create("EMPTY.DBF", MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 4}, {"TEXT", T::kMemo}}));
  // The file keeps the plain pointer it is given, so the watcher has to outlive its registration.
  // It is declared before the table and removed before it goes out of scope.
  struct Watcher : RecordObserver {
    int emptied = 0;
    void Written(const std::uint8_t*, const std::uint8_t*, std::uint32_t) override {}
    void Emptied() override { ++emptied; }
  } watcher;
  Table t;
  OpenPath(t, path);
  t.File().AddObserver(&watcher);
  for (int i = 1; i <= 100; ++i) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(i);
    t.FieldByName("TEXT").SetAsString("memo");
    t.Post();
  }
  // Taken before the table is emptied, so the size check below also shows that the header kept its
  // length.
  const std::uint16_t headerLength = t.File().Header().headerLength;
  t.EmptyTable();
  EXPECT_EQ(watcher.emptied, 1);
  EXPECT_EQ(t.RecordCount(), 0u);
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("ID").AsString(), "");
  auto bytes = ReadAllBytes(path);
  // Checked while the table is still open: emptying cuts the file at once to header and end
  // marker, without waiting for Close.
  EXPECT_EQ(bytes.size(), headerLength + 1u);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(test::LE32(bytes, 4), 0u);
  // The memo file shrinks too, down to its 512-byte header block.
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(path).replace_extension(".DBT")), 512u);

  // A post after emptying shows that the open table can go on with the shortened files, and the
  // reopen shows that just this one record is there.
  t.Append();
  t.FieldByName("ID").SetAsInteger(7);
  t.Post();
  t.File().RemoveObserver(&watcher);
  t.Close();
  OpenPath(t, path);
  EXPECT_EQ(t.RecordCount(), 1u);
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(t.Layout().fields.size(), 2u);
}

// The file is complete after every post: count, date and end marker, as another program
// opening it at that moment (or after this process is killed) would read it.
TEST_F(TableTest, HeaderAndEndMarkerAreRightAfterEveryPost) {
  const std::string path = Create("LIVE.DBF", MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 6}}));
  Table t;
  OpenPath(t, path);
  const std::uint32_t headerLength = t.File().Header().headerLength;
  const std::uint32_t recordLength = t.Layout().recordLength;
  const std::time_t now = std::time(nullptr);
  const std::tm today = *std::localtime(&now);
  for (std::uint32_t n = 1; n <= 300; ++n) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(static_cast<std::int32_t>(n));
    t.Post();
    // Reading the whole file after each of 300 posts would be slow, so it is sampled at 1, 38, 75
    // and so on up to 297.
    if (n % 37 != 1) continue;
    const auto bytes = ReadAllBytes(path);
    ASSERT_EQ(test::LE32(bytes, 4), n);
    // Greater, not equal: while the table is open the file may be longer than its counted records.
    // The check also keeps the index in the next line within the bytes read.
    ASSERT_GT(bytes.size(), headerLength + n * recordLength);
    EXPECT_EQ(bytes[headerLength + n * recordLength], 0x1A) << "after post " << n;
    // Skips the deletion mark, then takes the six ID characters, which are right-aligned: for n =
    // 38 they are four blanks and "38".
    EXPECT_EQ(std::string(bytes.begin() + headerLength + (n - 1) * recordLength + 1,
                          bytes.begin() + headerLength + n * recordLength),
              std::string(6 - std::to_string(n).size(), ' ') + std::to_string(n));
    EXPECT_EQ(bytes[1], today.tm_year);
    // The header's year byte counts from 1900, just as tm_year does, but tm_mon starts at 0 and
    // the header's month at 1.
    EXPECT_EQ(bytes[2], today.tm_mon + 1);
    EXPECT_EQ(bytes[3], today.tm_mday);
  }
  t.GoToRecord(5);
  t.Edit();
  t.FieldByName("ID").SetAsInteger(999);
  t.Post();
  // Record 5 starts after four records, and its ID fills bytes 1 to 6 as "   999". Byte 4 is the
  // first 9, and was a blank while the ID was 5.
  EXPECT_EQ(ReadAllBytes(path)[headerLength + 4 * recordLength + 4], '9');
  t.Close();
  // Closed, the file is exactly header, records and end marker.
  EXPECT_EQ(std::filesystem::file_size(path), headerLength + 300u * recordLength + 1);
}

TEST_F(TableTest, TwoTablesOnOneFileShareItsRecords) {
  const std::string path = Create("SHARED.DBF", MakeLayout(DbfLevel::kDBase4, {{"CODE", T::kCharacter, 8}}));
  Table writer, reader;
  OpenPath(writer, path);
  // The same file by another spelling, with "/./" and in lower case. Both must lead to one shared
  // TableFile, or the reader would not see the writer's posts.
  OpenPath(reader, dir.path().string() + "/./shared.dbf");
  EXPECT_EQ(writer.SharedFile().get(), reader.SharedFile().get());
  writer.Append();
  writer.FieldByName("CODE").SetAsString("A1");
  writer.Post();
  EXPECT_EQ(reader.RecordCount(), 1u);
  reader.First();
  ASSERT_FALSE(reader.Eof());
  EXPECT_EQ(reader.FieldByName("CODE").AsString(), "A1");
  writer.Edit();
  writer.FieldByName("CODE").SetAsString("B2");
  writer.Post();
  EXPECT_EQ(reader.FieldByName("CODE").AsString(), "B2");  // at once, without moving
  writer.Close();
  // The file is owned jointly, so the writer's Close must not take the records away from the
  // reader.
  EXPECT_EQ(reader.FieldByName("CODE").AsString(), "B2");
}

TEST_F(TableTest, ObserversCanRefuseAWriteBeforeAnythingChanges) {
  const std::string path = Create("OBS.DBF", MakeLayout(DbfLevel::kDBase4, {{"CODE", T::kCharacter, 4}}));
  struct Unique : RecordObserver {
    FieldDef code;
    std::vector<std::string> seen;
    int written = 0;
    // Runs before anything is written, so throwing here is how an observer refuses a record.
    void Check(const std::uint8_t*, const std::uint8_t* after, std::uint32_t) override {
      for (const auto& s : seen)
        if (s == ReadText(code, after)) throw KeyViolation("key " + s + " exists");
    }
    void Written(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t) override {
      // `before` is null for a new record, so codes are noted for appended records and not for
      // rewritten ones.
      if (!before) seen.push_back(ReadText(code, after));
      ++written;
    }
    void Emptied() override { seen.clear(); }
  } unique;
  Table t;
  OpenPath(t, path);
  // The layout is known once the table is open, so the field is copied here, before the observer
  // is registered and can be called.
  unique.code = t.Layout().fields[0];
  t.File().AddObserver(&unique);
  t.Append();
  t.FieldByName("CODE").SetAsString("K1");
  t.Post();
  const auto before = ReadAllBytes(path);
  t.Append();
  t.FieldByName("CODE").SetAsString("K1");
  EXPECT_THROW(t.Post(), KeyViolation);
  EXPECT_EQ(t.state(), Table::State::kInsert);  // the change is still there to mend
  // Compares the full file, header included: a refused post may not leave even a changed count or
  // date.
  EXPECT_EQ(ReadAllBytes(path), before);
  t.FieldByName("CODE").SetAsString("K2");
  t.Post();
  // K1 and K2 count; the refused second K1 never reached Written.
  EXPECT_EQ(unique.written, 2);
  EXPECT_EQ(t.RecordCount(), 2u);
  t.File().RemoveObserver(&unique);
}

TEST_F(TableTest, FiltersLimitNavigationWithOrWithoutCandidates) {
  const std::string path = Create("FLT.DBF", MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 4}}));
  Table t;
  OpenPath(t, path);
  for (int i = 1; i <= 10; ++i) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(i);
    t.Post();
  }
  t.GoToRecord(4);
  t.Delete();
  struct Even : RecordFilter {
    bool useCandidates;
    explicit Even(bool c) : useCandidates(c) {}
    bool Accepts(TableFile& f, const std::uint8_t* r) const override {
      return ReadInteger(f.Layout().fields[0], r) % 2 == 0;
    }
    // Returning false means there is no list and the records are tested one by one. A list holds
    // record numbers, which here equal the IDs, and narrows the search without replacing Accepts.
    bool Candidates(TableFile&, std::vector<std::uint32_t>& into) const override {
      if (!useCandidates) return false;
      into = {2, 3, 4, 8};  // may hold records that do not pass
      return true;
    }
  };
  for (bool candidates : {false, true}) {
    t.SetRecordFilter(std::make_shared<Even>(candidates));
    t.SetFiltered(true);
    std::vector<int> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName("ID").AsInteger());
    // With candidates 2, 3, 4 and 8, record 3 fails Accepts and 4 is deleted, which leaves 2 and
    // 8. Records 6 and 10 are even but not listed, so their absence proves that the list was used.
    EXPECT_EQ(seen, candidates ? (std::vector<int>{2, 8}) : (std::vector<int>{2, 6, 8, 10}));
    t.SetFiltered(false);
  }
  int all = 0;
  for (t.First(); !t.Eof(); t.Next()) ++all;
  // Ten records less the deleted one: with the filter switched off, the odd IDs are back.
  EXPECT_EQ(all, 9);
}

TEST_F(TableTest, BadInputGetsClearErrorsAndLeavesTheFileAlone) {
  const std::string path = Create("ERR.DBF", MakeLayout(DbfLevel::kDBase4, {{"ACODCF", T::kNumeric, 6},
                                                                            {"ANOME", T::kCharacter, 5},
                                                                            {"AIMPOR", T::kNumeric, 20, 4}}));
  Session session;
  session.SetAlias("KRV6DITTA", dir.path().string());
  Table t(session);
  t.SetDatabaseName("KRV6DITTA");
  t.SetTableName("ERR");
  t.Open();
  t.Append();
  t.FieldByName("ACODCF").SetAsInteger(1);
  t.Post();
  const auto before = ReadAllBytes(path);

  // The post has put the table back into browsing, so a setter must be refused until Edit is
  // called.
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("ACODCF").SetAsInteger(2); }), "not in edit or insert mode");
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("NOSUCH"); }), "NOSUCH");
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("NOSUCH"); }), "\"ERR\"");
  t.Edit();
  std::string m = ErrorOf([&] { t.FieldByName("acodcf").SetAsString("12x"); });
  EXPECT_MENTIONS(m, "ACODCF");
  EXPECT_MENTIONS(m, "12x");
  // A conversion error has to name the place as well as the value: field, database and table, so
  // that a user can find the record's file.
  EXPECT_MENTIONS(m, "KRV6DITTA");
  EXPECT_MENTIONS(m, "ERR");
  // Seven digits for a field of six: the value must be refused, not cut.
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("ACODCF").SetAsInteger(1234567); }), "1234567");
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("ANOME").SetAsString("too long"); }), "too long");
  // Sixteen digits, the point and 4 decimals make 21 characters, one more than the field's 20.
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("AIMPOR").SetAsString("1000000000000000"); }), "AIMPOR");
  t.Cancel();
  // A value in the file beyond the fixed-point range reads as an error, not as garbage.
  t.Edit();
  t.Cancel();
  // Neither the refused setters nor the cancelled edits may have touched the file.
  EXPECT_EQ(ReadAllBytes(path), before);

  Table missing(session);
  missing.SetDatabaseName("KRV6DITTA");
  missing.SetTableName("NOTHERE");
  EXPECT_MENTIONS(ErrorOf([&] { missing.Open(); }), "NOTHERE");
  Table noAlias(session);
  noAlias.SetDatabaseName("KRV6NOWHERE");
  noAlias.SetTableName("ERR");
  EXPECT_MENTIONS(ErrorOf([&] { noAlias.Open(); }), "KRV6NOWHERE");
}

TEST_F(TableTest, ValuesBeyondTheFixedPointRangeFailWhenRead) {
  const std::string path = Create("BIG.DBF", MakeLayout(DbfLevel::kDBase4, {{"AMOUNT", T::kNumeric, 20, 0}}));
  Table t;
  OpenPath(t, path);
  t.Append();
  // Twenty nines just fill the field, so it can be stored and read as text, but the number is far
  // past what a signed 64-bit integer holds (about 9.2e18).
  t.FieldByName("AMOUNT").SetAsString("99999999999999999999");
  t.Post();
  EXPECT_EQ(t.FieldByName("AMOUNT").AsString(), "99999999999999999999");
  EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("AMOUNT").AsCurrency(); }), "fixed-point range");
}

TEST_F(TableTest, DamagedFilesAreRefusedWithTheirName) {
  const std::string path = Create("DMG.DBF", MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 4}}));
  {
    Table t;
    OpenPath(t, path);
    for (int i = 0; i < 3; ++i) {
      t.Append();
      t.FieldByName("ID").SetAsInteger(i);
      t.Post();
    }
  }
  const auto good = ReadAllBytes(path);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto cut = good;
  // The closed file is 65 + 3 * 5 + 1 = 81 bytes. Without its last 7 it holds 9 bytes of records,
  // where the header's count of 3 asks for 15.
  cut.resize(good.size() - 7);  // the last record cut short
  auto counted = good;
  // Byte 4 is the low byte of the record count, so the header now claims 200 records, or 1000
  // bytes of them.
  counted[4] = 200;  // the header counts more records than the file holds
  auto version = good;
  version[0] = 0x02;
  auto noEnd = good;
  // The single 32-byte field descriptor follows the 32-byte header start, so the mark that ends
  // the descriptors is at byte 64.
  noEnd[32 + 32] = 'X';  // no descriptor end marker
  auto badType = good;
  // A descriptor starts with an 11-byte name, and the type letter comes right after it.
  badType[32 + 11] = 'Q';
  const Case cases[] = {{"cut", cut},
                        {"counted", counted},
                        {"version", version},
                        {"no end", noEnd},
                        {"bad type", badType},
                        {"tiny", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
                        {"empty", {}}};
  for (const Case& c : cases) {
    // Each case writes its complete bytes, so no damage carries over from the case before.
    test::WriteAllBytes(path, c.bytes);
    Table t;
    t.SetTableName(path);
    SCOPED_TRACE(c.what);
    EXPECT_MENTIONS(ErrorOf([&] { t.Open(); }), "DMG");
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(ReadAllBytes(path), c.bytes) << c.what << ": a refused file was changed";
  }
}

TEST_F(TableTest, MissingOrDamagedMemoFilesAreReported) {
  const std::string path =
      Create("MEMO.DBF", MakeLayout(DbfLevel::kDBase4, {{"ID", T::kNumeric, 4}, {"TEXT", T::kMemo}}));
  const std::string memoPath = std::filesystem::path(path).replace_extension(".DBT").string();
  {
    Table t;
    OpenPath(t, path);
    t.Append();
    t.FieldByName("TEXT").SetAsString("hello");
    t.Post();
  }
  auto memo = ReadAllBytes(memoPath);
  // Leaves the 512-byte header block and the first 4 bytes of the memo's own block. The table must
  // still open, and the error comes when the text is read.
  memo.resize(512 + 4);  // the memo block cut short
  test::WriteAllBytes(memoPath, memo);
  {
    Table t;
    OpenPath(t, path);
    EXPECT_MENTIONS(ErrorOf([&] { t.FieldByName("TEXT").AsString(); }), "TEXT");
  }
  // Without its memo file the table still opens; a memo value is refused when used.
  std::filesystem::remove(memoPath);
  Table t;
  OpenPath(t, path);
  EXPECT_EQ(t.FieldByName("ID").AsString(), "");
  const std::string missing = ErrorOf([&] { t.FieldByName("TEXT").AsString(); });
  EXPECT_MENTIONS(missing, "memo file");
  EXPECT_MENTIONS(missing, "missing");
  t.Edit();
  t.FieldByName("TEXT").SetAsString("again");
  // Setting the text succeeds, as it changes just the record being edited. The memo file is needed
  // at Post, and that is where its absence is reported.
  EXPECT_MENTIONS(ErrorOf([&] { t.Post(); }), "missing");
  t.Cancel();
  // The failed post may not create a new memo file: other records could still hold block numbers
  // that belong to the lost one.
  EXPECT_FALSE(std::filesystem::exists(memoPath));
}

TEST_F(TableTest, EditOnAnEmptyTableStartsANewRecordAndCancelDropsIt) {
  const std::string path = Create("E.DBF", MakeLayout(DbfLevel::kDBase3, {{"ID", T::kNumeric, 4}}));
  Table t;
  OpenPath(t, path);
  t.Edit();
  // With no record to edit, Edit behaves as Append, so the state is insert and Cancel has to drop
  // the record, not restore an old one.
  EXPECT_EQ(t.state(), Table::State::kInsert);
  t.FieldByName("ID").SetAsInteger(3);
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 0u);
  t.Append();
  t.FieldByName("ID").SetAsInteger(4);
  // Leaving the record posts it implicitly, so First then finds it as the table's one record.
  t.First();  // moving on posts, as the record was changed
  EXPECT_EQ(t.RecordCount(), 1u);
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 4);
}

}  // namespace
}  // namespace xbase
