// Malformed table and memo files, each a small file made here from a sound one by changing
// a few bytes: every one is refused with an error that names the file (or the table,
// record and field) and what is wrong, and nothing is written: every file in the folder
// keeps its bytes, and no file is added.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/error.h"
#include "xbase/file_io.h"
#include "xbase/table.h"
#include "xbase/tests/read_only_files.h"
#include "xbase/tests/table_test_util.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;
using T = FieldType;
using Bytes = std::vector<std::uint8_t>;

// Every file under `dir` with its bytes (a folder as an empty entry marked by its name).
std::map<std::string, Bytes> Snapshot(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    files[name] = entry.is_directory() ? Bytes{'/'} : test::ReadAllBytes(entry.path().string());
  }
  return files;
}

void Patch(const std::string& path, std::size_t at, const Bytes& bytes) {
  Bytes file = test::ReadAllBytes(path);
  ASSERT_LE(at + bytes.size(), file.size()) << path;
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  test::WriteAllBytes(path, file);
}

void Cut(const std::string& path, std::size_t size) {
  Bytes file = test::ReadAllBytes(path);
  file.resize(size);
  test::WriteAllBytes(path, file);
}

Bytes LE16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes LE32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A level 7 double (O and @ fields) as stored: big-endian, the sign bit inverted for a
// positive value and every bit for a negative one.
Bytes Level7Double(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = (bits >> 63) ? ~bits : bits ^ (1ull << 63);
  Bytes out(8);
  for (int i = 7; i >= 0; --i, bits >>= 8) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits);
  return out;
}

// The sound files the cases damage. CUSTOMER (dBase IV): ID N6, NAME C10, NOTE M with a
// header of 32 + 3 * 32 + 1 = 129 bytes and records of 1 + 6 + 10 + 10 = 27 bytes, three
// records with notes. OLDNOTES: the same at dBase III, whose memo texts end in 0x1A 0x1A.
// STAMPS (level 7): STAMP @, AMOUNT O, DAY D, one record.
constexpr std::size_t kHeader = 129, kRecord = 27;
constexpr std::size_t kIdOffset = 1, kNoteOffset = 17;
std::size_t RecordAt(std::uint32_t recno) { return kHeader + (recno - 1) * kRecord; }

void MakeCustomers(const std::string& path, DbfLevel level) {
  Table::Create(path,
                test::MakeLayout(level, {{"ID", T::kNumeric, 6}, {"NAME", T::kCharacter, 10}, {"NOTE", T::kMemo}}));
  Table t;
  t.SetTableName(path);
  t.Open();
  for (int i = 1; i <= 3; ++i) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(i * 10);
    t.FieldByName("NAME").SetAsString("name " + std::to_string(i));
    t.FieldByName("NOTE").SetAsString("note " + std::to_string(i) + std::string(300, '.'));
    t.Post();
  }
}

void MakeStamps(const std::string& path) {
  Table::Create(path, test::MakeLayout(DbfLevel::kDBase7,
                                       {{"STAMP", T::kTimestamp}, {"AMOUNT", T::kDouble}, {"DAY", T::kDate}}));
  Table t;
  t.SetTableName(path);
  t.Open();
  t.Append();
  t.FieldByName("STAMP").SetAsString("01/02/2024 10:30:00");
  t.FieldByName("AMOUNT").SetAsFloat(12.5);
  t.FieldByName("DAY").SetAsString("02/01/2024");
  t.Post();
}

std::string MemoOf(const std::string& table) { return fs::path(table).replace_extension(".DBT").string(); }

// Level 7 header: 68 fixed bytes, then 48-byte descriptors; STAMP's bytes follow the
// deleted flag of the first record.
std::size_t StampsRecord(const std::string& path) { return test::LE16(test::ReadAllBytes(path), 8); }

// What the case does with the table: open it, or open it and use a value.
using Action = std::function<void(Table&)>;
void OpenOnly(Table& t) { t.Open(); }
Action ReadEvery(const char* field, std::function<void(Field&)> read) {
  return [field, read](Table& t) {
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) read(t.FieldByName(field));
  };
}
void AsString(Field& f) { f.AsString(); }
void AsInteger(Field& f) { f.AsInteger(); }
void AsCurrency(Field& f) { f.AsCurrency(); }
void AsDateTime(Field& f) { f.AsDateTime(); }

// The message of the error `action` throws; empty when it throws none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

