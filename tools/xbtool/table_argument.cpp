#include "tools/xbtool/table_argument.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "shell/aliases_file.h"
#include "tools/xbtool/command_line.h"
#include "xbase/error.h"
#include "xbase/layout.h"
#include "xbase/session.h"
#include "xbase/table_file.h"

namespace xbtool {
namespace {

namespace fs = std::filesystem;

struct AliasForm {
  std::string alias, name;  // name empty: the whole alias
};

// ":ALIAS:NAME", ":ALIAS:", "ALIAS:NAME" and "ALIAS:". A single letter before the colon is
// a Windows drive, not an alias.
std::optional<AliasForm> SplitAliasForm(const std::string& argument) {
  const std::size_t start = !argument.empty() && argument[0] == ':' ? 1 : 0;
  const std::size_t colon = argument.find(':', start);
  if (colon == std::string::npos || colon - start < 2) return std::nullopt;
  const std::string alias = argument.substr(start, colon - start);
  if (alias.find_first_of("/\\") != std::string::npos) return std::nullopt;
  return AliasForm{alias, argument.substr(colon + 1)};
}

// The aliases come from the one file the programs read, found and loaded as they do it,
// the first time an argument names an alias; this is the only place the tool asks for
// them. `required`: an unknown alias is a UsageError saying where it looked.
std::optional<std::string> AliasDirectory(const std::string& alias, bool required) {
  try {
    xbase::Session& session = xbase::Session::Default();
    static const bool loaded = [&session] {
      // A session given its aliases already (by a test) keeps them.
      if (session.IniPath().empty()) shell::LoadAliasesFile(session);
      return true;
    }();
    (void)loaded;
    if (!required && !session.HasAlias(alias)) return std::nullopt;
    return session.AliasDirectory(alias);
  } catch (const xbase::Error& e) {
    throw UsageError(e.what());
  }
}

bool IsTableFile(const fs::path& p) {
  std::error_code ec;
  return xbase::NameEquals(p.extension().string(), ".dbf") && fs::is_regular_file(p, ec);
}

std::vector<std::string> TablesIn(const std::string& dir) {
  std::vector<std::string> tables;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (IsTableFile(it->path())) tables.push_back(it->path().string());
  if (ec) throw UsageError("cannot list the tables in \"" + dir + "\": " + ec.message());
  std::sort(tables.begin(), tables.end(), [](const std::string& a, const std::string& b) {
    return xbase::UpperName(fs::path(a).filename().string()) < xbase::UpperName(fs::path(b).filename().string());
  });
  return tables;
}

// The table file at `path`, also when written without .DBF or in another letter case.
std::optional<std::string> FindTableFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  const std::string found = xbase::FindFileIgnoringCase(path);
  if (fs::is_regular_file(found, ec)) return found;
  if (!fs::path(path).has_extension()) {
    const std::string withExtension = xbase::FindFileIgnoringCase(path + ".DBF");
    if (fs::is_regular_file(withExtension, ec)) return withExtension;
  }
  return std::nullopt;
}

}  // namespace

std::string ResolveTable(const std::string& argument) {
  if (argument.empty()) throw UsageError("an empty table name");
  if (auto form = SplitAliasForm(argument)) {
    const std::string dir = *AliasDirectory(form->alias, true);
    if (form->name.empty()) throw UsageError("\"" + argument + "\" names an alias, not one table");
    if (auto found = FindTableFile((fs::path(dir) / form->name).string())) return *found;
    throw UsageError("alias " + form->alias + " (" + dir + ") has no table \"" + form->name + "\"");
  }
  if (auto found = FindTableFile(argument)) return *found;
  throw UsageError("no table \"" + argument + "\"");
}

std::vector<std::string> ResolveTables(const std::string& argument) {
  if (argument.empty()) return TablesIn(".");
  std::error_code ec;
  if (auto form = SplitAliasForm(argument)) {
    if (form->name.empty()) {
      const std::string dir = *AliasDirectory(form->alias, true);
      if (!fs::is_directory(dir, ec))
        throw UsageError("alias " + form->alias + " names \"" + dir + "\", which is not a directory");
      return TablesIn(dir);
    }
    return {ResolveTable(argument)};
  }
  if (fs::is_directory(argument, ec)) return TablesIn(argument);
  if (auto found = FindTableFile(argument)) return {*found};
  // A bare word that is no file: an alias.
  if (argument.find_first_of("/\\.") == std::string::npos)
    if (auto dir = AliasDirectory(argument, false)) {
      if (!fs::is_directory(*dir, ec))
        throw UsageError("alias " + argument + " names \"" + *dir + "\", which is not a directory");
      return TablesIn(*dir);
    }
  throw UsageError("no alias, directory or table \"" + argument + "\"");
}

}  // namespace xbtool
