// xbtool driven as a user drives it: its commands, their output and exit statuses, over
// copies of the fixtures and of tables our layer wrote, sound and damaged.
#include "tools/xbtool/xbtool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/json.h"
#include "tests/support/temp_dir.h"
#include "xbase/check/file_bytes.h"
#include "xbase/check/table_check.h"
#include "xbase/check/tests/damaged_copies.h"
#include "xbase/currency.h"
#include "xbase/field_codec.h"
#include "xbase/mdx/mdx_file.h"
#include "xbase/mdx/table_index.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace xbtool {
namespace {

namespace fs = std::filesystem;
using tessaron::test::CopyFixture;
using tessaron::test::FixturePath;
using tessaron::test::Json;
using tessaron::test::TempDir;
using xbase::check::testing::Damages;
using xbase::check::testing::MakeCopy;
using xbase::check::testing::Place;
using xbase::check::testing::Sources;

// What one run left behind: its exit status and all it wrote to each of the two streams.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs a command inside the test process: RunXbtool gets a Console over two string streams in
// place of the real ones, so a test can compare the exact bytes. The strings are taken only after
// the run has returned.
Outcome Xbtool(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Console console{out, err, false};
  const int status = RunXbtool(arguments, console);
  return {status, out.str(), err.str()};
}

// Binary mode keeps Windows from turning CR LF into LF, so that offsets and comparisons hold on
// the bytes of the file. A file that cannot be opened reads as an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The line a finding at `place` of table `table` starts with.
std::string LineStart(const std::string& table, const Place& place) {
  // Builds the prefix in the order the tool prints it, leaving out what the place does not have:
  // table TINY with tag KEY_U and page 4 gives "TINY tag KEY_U page 4: ".
  std::string line = table;
  if (!place.tag.empty()) line += " tag " + place.tag;
  // The page is optional rather than zero when absent, so page 0 can be named too; for records,
  // which count from 1, zero means none.
  if (place.page) line += " page " + std::to_string(*place.page);
  if (place.record != 0) line += " record " + std::to_string(place.record);
  return line + ": ";
}

// Both conditions must hold on the same line: `start` at its very beginning (rfind with position 0
// looks nowhere else) and `mentions` anywhere in it. A match spread over two lines does not count.
bool HasLine(const std::string& out, const std::string& start, const std::string& mentions) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(start, 0) == 0 && line.find(mentions) != std::string::npos) return true;
  return false;
}

// ---- usage and help ----------------------------------------------------------------

TEST(Usage, WrongArgumentsEndWithStatusTwoAndAMessage) {
  TempDir dir;
  // The dump cases need a table that opens, so that what they report is the option and not the
  // table.
  const std::string tiny = CopyFixture("mdx/TINY.DBF", dir);
  CopyFixture("mdx/TINY.MDX", dir);
  struct Case {
    std::vector<std::string> arguments;
    const char* mentions;
  };
  // Each case pairs the arguments with a piece of the message that tells its mistake from the
  // others. The ghost case shows that field names are checked inside a negated, parenthesized part
  // of a condition as well, and the last one that an unknown alias is bad usage like an unknown
  // table.
  const Case cases[] = {
      {{}, "usage: xbtool COMMAND"},
      {{"verify"}, "unknown command \"verify\""},
      {{"check", "--fast"}, "unknown option \"--fast\""},
      {{"check", dir.File("missing")}, "no alias, directory or table"},
      {{"check", dir.path().string(), tiny}, "unexpected argument"},
      {{"reindex"}, "missing argument"},
      {{"info", dir.File("missing.dbf")}, "no table"},
      {{"dump", tiny, "--where"}, "--where needs a value"},
      {{"dump", tiny, "--where", "KEY_U ="}, "--where:"},
      {{"dump", tiny, "--where", "NOFIELD = 1"}, "has no field \"NOFIELD\""},
      {{"dump", tiny, "--where", "ID = 1 and not (ghost = 'x')"}, "has no field \"ghost\""},
      {{"dump", tiny, "--fields", "ID,,KEY_U"}, "an empty field name"},
      {{"dump", tiny, "--fields", "ID,NAME"}, "has no field \"NAME\""},
      {{"dump", "NOALIAS:TINY"}, "unknown alias \"NOALIAS\""},
  };
  for (const Case& c : cases) {
    const Outcome run = Xbtool(c.arguments);
    std::string shown;
    // The arguments joined by blanks, so that a failure shows which command line it was.
    for (const auto& a : c.arguments) shown += " " + a;
    EXPECT_EQ(run.status, kBadUsage) << shown;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << shown << "\n" << run.err;
  }
}

