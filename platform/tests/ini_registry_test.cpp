/*
 * Tests IniRegistry against real files in temporary directories. The reading tests start from
 * hand-written text and check the matching of keys and names; the writing tests compare the whole
 * file byte for byte, so any change to untouched lines shows up.
 */
#include "platform/ini_registry.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/tests/test_files.h"

namespace platform {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Carries the optional leading backslash, which the section names in the files do not have.
constexpr const char* kKey = "\\software\\ombrix\\tessaron 6.0\\intestazione";

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(IniRegistry, ReadsValuesMatchingKeyAndNameInAnyCase) {
  TempDir dir;
  // [other] holds the same value name first, so a lookup that ignored the section would return
  // 9999999. The lines end in \r\n, and the \r must not show up in a value.
  auto file = WriteFile(dir, "registry.ini",
                        "; user settings\r\n"
                        "[other]\r\n"
                        "Ditta di Default=9999999\r\n"
                        "[Software\\Ombrix\\Tessaron 6.0\\Intestazione]\r\n"
                        "Ditta di Default = 0100230\r\n"
                        "Vuoto=\r\n"
                        "Spazi=  a b  \r\n");
  IniRegistry registry(file.string());
  EXPECT_EQ(registry.ReadString(kKey, "Ditta di Default"), "0100230");
  EXPECT_EQ(registry.ReadString("software\\ombrix\\tessaron 6.0\\intestazione", "DITTA DI DEFAULT"),
            "0100230");
  // A value that is present but empty reads as "", unlike the missing one below, which reads as
  // nullopt.
  EXPECT_EQ(registry.ReadString(kKey, "vuoto"), "");
  // Blanks around the "=" are not part of the value; the others stay.
  EXPECT_EQ(registry.ReadString(kKey, "Spazi"), "a b  ");
  EXPECT_EQ(registry.ReadString(kKey, "Missing"), std::nullopt);
  EXPECT_EQ(registry.ReadString("\\software\\nokey", "Ditta di Default"), std::nullopt);
}

TEST(IniRegistry, AMissingFileHasNoKeys) {
  TempDir dir;
  IniRegistry registry((dir.path() / "none.ini").string());
  EXPECT_EQ(registry.ReadString(kKey, "Ditta di Default"), std::nullopt);
}

TEST(IniRegistry, OpeningAMissingKeyCreatesItsEmptySection) {
  TempDir dir;
  auto file = WriteFile(dir, "registry.ini", "[a]\nx=1\n");
  IniRegistry registry(file.string());
  EXPECT_TRUE(registry.OpenOrCreateKey(kKey));
  // The new section goes at the end, spelled as in the call but without the leading backslash.
  EXPECT_EQ(ReadAll(file), "[a]\nx=1\n[software\\ombrix\\tessaron 6.0\\intestazione]\n");
  // Opening it again changes nothing.
  EXPECT_TRUE(registry.OpenOrCreateKey("\\SOFTWARE\\ombrix\\tessaron 6.0\\intestazione"));
  EXPECT_EQ(ReadAll(file), "[a]\nx=1\n[software\\ombrix\\tessaron 6.0\\intestazione]\n");
  EXPECT_EQ(registry.ReadString(kKey, "Ditta di Default"), std::nullopt);
}

TEST(IniRegistry, WritingReplacesOrAddsTheValueAndKeepsOtherLines) {
  TempDir dir;
  auto file = WriteFile(dir, "registry.ini", "; comment\n[k]\nA=1\n\n[j]\nB=2\n");
  IniRegistry registry(file.string());
  registry.WriteString("\\K", "a", "one");
  registry.WriteString("k", "C", "3");
  registry.WriteString("\\new\\key", "D", "4");
  // The replaced line takes the name as written ("A=1" becomes "a=one"), while [k] keeps its
  // spelling although the call said "\K". C joins the values of its section ahead of the blank
  // line, and the unknown key gets a section at the end.
  EXPECT_EQ(ReadAll(file), "; comment\n[k]\na=one\nC=3\n\n[j]\nB=2\n[new\\key]\nD=4\n");
  // Reads through the same object, so earlier writes must be visible to it at once.
  EXPECT_EQ(registry.ReadString("k", "A"), "one");
  EXPECT_EQ(registry.ReadString("\\new\\key", "d"), "4");
}

}  // namespace
}  // namespace platform
