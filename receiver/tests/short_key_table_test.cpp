// The table of short keys behind the import's per-record lookups: every key keeps its
// own value through the table's growth, keys of up to 15 characters and longer ones
// alike, and keys that share a prefix or differ in length only stay apart.
#include "receiver/short_key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace receiver {
namespace {

std::string KeyOf(int i) {
  // Short keys of the stock-key shape, then keys past 15 characters.
  std::string key = "A " + std::to_string(100000 + i) + "01";
  if (i % 7 == 0) key += "-longer-than-fifteen";
  return key;
}

TEST(ShortKeyTableTest, KeepsEveryValueUnderItsKeyThroughGrowth) {
  ShortKeyTable<int> table;
  EXPECT_EQ(table.Find("anything"), nullptr) << "an empty table";
  constexpr int kKeys = 5000;  // several growths of the slot array
  for (int i = 0; i < kKeys; ++i) {
    auto [value, added] = table.TryEmplace(KeyOf(i));
    ASSERT_TRUE(added) << KeyOf(i);
    EXPECT_EQ(*value, 0) << "a new value starts empty";
    *value = i;
  }
  for (int i = 0; i < kKeys; ++i) {
    const int* value = table.Find(KeyOf(i));
    ASSERT_NE(value, nullptr) << KeyOf(i);
    EXPECT_EQ(*value, i);
    auto [again, added] = table.TryEmplace(KeyOf(i));
    EXPECT_FALSE(added);
    EXPECT_EQ(*again, i);
  }
  EXPECT_EQ(table.Find(KeyOf(kKeys)), nullptr);
}

TEST(ShortKeyTableTest, TellsApartKeysThatShareTheirCharacters) {
  ShortKeyTable<std::string> table;
  const std::string keys[] = {"",         "A",        "A ",        "AB",
                              "A 000345", "A 0003450", "123456789012345",
                              "1234567890123456", std::string("A\0B", 3)};
  for (const std::string& k : keys) *table.TryEmplace(k).first = "value of [" + k + "]";
  for (const std::string& k : keys) {
    const std::string* value = table.Find(k);
    ASSERT_NE(value, nullptr) << k;
    EXPECT_EQ(*value, "value of [" + k + "]");
  }
  EXPECT_EQ(table.Find("A 00034"), nullptr);
  EXPECT_EQ(table.Find(std::string("A\0C", 3)), nullptr);
}

}  // namespace
}  // namespace receiver
