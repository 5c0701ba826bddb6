// The equality lookup finds records by field values and follows every write: append,
// rewrite with a changed or unchanged key, deletion, and emptying the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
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

// The bytes of a key are the values themselves, each text after its length, however
// long the key grows; the key with bytes equals the key without.
TEST(KeyHashTest, BytesHoldEveryValueOfShortAndLongKeys) {
  for (std::size_t textLength : {0u, 3u, 90u, 300u}) {
    SCOPED_TRACE("text of " + std::to_string(textLength));
    const std::string text(textLength, 'x');
    std::string bytes = "left over";
    KeyHash withBytes(&bytes);
    KeyHash plain;
    for (KeyHash* key : {&withBytes, &plain}) {
      key->AddNumber(7);
      key->AddText(text);
      key->AddText("AB");
    }
    const std::uint64_t hash = withBytes.Finish();
    EXPECT_EQ(hash, plain.value());
    std::string expected;
    auto append = [&](const void* p, std::size_t n) { expected.append(static_cast<const char*>(p), n); };
    const Currency seven = 7;
    const std::uint32_t length = static_cast<std::uint32_t>(textLength), two = 2;
    append(&seven, 8);
    append(&length, 4);
    expected += text;
    append(&two, 4);
    expected += "AB";
    EXPECT_EQ(bytes, expected);
  }
}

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
// (and deleted ones): every key still lists exactly its live records, ascending, however
// the file hands the records out (one at a time, or in runs that end anywhere, the last
// one reaching past the records asked for).
TEST_F(EqualityLookupTest, BuildListsGroupedAndScatteredRecords) {
  const std::vector<std::vector<std::uint8_t>> records = {
      Record("A", 1), Record("A", 1), Record("B", 1), Record("B", 1, /*deleted=*/true),
      Record("C", 1), Record("A", 1), Record("D", 1), Record("C", 1), Record("A", 1)};
  std::vector<std::uint8_t> file;  // the records side by side, and one more beyond them
  for (const auto& r : records) file.insert(file.end(), r.begin(), r.end());
  const auto beyond = Record("A", 1);
  file.insert(file.end(), beyond.begin(), beyond.end());
  const auto count = static_cast<std::uint32_t>(records.size());
  for (std::uint32_t runLength : {1u, 2u, 4u, count + 1}) {
    SCOPED_TRACE("runs of " + std::to_string(runLength));
    EqualityLookup lookup(layout_, {0, 2}, "T");
    lookup.Build(count, [&](std::uint32_t recno) {
      const std::uint32_t left = runLength - (recno - 1) % runLength;
      return RecordRun{file.data() + (recno - 1) * layout_.recordLength, left};
    });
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
}

// The exact find under keys that collide: a lookup keeping no bits of its keys puts
// every record under one key, and must still tell which records hold the values asked.
TEST_F(EqualityLookupTest, ExactFindTellsCollidingValuesApart) {
  auto exactFind = [](const EqualityLookup& lookup, const char* tipo, int num, bool& exact) {
    std::string bytes;
    KeyHash key(&bytes);
    key.AddText(tipo);
    key.AddNumber(Currency(num) * kCurrencyScale);
    const std::uint64_t k = key.Finish();
    const RecordList found = lookup.Find(k, bytes, exact);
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
  built.Build(2, [&](std::uint32_t recno) { return RecordRun{records[recno - 1].data(), 1}; });
  EXPECT_EQ(exactFind(built, "A", 9, exact), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_FALSE(exact);

  // Emptying forgets the mix.
  colliding.Emptied();
  colliding.Written(nullptr, after.data(), 1);
  EXPECT_EQ(exactFind(colliding, "B", 7, exact), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(exact);
}

// Built from records in every kind of order (grouped, grouped with returns to earlier
// keys, scattered), with deleted records, handed out in runs of random lengths and under
// keys narrowed until they collide: for every set of values the exact find gives exactly
// the live records holding them, or says it cannot, and then gives all of them and
// perhaps others.
TEST_F(EqualityLookupTest, BuildAgreesWithEveryRecordTestedInTurn) {
  const std::vector<const char*> tipos = {"A", "B", "A ", "CD", ""};
  struct Case {
    const char* order;
    std::uint64_t keyMask;
  };
  const Case cases[] = {{"grouped", ~0ull},   {"returning", ~0ull}, {"scattered", ~0ull},
                        {"grouped", 0},       {"returning", 0x3},   {"scattered", 0x1}};
  // Keys on two fields apart, or on three side by side (compared as one stretch).
  const std::vector<std::vector<int>> fieldSets = {{0, 2}, {0, 1, 2}};
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      const std::vector<int>& fields = fieldSets[seed % 2];
      SCOPED_TRACE(std::string(c.order) + " mask " + std::to_string(c.keyMask) + " seed " +
                   std::to_string(seed) + " fields " + std::to_string(fields.size()));
      std::mt19937 random(seed);
      // Values as (tipo, num) pairs; "A" and "A " are one value.
      std::vector<std::pair<int, int>> values;
      const std::string order = c.order;
      const int groups = 1 + static_cast<int>(random() % 30);
      for (int g = 0; g < groups; ++g) {
        const std::pair<int, int> v{static_cast<int>(random() % tipos.size()),
                                    static_cast<int>(random() % 4)};
        const int length = order == "scattered" ? 1 : 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k) values.push_back(v);
      }
      if (order == "returning") {
        // Grouped at first, then back to values met before.
        for (int k = 0; k < 10; ++k) values.push_back(values[random() % values.size()]);
      }
      std::vector<std::uint8_t> file;
      std::vector<bool> deleted;
      for (const auto& v : values) {
        deleted.push_back(random() % 7 == 0);
        const auto r = Record(tipos[v.first], v.second, deleted.back());
        file.insert(file.end(), r.begin(), r.end());
      }
      const auto count = static_cast<std::uint32_t>(values.size());
      EqualityLookup lookup(layout_, fields, "T", c.keyMask);
      lookup.Build(count, [&](std::uint32_t recno) {
        return RecordRun{file.data() + (recno - 1) * layout_.recordLength,
                         1 + static_cast<std::uint32_t>(random() % 5)};
      });
      auto sameValue = [&](std::size_t i, int tipo, int num) {
        const std::string a = std::string(tipos[values[i].first]) + "|";
        const std::string b = std::string(tipos[tipo]) + "|";
        auto trimmed = [](std::string t) {
          t.pop_back();
          while (!t.empty() && t.back() == ' ') t.pop_back();
          return t;
        };
        return trimmed(a) == trimmed(b) && values[i].second == num;
      };
      for (int tipo = 0; tipo < static_cast<int>(tipos.size()); ++tipo) {
        for (int num = 0; num < 4; ++num) {
          std::vector<std::uint32_t> expected;
          for (std::size_t i = 0; i < values.size(); ++i) {
            if (!deleted[i] && sameValue(i, tipo, num)) expected.push_back(static_cast<std::uint32_t>(i + 1));
          }
          std::string bytes;
          KeyHash key(&bytes);
          key.AddText(tipos[tipo][0] == 'A' ? "A" : tipos[tipo]);
          if (fields.size() == 3) key.AddText("");  // NOTE, blank in every record
          key.AddNumber(Currency(num) * kCurrencyScale);
          bool exact = false;
          const std::uint64_t k = key.Finish();
          const RecordList found = lookup.Find(k & c.keyMask, bytes, exact);
          const std::vector<std::uint32_t> got(found.begin(), found.end());
          ASSERT_TRUE(std::is_sorted(got.begin(), got.end()));
          if (exact) {
            EXPECT_EQ(got, expected) << "values " << tipos[tipo] << "," << num;
          } else {
            EXPECT_TRUE(std::includes(got.begin(), got.end(), expected.begin(), expected.end()))
                << "values " << tipos[tipo] << "," << num;
          }
        }
      }
    }
  }
}

// A build long enough to size its lists from a sample of the file, with more keys than
// the sample promises and records that return to early keys at the end: every key still
// finds exactly its records.
TEST_F(EqualityLookupTest, LongBuildSizedFromASampleStaysExact) {
  std::vector<std::pair<int, int>> values;  // (tipo, num) of each record
  for (int g = 0; g < 8000; ++g) {
    for (int k = 0; k < 3; ++k) values.emplace_back(g % 3, g);  // 3 records a key at first
  }
  for (int g = 8000; g < 40000; ++g) values.emplace_back(g % 3, g);  // then one each
  for (int g = 0; g < 200; ++g) values.emplace_back(g % 3, g * 7);   // back to early keys
  const char* tipos[] = {"A", "B", "C"};
  std::vector<std::uint8_t> file;
  for (const auto& [tipo, num] : values) {
    const auto r = Record(tipos[tipo], num);
    file.insert(file.end(), r.begin(), r.end());
  }
  EqualityLookup lookup(layout_, {0, 2}, "T");
  const auto count = static_cast<std::uint32_t>(values.size());
  lookup.Build(count, [&](std::uint32_t recno) {
    return RecordRun{file.data() + (recno - 1) * layout_.recordLength, count - recno + 1};
  });
  std::map<std::pair<int, int>, std::vector<std::uint32_t>> expected;
  for (std::size_t i = 0; i < values.size(); ++i) expected[values[i]].push_back(static_cast<std::uint32_t>(i + 1));
  for (const auto& [value, recnos] : expected) {
    ASSERT_EQ(Find(lookup, tipos[value.first], value.second), recnos)
        << tipos[value.first] << "," << value.second;
  }
  EXPECT_EQ(Find(lookup, "A", 40001), std::vector<std::uint32_t>{});
}

// Runs of writes that move record after record from one key to another (a selection's
// transfer flags turning "A" to "X"), in ascending, descending, alternating and random
// order, with records deleted, recalled, appended and moved back, and finds now and then
// or only at the end: every key lists exactly its live records, ascending, each once.
TEST_F(EqualityLookupTest, RunsOfKeyChangesInAnyOrderKeepEveryListExact) {
  constexpr int kRecords = 300;
  struct Case {
    const char* order;
    int findEvery;  // 0: only at the end
  };
  const Case cases[] = {{"ascending", 0},  {"descending", 0}, {"odd then even", 0},
                        {"random", 0},     {"random", 7},     {"random", 1}};
  const char* tipos[] = {"A", "X"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " find every " + std::to_string(c.findEvery));
    EqualityLookup lookup(layout_, {0, 2}, "T");
    // The model: each record's tipo (0 or 1), or -1 when deleted.
    std::vector<int> tipo(kRecords + 1, 0);
    for (int recno = 1; recno <= kRecords; ++recno) lookup.Add(recno, Record("A", 1).data());
    auto write = [&](int recno, int to) {
      const int from = tipo[recno];
      const auto before = Record(tipos[from < 0 ? 0 : from], 1, from < 0);
      const auto after = Record(tipos[to < 0 ? 0 : to], 1, to < 0);
      lookup.Written(before.data(), after.data(), static_cast<std::uint32_t>(recno));
      tipo[recno] = to;
    };
    auto check = [&] {
      for (int t = 0; t < 2; ++t) {
        std::vector<std::uint32_t> expected;
        for (int recno = 1; recno < static_cast<int>(tipo.size()); ++recno)
          if (tipo[recno] == t) expected.push_back(static_cast<std::uint32_t>(recno));
        ASSERT_EQ(Find(lookup, tipos[t], 1), expected) << tipos[t];
      }
    };
    std::vector<int> order;
    const std::string name = c.order;
    for (int recno = 1; recno <= kRecords; ++recno) order.push_back(recno);
    if (name == "descending") std::reverse(order.begin(), order.end());
    if (name == "odd then even")
      std::stable_partition(order.begin(), order.end(), [](int r) { return r % 2 == 1; });
    std::mt19937 random(7);
    if (name == "random") std::shuffle(order.begin(), order.end(), random);
    int writes = 0;
    for (int recno : order) {
      write(recno, 1);
      // Now and then a record goes back, is deleted and recalled, or a new one comes.
      if (recno % 11 == 0) write(recno, 0);
      if (recno % 13 == 0) write(recno, -1);
      if (recno % 26 == 0) write(recno, 1);
      if (recno % 17 == 0) {
        tipo.push_back(-1);
        write(static_cast<int>(tipo.size()) - 1, static_cast<int>(random() % 2));
      }
      if (c.findEvery != 0 && ++writes % c.findEvery == 0) check();
    }
    check();
  }
}

}  // namespace
}  // namespace xbase
