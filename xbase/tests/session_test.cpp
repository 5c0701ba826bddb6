/*
 * Exercises how a Session turns alias names into directories and table paths. Aliases enter
 * through an ini file given to Load or directly through SetAlias; AliasDirectory, TablePath and
 * TableNames then look them up, and a Table built on the session goes the same way when opened.
 * Each test makes its own files in its own TempDir, so no state passes between tests. Error texts
 * are mostly compared whole, so a change of wording in the session breaks these tests.
 */
#include "xbase/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "xbase/error.h"
#include "xbase/table.h"
#include "xbase/tests/table_test_util.h"

namespace xbase {
namespace {

namespace fs = std::filesystem;
using tessaron::test::TempDir;

TEST(SessionTest, ReadsAliasesFromTheIniFile) {
  TempDir dir;
  fs::create_directories(dir.path() / "data" / "ditta");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Load reads it. The lines mix CRLF with LF, and "=" with and without blanks around it,
  // so both forms must parse.
  std::ofstream(dir.File("aliases.ini")) << "; company database\r\n"
                                         << "[Aliases]\r\n"
                                         << "KRV6DITTA = data/ditta\r\n"
                                         << "krv6users=" << (dir.path() / "users").string() << "\n"
                                         << "[settings]\n"
                                         << "ProductRoot=product\n"
                                         << "Registry = reg.ini\n";
  Session session;
  session.Load(dir.File("aliases.ini"));
  EXPECT_TRUE(session.HasAlias("krv6ditta"));
  // A relative value is resolved against the ini file's folder, not the working directory; the
  // absolute one below is kept as it is.
  EXPECT_EQ(fs::path(session.AliasDirectory("Krv6Ditta")), (dir.path() / "data" / "ditta").lexically_normal());
  EXPECT_EQ(fs::path(session.AliasDirectory("KRV6USERS")), dir.path() / "users");
  // Only the [Aliases] section names aliases.
  EXPECT_FALSE(session.HasAlias("ProductRoot"));
  try {
    session.AliasDirectory("KRV6ARCHIVI");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("KRV6ARCHIVI"), std::string::npos);
  }
  // A missing ini file is an error, not an empty list of aliases.
  EXPECT_THROW(session.Load(dir.File("none.ini")), Error);
}

TEST(SessionTest, AnUnknownAliasSaysWhereTheAliasesCameFrom) {
  TempDir dir;
  std::ofstream(dir.File("aliases.ini")) << "[Aliases]\nA=a\n";
  struct Case {
    bool loaded;
    const char* advice;
    std::string expected;
  };
  // Empty advice must leave no dangling colon, and once a file is loaded its path takes the place
  // of the advice.
  const Case cases[] = {
      {false, "", "unknown alias \"B\" (no aliases file)"},
      {false, "name one", "unknown alias \"B\" (no aliases file: name one)"},
      {true, "name one", "unknown alias \"B\" (not in the aliases file \"" + dir.File("aliases.ini") + "\")"},
  };
  for (const Case& c : cases) {
    // A fresh session for each case keeps a loaded file from reaching the next one.
    Session session;
    session.SetNoAliasesFileAdvice(c.advice);
    if (c.loaded) session.Load(dir.File("aliases.ini"));
    try {
      session.AliasDirectory("B");
      ADD_FAILURE() << "no error for " << c.expected;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.expected);
    }
  }
}

// An alias whose directory is missing, or is a file, is reported as that when a table of
// it is opened or its tables are listed, not as a missing table.
TEST(SessionTest, AnAliasWhoseDirectoryIsMissingOrAFileSaysSo) {
  TempDir dir;
  std::ofstream(dir.File("plain.txt")) << "not a directory";
  std::ofstream(dir.File("aliases.ini")) << "[Aliases]\nGONE=gone\nFILE=plain.txt\n";
  Session session;
  session.Load(dir.File("aliases.ini"));
  const std::string file = " of the aliases file \"" + dir.File("aliases.ini") + "\"";
  struct Case {
    const char* alias;
    std::string expected;
  };
  // AliasDirectory returns a path even for a missing directory or a plain file; the refusal comes
  // only when tables are sought there.
  const Case cases[] = {
      {"GONE", "alias \"GONE\"" + file + " names the directory \"" +
                   session.AliasDirectory("GONE") + "\", which does not exist"},
      {"FILE", "alias \"FILE\"" + file + " names \"" + session.AliasDirectory("FILE") +
                   "\", which is a file, not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    try {
      session.TablePath(c.alias, "MFANCF00");
      ADD_FAILURE() << "no error from TablePath";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.expected);
    }
    try {
      session.TableNames(c.alias);
      ADD_FAILURE() << "no error from TableNames";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.expected);
    }
    Table table(session);
    table.SetDatabaseName(c.alias);
    table.SetTableName("MFANCF00");
    try {
      table.Open();
      ADD_FAILURE() << "no error from Open";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.expected);
    }
  }
  // A directory that exists but lacks the table: the path the table would have.
  std::filesystem::create_directories(dir.File("here"));
  session.SetAlias("HERE", dir.File("here"));
  // TablePath does not need the table to exist: it adds ".DBF" to the name asked for.
  EXPECT_EQ(std::filesystem::path(session.TablePath("HERE", "MFANCF00")).filename(), "MFANCF00.DBF");
}

TEST(SessionTest, FindsAndListsTablesWithoutRegardToLetterCase) {
  TempDir dir;
  Session session;
  session.SetAlias("KRV6DITTA", dir.path().string());
  const TableLayout layout = test::MakeLayout(DbfLevel::kDBase4, {{"ID", FieldType::kNumeric, 4}});
  Table::Create(dir.File("mfancf00.dbf"), layout);
  Table::Create(dir.File("TAB_PAR.DBF"), layout);
  Table::Create(dir.File("Mfarti00.Dbf"), layout);
  std::ofstream(dir.File("notes.txt")) << "not a table";
  // Names keep their case on disk, lose the extension and sort without regard to case; plain byte
  // order would put "mfancf00" last.
  EXPECT_EQ(session.TableNames("krv6ditta"), (std::vector<std::string>{"mfancf00", "Mfarti00", "TAB_PAR"}));
  EXPECT_EQ(fs::path(session.TablePath("KRV6DITTA", "MFANCF00")).filename(), "mfancf00.dbf");
  EXPECT_EQ(fs::path(session.TablePath("KRV6DITTA", "tab_par")).filename(), "TAB_PAR.DBF");
  EXPECT_EQ(fs::path(session.TablePath("KRV6DITTA", "NEWONE")).filename(), "NEWONE.DBF");
}

}  // namespace
}  // namespace xbase
