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

// Built in one pass over records grouped by key, then records returning to earlier keys
// (and deleted ones): every key still lists exactly its live records, ascending.
TEST_F(EqualityLookupTest, BuildListsGroupedAndScatteredRecords) {
  const std::vector<std::vector<std::uint8_t>> records = {
      Record("A", 1), Record("A", 1), Record("B", 1), Record("B", 1, /*deleted=*/true),
      Record("C", 1), Record("A", 1), Record("D", 1), Record("C", 1), Record("A", 1)};
  EqualityLookup lookup(layout_, {0, 2}, "T");
  lookup.Build(static_cast<std::uint32_t>(records.size()),
               [&](std::uint32_t recno) { return records[recno - 1].data(); });
  EXPECT_EQ(Find(lookup, "A", 1), (std::vector<std::uint32_t>{1, 2, 6, 9}));
  EXPECT_EQ(Find(lookup, "B", 1), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(Find(lookup, "C", 1), (std::vector<std::uint32_t>{5, 8}));
  EXPECT_EQ(Find(lookup, "D", 1), (std::vector<std::uint32_t>{7}));
  // The lists go on growing in place or moving, as writes come.
  auto more = Record("B", 1);
  lookup.Written(nullptr, more.data(), 10);
  lookup.Written(nullptr, more.data(), 11);
  EXPECT_EQ(Find(lookup, "B", 1), (std::vector<std::uint32_t>{3, 10, 11}));
  EXPECT_EQ(Find(lookup, "A", 1), (std::vector<std::uint32_t>{1, 2, 6, 9}));
  EXPECT_EQ(Find(lookup, "C", 1), (std::vector<std::uint32_t>{5, 8}));
}

// The exact find under keys that collide: a lookup keeping no bits of its keys puts
// every record under one key, and must still tell which records hold the values asked.
TEST_F(EqualityLookupTest, ExactFindTellsCollidingValuesApart) {
  auto exactFind = [](const EqualityLookup& lookup, const char* tipo, int num, bool& exact) {
    std::string bytes;
    KeyHash key(&bytes);
    key.AddText(tipo);
    key.AddNumber(Currency(num) * kCurrencyScale);
    const RecordList found = lookup.Find(key.value(), bytes, exact);
    return std::vector<std::uint32_t>(found.begin(), found.end());
  };
  bool exact = false;

  // Without collisions the list of a key holds exactly its values.
  EqualityLookup plain(layout_, {0, 2}, "T");
  plain.Add(1, Record("A", 7).data());
  plain.Add(2, Record("B", 7).data());
  EXPECT_EQ(exactFind(plain, "A", 7, exact), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(exact);
  EXPECT_EQ(exactFind(plain, "C", 7, exact), std::vector<std::uint32_t>{});
  EXPECT_TRUE(exact);

  // Every key collides: one set of values alone is still exact, and other values asked
  // for under the same key find nothing; values "A " and "A" are the same value.
  EqualityLookup colliding(layout_, {0, 2}, "T", /*keyMask=*/0);
  colliding.Add(1, Record("A", 7).data());
  colliding.Add(2, Record("A ", 7).data());
  EXPECT_EQ(exactFind(colliding, "A", 7, exact), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(exact);
  EXPECT_EQ(exactFind(colliding, "A", 8, exact), std::vector<std::uint32_t>{});
  EXPECT_TRUE(exact);

  // A rewrite that keeps the (colliding) key but changes the values mixes the list: its
  // records are then only candidates, for either set of values.
  auto before = Record("A", 7), after = Record("B", 7);
  colliding.Written(before.data(), after.data(), 2);
  EXPECT_EQ(exactFind(colliding, "A", 7, exact), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_FALSE(exact);
  EXPECT_EQ(exactFind(colliding, "B", 7, exact), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_FALSE(exact);

  // Built in one pass, records of other values under the key mix it too.
  EqualityLookup built(layout_, {0, 2}, "T", /*keyMask=*/0);
  const std::vector<std::vector<std::uint8_t>> records = {Record("A", 7), Record("A", 9)};
  built.Build(2, [&](std::uint32_t recno) { return records[recno - 1].data(); });
  EXPECT_EQ(exactFind(built, "A", 9, exact), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_FALSE(exact);

  // Emptying forgets the mix.
  colliding.Emptied();
  colliding.Written(nullptr, after.data(), 1);
  EXPECT_EQ(exactFind(colliding, "B", 7, exact), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(exact);
}

}  // namespace
}  // namespace xbase
