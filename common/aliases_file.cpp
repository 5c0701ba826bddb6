/*
 * Locates the aliases file and turns it into platform settings. LoadAliasesFile finds the path
 * once, hands it to the session, then reads the settings from the same path; an empty path means
 * no file was found and leads to defaults instead of an error.
 */
#include "common/aliases_file.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/error.h"
#include "base/ini_file.h"
#include "base/names.h"
#include "platform/executable.h"

namespace common {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvironmentVariable = "TESSARON_ALIASES";
constexpr const char* kFileName = "aliases.ini";

// The last value `name` of the [Settings] sections.
std::optional<std::string> Setting(const std::vector<std::string>& lines, std::string_view name) {
  // Overwritten on each match, so a later line wins over an earlier one.
  std::optional<std::string> found;
  for (const auto& [key, value] : base::IniSectionValues(lines, "Settings"))
    if (base::NameEquals(key, name)) found = value;
  return found;
}

}  // namespace

std::string FindAliasesFile() {
  // A set variable wins without a check that the file exists; an empty one counts as unset.
  if (const char* env = std::getenv(kEnvironmentVariable); env != nullptr && *env != '\0')
    return env;
  std::error_code ec;
  const std::string exeDir = platform::ExecutableDirectory();
  if (!exeDir.empty()) {
    const fs::path beside = fs::path(exeDir) / kFileName;
    // The error_code form reports a failed check as false instead of throwing, so the search goes
    // on to the working directory.
    if (fs::exists(beside, ec)) return beside.string();
  }
  if (fs::exists(kFileName, ec)) return fs::absolute(kFileName, ec).string();
  return {};
}

platform::Settings ReadPlatformSettings(const std::string& path) {
  platform::Settings settings;
  if (path.empty()) {
    settings.registryFile = "registry.ini";
    return settings;
  }
  const auto lines = base::ReadIniLines(path);
  if (!lines) throw base::Error("cannot read the aliases file \"" + path + "\"");
  if (auto root = Setting(*lines, "ProductRoot"))
    settings.productRoot = base::PathBesideIniFile(path, *root);
  if (auto registry = Setting(*lines, "Registry")) {
    settings.registryFile = base::PathBesideIniFile(path, *registry);
  } else {
    // The default sits beside the aliases file: conf/aliases.ini gives conf/registry.ini.
    settings.registryFile = (fs::path(path).parent_path() / "registry.ini").string();
  }
  return settings;
}

platform::Settings LoadAliasesFile(xbase::Session& session) {
  const std::string path = FindAliasesFile();
  if (path.empty()) {
    session.SetNoAliasesFileAdvice(std::string("set ") + kEnvironmentVariable + " or put " +
                                   kFileName + " beside the program");
  } else {
    session.Load(path);
  }
  return ReadPlatformSettings(path);
}

}  // namespace common