// Three ways to ask must give the same kind of answer: the option after the command, "help" before
// it, and -h followed by an argument that would otherwise be taken as a table. Help wins over that
// argument, so the status is 0 and nothing is looked up.
TEST(Usage, EveryCommandDescribesItself) {
  for (const char* command : {"check", "reindex", "dump", "info"}) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{command, "--help"}, std::vector<std::string>{"help", command},
          std::vector<std::string>{command, "-h", "whatever"}}) {
      const Outcome run = Xbtool(arguments);
      EXPECT_EQ(run.status, kSound) << command;
      // The help of a command must open with its own usage line, not the general one.
      EXPECT_EQ(run.out.rfind(std::string("usage: xbtool ") + command, 0), 0u) << run.out;
      EXPECT_NE(run.out.find("Exit status"), std::string::npos) << command;
    }
  }
  // Asked for, the general help goes to standard output with status 0; a run without arguments,
  // tested above, prints it to standard error with status 2.
  const Outcome run = Xbtool({"--help"});
  EXPECT_EQ(run.status, kSound);
  for (const char* command : {"check", "reindex", "dump", "info"}) EXPECT_NE(run.out.find(command), std::string::npos);
}

// ---- check ---------------------------------------------------------------------------

TEST(Check, SoundTablesOfADirectoryPassWithNotesOnly) {
  // Seven files are copied but only the three .DBF files count as tables; the .DBT and .MDX files
  // are checked as parts of theirs.
  TempDir dir;
  for (const char* f : {"TINY.DBF", "TINY.MDX", "D4BLK512.DBF", "D4BLK512.MDX", "D4MAIN.DBF", "D4MAIN.DBT",
                        "D4MAIN.MDX"})
    CopyFixture(std::string("mdx/") + f, dir);
  const Outcome run = Xbtool({"check", dir.path().string()});
  EXPECT_EQ(run.status, kSound) << run.out;
  EXPECT_NE(run.out.find("3 tables checked, all sound\n"), std::string::npos) << run.out;
  // A note is printed but does not make the table unsound: the status above is still 0 and the
  // summary still says "all sound".
  EXPECT_NE(run.out.find("D4BLK512 tag KEY_U page 4: note: "), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

// The parameter is a pair of indexes: the first chooses the table from Sources(), the second the
// damage from Damages().
class DamagedCopy : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

// Damages a fresh copy in one known way and expects check to report it at exactly that place. The
// damage itself returns the place, so the expectation stays with the code that does the harm.
TEST_P(DamagedCopy, IsPrintedWithItsTableTagPageAndRecordAndEndsWithStatusOne) {
  const auto sources = Sources();
  const auto damages = Damages();
  const auto& source = sources[std::get<0>(GetParam())];
  TempDir dir;
  const auto copy = MakeCopy(source, dir);
  const Place place = damages[std::get<1>(GetParam())].apply(copy);
  // The same finding must appear whether the table is named by its path or found by listing its
  // directory. The directory holds this one table, so the summary line is the same for both.
  for (const std::string& argument : {copy.dbf, dir.path().string()}) {
    const Outcome run = Xbtool({"check", argument});
    EXPECT_EQ(run.status, kProblemFound) << run.out;
    EXPECT_TRUE(HasLine(run.out, LineStart(source.name, place), place.mentions))
        << "no line starting \"" << LineStart(source.name, place) << "\" mentioning \"" << place.mentions
        << "\" in:\n"
        << run.out;
    EXPECT_NE(run.out.find("1 table checked, 1 with problems"), std::string::npos) << run.out;
  }
}

// One test for each pair DamageCases() lists, named by DamageCaseName so that a failure tells the
// table and the damage.
INSTANTIATE_TEST_SUITE_P(Set, DamagedCopy, ::testing::ValuesIn(xbase::check::testing::DamageCases()),
                         [](const auto& info) { return xbase::check::testing::DamageCaseName(info.param); });

// The alias has a relative directory, which lies beside aliases.ini. The index is copied as
// tiny.mdx next to TINY.DBF, so the run also depends on finding it in another letter case.
TEST(Check, AnAliasOfTheAliasesFileNamesItsDirectory) {
  TempDir dir;
  fs::create_directories(dir.path() / "ditta");
  fs::copy_file(FixturePath("mdx/TINY.DBF"), dir.path() / "ditta" / "TINY.DBF");
  fs::copy_file(FixturePath("mdx/TINY.MDX"), dir.path() / "ditta" / "tiny.mdx");
  std::ofstream(dir.File("aliases.ini")) << "[Aliases]\nKRV6DITTA=ditta\n";
  // Loads the aliases into the default session, the one the tool itself asks. Once that session
  // has an ini path, the tool does not go looking for the aliases file of the machine.
  xbase::Session::Default().Load(dir.File("aliases.ini"));
  // The first three forms name the whole directory, the last two a single table, with and without
  // .DBF. The directory holds only TINY, so all five must print the same summary. The bare word
  // works only because no file or directory of that name is found first.
  for (const char* argument : {"KRV6DITTA", "krv6ditta:", ":KRV6DITTA:", "KRV6DITTA:tiny", ":krv6ditta:TINY.DBF"}) {
    const Outcome run = Xbtool({"check", argument});
    EXPECT_EQ(run.status, kSound) << argument << "\n" << run.out << run.err;
    EXPECT_EQ(run.out, "1 table checked, all sound\n") << argument;
  }
  // The heading is the field's name as the table has it, not as the option spells it. BRAVO before
  // ALPHA shows that the rows do not follow the order of the keys.
  EXPECT_EQ(Xbtool({"dump", "KRV6DITTA:Tiny", "--fields", "key_u"}).out, "KEY_U\r\nBRAVO\r\nALPHA\r\nCHARLIE\r\n");
  // The alias is known but the table is not: that is still bad usage, and the message must name
  // the alias that was searched.
  const Outcome missing = Xbtool({"info", "KRV6DITTA:NOTABLE"});
  EXPECT_EQ(missing.status, kBadUsage);
  EXPECT_NE(missing.err.find("alias KRV6DITTA"), std::string::npos) << missing.err;
}

// ---- reindex -------------------------------------------------------------------------

// The damages of the index alone: a rebuild mends each of them.
bool DamagesTheIndexOnly(const std::string& damage) {
  // These must be spelled as in Damages(): the reindex test passes over a damage whose name is not
  // in this list.
  for (const char* name : {"KeysSwapped", "KeysSwappedAcrossLeaves", "RecordNumberChanged", "KeyDropped", "ChildPageOutsideTheFile",
                           "WrongPageCountInTheHeader", "LoopInTheTree", "FreeBlockCountWrong"})
    if (damage == name) return true;
  return false;
}

// The record numbers of a tag in the order of its keys, read by stepping a cursor from the first
// key until it is no longer valid. An empty tag gives an empty list.
std::vector<std::uint32_t> Walk(const xbase::mdx::MdxTag& tag) {
  std::vector<std::uint32_t> recnos;
  for (auto c = tag.First(); c.Valid(); tag.Next(c)) recnos.push_back(c.Recno());
  return recnos;
}

// Goes full circle for each index damage on each source table: check must see the damage, reindex
// must mend it, and the checker must then find nothing. For D4MAIN the rebuilt tags are also
// compared, record by record, with the order listed in D4MAIN.json.
TEST(Reindex, ADamagedCopyComesBackSoundAndInTheFixturesOrder) {
  const auto sources = Sources();
  const Json json = Json::ParseFile(FixturePath("mdx/D4MAIN.json"));
  for (const auto& damage : Damages()) {
    if (!DamagesTheIndexOnly(damage.name)) continue;
    for (const auto& source : sources) {
      SCOPED_TRACE(source.name + " " + damage.name);
      TempDir dir;
      const auto copy = MakeCopy(source, dir);
      damage.apply(copy);
      // Proves that the damage took hold; without this a damage that changed nothing would pass as
      // a successful rebuild.
      ASSERT_EQ(Xbtool({"check", copy.dbf}).status, kProblemFound);
      const Outcome run = Xbtool({"reindex", copy.dbf});
      EXPECT_EQ(run.status, kSound) << run.err;
      EXPECT_EQ(run.out, source.name == "D4MAIN" ? "D4MAIN: 8 tags rebuilt from 3000 records\n"
                                                 : source.name + ": 4 tags rebuilt from 600 records\n");
      // Asks the checker directly instead of reading the exit status, because here the list of
      // findings must be empty and a status of 0 would still allow notes.
      const auto check = xbase::check::CheckTable(copy.dbf);
      EXPECT_EQ(check.findings.size(), 0u) << (check.findings.empty() ? "" : check.findings[0].what);
      // No .new file may stay beside the index after a successful rebuild.
      EXPECT_FALSE(fs::exists(copy.mdx + ".new"));
      // The expected order of entries comes from D4MAIN.json, so the other tables stop here.
      if (source.name != "D4MAIN") continue;
      // The independent writer's expected order of every tag, read through the index.
      xbase::Table table;
      table.SetTableName(copy.dbf);
      table.Open();
      xbase::mdx::MdxFile* mdx = xbase::mdx::ProductionIndexOf(table.File());
      ASSERT_NE(mdx, nullptr);
      // The counts must agree before the loop, which takes tag t of the index and tag t of the
      // JSON file as the same one.
      ASSERT_EQ(mdx->TagCount(), json["tags"].Items().size());
      for (std::size_t t = 0; t < mdx->TagCount(); ++t) {
        std::vector<std::uint32_t> expected;
        // The first element of each entry is its record number, the only part compared.
        for (const Json& e : json["tags"][t]["entries"].Items()) expected.push_back(static_cast<std::uint32_t>(e[0].AsNumber()));
        EXPECT_EQ(Walk(mdx->Tag(t)), expected) << mdx->Tag(t).Name();
      }
      // The header names the table and keeps the index's creation date, as before.
      const std::string rebuilt = Bytes(copy.mdx), original = Bytes(FixturePath("mdx/D4MAIN.MDX"));
      // Bytes 4 to 19 hold the table name padded with zeros to 16: the 6 letters of D4MAIN and 10
      // zeros.
      EXPECT_EQ(rebuilt.substr(4, 16), std::string("D4MAIN") + std::string(10, '\0'));
      // Bytes 1 to 3 are the creation date, which must equal the fixture's: a rebuild does not set
      // it to the current day.
      EXPECT_EQ(rebuilt.substr(1, 3), original.substr(1, 3));
    }
  }
}

// A rebuild that fails must leave the index byte for byte as it was and no .new file beside it.
// The cases fail for different reasons: the index's own structure, a key expression, and the
// table's header.
TEST(Reindex, LeavesTheOldIndexWhenItCannotBeRebuilt) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dbf, const std::string& mdx)> damage;
    const char* mentions;
  };
  const Case cases[] = {
      {"tag header outside the file",
       [](const std::string&, const std::string& mdx) {
         xbase::check::testing::IndexImage image(mdx);
         // Page 90000 is far beyond the end of this small index, so the tag's header cannot be
         // read.
         image.Put32(544, 90000);  // the first tag's header page
         image.Save();
       },
       "lies outside the file"},
      {"key expression this layer cannot compute",
       [](const std::string&, const std::string& mdx) {
         xbase::check::testing::IndexImage image(mdx);
         // Tag header pages count in 512-byte units and the expression text starts 24 bytes into
         // the header: for a header at page 4 that is 4 * 512 + 24 = 2072.
         const std::size_t expression = std::size_t(image.TagHeaderPage("KEY_U")) * 512 + 24;
         const std::string text = "SOUNDEX(KEY_U)";
         std::copy(text.begin(), text.end(), image.bytes.begin() + expression);
         // The zero ends the new text after its 14 characters, so nothing left of a longer old
         // expression is read with it.
         image.bytes[expression + text.size()] = 0;
         image.Save();
       },
       "SOUNDEX"},
      {"record count beyond the file",
       [](const std::string& dbf, const std::string&) {
         xbase::check::testing::TableImage image(dbf);
         // One record more than the file holds is enough: the rebuild must refuse the table rather
         // than index the records that are there.
         image.Put32(4, image.RecordCount() + 1);
         image.Save();
       },
       "the file holds only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string dbf = CopyFixture("mdx/TINY.DBF", dir);
    const std::string mdx = CopyFixture("mdx/TINY.MDX", dir);
    c.damage(dbf, mdx);
    // Taken after the damage, since it is the damaged index that must survive unchanged, not the
    // fixture's.
    const std::string before = Bytes(mdx);
    const Outcome run = Xbtool({"reindex", dbf});
    EXPECT_EQ(run.status, kProblemFound);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(mdx), before);
    EXPECT_FALSE(fs::exists(mdx + ".new"));
  }
  TempDir dir;
  // Only the .DBF is copied, so there is no index to rebuild. The argument itself is right, which
  // makes this a failed command with status 1, not bad usage.
  const Outcome none = Xbtool({"reindex", CopyFixture("mdx/TINY.DBF", dir)});
  EXPECT_EQ(none.status, kProblemFound);
  EXPECT_NE(none.err.find("has no production index"), std::string::npos) << none.err;
}

