// Indexes this layer creates and keeps: thousands of random appends and edits, each
// followed by a valid file whose every tag equals a fresh computation from the records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "xbase/check/index_check.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/tests/test_paths.h"

namespace xbase::mdx::testing {
namespace {

using check::CheckMdx;
using check::CheckOptions;
using check::CheckResult;

// An in-memory table: the layout and its records, written through an index as the
// table layer does (check every tag, then write, then update the tags).
class MemoryTable {
 public:
  explicit MemoryTable(DbfLevel level = DbfLevel::kDBase4) {
    layout.level = level;
    Add("CODE", FieldType::kCharacter, 8);
    Add("NAME", FieldType::kCharacter, 12);
    Add("AMOUNT", FieldType::kNumeric, 9, 2);
    Add("BDATE", FieldType::kDate, 8);
  }
  TableLayout layout;
  std::vector<std::vector<std::uint8_t>> records;

  RecordReader Reader() const {
    return [this](std::uint32_t r) { return records.at(r - 1).data(); };
  }
  std::vector<std::uint8_t> Make(const std::string& code, const std::string& name,
                                 const std::string& amount, const std::string& date) const {
    std::vector<std::uint8_t> r(layout.recordLength, ' ');
    Put(r, 0, code, false);
    Put(r, 1, name, false);
    Put(r, 2, amount, true);
    Put(r, 3, date, false);
    return r;
  }
  // Appends (recno 0) or rewrites a record; false when a unique tag refused it.
  bool Write(MdxFile& mdx, std::uint32_t recno, std::vector<std::uint8_t> after) {
    const std::uint8_t* before = recno ? records[recno - 1].data() : nullptr;
    std::uint32_t target = recno ? recno : static_cast<std::uint32_t>(records.size() + 1);
    try {
      mdx.CheckWrite(before, after.data(), target);
    } catch (const KeyViolation&) {
      return false;
    }
    std::vector<std::uint8_t> old = recno ? records[recno - 1] : std::vector<std::uint8_t>{};
    if (recno) records[recno - 1] = after;
    else records.push_back(after);
    mdx.ApplyWrite(recno ? old.data() : nullptr, after.data(), target);
    return true;
  }

 private:
  void Add(const char* name, FieldType type, int length, int decimals = 0) {
    layout.AddField(name, type, length, decimals);
  }
  void Put(std::vector<std::uint8_t>& r, int field, const std::string& value, bool right) const {
    const FieldDef& f = layout.fields[field];
    std::string v = value.substr(0, f.length);
    std::string padded = right ? std::string(f.length - v.size(), ' ') + v
                               : v + std::string(f.length - v.size(), ' ');
    std::copy(padded.begin(), padded.end(), r.begin() + f.offset);
  }
};

const std::vector<TagSpec> kTags = {
    {"CODE", "CODE", "", true, false},
    {"NAME", "UPPER(NAME)+CODE", "", false, false},
    {"AMOUNT", "AMOUNT", "", false, false},
    {"BDATE_D", "BDATE", "", false, true},
    {"POSNAME", "LEFT(NAME,4)", "AMOUNT>0", false, false},
};

void ExpectValid(const std::string& path, const MemoryTable& table, const std::string& when,
                 const CheckOptions& options = {}) {
  CheckResult result = CheckMdx(path, table.layout, static_cast<std::uint32_t>(table.records.size()),
                                table.Reader(), options);
  ASSERT_EQ(result.Problems(), std::vector<std::string>{}) << when;
}

struct RandomCase {
  std::uint32_t blockSize;
  int version;
  int operations;
};

class RandomUpdates : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomUpdates, EveryTagStaysEqualToTheRecordsAndTheFileValid) {
  ScratchDir dir;
  MemoryTable table(GetParam().version == 3 ? DbfLevel::kDBase7 : DbfLevel::kDBase4);
  std::string path = (dir.Path() / "RANDOM.MDX").string();
  CreateOptions options;
  options.blockSize = GetParam().blockSize;
  MdxFile::Create(path, table.layout, kTags, 0, table.Reader(), options);
  auto mdx = MdxFile::Open(path, table.layout, "RANDOM");
  ASSERT_EQ(mdx->Version(), GetParam().version);

  std::mt19937 rng(12345);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* names[] = {"rossi", "Bianchi", "VERDI", "neri", "Esposito", "Romano"};
  auto randomRecord = [&](int codeRange) {
    char code[16], amount[16], date[16];
    std::snprintf(code, sizeof code, "C%05d", pick(codeRange));
    std::snprintf(amount, sizeof amount, "%d.%02d", pick(2000) - 1000, pick(100));
    std::snprintf(date, sizeof date, "%04d%02d%02d", 1990 + pick(30), 1 + pick(12), 1 + pick(28));
    std::string name = std::string(names[pick(6)]) + std::to_string(pick(50));
    return table.Make(code, name, pick(10) == 0 ? "" : amount, pick(20) == 0 ? "" : date);
  };

