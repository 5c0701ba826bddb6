/*
 * Checks IsProductPath on plain strings and ProductPaths against small directory trees built for
 * each test. Files are created in one letter case and asked for in another, so an expected result
 * shows the spelling on disk wherever a name exists.
 */
#include "platform/product_paths.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "platform/tests/test_files.h"

namespace platform {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(ProductPaths, RecognisesTheProductFolderInAnyCase) {
  EXPECT_TRUE(IsProductPath("c:\\tessaron6\\bin\\rsttool.exe"));
  EXPECT_TRUE(IsProductPath("C:\\Tessaron6\\bin"));
  EXPECT_TRUE(IsProductPath("c:/TESSARON6/x"));
  // The folder itself counts, with no separator after it.
  EXPECT_TRUE(IsProductPath("c:\\tessaron6"));
  // Shares the whole prefix, but the next character is "0" and not a separator.
  EXPECT_FALSE(IsProductPath("c:\\tessaron60\\bin"));
  EXPECT_FALSE(IsProductPath("d:\\tessaron6\\bin"));
  EXPECT_FALSE(IsProductPath("dati.zip"));
  EXPECT_FALSE(IsProductPath(""));
}

// The Linux reading of product paths; the Windows build uses paths as written.
#ifndef _WIN32
TEST(ProductPaths, MapsProductPathsBelowProductRootMatchingNamesInAnyCase) {
  TempDir root;
  WriteFile(root, "Bin/RstTool.exe");
  WriteFile(root, "archivi/01/Ditta-0023/id_reg99.dbf");
  ProductPaths paths(root.path().string());
  const std::string r = root.path().string();

  EXPECT_EQ(paths.ToNative("c:\\Tessaron6\\bin\\rsttool.exe"), r + "/Bin/RstTool.exe");
  EXPECT_EQ(paths.ToNative("C:\\TESSARON6\\BIN"), r + "/Bin");
  // The trailing separator survives as "/".
  EXPECT_EQ(paths.ToNative("c:\\tessaron6\\bin\\"), r + "/Bin/");
  EXPECT_EQ(paths.ToNative("c:\\tessaron6\\ARCHIVI\\01\\ditta-0023\\ID_REG99.DBF"),
            r + "/archivi/01/Ditta-0023/id_reg99.dbf");
  EXPECT_EQ(paths.ToNative("c:\\tessaron6"), r);
  // Names that do not exist keep their spelling.
  EXPECT_EQ(paths.ToNative("c:\\tessaron6\\bin\\Missing\\X.exe"), r + "/Bin/Missing/X.exe");
}

TEST(ProductPaths, ReadsOtherPathsWithBackslashAsSeparator) {
  TempDir dir;
  WriteFile(dir, "Ricevi/DATI.ZIP");
  ProductPaths paths;
  const std::string d = dir.path().string();
  // A relative name gets no "./" in front.
  EXPECT_EQ(paths.ToNative("dati.zip"), "dati.zip");
  // Mixes both separators: the temporary directory's own slashes and the backslashes appended
  // here.
  EXPECT_EQ(paths.ToNative(d + "\\ricevi\\dati.zip"), d + "/Ricevi/DATI.ZIP");
  EXPECT_EQ(paths.ToNative(d + "/ricevi/"), d + "/Ricevi/");
}

#endif

TEST(ProductPaths, AProductPathWithoutProductRootIsAClearError) {
  // Built without a root, so the conversion must throw before it looks at the disk.
  ProductPaths paths;
  try {
    paths.ToNative("c:\\Tessaron6\\bin\\rsttool.exe");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_NE(std::string(e.what()).find("ProductRoot"), std::string::npos) << e.what();
    // The message must also quote the path that was asked for.
    EXPECT_NE(std::string(e.what()).find("rsttool.exe"), std::string::npos) << e.what();
  }
}

TEST(ProductPaths, AProgramWithoutExtensionIsFoundWithExe) {
  TempDir root;
  WriteFile(root, "bin/savetool.exe");
  // Both linktool and linktool.exe exist, so the result below shows that the exact name wins over
  // the one with ".exe".
  WriteFile(root, "bin/linktool");
  WriteFile(root, "bin/linktool.exe");
  ProductPaths paths(root.path().string());
  EXPECT_EQ(paths.ProgramToNative("c:\\tessaron6\\bin\\savetool"), root.path().string() + "/bin/savetool.exe");
  EXPECT_EQ(paths.ProgramToNative("c:\\tessaron6\\bin\\linktool"), root.path().string() + "/bin/linktool");
  // When neither form exists, the path comes back without ".exe".
  EXPECT_EQ(paths.ProgramToNative("c:\\tessaron6\\bin\\none"), root.path().string() + "/bin/none");
}

}  // namespace
}  // namespace platform