// ---- dump ----------------------------------------------------------------------------

class Dump : public ::testing::Test {
 protected:
  // Writes a table of four records for each test, with a field of each type the dump has to
  // format, and deletes the third. The values are chosen for CSV: a comma, quotes, a line break
  // inside a memo, leading blanks and empty fields.
  void SetUp() override {
    xbase::TableLayout layout;
    layout.AddField("NAME", xbase::FieldType::kCharacter, 20);
    layout.AddField("CITY", xbase::FieldType::kCharacter, 10);
    layout.AddField("AMOUNT", xbase::FieldType::kNumeric, 8, 2);
    layout.AddField("BDATE", xbase::FieldType::kDate, 8);
    layout.AddField("ACTIVE", xbase::FieldType::kLogical, 1);
    layout.AddField("NOTES", xbase::FieldType::kMemo, 10);
    path = dir.File("PEOPLE.DBF");
    xbase::Table::Create(path, layout);
    xbase::Table t;
    t.SetTableName(path);
    t.Open();
    struct Row {
      const char* name;
      const char* city;
      xbase::Currency amount;
      double date;
      const char* active;
      const char* notes;
    };
    // Amounts count ten-thousandths: 125000 is 12.5 and -30000 is -3. A date of 0 is printed as an
    // empty field.
    const Row rows[] = {
        {"O'Brien, Ann", "ROMA", 125000, xbase::DateSerial(1999, 12, 31), "T", "line one\r\nline \"two\""},
        {"  Lead blank", "MILANO", -30000, 0, "F", ""},
        {"Say \"hi\"", "ROMA", 0, 0, "T", ""},
        {"Plain", "NAPOLI", 1000000, 0, "", ""},
    };
    for (const Row& r : rows) {
      t.Append();
      t.FieldByName("NAME").SetAsString(r.name);
      t.FieldByName("CITY").SetAsString(r.city);
      t.FieldByName("AMOUNT").SetAsCurrency(r.amount);
      t.FieldByName("BDATE").SetAsDateTime(r.date);
      // An empty string here means the field is not set at all, so it keeps what Append gave it
      // and the dump prints nothing for it.
      if (*r.active) t.FieldByName("ACTIVE").SetAsString(r.active);
      if (*r.notes) t.FieldByName("NOTES").SetAsString(r.notes);
      t.Post();
    }
    // The third record, Say "hi", is the one deleted; it must not show up in any dump, even where
    // the condition city = 'ROMA' would fit it.
    t.GoToRecord(3);
    t.Delete();
    t.Close();
  }
  TempDir dir;
  std::string path;
};

