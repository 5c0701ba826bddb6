/*
 * Pins down how lines are classified, how a section's values are collected, how a file is split
 * into lines and how relative paths resolve. The first two tests work on text in memory; the other
 * two each use a temporary folder, and only the line-reading test writes a file there.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace base {
namespace {

using Kind = IniLine::Kind;

TEST(ParseIniLine, TellsSectionsValuesAndCommentsApart) {
  struct Case {
    const char* line;
    Kind kind;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"", Kind::kBlank, "", ""},
      {" \t ", Kind::kBlank, "", ""},
      {"; user settings", Kind::kComment, "", ""},
      {"  # a=b", Kind::kComment, "", ""},
      {"[Aliases]", Kind::kSection, "Aliases", ""},
      {"\t[ Settings ]  ", Kind::kSection, "Settings", ""},
      {"[software\\ombrix\\tessaron 6.0\\intestazione]", Kind::kSection,
       "software\\ombrix\\tessaron 6.0\\intestazione", ""},
      // A "]" inside the name stays when another one ends the line.
      {"[key]with]", Kind::kSection, "key]with", ""},
      // Anything after the first "]" that does not end the line is not part of the name.
      {"[Aliases] ; the tables", Kind::kSection, "Aliases", ""},
      {"[Aliases", Kind::kSection, "Aliases", ""},
      {"KRV6DITTA=data/ditta", Kind::kValue, "KRV6DITTA", "data/ditta"},
      {"  Ditta di Default \t=\t 0100230", Kind::kValue, "Ditta di Default", "0100230"},
      // The value keeps its inner and trailing blanks and any "=" after the first.
      {"Spazi=  a b  ", Kind::kValue, "Spazi", "a b  "},
      {"Formula=a=b", Kind::kValue, "Formula", "a=b"},
      {"Vuoto=", Kind::kValue, "Vuoto", ""},
      {"=value", Kind::kOther, "", ""},
      {"  = value", Kind::kOther, "", ""},
      {"no equals sign", Kind::kOther, "", ""},
  };
  for (const Case& c : cases) {
    const IniLine parsed = ParseIniLine(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << '"' << c.line << '"';
    // Name and value are checked for every kind: the comment "  # a=b" must leave both empty
    // although it holds an "=".
    EXPECT_EQ(parsed.name, c.name) << '"' << c.line << '"';
    EXPECT_EQ(parsed.value, c.value) << '"' << c.line << '"';
  }
}

TEST(IniSectionValues, GivesTheValuesOfEverySectionOfThatNameInFileOrder) {
  // KEY precedes any header and belongs to no section. "[aliases]" reopens the first section after
  // "[Settings]", and the second A is kept beside the first instead of replacing it. "C = 3 \t\r"
  // must come out as "3".
  const std::vector<std::string> lines = {
      "KEY=before any section", "[Aliases]", "A=1",        "; B=commented out", "[Settings]",
      "A=other section",        "[aliases]", "C = 3 \t\r", "A=again",
  };
  using Values = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(IniSectionValues(lines, "ALIASES"), (Values{{"A", "1"}, {"C", "3"}, {"A", "again"}}));
  EXPECT_EQ(IniSectionValues(lines, "settings"), (Values{{"A", "other section"}}));
  // An unknown section gives an empty list, not an error.
  EXPECT_EQ(IniSectionValues(lines, "missing"), Values{});
}

TEST(ReadIniLines, ReadsLinesEndedEitherWayAndTellsAMissingFile) {
  tessaron::test::TempDir dir;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // it is read back. Binary mode keeps the mixed line ends as written.
  std::ofstream(dir.File("mixed.ini"), std::ios::binary) << "[a]\r\nx=1 \r\ny=2\nlast";
  // "x=1 " keeps its blank, since only the line end is removed, and "last" counts although no line
  // end follows it.
  EXPECT_EQ(ReadIniLines(dir.File("mixed.ini")),
            (std::vector<std::string>{"[a]", "x=1 ", "y=2", "last"}));
  EXPECT_EQ(ReadIniLines(dir.File("none.ini")), std::nullopt);
}

TEST(PathBesideIniFile, ReadsARelativePathFromTheFilesFolder) {
  namespace fs = std::filesystem;
  tessaron::test::TempDir dir;
  // The test creates neither "co" nor the INI file: the path is worked out without either having
  // to exist.
  const std::string ini = (dir.path() / "co" / "aliases.ini").string();
  // Compared as paths, so the kind of separator in the returned text does not matter.
  EXPECT_EQ(fs::path(PathBesideIniFile(ini, "data/ditta")),
            (dir.path() / "co" / "data" / "ditta").lexically_normal());
  EXPECT_EQ(fs::path(PathBesideIniFile(ini, "../product")),
            (dir.path() / "product").lexically_normal());
  // An absolute value must come back as the very same text, so this one is compared as a string.
  const std::string absolute = (dir.path() / "elsewhere").string();
  EXPECT_EQ(PathBesideIniFile(ini, absolute), absolute);
}

}  // namespace
}  // namespace base