  // A dBase IV unique tag may lose a key whose first record moved on (see CheckOptions).
  CheckOptions check;
  check.everyUniqueKeyHeld = GetParam().version == 3;
  int refused = 0;
  const int total = GetParam().operations;
  for (int op = 0; op < total; ++op) {
    bool append = table.records.empty() || pick(100) < 55;
    auto recno = append ? 0u : static_cast<std::uint32_t>(1 + pick(static_cast<int>(table.records.size())));
    std::vector<std::uint8_t> after = randomRecord(op < total / 2 ? 4000 : 300);
    if (!append && pick(4) == 0) {
      after = table.records[recno - 1];  // a deletion mark changes no key
      after[0] = after[0] == '*' ? ' ' : '*';
    }
    if (!table.Write(*mdx, recno, after)) ++refused;
    if (op % 500 == 499) ExpectValid(path, table, "after operation " + std::to_string(op), check);
  }
  // The second half drew codes from a narrow range: the level 7 (distinct) tag refused
  // some writes, the dBase IV unique tag took every write and left the duplicates out.
  if (GetParam().version == 3) {
    EXPECT_GT(refused, 0);
  } else {
    EXPECT_EQ(refused, 0);
    std::size_t held = 0;
    for (TagCursor c = mdx->Tag(0).First(); c.Valid(); mdx->Tag(0).Next(c)) ++held;
    EXPECT_LT(held, table.records.size());
  }
  ExpectValid(path, table, "at the end", check);

  // What a reopened file reads equals what the checker found.
  auto again = MdxFile::Open(path, table.layout, "RANDOM");
  CheckResult result = CheckMdx(path, table.layout, static_cast<std::uint32_t>(table.records.size()),
                                table.Reader(), check);
  for (std::size_t t = 0; t < again->TagCount(); ++t) {
    std::vector<std::uint32_t> walked, checked;
    for (TagCursor c = again->Tag(t).First(); c.Valid(); again->Tag(t).Next(c)) walked.push_back(c.Recno());
    for (const auto& e : result.entries[t]) checked.push_back(e.recno);
    EXPECT_EQ(walked, checked) << again->Tag(t).Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, RandomUpdates,
                         ::testing::Values(RandomCase{1024, 2, 4000}, RandomCase{512, 2, 3000},
                                           RandomCase{1024, 3, 1500}),
                         [](const auto& info) {
                           return "block" + std::to_string(info.param.blockSize) + "_v" +
                                  std::to_string(info.param.version);
                         });

TEST(TreeShrink, RemovingMostKeysFreesBlocksAndReusesThem) {
  ScratchDir dir;
  MemoryTable table;
  std::string path = (dir.Path() / "SHRINK.MDX").string();
  CreateOptions options;
  options.blockSize = 512;
  MdxFile::Create(path, table.layout, {{"CODE", "CODE", "", false, false}}, 0, table.Reader(), options);
  auto mdx = MdxFile::Open(path, table.layout, "SHRINK");
  for (int i = 0; i < 2000; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "A%05d", i);
    ASSERT_TRUE(table.Write(*mdx, 0, table.Make(code, "x", "1", "20000101")));
  }
  ExpectValid(path, table, "after the appends");
  auto size = [&] { return std::filesystem::file_size(path); };
  auto grown = size();
  // Moving every key but a few to the end of the order empties most leaves.
  for (std::uint32_t r = 1; r <= 2000; ++r) {
    if (r % 400 == 0) continue;
    char code[16];
    std::snprintf(code, sizeof code, "Z%05u", r);
    ASSERT_TRUE(table.Write(*mdx, r, table.Make(code, "x", "1", "20000101")));
    if (r % 97 == 0) ExpectValid(path, table, "moving record " + std::to_string(r));
  }
  ExpectValid(path, table, "after the moves");
  EXPECT_LT(size(), grown * 2);  // freed blocks were used again
  // Nothing on disk lists the freed blocks: header bytes 36-43 stay as dBase leaves them.
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 36, bytes.begin() + 44),
            std::vector<unsigned char>(8, 0));
}

// One key held by thousands of records spans many leaves and several interior levels,
// whose separators all equal it: every change must still find its entry's place by
// record number among them.
struct EqualKeysCase {
  const char* name;
  std::uint32_t blockSize;
  bool descending;
};