struct Case {
  const char* what;
  const char* table;  // CUSTOMER, OLDNOTES or STAMPS, made sound and then damaged
  std::function<void(const std::string& dbf)> damage;
  Action action;
  std::vector<std::string> mentions;  // parts of the error's message
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      // ---- the header -------------------------------------------------------------------
      {"a header cut short in its first 32 bytes", "CUSTOMER", [](auto& p) { Cut(p, 20); }, OpenOnly,
       {"CUSTOMER.DBF", "the header is cut short"}},
      {"a header cut short in its field descriptors", "CUSTOMER", [](auto& p) { Cut(p, 100); }, OpenOnly,
       {"CUSTOMER.DBF", "the header is cut short"}},
      {"an empty file", "CUSTOMER", [](auto& p) { Cut(p, 0); }, OpenOnly, {"CUSTOMER.DBF", "cut short"}},
      {"a version byte of no dBase level", "CUSTOMER", [](auto& p) { Patch(p, 0, {0x02}); }, OpenOnly,
       {"CUSTOMER.DBF", "unsupported version byte 0x02"}},
      {"field descriptors past the header's end", "CUSTOMER", [](auto& p) { Patch(p, 8, LE16(32 + 32 + 1)); },
       OpenOnly, {"CUSTOMER.DBF", "the field list has no end marker within the header's 65 bytes"}},
      {"a field without a name", "CUSTOMER", [](auto& p) { Patch(p, 32 + 32, Bytes(11, 0)); }, OpenOnly,
       {"CUSTOMER.DBF", "field 2 has no name"}},
      {"a field of an unknown type", "CUSTOMER", [](auto& p) { Patch(p, 32 + 11, {'Q'}); }, OpenOnly,
       {"CUSTOMER.DBF", "field \"ID\" has unsupported type 'Q'"}},
      {"a date field of width 5", "STAMPS", [](auto& p) { Patch(p, 68 + 33, {5}); }, OpenOnly,
       {"STAMPS.DBF", "field \"STAMP\" has width 5"}},
      {"a record length beyond the fields' widths", "CUSTOMER", [](auto& p) { Patch(p, 10, LE16(40)); },
       OpenOnly, {"CUSTOMER.DBF", "the header gives records of 40 bytes but its fields take 27"}},
      {"a record length short of the fields' widths", "CUSTOMER", [](auto& p) { Patch(p, 10, LE16(20)); },
       OpenOnly, {"CUSTOMER.DBF", "the header gives records of 20 bytes but its fields take 27"}},
      {"a header length beyond the field list", "CUSTOMER", [](auto& p) { Patch(p, 8, LE16(kHeader + 64)); },
       OpenOnly, {"CUSTOMER.DBF", "the header length is 193 bytes but its field list ends at byte 129"}},
      // ---- the records ------------------------------------------------------------------
      {"a record count larger than the file", "CUSTOMER", [](auto& p) { Patch(p, 4, LE32(200)); }, OpenOnly,
       {"CUSTOMER.DBF", "the header counts 200 records but the file holds only 3"}},
      {"the last record cut short", "CUSTOMER", [](auto& p) { Cut(p, RecordAt(3) + 10); }, OpenOnly,
       {"CUSTOMER.DBF", "the header counts 3 records but the file holds only 2"}},
      {"a numeric field holding letters", "CUSTOMER",
       [](auto& p) { Patch(p, RecordAt(2) + kIdOffset, Text("  12ab")); }, ReadEvery("ID", AsInteger),
       {"table \"", "CUSTOMER", "record 2", "field \"ID\"", "\"12ab\" is not a number"}},
      {"a numeric field holding letters, read as text", "CUSTOMER",
       [](auto& p) { Patch(p, RecordAt(1) + kIdOffset, Text("x     ")); }, ReadEvery("ID", AsString),
       {"record 1", "field \"ID\"", "\"x\" is not a number"}},
      {"a date field holding letters", "STAMPS", [](auto& p) { Patch(p, StampsRecord(p) + 17, Text("2024AB01")); },
       ReadEvery("DAY", AsDateTime), {"record 1", "field \"DAY\"", "the stored date \"2024AB01\" is not a date"}},
      // ---- level 7 binary values ----------------------------------------------------------
      {"a timestamp holding NaN, read as a date", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 1, Level7Double(std::nan(""))); }, ReadEvery("STAMP", AsDateTime),
       {"STAMPS", "record 1", "field \"STAMP\"", "timestamp", "not a date of years 1 to 9999"}},
      {"a timestamp holding NaN, read as text", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 1, Level7Double(std::nan(""))); }, ReadEvery("STAMP", AsString),
       {"record 1", "field \"STAMP\"", "not a date of years 1 to 9999"}},
      {"a timestamp holding a huge count", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 1, Level7Double(1e300)); }, ReadEvery("STAMP", AsString),
       {"record 1", "field \"STAMP\"", "1e+300 milliseconds", "not a date of years 1 to 9999"}},
      {"a timestamp before year 1", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 1, Level7Double(-5e12)); }, ReadEvery("STAMP", AsDateTime),
       {"field \"STAMP\"", "not a date of years 1 to 9999"}},
      {"a double holding NaN", "STAMPS", [](auto& p) { Patch(p, StampsRecord(p) + 9, Level7Double(std::nan(""))); },
       ReadEvery("AMOUNT", AsCurrency), {"record 1", "field \"AMOUNT\"", "nan is not a finite number"}},
      {"a double holding a huge value, read as fixed-point", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 9, Level7Double(1e300)); }, ReadEvery("AMOUNT", AsCurrency),
       {"record 1", "field \"AMOUNT\"", "outside the fixed-point range"}},
      {"a double holding a huge value, read as an integer", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 9, Level7Double(1e300)); }, ReadEvery("AMOUNT", AsInteger),
       {"record 1", "field \"AMOUNT\"", "outside the 32-bit integer range"}},
      {"a double holding a huge value, set as a date", "STAMPS",
       [](auto& p) { Patch(p, StampsRecord(p) + 9, Level7Double(1e300)); },
       [](Table& t) {
         t.Open();
         const double serial = t.FieldByName("AMOUNT").AsDateTime();
         t.Edit();
         t.FieldByName("STAMP").SetAsDateTime(serial);
       },
       {"field \"STAMP\"", "outside years 1 to 9999"}},
      // ---- memo files ---------------------------------------------------------------------
      {"a memo pointer that is no number", "CUSTOMER",
       [](auto& p) { Patch(p, RecordAt(2) + kNoteOffset, Text("      12ab")); }, ReadEvery("NOTE", AsString),
       {"record 2", "field \"NOTE\"", "the memo block number \"      12ab\" is not a number"}},
      {"a memo pointer with a blank among its digits", "CUSTOMER",
       [](auto& p) { Patch(p, RecordAt(1) + kNoteOffset, Text("       1 2")); }, ReadEvery("NOTE", AsString),
       {"record 1", "field \"NOTE\"", "is not a number"}},
      {"a memo pointer beyond the memo file", "CUSTOMER",
       [](auto& p) { Patch(p, RecordAt(3) + kNoteOffset, Text("       999")); }, ReadEvery("NOTE", AsString),
       {"record 3", "field \"NOTE\"", "CUSTOMER.DBT", "block 999 lies outside the file"}},
      {"a dBase IV memo file cut short mid-text", "CUSTOMER", [](auto& p) { Cut(MemoOf(p), 512 * 3 + 100); },
       ReadEvery("NOTE", AsString), {"record 3", "field \"NOTE\"", "CUSTOMER.DBT", "has length"}},
      {"a dBase III memo file cut short mid-text", "OLDNOTES", [](auto& p) { Cut(MemoOf(p), 512 * 3 + 100); },
       ReadEvery("NOTE", AsString), {"record 3", "field \"NOTE\"", "OLDNOTES.DBT", "the memo at block 3 is cut short"}},
      {"a memo file missing", "CUSTOMER", [](auto& p) { fs::remove(MemoOf(p)); }, ReadEvery("NOTE", AsString),
       {"record 1", "CUSTOMER.DBF", "has memo fields but its memo file", "CUSTOMER.DBT", "is missing"}},
      {"a memo file header cut short", "CUSTOMER", [](auto& p) { Cut(MemoOf(p), 10); }, OpenOnly,
       {"CUSTOMER.DBT", "the header is cut short"}},
      {"a memo file block size of 100", "CUSTOMER", [](auto& p) { Patch(MemoOf(p), 20, LE16(100)); }, OpenOnly,
       {"CUSTOMER.DBT", "block size 100"}},
      // ---- the file itself ----------------------------------------------------------------
      {"a directory in place of the table", "CUSTOMER",
       [](auto& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       OpenOnly, {"CUSTOMER.DBF"}},
  };
  return cases;
}

