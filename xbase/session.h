#pragma once
// Database aliases and the settings file. An alias names a directory of .DBF tables.
// The file is an INI file: [Aliases] NAME=directory, [Settings] ProductRoot=..., Registry=...
// Relative paths in it are relative to the file itself. Its path comes from the
// environment variable TESSARON_ALIASES, else aliases.ini beside the executable, else
// aliases.ini in the current directory.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/language_driver.h"

namespace xbase {

class Session {
 public:
  // The process-wide session, loaded on first use from the default location.
  static Session& Default();

  // Replaces the aliases and settings with those of the INI file at `path` (tests).
  void Load(const std::string& path);
  // Sets or replaces one alias (tests, tools).
  void SetAlias(std::string_view alias, std::string directory);

  // Directory of the alias; throws xbase::Error "unknown alias" naming it.
  std::string AliasDirectory(std::string_view alias) const;
  bool HasAlias(std::string_view alias) const;
  // Path of the file of `table` (no extension) in `alias`, found without regard to letter
  // case on disk; when no such file exists yet, the path it would have (NAME.DBF).
  std::string TablePath(std::string_view alias, std::string_view table) const;
  // Names (without .DBF) of the tables in the alias directory, sorted.
  std::vector<std::string> TableNames(std::string_view alias) const;

  // A [Settings] value, with relative paths not resolved.
  std::optional<std::string> Setting(std::string_view name) const;
  // A [Settings] value that is a path, resolved against the INI file's directory.
  std::optional<std::string> SettingPath(std::string_view name) const;
  // Path of the INI file loaded, empty when none was found.
  const std::string& IniPath() const { return iniPath_; }

  // The language driver (see language_driver.h) of a table created in a directory whose
  // tables carry none: the one the program hands on from its settings, else the Western
  // European ANSI driver.
  void SetNewTableLanguageDriver(std::uint8_t id) { newTableLanguageDriver_ = id; }
  std::uint8_t NewTableLanguageDriver() const { return newTableLanguageDriver_; }

 private:
  std::string iniPath_;
  std::string baseDir_;
  std::map<std::string, std::string> aliases_;   // upper-case name -> directory
  std::map<std::string, std::string> settings_;  // upper-case name -> value
  bool loaded_ = false;
  std::uint8_t newTableLanguageDriver_ = kWesternEuropeanAnsi;
};

}  // namespace xbase
