// The archive folder from the registry's default company, and the completeness test.
#include "sender/year99.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/ini_registry.h"
#include "platform/testing/fake_env.h"
#include "tests/support/temp_dir.h"

namespace sender {
namespace {

TEST(Year99ArchiveFolder, TakesTheStudioAndCompanyPartsOfTheDefaultCompany) {
  struct Case {
    const char* registry;  // contents of the registry file
    std::string folder;
  };
  // Held in lower case because the line read back is lowered before the comparison, which lets the
  // case spelled with capitals pass too.
  const std::string key = "[software\\ombrix\\tessaron 6.0\\intestazione]\n";
  // In "0100230" the first two characters give "01", the next four "0023", and the seventh is
  // dropped. "01002" leaves only "002" for the company, and "0" leaves it nothing. With both parts
  // empty the separators stay, hence the doubled backslash before "Ditta-".
  const Case cases[] = {
      {"", "c:\\tessaron6\\archivi\\\\Ditta-"},                      // no key
      {"[software\\ombrix\\tessaron 6.0\\intestazione]\n", "c:\\tessaron6\\archivi\\\\Ditta-"},
      {"[software\\ombrix\\tessaron 6.0\\intestazione]\nDitta di Default=\n", "c:\\tessaron6\\archivi\\\\Ditta-"},
      {"[software\\ombrix\\tessaron 6.0\\intestazione]\nDitta di Default=0100230\n", "c:\\tessaron6\\archivi\\01\\Ditta-0023"},
      {"[Software\\Ombrix\\Tessaron 6.0\\Intestazione]\nditta di default=0100230\n", "c:\\tessaron6\\archivi\\01\\Ditta-0023"},
      {"[software\\ombrix\\tessaron 6.0\\intestazione]\nDitta di Default=0100\n", "c:\\tessaron6\\archivi\\01\\Ditta-00"},
      {"[software\\ombrix\\tessaron 6.0\\intestazione]\nDitta di Default=0\n", "c:\\tessaron6\\archivi\\0\\Ditta-"},
      {"[software\\ombrix\\tessaron 6.0\\intestazione]\nDitta di Default=01002\n", "c:\\tessaron6\\archivi\\01\\Ditta-002"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that a key created by one is not found by the next.
    tessaron::test::TempDir dir;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // registry reads it.
    std::ofstream(dir.File("registry.ini"), std::ios::binary) << c.registry;
    platform::IniRegistry registry(dir.File("registry.ini"));
    EXPECT_EQ(Year99ArchiveFolder(registry), c.folder) << c.registry;
    // The key exists afterwards: created, empty, when it was missing.
    std::ifstream in(dir.File("registry.ini"));
    std::string first;
    std::getline(in, first);
    // tolower is undefined for negative values other than EOF, which a plain char can hold; hence
    // the cast.
    for (char& ch : first) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(first + "\n", key) << c.registry;
  }
}

TEST(Year99ArchiveComplete, StopsAtTheFirstMissingFile) {
  tessaron::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "archivi" / "01" / "Ditta-0023");
  platform::testing::FakeEnv env{platform::ProductPaths(dir.path().string())};
  // The fixed Windows path of the directory just created: ProductPaths places it under the
  // temporary one.
  const std::string folder = "c:\\tessaron6\\archivi\\01\\Ditta-0023";
  for (std::size_t i = 0; i < kYear99Files.size(); ++i) {
    // Tested before file i is written, so exactly i files exist here, from none up to seven.
    EXPECT_FALSE(Year99ArchiveComplete(env, folder)) << i << " files";
    // substr(1) drops the leading backslash of the listed name, leaving "id_reg99.dbf" for the
    // first.
    std::ofstream(dir.path() / "archivi" / "01" / "Ditta-0023" / std::string(kYear99Files[i].substr(1)));
  }
  EXPECT_TRUE(Year99ArchiveComplete(env, folder));
  // File names match in any letter case, as on Windows.
  std::filesystem::rename(dir.path() / "archivi" / "01" / "Ditta-0023" / "Tab_Sco99.dbf",
                          dir.path() / "archivi" / "01" / "Ditta-0023" / "TAB_SCO99.DBF");
  EXPECT_TRUE(Year99ArchiveComplete(env, folder));
}

}  // namespace
}  // namespace sender