TEST(MalformedTableTest, EachIsRefusedWithItsErrorAndNothingIsWritten) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    tessaron::test::TempDir dir;
    const std::string path = dir.File(std::string(c.table) + ".DBF");
    if (std::string(c.table) == "STAMPS") MakeStamps(path);
    else MakeCustomers(path, std::string(c.table) == "OLDNOTES" ? DbfLevel::kDBase3 : DbfLevel::kDBase4);
    c.damage(path);
    const auto before = Snapshot(dir.path());

    std::string message;
    {
      Table t;
      t.SetTableName(path);
      message = ErrorOf([&] { c.action(t); });
      if (t.Active()) t.Cancel();
    }
    EXPECT_FALSE(message.empty()) << "no error";
    for (const std::string& part : c.mentions)
      EXPECT_NE(message.find(part), std::string::npos) << "\"" << part << "\" missing from: " << message;
    EXPECT_EQ(Snapshot(dir.path()), before) << "a refused file was changed";
  }
}

// The sound forms beside the damaged ones above: a blank memo pointer (and one padded
// with zero bytes) is an empty memo, a pointer with leading zeros a block number.
TEST(MalformedTableTest, BlankMemoPointersAreEmptyMemosAndDigitsAreBlocks) {
  tessaron::test::TempDir dir;
  const std::string path = dir.File("CUSTOMER.DBF");
  MakeCustomers(path, DbfLevel::kDBase4);
  Patch(path, RecordAt(1) + kNoteOffset, Text("          "));
  Patch(path, RecordAt(2) + kNoteOffset, Bytes(10, 0));
  Patch(path, RecordAt(3) + kNoteOffset, Text("0000000001"));
  Table t;
  t.SetTableName(path);
  t.Open();
  t.First();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "");
  t.Next();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "");
  t.Next();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "note 1" + std::string(300, '.'));
}

