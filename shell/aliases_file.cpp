/*
 * Finds the programs' INI file and turns its lines into the platform's settings, the run log's
 * path and the session's aliases. LoadAliasesFile does this for a starting program, while
 * ReadPlatformSettings and ReadRunLogSetting take a path and read the file anew, so nothing is
 * kept between calls. ProductRoot is worked out before the other paths, because they are placed by
 * it. An empty path means that there is no file, which is no error.
 */
#include "shell/aliases_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/ini_file.h"
#include "base/names.h"
#include "platform/executable.h"
#include "platform/setting_path.h"
#include "xbase/language_driver.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvironmentVariable = "TESSARON_ALIASES";
constexpr const char* kFileName = "aliases.ini";

// Without an aliases file the registry stand-in is registry.ini in the current directory.
platform::Settings NoFileSettings() {
  platform::Settings settings;
  settings.registryFile = "registry.ini";
  return settings;
}

// The last value `name` of the [Settings] sections.
std::optional<std::string> Setting(const std::vector<std::string>& lines, std::string_view name) {
  std::optional<std::string> found;
  for (const auto& [key, value] : base::IniSectionValues(lines, "Settings"))
    if (base::NameEquals(key, name)) found = value;
  return found;
}

// A file that cannot be read throws instead of passing for an empty one, which would quietly give
// the defaults.
std::vector<std::string> LinesOf(const std::string& path) {
  auto lines = base::ReadIniLines(path);
  if (!lines) throw base::Error("cannot read the aliases file \"" + path + "\"");
  return std::move(*lines);
}

platform::Settings SettingsOf(const std::string& path, const std::vector<std::string>& lines) {
  // ProductRoot has to be read before Registry: it is resolved with no root of its own, and the
  // result then places the registry file.
  platform::Settings settings;
  if (auto root = Setting(lines, "ProductRoot"))
    settings.productRoot = platform::ReadSettingPath(path, "ProductRoot", *root, std::nullopt);
  if (auto registry = Setting(lines, "Registry")) {
    settings.registryFile = platform::ReadSettingPath(path, "Registry", *registry, settings.productRoot);
  } else {
    // For "conf/aliases.ini" this gives "conf/registry.ini"; for a bare "aliases.ini" the parent
    // is empty and "registry.ini" remains.
    settings.registryFile = (fs::path(path).parent_path() / "registry.ini").string();
  }
  return settings;
}

std::uint8_t LanguageDriverOf(const std::string& path, const std::vector<std::string>& lines) {
  const auto driver = Setting(lines, "LanguageDriver");
  // Only an absent setting takes the default; a value that cannot be parsed is an error, so a
  // misspelt name does not end up as the default driver.
  if (!driver) return xbase::kWesternEuropeanAnsi;
  const auto id = xbase::ParseLanguageDriver(*driver);
  if (!id)
    throw base::Error("setting LanguageDriver=" + *driver + " of \"" + path +
                      "\" names no dBase language driver (give a name such as DBWINWE0)");
  return *id;
}

}  // namespace

std::string FindAliasesFile() {
  // The variable's path is returned without a look at the disk, so a wrong one ends in the error
  // of LinesOf and not in another file being used. Set but empty counts as not set.
  if (const char* env = std::getenv(kEnvironmentVariable); env != nullptr && *env != '\0')
    return env;
  // With an error_code, exists returns false where it would otherwise throw, so a place that
  // cannot be examined counts as having no file.
  std::error_code ec;
  const std::string exeDir = platform::ExecutableDirectory();
  if (!exeDir.empty()) {
    const fs::path beside = fs::path(exeDir) / kFileName;
    if (fs::exists(beside, ec)) return beside.string();
  }
  if (fs::exists(kFileName, ec)) return fs::absolute(kFileName, ec).string();
  return {};
}

platform::Settings ReadPlatformSettings(const std::string& path) {
  if (path.empty()) return NoFileSettings();
  return SettingsOf(path, LinesOf(path));
}

std::optional<std::string> ReadRunLogSetting(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::vector<std::string> lines = LinesOf(path);
  const auto log = Setting(lines, "Log");
  if (!log || log->empty()) return std::nullopt;
  // Getting the product root runs all of SettingsOf, so an unusable Registry path throws here too.
  return platform::ReadSettingPath(path, "Log", *log, SettingsOf(path, lines).productRoot);
}

platform::Settings LoadAliasesFile(xbase::Session& session) {
  const std::string path = FindAliasesFile();
  if (path.empty()) {
    session.SetNewTableLanguageDriver(xbase::kWesternEuropeanAnsi);
    session.SetNoAliasesFileAdvice(std::string("set ") + kEnvironmentVariable + " or put " +
                                   kFileName + " beside the program");
    return NoFileSettings();
  }
  const std::vector<std::string> lines = LinesOf(path);
  // Done before the session is touched, so an unusable ProductRoot or Registry path leaves it as
  // it was.
  const platform::Settings settings = SettingsOf(path, lines);
  // Comes before the loop, so that the directories converted for this machine are the ones set
  // last.
  session.Load(path);
  // Each alias's directory read as this machine reads paths (on Linux: the product folder
  // placed by ProductRoot, a Windows path refused).
  for (const auto& [name, directory] : base::IniSectionValues(lines, "Aliases"))
    session.SetAlias(name, platform::ReadSettingPath(path, name, directory, settings.productRoot));
  session.SetNewTableLanguageDriver(LanguageDriverOf(path, lines));
  return settings;
}

}  // namespace shell
