// Text in character cells: messages broken at word boundaries (a name never split while
// it fits a line, a long path after its separators), labels cut with a visible mark.
#include "ui/text_wrap.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapText, BreaksAtWordBoundaries) {
  struct Case {
    std::string text;
    int width;
    Lines lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"unknown alias \"KRV6DITTA\" (no aliases file: set TESSARON_ALIASES or put aliases.ini "
       "beside the program)",
       30,
       {"unknown alias \"KRV6DITTA\" (no", "aliases file: set", "TESSARON_ALIASES or put",
        "aliases.ini beside the", "program)"}},
      // A word exactly as long as the line, and blanks at breaks dropped.
      {"TESSARON_ALIASES   is unset", 16, {"TESSARON_ALIASES", "is unset"}},
      // A word longer than a line: after its last separator that fits, else at the width.
      {"no file \"/tmp/demo2/ditta/MFARTI00.DBF\"", 16,
       {"no file", "\"/tmp/demo2/", "ditta/", "MFARTI00.DBF\""}},
      {"c:\\tessaron6\\bin\\savetool", 14, {"c:\\tessaron6\\", "bin\\savetool"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"}},
      // Line ends start new lines; an empty line stays.
      {"first line\n\nthird", 20, {"first line", "", "third"}},
      {"a\r\nb", 5, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Lines lines = WrapText(c.text, c.width);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) EXPECT_LE(static_cast<int>(line.size()), c.width) << line;
  }
}

TEST(CutText, FitsOrEndsInTheCutMark) {
  EXPECT_EQ(CutText("Costi", 10), "Costi");
  EXPECT_EQ(CutText("Costi", 5), "Costi");
  EXPECT_EQ(CutText("Anagrafica Articoli", 10), "Anagrafic~");
  EXPECT_EQ(CutText("Anagrafica", 1), "~");
  EXPECT_EQ(CutText("Anagrafica", 0), "");
}

}  // namespace
}  // namespace ui
