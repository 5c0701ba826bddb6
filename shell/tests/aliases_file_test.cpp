// The programs' aliases file: where they find it, what its [Settings] give the platform
// services, and what the session knows once it is loaded.
#include "shell/aliases_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/error.h"
#include "tests/support/temp_dir.h"
#include "xbase/language_driver.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using tessaron::test::TempDir;

// No value means unset. On Windows an empty string removes the variable, so there nullopt and ""
// have the same effect; elsewhere "" leaves a variable that exists but is empty.
void SetVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name, value ? value->c_str() : "");
#else
  if (value) setenv(name, value->c_str(), 1);
  else unsetenv(name);
#endif
}

// Gives the test its own TESSARON_ALIASES and current directory, and puts both back.
class ProgramSurroundings : public testing::Test {
 protected:
  // The old value is copied into a string at once, because the pointer from getenv may not survive
  // the change to the environment below. The test then works in a temporary folder, so an
  // aliases.ini in the directory it was started from cannot be found by accident.
  void SetUp() override {
    if (const char* was = std::getenv("TESSARON_ALIASES")) variableWas_ = was;
    directoryWas_ = fs::current_path();
    SetVariable("TESSARON_ALIASES", std::nullopt);
    fs::current_path(dir_.path());
  }
  // The directory is put back before dir_ is destroyed: Windows does not delete a folder that is
  // some process's current directory.
  void TearDown() override {
    fs::current_path(directoryWas_);
    SetVariable("TESSARON_ALIASES", variableWas_);
  }
  // Creates the folders on the way and replaces an earlier file of the same name, which lets a
  // test rewrite co/aliases.ini case by case. Binary mode keeps \n and \r\n as the test spells
  // them. The stream is a temporary, so the file is closed before the path is returned.
  std::string Write(const std::string& relative, const std::string& text) {
    const fs::path path = dir_.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  TempDir dir_;
  // Stays empty when the variable was not set, so that TearDown removes it instead of leaving an
  // empty one.
  std::optional<std::string> variableWas_;
  fs::path directoryWas_;
};

TEST_F(ProgramSurroundings, TheVariableNamesTheFileElseTheCurrentDirectoryHoldsIt) {
  // Finding no file is an empty path, not an error.
  EXPECT_EQ(FindAliasesFile(), "");
  const std::string here = Write("aliases.ini", "[Aliases]\n");
  EXPECT_EQ(fs::path(FindAliasesFile()), fs::path(here));
  const std::string named = Write("co/company.ini", "[Aliases]\n");
  // Both files exist from here on, so the result shows that the variable wins over the current
  // directory. Its value comes back exactly as given.
  SetVariable("TESSARON_ALIASES", named);
  EXPECT_EQ(FindAliasesFile(), named);
  // An empty variable counts as none.
  SetVariable("TESSARON_ALIASES", "");
  EXPECT_EQ(fs::path(FindAliasesFile()), fs::path(here));
}

TEST_F(ProgramSurroundings, SettingsArePathsBesideTheFile) {
  struct Case {
    const char* text;
    // nullopt expects that no product root is set.
    std::optional<fs::path> productRoot;  // relative to the temporary folder
    fs::path registry;
  };
  // The first case has blanks around a key and its value: "product" beside co/aliases.ini becomes
  // co/product. The second has lower-case names and \r\n line ends; "../shared" climbs out of co,
  // and the registry, not given, falls back to registry.ini beside the file.
  const Case cases[] = {
      {"[Settings]\nProductRoot = product \nRegistry=reg/user.ini\n", fs::path("co/product"),
       fs::path("co/reg/user.ini")},
      {"[settings]\r\nproductroot=../shared\r\n", fs::path("shared"), fs::path("co/registry.ini")},
      // Keys of another section are not settings.
      {"[Aliases]\nProductRoot=product\nRegistry=x.ini\n", std::nullopt,
       fs::path("co/registry.ini")},
  };
  for (const Case& c : cases) {
    const std::string path = Write("co/aliases.ini", c.text);
    const platform::Settings settings = ReadPlatformSettings(path);
    // Must stop the test on a mismatch, because the value is dereferenced next.
    ASSERT_EQ(settings.productRoot.has_value(), c.productRoot.has_value()) << c.text;
    if (c.productRoot) {
      // The result is not normalized here, so the function has to return a normal path itself:
      // co/../shared would fail where shared passes. The registry path below is normalized on both
      // sides and may come back either way.
      EXPECT_EQ(fs::path(*settings.productRoot), (dir_.path() / *c.productRoot).lexically_normal())
          << c.text;
    }
    EXPECT_EQ(fs::path(settings.registryFile).lexically_normal(),
              (dir_.path() / c.registry).lexically_normal())
        << c.text;
  }
  // An absolute path is taken as it stands, without the file's folder in front.
  const std::string absolute = (dir_.path() / "elsewhere").string();
  const platform::Settings given =
      ReadPlatformSettings(Write("co/aliases.ini", "[Settings]\nProductRoot=" + absolute + "\n"));
  EXPECT_EQ(given.productRoot, absolute);
}

TEST_F(ProgramSurroundings, WithoutAFileThereAreOnlyDefaults) {
  const platform::Settings settings = ReadPlatformSettings("");
  EXPECT_FALSE(settings.productRoot.has_value());
  // With no file to lie beside, the default registry is a bare relative name.
  EXPECT_EQ(settings.registryFile, "registry.ini");
}

TEST_F(ProgramSurroundings, TheSessionGetsTheAliasesOfTheFileFound) {
  fs::create_directories(dir_.path() / "co" / "ditta");
  SetVariable(
      "TESSARON_ALIASES",
      Write("co/aliases.ini", "[Aliases]\nKRV6DITTA=ditta\n[Settings]\nProductRoot=product\n"));
  xbase::Session session;
  const platform::Settings settings = LoadAliasesFile(session);
  // The file spells the alias in capitals and the lookup in small letters, so alias names match
  // without regard to case.
  EXPECT_EQ(fs::path(session.AliasDirectory("krv6ditta")),
            (dir_.path() / "co" / "ditta").lexically_normal());
  EXPECT_EQ(fs::path(*settings.productRoot), (dir_.path() / "co" / "product").lexically_normal());
}

TEST_F(ProgramSurroundings, TheSessionCreatesTablesWithTheLanguageDriverOfTheSettings) {
  struct Case {
    const char* settings;
    std::uint8_t driver;
  };
  // Without the setting the default driver applies; a name is translated to its number; a
  // hexadecimal number is used directly, here with a lower-case key and blanks around the equals
  // sign.
  const Case cases[] = {
      {"", xbase::kWesternEuropeanAnsi},
      {"LanguageDriver=DB850IT1\n", *xbase::LanguageDriverId("DB850IT1")},
      {"languagedriver = 0x58\n", 0x58},
  };
  for (const Case& c : cases) {
    SetVariable("TESSARON_ALIASES", Write("co/aliases.ini", std::string("[Settings]\n") + c.settings));
    xbase::Session session;
    // Overwrites the session's starting value, so the driver checked below has to come from the
    // load.
    session.SetNewTableLanguageDriver(0);
    LoadAliasesFile(session);
    EXPECT_EQ(session.NewTableLanguageDriver(), c.driver) << c.settings;
  }
  // An unknown driver name fails the load, and the message must hold both the setting as written
  // and the file's path, so that a user can find the line.
  const std::string bad = Write("co/aliases.ini", "[Settings]\nLanguageDriver=NOSUCH99\n");
  SetVariable("TESSARON_ALIASES", bad);
  xbase::Session session;
  try {
    LoadAliasesFile(session);
    // Reached when nothing was thrown; FAIL records the failure and leaves the test, so a missing
    // error cannot pass unnoticed.
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_NE(std::string(e.what()).find("LanguageDriver=NOSUCH99"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

TEST_F(ProgramSurroundings, WithoutAFileAnUnknownAliasSaysHowToGiveOne) {
  xbase::Session session;
  // Loading without a file succeeds. The error comes later, when an alias is asked for, and tells
  // the user the two ways to supply a file.
  const platform::Settings settings = LoadAliasesFile(session);
  EXPECT_EQ(settings.registryFile, "registry.ini");
  try {
    session.AliasDirectory("KRV6DITTA");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_STREQ(e.what(),
                 "unknown alias \"KRV6DITTA\" (no aliases file: set TESSARON_ALIASES or put "
                 "aliases.ini beside the program)");
  }
}

TEST_F(ProgramSurroundings, AFileNamedButUnreadableIsAnError) {
  // The path is built but no file is written there. Unlike finding no file at all, a path named by
  // the variable has to be readable.
  const std::string missing = (dir_.path() / "none.ini").string();
  SetVariable("TESSARON_ALIASES", missing);
  xbase::Session session;
  try {
    LoadAliasesFile(session);
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_STREQ(e.what(), ("cannot read the aliases file \"" + missing + "\"").c_str());
  }
  // Reading just the platform settings fails in the same way as loading the session.
  EXPECT_THROW(ReadPlatformSettings(missing), base::Error);
}

TEST_F(ProgramSurroundings, TheRunLogIsAPathBesideTheFileOrNone) {
  // No file, no Log key and an empty Log value all mean that no log is wanted; StartRunLog then
  // returns nullptr.
  EXPECT_EQ(ReadRunLogSetting(""), std::nullopt);
  EXPECT_EQ(ReadRunLogSetting(Write("co/aliases.ini", "[Settings]\nRegistry=r.ini\n")), std::nullopt);
  EXPECT_EQ(ReadRunLogSetting(Write("co/aliases.ini", "[Settings]\nLog=\n")), std::nullopt);
  // The logs folder is not created here: the setting is resolved to a path, and opening it is left
  // to RunLog.
  const auto log = ReadRunLogSetting(Write("co/aliases.ini", "[settings]\nlog = logs/run.log\n"));
  ASSERT_TRUE(log.has_value());
  EXPECT_EQ(fs::path(*log), (dir_.path() / "co" / "logs" / "run.log").lexically_normal());
}

#ifndef _WIN32
// On Linux an alias may lie in the product folder, which ProductRoot places; a Windows
// path anywhere else stops the program at its start, naming the alias and its value.
TEST_F(ProgramSurroundings, OnLinuxAliasesUnderTheProductFolderMapAndOtherWindowsPathsStop) {
  // The folder on disk is "Ditte" and the alias says "ditte", so the mapping has to find the
  // spelling on disk. The prefix c:\tessaron6 gives way to co/product, and the rest follows with
  // forward slashes.
  fs::create_directories(dir_.path() / "co" / "product" / "Ditte" / "0100230");
  SetVariable("TESSARON_ALIASES",
              Write("co/aliases.ini",
                    "[Aliases]\nKRV6DITTA=c:\\tessaron6\\ditte\\0100230\n"
                    "[Settings]\nProductRoot=product\n"));
  xbase::Session session;
  LoadAliasesFile(session);
  EXPECT_EQ(fs::path(session.AliasDirectory("KRV6DITTA")),
            (dir_.path() / "co" / "product" / "Ditte" / "0100230").lexically_normal());

  // This file has no ProductRoot, and its path lies outside the product folder.
  const std::string file = Write("co/aliases.ini", "[Aliases]\nKRV6DITTA=C:\\Dati\\Ditta\n");
  SetVariable("TESSARON_ALIASES", file);
  try {
    LoadAliasesFile(session);
    FAIL() << "no error";
  } catch (const base::Error& e) {
    // rfind from position 0 compares the beginning alone, so the message may go on after this
    // text.
    EXPECT_EQ(std::string(e.what()).rfind("aliases file \"" + file +
                                              "\": KRV6DITTA=C:\\Dati\\Ditta is a Windows path; "
                                              "on Linux give a Linux path",
                                          0),
              0u)
        << e.what();
  }
}
#endif

}  // namespace
}  // namespace shell