// A read-only staging table with memo texts is read like its read-only .DBF; a change is
// refused by the name of the file that cannot take it, and changes nothing.
TEST(MalformedTableTest, ReadOnlyMemoFileIsReadAndRefusesChanges) {
  tessaron::test::TempDir dir;
  const std::string path = dir.File("CUSTOMER.DBF");
  MakeCustomers(path, DbfLevel::kDBase4);
  const auto before = Snapshot(dir.path());
  test::ReadOnlyFiles readOnly;
  ScopedFileSystem scoped(readOnly);
  {
    Table t;
    t.SetTableName(path);
    ASSERT_NO_THROW(t.Open());
    std::vector<std::string> notes;
    for (t.First(); !t.Eof(); t.Next()) notes.push_back(t.FieldByName("NOTE").AsString());
    EXPECT_EQ(notes, (std::vector<std::string>{"note 1" + std::string(300, '.'), "note 2" + std::string(300, '.'),
                                               "note 3" + std::string(300, '.')}));
    t.First();
    t.Edit();
    t.FieldByName("NOTE").SetAsString("changed");
    const std::string posted = ErrorOf([&] { t.Post(); });
    EXPECT_NE(posted.find("memo file \"" + MemoOf(path) + "\" is read-only"), std::string::npos) << posted;
    t.Cancel();
    const std::string emptied = ErrorOf([&] { t.EmptyTable(); });
    EXPECT_NE(emptied.find("read-only"), std::string::npos) << emptied;
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// A writable table whose memo file refuses writes still opens and reads its memo texts;
// a changed memo text is refused by the memo file's name and the system's reason before
// the record changes, while a change of the record alone is posted.
TEST(MalformedTableTest, WritableTableWithAReadOnlyMemoFilePostsAllButMemoTexts) {
  tessaron::test::TempDir dir;
  const std::string path = dir.File("CUSTOMER.DBF");
  MakeCustomers(path, DbfLevel::kDBase4);
  const Bytes memoBefore = test::ReadAllBytes(MemoOf(path));
  test::ReadOnlyFiles readOnlyMemo(".DBT");
  ScopedFileSystem scoped(readOnlyMemo);
  Table t;
  t.SetTableName(path);
  ASSERT_NO_THROW(t.Open());
  t.First();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "note 1" + std::string(300, '.'));
  t.Edit();
  t.FieldByName("NOTE").SetAsString("changed");
  const std::string posted = ErrorOf([&] { t.Post(); });
  EXPECT_NE(posted.find("memo file \"" + MemoOf(path) + "\" is read-only (cannot open"), std::string::npos) << posted;
  t.Cancel();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "note 1" + std::string(300, '.'));
  t.Edit();
  t.FieldByName("NAME").SetAsString("renamed");
  t.Post();
  t.Close();
  EXPECT_EQ(test::ReadAllBytes(MemoOf(path)), memoBefore);
  t.Open();
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "renamed");
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "note 1" + std::string(300, '.'));
}

}  // namespace
}  // namespace xbase
