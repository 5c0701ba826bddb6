// The planned field-by-field copy between two tables stores exactly what copying each
// field through its accessor stores, for values as this layer writes them, for values
// stored otherwise by other programs, and for layouts that differ.
#include "xbase/field_copy_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/error.h"
#include "xbase/field.h"
#include "xbase/table.h"
#include "xbase/tests/table_test_util.h"

namespace xbase {
namespace {

using test::MakeLayout;
using T = FieldType;

// Field name, accessor of the copy.
const std::vector<std::pair<std::string, Accessor>> kCopied = {
    {"NAME", Accessor::kString},    {"CODE", Accessor::kString},   {"AMT", Accessor::kCurrency},
    {"QTY", Accessor::kInteger},    {"WIDE", Accessor::kCurrency}, {"PRICE", Accessor::kCurrency},
    {"DAY", Accessor::kDateTime},   {"NOTE", Accessor::kString},   {"ROUND", Accessor::kCurrency},
    {"ROW", Accessor::kInteger},    {"RATE", Accessor::kFloat},    {"COST", Accessor::kFloat},    {"SENT", Accessor::kDateTime}};

// The accessors in kCopied don't simply follow these types: PRICE is a float field copied as
// currency, and ROW has four decimals but is copied as an integer. kCopied also takes COST before
// SENT, while both layouts hold SENT first, so the order of the plan differs from the order in the
// record.
TableLayout Source() {
  return MakeLayout(DbfLevel::kDBase4,
                    {{"NAME", T::kCharacter, 5}, {"CODE", T::kCharacter, 3}, {"AMT", T::kNumeric, 10, 4},
                     {"QTY", T::kNumeric, 6, 0}, {"WIDE", T::kNumeric, 12, 4}, {"PRICE", T::kFloat, 20, 10},
                     {"DAY", T::kDate, 8}, {"NOTE", T::kCharacter, 10}, {"ROUND", T::kNumeric, 10, 4},
                     {"ROW", T::kNumeric, 10, 4}, {"RATE", T::kNumeric, 8, 2}, {"SENT", T::kDate, 8},
                     {"COST", T::kFloat, 20, 10}});
}
// The same fields in another order, two of them of other widths or decimals.
TableLayout Destination() {
  // WIDE goes from 12 characters with 4 decimals to 14 with 2, so its stored digits can't be taken
  // over as they are, and NOTE needs two more blanks. The widths also move what follows: PRICE,
  // DAY and NOTE start 2 bytes later than in the source, ROUND and the fields after it 4 bytes
  // later. NAME and CODE change places but together still fill 8 bytes, so AMT, QTY and WIDE keep
  // their offsets.
  return MakeLayout(DbfLevel::kDBase4,
                    {{"CODE", T::kCharacter, 3}, {"NAME", T::kCharacter, 5}, {"AMT", T::kNumeric, 10, 4},
                     {"QTY", T::kNumeric, 6, 0}, {"WIDE", T::kNumeric, 14, 2}, {"PRICE", T::kFloat, 20, 10},
                     {"DAY", T::kDate, 8}, {"NOTE", T::kCharacter, 12}, {"ROUND", T::kNumeric, 10, 4},
                     {"ROW", T::kNumeric, 10, 4}, {"RATE", T::kNumeric, 8, 2}, {"SENT", T::kDate, 8},
                     {"COST", T::kFloat, 20, 10}});
}

// Stored bytes of one source record, field by field (blank-padded to the width).
using Stored = std::vector<std::pair<std::string, std::string>>;

// Builds a source file with hand-written field bytes, copies it once through a plan and once field
// by field through the accessors, then compares the two results record by record. The accessor
// copy is the reference, so no expected values are spelled out.
TEST(FieldCopyPlanTest, StoresWhatTheAccessorCopyStores) {
  // A row names only the fields whose bytes are replaced; the others keep what an appended,
  // unfilled record holds. ROW gets both 345.5 and 346.5 because they tell rounding rules apart:
  // rounding halves to even gives 346 for both, rounding them away from zero gives 346 and 347.
  const std::vector<Stored> records = {
      {{"NAME", "ab"}, {"CODE", "x1"}, {"AMT", "   12.5000"}, {"QTY", "   345"}, {"WIDE", "     -0.2500"},
       {"PRICE", "        1.2345600000"}, {"DAY", "20010321"}, {"NOTE", "note"}, {"ROUND", "    1.0000"},
       {"ROW", "    7.0000"}, {"RATE", "   -2.50"}, {"SENT", "20240229"},
       {"COST", "       68.5000000000"}},
      // blanks everywhere: numbers are written as 0
      {},
      // numbers read as doubles stored otherwise, dates that are written as blanks
      {{"RATE", "  2.5   "}, {"SENT", "00000000"}},
      {{"RATE", "   -0.00"}, {"SENT", "18991230"}},
      {{"RATE", "  012.50"}, {"COST", "   123456.5000000000"}},
      {{"COST", "      68.50000000000"}},
      // stored otherwise: leading zeros, left-aligned, missing decimals, "-0", wider
      {{"NAME", "  lead"}, {"AMT", "012.5     "}, {"QTY", "-0    "}, {"WIDE", "  12.5      "},
       {"NOTE", "   "}, {"ROUND", "   -0.0000"}},
      {{"AMT", "        -7"}, {"QTY", "  12.0"}, {"ROUND", "  2.50000"}, {"ROW", "  345.5000"}},
      {{"AMT", "  012.5000"}, {"ROUND", "  -00.2500"}, {"ROW", "  346.5000"}},
  };
  tessaron::test::TempDir dir;
  const std::string sourcePath = dir.File("SRC.DBF");
  Table::Create(sourcePath, Source());
  {
    // The table lives only in this block, so it is gone before its file is read and rewritten as
    // raw bytes.
    Table t;
    t.SetTableName(sourcePath);
    t.Open();
    // Posting unfilled records gives the file its size and record count; the patching below only
    // overwrites bytes inside them.
    for (std::size_t i = 0; i < records.size(); ++i) {
      t.Append();
      t.Post();
    }
  }
  // The bytes go into the file as they are, as another program may have written them.
  std::vector<std::uint8_t> bytes = test::ReadAllBytes(sourcePath);
  const TableLayout layout = Source();
  // Bytes 8 and 9 of a DBF header hold the header's length, which is where the first record
  // starts.
  const std::uint16_t headerLength = test::LE16(bytes, 8);
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (const auto& [name, stored] : records[r]) {
      const FieldDef& f = layout.fields[static_cast<std::size_t>(layout.FindField(name))];
      std::string padded = stored;
      // Text shorter than the field gets blanks on the right, so "ab" in NAME becomes "ab" and
      // three blanks. Longer text would be cut, which keeps the neighbouring field intact.
      padded.resize(f.length, ' ');
      // Here r counts from 0, so the third record starts two record lengths after the header;
      // GoToRecord below counts from 1.
      std::copy(padded.begin(), padded.end(), bytes.begin() + headerLength + r * layout.recordLength + f.offset);
    }
  }
  test::WriteAllBytes(sourcePath, bytes);

