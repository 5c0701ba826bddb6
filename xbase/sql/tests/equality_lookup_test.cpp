// The equality lookup finds records by field values and follows every write: append,
// rewrite with a changed or unchanged key, deletion, and emptying the table.
#include <gtest/gtest.h>

#include <vector>

#include "xbase/field_codec.h"
#include "xbase/sql/equality_lookup.h"

namespace xbase {
namespace {

class EqualityLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_.fields = {{"TIPO", FieldType::kCharacter, 2, 0, 0},
                      {"NOTE", FieldType::kCharacter, 4, 0, 0},
                      {"NUM", FieldType::kNumeric, 6, 0, 0}};
    layout_.ComputeOffsets();
  }

  std::vector<std::uint8_t> Record(const char* tipo, int num, bool deleted = false) {
    std::vector<std::uint8_t> r(layout_.recordLength, ' ');
    WriteText(layout_.fields[0], r.data(), tipo);
    WriteInteger(layout_.fields[2], r.data(), num);
    if (deleted) r[0] = '*';
    return r;
  }

  static std::uint64_t Key(const char* tipo, int num) {
    KeyHash key;
    key.AddText(tipo);
    key.AddNumber(Currency(num) * kCurrencyScale);
    return key.value();
  }

  std::vector<std::uint32_t> Find(const EqualityLookup& lookup, const char* tipo, int num) {
    const RecordList found = lookup.Find(Key(tipo, num));
    return std::vector<std::uint32_t>(found.begin(), found.end());
  }

  TableLayout layout_;
};

TEST_F(EqualityLookupTest, FollowsEveryWrite) {
  EqualityLookup lookup(layout_, {0, 2}, "T");
  lookup.Add(1, Record("A", 7).data());
  lookup.Add(2, Record("B", 7).data());
  lookup.Add(3, Record("A", 7, /*deleted=*/true).data());
  lookup.Add(4, Record("A", 7).data());
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{1, 4}));

  auto appended = Record("A", 7);
  lookup.Written(nullptr, appended.data(), 5);
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{1, 4, 5}));

  // Record 2 moves into the key and keeps its place in natural order.
  auto before = Record("B", 7), after = Record("A", 7);
  lookup.Written(before.data(), after.data(), 2);
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{1, 2, 4, 5}));
  EXPECT_EQ(Find(lookup, "B", 7), std::vector<std::uint32_t>{});

  // A rewrite that leaves the key alone changes nothing.
  auto noted = Record("A", 7);
  WriteText(layout_.fields[1], noted.data(), "memo");
  lookup.Written(after.data(), noted.data(), 4);
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{1, 2, 4, 5}));

  // Deleting takes the record out; recalling it puts it back.
  auto deleted = Record("A", 7, true);
  lookup.Written(after.data(), deleted.data(), 1);
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{2, 4, 5}));
  lookup.Written(deleted.data(), after.data(), 1);
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{1, 2, 4, 5}));

  lookup.Emptied();
  EXPECT_EQ(Find(lookup, "A", 7), std::vector<std::uint32_t>{});
  lookup.Written(nullptr, appended.data(), 1);
  EXPECT_EQ(Find(lookup, "A", 7), (std::vector<std::uint32_t>{1}));
}

}  // namespace
}  // namespace xbase
