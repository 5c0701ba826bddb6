// Paths of the aliases file as this machine reads them: beside the file, under the
// product folder where ProductRoot places it, and (on Linux) a Windows path refused with
// a message that names the file, the setting and the value and says what to give.
#include "platform/setting_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "platform/tests/test_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

TEST(SettingPath, ARelativePathLiesBesideTheAliasesFileAnAbsoluteOneStays) {
  TempDir dir;
  const std::string ini = (dir.path() / "co" / "aliases.ini").string();
  EXPECT_EQ(fs::path(ReadSettingPath(ini, "KRV6DITTA", "ditta", std::nullopt)),
            (dir.path() / "co" / "ditta").lexically_normal());
  const std::string absolute = (dir.path() / "elsewhere").string();
  EXPECT_EQ(ReadSettingPath(ini, "KRV6DITTA", absolute, std::nullopt), absolute);
}

#ifndef _WIN32
TEST(SettingPath, OnLinuxTheProductFolderLiesUnderProductRoot) {
  TempDir root;
  WriteFile(root, "Ditte/0100230/MFANCF00.DBF");
  const std::string r = root.path().string();
  EXPECT_EQ(ReadSettingPath("/x/aliases.ini", "KRV6DITTA", "c:\\tessaron6\\ditte\\0100230", r),
            r + "/Ditte/0100230");
  EXPECT_EQ(ReadSettingPath("/x/aliases.ini", "Log", "C:\\Tessaron6\\log\\recv.log", r),
            r + "/log/recv.log");
}

TEST(SettingPath, OnLinuxAnyOtherWindowsPathIsRefused) {
  const std::string advice =
      " is a Windows path; on Linux give a Linux path (absolute, or relative to the aliases "
      "file) or one under c:\\tessaron6\\, which the setting ProductRoot places";
  struct Case {
    std::string value;
    std::string message;
  };
  const Case cases[] = {
      {"C:\\dati\\ditta", "aliases file \"/co/aliases.ini\": KRV6DITTA=C:\\dati\\ditta" + advice},
      {"d:/dati", "aliases file \"/co/aliases.ini\": KRV6DITTA=d:/dati" + advice},
      {"\\\\server\\dati", "aliases file \"/co/aliases.ini\": KRV6DITTA=\\\\server\\dati" + advice},
      {"dati\\ditta", "aliases file \"/co/aliases.ini\": KRV6DITTA=dati\\ditta" + advice},
      // The product folder without the setting that places it.
      {"c:\\tessaron6\\ditte",
       "aliases file \"/co/aliases.ini\": KRV6DITTA=c:\\tessaron6\\ditte: path "
       "\"c:\\tessaron6\\ditte\" lies in the product folder c:\\tessaron6, but the setting "
       "ProductRoot that places it on this machine is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    try {
      ReadSettingPath("/co/aliases.ini", "KRV6DITTA", c.value, std::nullopt);
      ADD_FAILURE() << "no error";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}
#else
TEST(SettingPath, OnWindowsAWindowsPathIsAPath) {
  EXPECT_EQ(ReadSettingPath("c:\\co\\aliases.ini", "KRV6DITTA", "d:\\dati", std::nullopt), "d:\\dati");
}
#endif

}  // namespace
}  // namespace platform
