// The check of whole tables: sound tables pass (those another dBase implementation wrote
// and those our layer wrote), and every damage of the damaged-copy set is reported with
// its table, tag, page and record.
#include "xbase/check/table_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "xbase/check/index_check.h"
#include "xbase/check/tests/damaged_copies.h"
#include "xbase/dbf_header.h"

namespace xbase::check {
namespace {

using testing::Damages;
using testing::MakeCopy;
using testing::Place;
using testing::Sources;
using tessaron::test::CopyFixture;
using tessaron::test::TempDir;

// One formatted finding per line. The tests print it when an expectation fails, and some also
// search it for a message's wording.
std::string Listing(const TableCheck& check) {
  std::ostringstream text;
  for (const Finding& f : check.findings) text << "  " << FormatFinding(f) << "\n";
  return text.str();
}

// Counts only findings of severity kNote. A table may have these and still be Sound().
std::size_t Notes(const TableCheck& check) {
  return static_cast<std::size_t>(std::count_if(check.findings.begin(), check.findings.end(),
                                                [](const Finding& f) { return f.severity == Severity::kNote; }));
}

TEST(SoundTables, PassWithoutProblems) {
  for (const auto& source : Sources()) {
    SCOPED_TRACE(source.name);
    TempDir dir;
    const auto copy = MakeCopy(source, dir);
    const TableCheck check = CheckTable(copy.dbf);
    // CheckTable is given a full path, yet the name it reports must be the bare table name that
    // findings carry.
    EXPECT_EQ(check.table, source.name);
    EXPECT_TRUE(check.Sound()) << Listing(check);
    // What our layer writes is exact: not even a note.
    if (source.name != "D4MAIN") {
      EXPECT_EQ(check.findings.size(), 0u) << Listing(check);
    }
  }
}

TEST(SoundTables, FixtureWithAStaleStatisticGetsNotesOnly) {
  // Its writer left each tag's "pages used" at 1 and some pages unused: harmless.
  TempDir dir;
  // CheckTable receives only the path of the DBF, so the index has to lie beside it in the same
  // directory under the same base name.
  const std::string dbf = CopyFixture("mdx/D4BLK512.DBF", dir);
  CopyFixture("mdx/D4BLK512.MDX", dir);
  const TableCheck check = CheckTable(dbf);
  EXPECT_TRUE(check.Sound()) << Listing(check);
  EXPECT_GE(Notes(check), 4u) << Listing(check);
  // The same unchanged files must fail once strictPagesUsed is set, which shows that the option
  // alone decides between sound and not sound.
  TableCheckOptions strict;
  strict.strictPagesUsed = true;
  EXPECT_FALSE(CheckTable(dbf, strict).Sound());
}

TEST(SoundTables, MissingIndexOrMemoFileIsAProblem) {
  TempDir dir;
  // Only the DBF is copied, so both companion files are absent. Each absence must get its own
  // message, so the first one found may not end the check.
  const std::string dbf = CopyFixture("mdx/D4MAIN.DBF", dir);
  const TableCheck check = CheckTable(dbf);
  const std::string listing = Listing(check);
  EXPECT_NE(listing.find("D4MAIN: the table has memo fields but its memo file D4MAIN.DBT is missing"),
            std::string::npos) << listing;
  EXPECT_NE(listing.find("D4MAIN: the header says the table has a production index, but there is no D4MAIN.MDX"),
            std::string::npos) << listing;
}

// The parameter is a pair of indexes: first into Sources(), then into Damages(). Both lists must
// therefore keep the same order from call to call.
class DamagedCopy : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(DamagedCopy, IsReportedWithItsTableTagPageAndRecord) {
  const auto sources = Sources();
  const auto damages = Damages();
  const auto& source = sources[std::get<0>(GetParam())];
  const auto& damage = damages[std::get<1>(GetParam())];
  TempDir dir;
  const auto copy = MakeCopy(source, dir);
  // The damage is written to the temporary copy before the check runs, and the returned Place says
  // where the finding must point.
  const Place place = damage.apply(copy);
  const TableCheck check = CheckTable(copy.dbf);
  EXPECT_FALSE(check.Sound());
  // A single finding must match on every point at once; a right page in one and a right record in
  // another do not count. Further findings are allowed, since one damage can upset several things.
  const bool reported = std::any_of(check.findings.begin(), check.findings.end(), [&](const Finding& f) {
    return f.severity == Severity::kProblem && f.table == source.name && f.tag == place.tag &&
           f.page == place.page && f.record == place.record && f.what.find(place.mentions) != std::string::npos;
  });
  EXPECT_TRUE(reported) << "expected tag \"" << place.tag << "\" page "
                        << (place.page ? std::to_string(*place.page) : "none") << " record " << place.record
                        << " mentioning \"" << place.mentions << "\", found:\n"
                        << Listing(check);
}

INSTANTIATE_TEST_SUITE_P(Set, DamagedCopy, ::testing::ValuesIn(testing::DamageCases()),
                         [](const auto& info) { return testing::DamageCaseName(info.param); });

TEST(DamagedCopy, ALostSubtreeIsToldInAFewLinesAndCountedWhole) {
  const auto sources = Sources();
  TempDir dir;
  const auto copy = MakeCopy(sources[0], dir);  // D4MAIN: a KEY_U child holds hundreds of entries
  // If no damage had this name the copy would stay sound, and the count of problems below would
  // fail the test.
  for (const auto& damage : Damages())
    if (damage.name == "ChildPageOutsideTheFile") damage.apply(copy);
  const TableCheck check = CheckTable(copy.dbf);
  const auto ofKeyU = std::count_if(check.findings.begin(), check.findings.end(),
                                    [](const Finding& f) { return f.tag == "KEY_U"; });
  // The limit is on the findings listed for this tag, while check.problems is a separate total
  // that goes on counting past what is listed. The line beginning "and " stands for the rest and
  // is itself among the 21.
  EXPECT_LE(ofKeyU, 21) << Listing(check);
  EXPECT_GT(check.problems, 100u);
  EXPECT_NE(Listing(check).find("D4MAIN tag KEY_U: and "), std::string::npos) << Listing(check);
}

TEST(CheckMdx, FindsTheSameWithOneThreadAndWithMany) {
  const auto sources = Sources();
  for (const auto& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    const auto copy = MakeCopy(sources[0], dir);
    damage.apply(copy);
    testing::TableImage dbf(copy.dbf);
    const TableLayout layout =
        ParseDbfHeader({dbf.bytes.begin(), dbf.bytes.begin() + dbf.HeaderLength()}, copy.dbf).layout;
    // The header's count may be damaged, so it is capped by the whole records the file holds. With
    // a 100-byte header, 50-byte records and 1,101 bytes in all, (1101 - 100) / 50 gives 20, even
    // if the header says 25. This keeps the record callback within the bytes read.
    const std::uint32_t count = std::min<std::uint32_t>(
        dbf.RecordCount(), static_cast<std::uint32_t>((dbf.bytes.size() - dbf.HeaderLength()) / dbf.RecordLength()));
    auto lines = [&](unsigned threads) {
      CheckOptions options;
      options.threads = threads;
      std::vector<std::string> all;
      for (const Finding& f :
           CheckMdx(copy.mdx, layout, count, [&](std::uint32_t r) { return dbf.bytes.data() + dbf.RecordAt(r); }, options)
               .findings)
        all.push_back(FormatFinding(f));
      return all;
    };
    // The vectors are compared element by element, so the order of the findings must not depend on
    // the number of threads either.
    EXPECT_EQ(lines(1), lines(8));
  }
}

TEST(CheckMdx, GivesEachTagsEntriesInTreeOrderWithTheirLeafPages) {
  TempDir dir;
  const auto sources = Sources();
  const auto copy = MakeCopy(sources[1], dir);
  testing::IndexImage mdx(copy.mdx);
  testing::TableImage dbf(copy.dbf);
  const std::uint32_t count = dbf.RecordCount();
  CheckOptions options;
  TableLayout layout;  // a layout that fits no expression: structure only, noted per tag
  const CheckResult result = CheckMdx(copy.mdx, layout, count,
                                      [&](std::uint32_t r) { return dbf.bytes.data() + dbf.RecordAt(r); }, options);
  EXPECT_EQ(result.Problems(), std::vector<std::string>{});
  // An assertion that stops the test, because entries is indexed in parallel with tagNames:
  // entries[0] below is CODE only if this order holds.
  ASSERT_EQ(result.tagNames, (std::vector<std::string>{"CODE", "UNAME", "AMOUNT", "POSCODE"}));
  ASSERT_EQ(result.entries[0].size(), count);
  const int il = mdx.ItemLength("CODE");
  const std::uint32_t leaf = mdx.FirstLeaf("CODE");
  EXPECT_EQ(result.entries[0][0].page, leaf);
  // An item starts with its record number, so the first entry must carry the number stored in item
  // 0 of the tag's first leaf.
  EXPECT_EQ(result.entries[0][0].recno, mdx.Get32(mdx.ItemAt(leaf, 0, il)));
  // One note for each of the four tags.
  EXPECT_EQ(std::count_if(result.findings.begin(), result.findings.end(),
                          [](const Finding& f) { return f.severity == Severity::kNote; }),
            4);
}

}  // namespace
}  // namespace xbase::check
