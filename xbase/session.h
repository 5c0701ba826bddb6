#pragma once
// Database aliases. An alias names a directory of .DBF tables. The aliases come from an
// INI file, one "NAME=directory" line each in its [Aliases] section (relative directories
// are relative to the file itself), or are set one by one. Which file a program uses is
// the program's business: it loads the file into the session before it opens a table.
//
// Not for use from several threads at once: Table objects read the session as they open.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/language_driver.h"

namespace xbase {

class Session {
 public:
  // The process-wide session that Table objects use unless given another; it holds no
  // alias until the program loads its aliases file into it.
  static Session& Default();

  // Replaces the aliases with those of the INI file at `path`; xbase::Error naming the
  // file when it cannot be read.
  void Load(const std::string& path);
  // Sets or replaces one alias (tests, tools).
  void SetAlias(std::string_view alias, std::string directory);
  // What an "unknown alias" error advises while no aliases file is loaded (how to give
  // the program one).
  void SetNoAliasesFileAdvice(std::string advice);

  // Directory of the alias; throws xbase::Error "unknown alias" naming it.
  std::string AliasDirectory(std::string_view alias) const;
  bool HasAlias(std::string_view alias) const;
  // The names of the aliases (upper case), sorted.
  std::vector<std::string> AliasNames() const;
  // Path of the file of `table` (no extension) in `alias`, found without regard to letter
  // case on disk; when no such file exists yet, the path it would have (NAME.DBF). Throws
  // xbase::Error when the alias's directory does not exist or is a file.
  std::string TablePath(std::string_view alias, std::string_view table) const;
  // Names (without .DBF) of the tables in the alias directory, sorted; xbase::Error as
  // TablePath's when the directory does not exist or is a file.
  std::vector<std::string> TableNames(std::string_view alias) const;

  // Path of the INI file loaded, empty when none was.
  const std::string& IniPath() const { return iniPath_; }

  // The language driver (see language_driver.h) of a table created in a directory whose
  // tables carry none: the one the program hands on from its settings, else the Western
  // European ANSI driver.
  void SetNewTableLanguageDriver(std::uint8_t id) { newTableLanguageDriver_ = id; }
  std::uint8_t NewTableLanguageDriver() const { return newTableLanguageDriver_; }

 private:
  // Throws the error that names the alias and `dir` unless `dir` is a directory.
  void RequireDirectory(std::string_view alias, const std::string& dir) const;

  std::string iniPath_;
  std::string noFileAdvice_;
  std::map<std::string, std::string> aliases_;  // upper-case name -> directory
  std::uint8_t newTableLanguageDriver_ = kWesternEuropeanAnsi;
};

}  // namespace xbase