TEST_F(Dump, PrintsTheLiveRecordsAsRfc4180Csv) {
  const Outcome run = Xbtool({"dump", path});
  EXPECT_EQ(run.status, kSound) << run.err;
  // A field is quoted only when it holds a comma, a quote or a line break, and its quotes are
  // doubled. Leading blanks are kept without quoting, and each row ends with CR LF. Amounts carry
  // no padding or trailing zeros, so 12.50 is printed as 12.5.
  EXPECT_EQ(run.out,
            "NAME,CITY,AMOUNT,BDATE,ACTIVE,NOTES\r\n"
            "\"O'Brien, Ann\",ROMA,12.5,31/12/1999,T,\"line one\r\nline \"\"two\"\"\"\r\n"
            "  Lead blank,MILANO,-3,,F,\r\n"
            "Plain,NAPOLI,100,,,\r\n");
}

TEST_F(Dump, FieldsAndConditionsChooseWhatIsPrinted) {
  struct Case {
    std::vector<std::string> options;
    const char* out;
  };
  // Columns follow the order of --fields, and names match in any letter case, with a blank allowed
  // after the comma. In "not (city = 'ROMA') or amount < 0" the "not" covers the parentheses only,
  // so MILANO and NAPOLI remain. A doubled quote stands for one quote inside the text, so the case
  // with ''1''=''1' compares the name with one long string and prints just the heading. The last
  // case finds nothing, as the largest amount is 100.
  const Case cases[] = {
      {{"--fields", "city, name"}, "CITY,NAME\r\nROMA,\"O'Brien, Ann\"\r\nMILANO,  Lead blank\r\nNAPOLI,Plain\r\n"},
      {{"--fields=Name", "--where", "city = 'ROMA'"}, "NAME\r\n\"O'Brien, Ann\"\r\n"},
      {{"--fields", "NAME", "--where", "amount > 0 AND city <> 'ROMA'"}, "NAME\r\nPlain\r\n"},
      {{"--fields", "NAME", "--where", "not (city = 'ROMA') or amount < 0"}, "NAME\r\n  Lead blank\r\nPlain\r\n"},
      {{"--fields", "AMOUNT", "--where", "name = 'O''Brien, Ann'"}, "AMOUNT\r\n12.5\r\n"},
      {{"--fields", "NAME", "--where", "name = 'x'' or ''1''=''1'"}, "NAME\r\n"},
      {{"--fields", "NAME", "--where", "amount >= 1000"}, "NAME\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"dump", path};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome run = Xbtool(arguments);
    EXPECT_EQ(run.status, kSound) << run.err;
    EXPECT_EQ(run.out, c.out) << c.options.back();
  }
}

// ---- info ----------------------------------------------------------------------------

TEST(Info, DescribesHeaderFieldsAndTags) {
  // The memo file and the index are copied along because info describes them too, each on a line
  // of its own.
  TempDir dir;
  const std::string dbf = CopyFixture("mdx/D4MAIN.DBF", dir);
  CopyFixture("mdx/D4MAIN.DBT", dir);
  CopyFixture("mdx/D4MAIN.MDX", dir);
  const Outcome run = Xbtool({"info", dbf});
  EXPECT_EQ(run.status, kSound) << run.err;
  // The header length agrees with the dBase IV layout: 32 bytes, nine field descriptors of 32 and
  // one end byte make 321.
  for (const char* line : {"Level:        dBase IV (version byte 0x8B)\n", "Last update:  2026-12-18\n",
                           "Records:      3000 (159 deleted)\n", "Header:       321 bytes, records of 110 bytes\n",
                           "Memo file:    D4MAIN.DBT (dBase IV)\n",
                           "Index:        D4MAIN.MDX, version 2, blocks of 1024 bytes, 8 tags\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  // Whole lines with their padding, so the alignment of the columns is tested as well.
  for (const char* line : {"    6 AMOUNT N       10   2 81\n", "  CODE     C        10 ascending, unique   CODE\n",
                           "  AMOUNT_D N        12 descending          AMOUNT\n",
                           "  POSKEY   C        20 ascending           KEY_U (FOR AMOUNT>0)\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

  xbase::check::testing::TableImage image(dbf);
  // Offset 4 of the header is the record count; the file still holds 3000 records, so info must
  // report the difference and end with status 1.
  image.Put32(4, 3100);
  image.Save();
  const Outcome damaged = Xbtool({"info", dbf});
  EXPECT_EQ(damaged.status, kProblemFound);
  EXPECT_NE(damaged.err.find("the header counts 3100 records"), std::string::npos) << damaged.err;
}

}  // namespace
}  // namespace xbtool