class EqualKeys : public ::testing::TestWithParam<EqualKeysCase> {};

TEST_P(EqualKeys, EntriesOfOneKeyStayInRecordOrderThroughEveryChange) {
  ScratchDir dir;
  MemoryTable table;
  const std::string path = (dir.Path() / "SAME.MDX").string();
  CreateOptions options;
  options.blockSize = GetParam().blockSize;
  MdxFile::Create(path, table.layout, {{"CODE", "CODE", "", false, GetParam().descending}}, 0,
                  table.Reader(), options);
  auto mdx = MdxFile::Open(path, table.layout, "SAME");
  const MdxTag& tag = mdx->Tag(0);
  auto write = [&](std::uint32_t recno, const std::string& code) {
    ASSERT_TRUE(table.Write(*mdx, recno, table.Make(code, "x", "1", "20000101")));
  };
  auto other = [](std::uint32_t r) {
    char code[16];
    std::snprintf(code, sizeof code, "Z%05u", r);
    return std::string(code);
  };
  constexpr std::uint32_t kRecords = 4000;
  // Appends: every third record has a key of its own after the repeated one.
  for (std::uint32_t r = 1; r <= kRecords; ++r) write(0, r % 3 == 0 ? other(r) : "SAME");
  ExpectValid(path, table, "after the appends");
  // Those records take the repeated key: each entry goes between two of its copies.
  for (std::uint32_t r = 3; r <= kRecords; r += 3) write(r, "SAME");
  ExpectValid(path, table, "after the inserts among equal keys");
  // Every fifth record leaves it again, from anywhere in the run.
  for (std::uint32_t r = 5; r <= kRecords; r += 5) write(r, "AAAA");
  ExpectValid(path, table, "after the removals among equal keys");

  const std::string same = *tag.KeyFromText("SAME");
  std::vector<std::uint32_t> expected, walked;
  for (std::uint32_t r = 1; r <= kRecords; ++r)
    if (r % 5 != 0) expected.push_back(r);
  for (TagCursor c = tag.Find(same); c.Valid() && tag.Compare(c.Key(), same) == 0; tag.Next(c))
    walked.push_back(c.Recno());
  EXPECT_EQ(walked, expected);
  // A search for (key, record) lands on that very entry, or on the next one of the key.
  for (std::uint32_t r : {1u, 2u, 5u, 999u, 1000u, 2001u, 3995u, 3999u}) {
    TagCursor c = tag.SeekEntry(same, r);
    ASSERT_TRUE(c.Valid()) << r;
    EXPECT_EQ(c.Recno(), r % 5 == 0 ? r + 1 : r) << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, EqualKeys,
                         ::testing::Values(EqualKeysCase{"block512", 512, false},
                                           EqualKeysCase{"block1024", 1024, false},
                                           EqualKeysCase{"block512_descending", 512, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Create, NewIndexHoldsTheRecordsAndRefusesBadSpecs) {
  ScratchDir dir;
  MemoryTable table;
  for (int i = 0; i < 300; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "K%03d", (i * 7) % 300);
    table.records.push_back(table.Make(code, i % 2 ? "alpha" : "Beta", std::to_string(i - 150), "19991231"));
  }
  std::string path = (dir.Path() / "NEW.MDX").string();
  MdxFile::Create(path, table.layout, kTags, 300, table.Reader());
  ExpectValid(path, table, "after create");
  auto mdx = MdxFile::Open(path, table.layout, "NEW");
  ASSERT_EQ(mdx->TagCount(), kTags.size());
  EXPECT_EQ(mdx->Tag(3).Name(), "BDATE_D");
  EXPECT_TRUE(mdx->Tag(3).Descending());
  EXPECT_EQ(mdx->Tag(4).Filter(), "AMOUNT>0");
  EXPECT_EQ(mdx->Tag(1).KeyLength(), 20);

  struct Bad { TagSpec spec; const char* mentions; };
  const Bad bad[] = {
      {{"TOOLONGNAME1", "CODE", "", false, false}, "TOOLONGNAME1"},
      {{"X", "SOUNDEX(NAME)", "", false, false}, "SOUNDEX"},
      {{"Y", "NAME", "AMOUNT", false, false}, "AMOUNT"},
      {{"Z", "NOFIELD", "", false, false}, "NOFIELD"},
  };
  for (const auto& b : bad) {
    std::string other = (dir.Path() / "BAD.MDX").string();
    try {
      MdxFile::Create(other, table.layout, {b.spec}, 300, table.Reader());
      ADD_FAILURE() << b.mentions;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(other)) << "nothing is written for a refused spec";
  }
}

}  // namespace
}  // namespace xbase::mdx::testing
