// Tables written by other programs (tests/fixtures/realfiles): fields this layer does not
// write (B, G), two fields of one name, a memo file that is missing, a header without
// fields. Each opens; what cannot be read is refused when it is used, naming why.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/temp_dir.h"
#include "xbase/dbf_header.h"
#include "xbase/error.h"
#include "xbase/table.h"
#include "xbase/tests/table_test_util.h"

namespace xbase {
namespace {

using tessaron::test::CopyFixture;
using tessaron::test::TempDir;

// The text of the message an action throws, empty when it throws none.
template <typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

// A field's bytes in record `recno`, read straight from the file, trailing blanks off.
std::string RawField(const std::vector<std::uint8_t>& file, std::uint32_t recno, const FieldDef& f) {
  const std::size_t header = test::LE16(file, 8), length = test::LE16(file, 10);
  const char* at = reinterpret_cast<const char*>(file.data() + header + (recno - 1) * length + f.offset);
  std::string text(at, f.length);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(RealFiles, TwoFieldsOfOneNameOpenAndTheFirstIsTheOneFoundByName) {
  TempDir dir;
  const std::string path = CopyFixture("realfiles/dbase_03.dbf", dir);
  const auto bytes = test::ReadAllBytes(path);
  Table t;
  t.SetTableName(path);
  t.Open();
  ASSERT_EQ(t.FieldCount(), 31);
  EXPECT_EQ(t.RecordCount(), 14u);
  Field& byName = t.FieldByName("point_id");
  EXPECT_EQ(byName.Index(), 0);
  EXPECT_EQ(byName.DataType(), FieldType::kCharacter);
  Field& last = t.Fields(30);
  EXPECT_EQ(last.FieldName(), "Point_ID");
  EXPECT_EQ(last.DataType(), FieldType::kNumeric);
  std::uint32_t seen = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    ++seen;
    EXPECT_EQ(byName.AsString(), RawField(bytes, t.RecNo(), byName.Def()));
    EXPECT_EQ(last.AsInteger(), std::stoi(RawField(bytes, t.RecNo(), last.Def())));
    for (int i = 0; i < t.FieldCount(); ++i)
      EXPECT_NO_THROW(t.Fields(i).AsString()) << "record " << t.RecNo() << " field " << i;
  }
  EXPECT_EQ(seen, 14u);
}

class Level7WithOle : public ::testing::Test {
 protected:
  void SetUp() override {
    path = CopyFixture("realfiles/dbase_8c.dbf", dir);
    table.SetTableName(path);
  }
  TempDir dir;
  std::string path;
  Table table;
};

TEST_F(Level7WithOle, OpensWithoutItsMemoFileAndReadsEveryOtherField) {
  table.Open();
  EXPECT_EQ(table.RecordCount(), 10u);
  EXPECT_EQ(table.FieldByName("OLE Graphic").DataType(), FieldType::kOle);
  std::int32_t id = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), ++id);  // the auto-increment values 1..10
    EXPECT_FALSE(table.FieldByName("Name").AsString().empty());
    EXPECT_GT(table.FieldByName("Length CM").AsCurrency(), 0);
    EXPECT_FALSE(table.FieldByName("OLE Graphic").IsNull());  // each record has an object
  }
  EXPECT_EQ(id, 10);
}

TEST_F(Level7WithOle, MemoAndOleValuesAreRefusedWhenReadNamingTheMissingMemoFile) {
  table.Open();
  for (const char* field : {"Description", "OLE Graphic"}) {
    const std::string message = ErrorOf([&] { table.FieldByName(field).AsString(); });
    EXPECT_NE(message.find(field), std::string::npos) << message;
    EXPECT_NE(message.find("memo file"), std::string::npos) << message;
    EXPECT_NE(message.find("missing"), std::string::npos) << message;
  }
  EXPECT_NE(ErrorOf([&] { table.FieldByName("OLE Graphic").AsCurrency(); }), "");
}

TEST_F(Level7WithOle, AnOleFieldIsNeverWrittenAndTheRecordStaysAsItWas) {
  table.Open();
  const auto before = test::ReadAllBytes(path);
  table.Edit();
  for (auto write : {+[](Field& f) { f.SetAsString("x"); }, +[](Field& f) { f.Clear(); }}) {
    const std::string message = ErrorOf([&] { write(table.FieldByName("OLE Graphic")); });
    EXPECT_NE(message.find("OLE Graphic"), std::string::npos) << message;
    EXPECT_NE(message.find("cannot be written"), std::string::npos) << message;
  }
  table.Cancel();
  table.Close();
  EXPECT_EQ(test::ReadAllBytes(path), before);
}

TEST(RealFiles, BinaryAndOleFieldsReadAsTheBytesOfTheirMemoBlock) {
  TempDir dir;
  const std::string path = dir.File("OLE7.DBF");
  Table::Create(path, test::MakeLayout(DbfLevel::kDBase7, {{"ID", FieldType::kLong}, {"DATA", FieldType::kMemo}}));
  const std::string stored("OLE\0\x01\xFF\x1A\x1A tail", 13);
  {
    Table t;
    t.SetTableName(path);
    t.Open();
    t.Append();
    t.FieldByName("DATA").SetAsString(stored);
    t.Post();
  }
  for (const char type : {'G', 'B'}) {
    // Another program's table: the same field as an OLE or a binary field.
    auto bytes = test::ReadAllBytes(path);
    bytes[68 + 48 + 32] = static_cast<std::uint8_t>(type);  // the second descriptor's type
    test::WriteAllBytes(path, bytes);
    Table t;
    t.SetTableName(path);
    t.Open();
    Field& data = t.FieldByName("DATA");
    EXPECT_EQ(data.DataType(), static_cast<FieldType>(type));
    EXPECT_EQ(data.AsString(), stored);
    EXPECT_FALSE(data.IsNull());
  }
}

TEST(RealFiles, AHeaderWithoutFieldsIsAnEmptyTable) {
  TempDir dir;
  for (const std::uint8_t version : {0x03, 0x04}) {  // dBase IV and level 7 headers
    const bool level7 = version == 0x04;
    const std::size_t fixed = level7 ? 68 : 32;
    std::vector<std::uint8_t> bytes(fixed + 1, 0);
    bytes[0] = version;
    bytes[8] = static_cast<std::uint8_t>(fixed + 1);  // header length
    bytes[10] = 1;                                    // records hold the deletion flag only
    bytes[fixed] = 0x0D;
    bytes.push_back(0x1A);
    const std::string path = dir.File(level7 ? "NOFIELD7.DBF" : "NOFIELDS.DBF");
    test::WriteAllBytes(path, bytes);
    Table t;
    t.SetTableName(path);
    ASSERT_NO_THROW(t.Open()) << path;
    EXPECT_EQ(t.FieldCount(), 0);
    EXPECT_EQ(t.RecordCount(), 0u);
    t.First();
    EXPECT_TRUE(t.Eof());
    EXPECT_NE(ErrorOf([&] { t.FieldByName("ANY"); }).find("ANY"), std::string::npos);
  }
}

}  // namespace
}  // namespace xbase