  const std::string plannedPath = dir.File("PLANNED.DBF"), referencePath = dir.File("REF.DBF");
  Table::Create(plannedPath, Destination());
  Table::Create(referencePath, Destination());
  Table source, planned, reference;
  // The source is opened only now, after its patched bytes are in the file.
  for (auto [t, path] : {std::pair{&source, sourcePath}, {&planned, plannedPath}, {&reference, referencePath}}) {
    t->SetTableName(path);
    t->Open();
  }
  FieldCopyPlan plan;
  // The plan is built once from the fields of the open tables and then serves every record.
  for (const auto& [name, accessor] : kCopied) plan.Add(source.FieldByName(name), planned.FieldByName(name), accessor);
  EXPECT_EQ(plan.size(), kCopied.size());
  for (source.First(); !source.Eof(); source.Next()) {
    planned.Append();
    // Copy takes the source's current record and fills the record just appended, so it has to
    // stand between Append and Post.
    plan.Copy();
    planned.Post();
    reference.Append();
    for (const auto& [name, accessor] : kCopied) {
      Field& from = source.FieldByName(name);
      Field& to = reference.FieldByName(name);
      // Each accessor in kCopied needs its case here; without one the reference field would stay
      // unfilled.
      switch (accessor) {
        case Accessor::kString: to.SetAsString(from.AsString()); break;
        case Accessor::kCurrency: to.SetAsCurrency(from.AsCurrency()); break;
        case Accessor::kInteger: to.SetAsInteger(from.AsInteger()); break;
        case Accessor::kFloat: to.SetAsFloat(from.AsFloat()); break;
        case Accessor::kDateTime: to.SetAsDateTime(from.AsDateTime()); break;
      }
    }
    reference.Post();
  }
  // Stops the test on a mismatch, since the loop below runs to the planned table's own count and
  // would pass over missing records.
  ASSERT_EQ(planned.RecordCount(), records.size());
  for (std::uint32_t r = 1; r <= planned.RecordCount(); ++r) {
    planned.GoToRecord(r);
    reference.GoToRecord(r);
    const std::size_t length = planned.Layout().recordLength;
    // Compares the whole record and not just field values, so differences in padding, sign or
    // decimals show up too. Building the strings from two pointers keeps any zero bytes.
    EXPECT_EQ(std::string(planned.RecordBuffer(), planned.RecordBuffer() + length),
              std::string(reference.RecordBuffer(), reference.RecordBuffer() + length))
        << "record " << r;
  }
}

// A plan is tied to one source table and one destination table, and a field of another table is
// refused when it is added, before anything is copied.
TEST(FieldCopyPlanTest, CopiesFromOneTableIntoOne) {
  tessaron::test::TempDir dir;
  Table a, b, c;
  for (auto [t, name] : {std::pair{&a, "A.DBF"}, {&b, "B.DBF"}, {&c, "C.DBF"}}) {
    // All three tables share one layout, so only the table a field belongs to can be the reason
    // for an error.
    Table::Create(dir.File(name), Source());
    t->SetTableName(dir.File(name));
    t->Open();
  }
  FieldCopyPlan plan;
  // This first pair ties the plan to a as source and b as destination.
  plan.Add(a.FieldByName("NAME"), b.FieldByName("NAME"), Accessor::kString);
  // Only the source table differs here; in the next call only the destination does, so each side
  // is checked on its own.
  EXPECT_THROW(plan.Add(c.FieldByName("CODE"), b.FieldByName("CODE"), Accessor::kString), Error);
  EXPECT_THROW(plan.Add(a.FieldByName("CODE"), c.FieldByName("CODE"), Accessor::kString), Error);
}

}  // namespace
}  // namespace xbase
