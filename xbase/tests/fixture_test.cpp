// Tables written by an independent dBase implementation (tests/fixtures/mdx) must read
// exactly as their JSON dumps say.
#include <gtest/gtest.h>

#include "tests/support/json.h"
#include "tests/support/temp_dir.h"
#include "xbase/currency.h"
#include "xbase/field_codec.h"
#include "xbase/table.h"

namespace xbase {
namespace {

using tessaron::test::CopyFixture;
using tessaron::test::FixturePath;
using tessaron::test::Json;
using tessaron::test::TempDir;

// Compares one field of the current record with the dump's text for it.
void ExpectFieldMatches(Field& field, const std::string& expected, std::uint32_t recno) {
  // Failures in here carry this label, which tells apart the many calls made from the loops.
  SCOPED_TRACE("record " + std::to_string(recno) + " field " + field.FieldName());
  switch (field.DataType()) {
    case FieldType::kCharacter:
    case FieldType::kMemo:
    case FieldType::kLogical:
      EXPECT_EQ(field.AsString(), expected);
      break;
    case FieldType::kNumeric:
      // value() throws on text that is not a number, so the dereference on the next line is
      // reached only with a parsed amount. The text is compared after a round trip through
      // FormatCurrency, so the dump may write a number in another form.
      EXPECT_EQ(field.AsCurrency(), ParseCurrency(expected).value());
      EXPECT_EQ(field.AsString(), FormatCurrency(*ParseCurrency(expected)));
      break;
    // The dump writes dates as YYYYMMDD: "20240229" splits into 2024, 02 and 29. A blank date
    // would make std::stoi throw.
    case FieldType::kDate:
      EXPECT_EQ(field.AsDateTime(), DateSerial(std::stoi(expected.substr(0, 4)), std::stoi(expected.substr(4, 2)),
                                               std::stoi(expected.substr(6, 2))));
      break;
    // Types without a case, kFloat among them, fail here rather than pass unchecked.
    default:
      ADD_FAILURE() << "unexpected field type";
  }
}

class FixtureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTest, ReadsEveryRecordAsTheDumpSays) {
  const std::string name = GetParam();
  TempDir dir;
  const std::string path = CopyFixture("mdx/" + name + ".DBF", dir);
  // The memo texts are in the .DBT, which has to lie beside the copied table.
  if (name == "D4MAIN") CopyFixture("mdx/D4MAIN.DBT", dir);
  const Json dump = Json::ParseFile(FixturePath("mdx/" + name + ".json"));

  Table t;
  t.SetTableName(path);
  t.Open();
  const auto& fields = dump["fields"].Items();
  // Fatal on a mismatch, because the loops below index the table's fields by the dump's count.
  ASSERT_EQ(t.FieldCount(), static_cast<int>(fields.size()));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = t.Layout().fields[i];
    EXPECT_EQ(f.name, fields[i]["name"].AsString());
    // The enumerator's value is the type letter itself, so a cast is enough to compare it.
    EXPECT_EQ(std::string(1, static_cast<char>(f.type)), fields[i]["type"].AsString());
    EXPECT_EQ(f.length, static_cast<int>(fields[i]["len"].AsNumber()));
    EXPECT_EQ(f.decimals, static_cast<int>(fields[i]["dec"].AsNumber()));
  }

  const auto& records = dump["records"].Items();
  // This count includes deleted records, unlike t.RecordCount() below, which must equal the live
  // ones.
  ASSERT_EQ(t.File().RecordCount(), records.size());
  std::uint32_t live = 0;
  for (const Json& r : records) {
    // A dump row holds the record number, the deleted flag, then the values in field order, hence
    // r[i + 2].
    const auto recno = static_cast<std::uint32_t>(r[0].AsNumber());
    EXPECT_EQ(t.File().IsDeleted(recno), r[1].AsBool()) << "record " << recno;
    live += !r[1].AsBool();
    // Deleted records are visited by number too, so their contents are checked as well.
    t.GoToRecord(recno);
    for (std::size_t i = 0; i < fields.size(); ++i) ExpectFieldMatches(t.Fields(static_cast<int>(i)), r[i + 2].AsString(), recno);
  }
  EXPECT_EQ(t.RecordCount(), live);

  // Navigation visits exactly the records not deleted, in record order.
  std::vector<std::uint32_t> visited, expected;
  for (t.First(); !t.Eof(); t.Next()) visited.push_back(t.RecNo());
  for (const Json& r : records)
    if (!r[1].AsBool()) expected.push_back(static_cast<std::uint32_t>(r[0].AsNumber()));
  EXPECT_EQ(visited, expected);
}

INSTANTIATE_TEST_SUITE_P(Xbase64Tables, FixtureTest, ::testing::Values("TINY", "D4BLK512", "D4MAIN"));

// A copy of a foreign table takes appends and changes, memos included, and keeps what it
// held.
TEST(FixtureWriteTest, ChangesToACopyKeepEveryOtherRecord) {
  TempDir dir;
  const std::string path = CopyFixture("mdx/D4MAIN.DBF", dir);
  CopyFixture("mdx/D4MAIN.DBT", dir);
  CopyFixture("mdx/D4MAIN.MDX", dir);  // the header says it has one: a write keeps it
  const Json dump = Json::ParseFile(FixturePath("mdx/D4MAIN.json"));
  {
    // The inner scope destroys this table before the file is opened again, so the checks below
    // read what was stored.
    Table t;
    t.SetTableName(path);
    t.Open();
    t.GoToRecord(50);
    t.Edit();
    t.FieldByName("NOTES").SetAsString(std::string(2000, 'n'));
    // Currency counts ten-thousandths: -12345600 is -1234.56, the text expected below.
    t.FieldByName("AMOUNT").SetAsCurrency(-12345600);
    t.Post();
    t.Append();
    t.FieldByName("KEY_U").SetAsString("K999999");
    t.FieldByName("NOTES").SetAsString("appended memo");
    t.FieldByName("BDATE").SetAsDateTime(DateSerial(2024, 2, 29));
    t.Post();
  }
  Table t;
  t.SetTableName(path);
  t.Open();
  // The 3000 records of the fixture and the appended one.
  ASSERT_EQ(t.File().RecordCount(), 3001u);
  t.GoToRecord(50);
  EXPECT_EQ(t.FieldByName("NOTES").AsString(), std::string(2000, 'n'));
  EXPECT_EQ(t.FieldByName("AMOUNT").AsString(), "-1234.56");
  t.GoToRecord(3001);
  EXPECT_EQ(t.FieldByName("NOTES").AsString(), "appended memo");
  EXPECT_EQ(t.FieldByName("BDATE").AsString(), "29/02/2024");
  const auto& records = dump["records"].Items();
  // Record 50 is left out because it was changed; 3000 is the one right before the appended
  // record. Indexing with recno - 1 relies on the dump listing every record in order from 1.
  for (std::uint32_t recno : {1u, 100u, 500u, 2999u, 3000u}) {
    t.GoToRecord(recno);
    const Json& r = records[recno - 1];
    for (int i = 0; i < t.FieldCount(); ++i) ExpectFieldMatches(t.Fields(i), r[static_cast<std::size_t>(i) + 2].AsString(), recno);
  }
}

}  // namespace
}  // namespace xbase
