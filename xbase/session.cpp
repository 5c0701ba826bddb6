/*
 * Turns an alias and a table name into a path on disk. The aliases sit in one map under their
 * upper-case names, filled by Load or SetAlias and read through AliasDirectory, on which TablePath
 * and TableNames both build. SetAlias stores a directory unchecked; RequireDirectory looks at it
 * when tables are sought, so that the error can name the alias.
 */
#include "xbase/session.h"

#include <algorithm>
#include <filesystem>

#include "base/ini_file.h"
#include "xbase/error.h"
#include "xbase/table_file.h"

namespace xbase {

namespace {

namespace fs = std::filesystem;

bool HasDbfExtension(const fs::path& p) { return NameEquals(p.extension().string(), ".dbf"); }

}  // namespace

Session& Session::Default() {
  static Session session;
  return session;
}

void Session::Load(const std::string& path) {
  const auto lines = base::ReadIniLines(path);
  // Thrown before anything is changed, so a failed read leaves the earlier aliases and path in
  // place. A successful one also drops aliases made with SetAlias.
  if (!lines) throw Error("cannot read the aliases file \"" + path + "\"");
  iniPath_ = path;
  aliases_.clear();
  for (const auto& [name, directory] : base::IniSectionValues(*lines, "Aliases"))
    aliases_[UpperName(name)] = base::PathBesideIniFile(path, directory);
}

void Session::SetAlias(std::string_view alias, std::string directory) {
  aliases_[UpperName(alias)] = std::move(directory);
}

void Session::SetNoAliasesFileAdvice(std::string advice) { noFileAdvice_ = std::move(advice); }

bool Session::HasAlias(std::string_view alias) const { return aliases_.count(UpperName(alias)) != 0; }

std::vector<std::string> Session::AliasNames() const {
  std::vector<std::string> names;
  for (const auto& [name, directory] : aliases_) names.push_back(name);
  return names;
}

std::string Session::AliasDirectory(std::string_view alias) const {
  auto it = aliases_.find(UpperName(alias));
  if (it != aliases_.end()) return it->second;
  std::string where;
  if (!iniPath_.empty()) {
    where = " (not in the aliases file \"" + iniPath_ + "\")";
  } else if (!noFileAdvice_.empty()) {
    where = " (no aliases file: " + noFileAdvice_ + ")";
  } else {
    where = " (no aliases file)";
  }
  throw Error("unknown alias \"" + std::string(alias) + "\"" + where);
}

void Session::RequireDirectory(std::string_view alias, const std::string& dir) const {
  std::error_code ec;
  // With an error code this does not throw for a missing path, which leaves it to the errors below
  // to name the alias.
  const fs::file_status status = fs::status(dir, ec);
  if (fs::is_directory(status)) return;
  const std::string named = "alias \"" + std::string(alias) + "\"" +
                            (iniPath_.empty() ? "" : " of the aliases file \"" + iniPath_ + "\"");
  if (fs::exists(status))
    throw Error(named + " names \"" + dir + "\", which is a file, not a directory");
  throw Error(named + " names the directory \"" + dir + "\", which does not exist");
}

std::string Session::TablePath(std::string_view alias, std::string_view table) const {
  fs::path name{std::string(table)};
  // ORDERS becomes ORDERS.DBF, while a name with an extension of its own, such as ORDERS.OLD, is
  // kept as it is.
  if (!name.has_extension()) name += ".DBF";
  const std::string dir = AliasDirectory(alias);
  const std::string path = FindFileIgnoringCase((fs::path(dir) / name).string());
  // A table that is not there may be missing only because its whole directory is: say so.
  std::error_code ec;
  if (!fs::exists(path, ec)) RequireDirectory(alias, dir);
  return path;
}

std::vector<std::string> Session::TableNames(std::string_view alias) const {
  const std::string dir = AliasDirectory(alias);
  RequireDirectory(alias, dir);
  std::vector<std::string> names;
  std::error_code ec;
  // The increment resets ec, wiping out what is_regular_file may have left there for one entry, so
  // the check after the loop sees only failures of the listing itself.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!HasDbfExtension(it->path())) continue;
    if (!it->is_regular_file(ec)) continue;
    names.push_back(it->path().stem().string());
  }
  if (ec) throw Error("cannot list the tables of alias \"" + std::string(alias) + "\" in \"" + dir + "\": " + ec.message());
  // Directory order is unspecified. Comparing in upper case puts orders between Items and PARTS,
  // where plain byte order would put it last.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperName(a) < UpperName(b); });
  return names;
}

}  // namespace xbase
