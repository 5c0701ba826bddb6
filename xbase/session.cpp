#include "xbase/session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "xbase/error.h"
#include "xbase/file_io.h"
#include "xbase/table_file.h"

namespace xbase {

namespace {

namespace fs = std::filesystem;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool HasDbfExtension(const fs::path& p) { return NameEquals(p.extension().string(), ".dbf"); }

std::string DefaultIniPath() {
  if (const char* env = std::getenv("TESSARON_ALIASES"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  const std::string exeDir = ExecutableDirectory();
  if (!exeDir.empty()) {
    const fs::path beside = fs::path(exeDir) / "aliases.ini";
    if (fs::exists(beside, ec)) return beside.string();
  }
  if (fs::exists("aliases.ini", ec)) return fs::absolute("aliases.ini", ec).string();
  return {};
}

}  // namespace

Session& Session::Default() {
  static Session session;
  if (!session.loaded_) {
    session.loaded_ = true;
    const std::string path = DefaultIniPath();
    if (!path.empty()) session.Load(path);
  }
  return session;
}

void Session::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read the aliases file \"" + path + "\"");
  std::error_code ec;
  iniPath_ = path;
  baseDir_ = fs::absolute(path, ec).parent_path().string();
  aliases_.clear();
  settings_.clear();
  loaded_ = true;

  std::string line, section;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      const std::size_t close = text.find(']');
      section = UpperName(Trim(text.substr(1, close == std::string_view::npos ? text.size() - 1 : close - 1)));
      continue;
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = UpperName(Trim(text.substr(0, eq)));
    const std::string value(Trim(text.substr(eq + 1)));
    if (key.empty()) continue;
    if (section == "ALIASES") {
      fs::path dir(value);
      aliases_[key] = dir.is_absolute() ? dir.string() : (fs::path(baseDir_) / dir).lexically_normal().string();
    } else if (section == "SETTINGS") {
      settings_[key] = value;
    }
  }
}

void Session::SetAlias(std::string_view alias, std::string directory) {
  loaded_ = true;
  aliases_[UpperName(alias)] = std::move(directory);
}

bool Session::HasAlias(std::string_view alias) const { return aliases_.count(UpperName(alias)) != 0; }

std::string Session::AliasDirectory(std::string_view alias) const {
  auto it = aliases_.find(UpperName(alias));
  if (it != aliases_.end()) return it->second;
  std::string where = iniPath_.empty()
                          ? " (no aliases file: set TESSARON_ALIASES or put aliases.ini beside the program)"
                          : " (not in the aliases file \"" + iniPath_ + "\")";
  throw Error("unknown alias \"" + std::string(alias) + "\"" + where);
}

std::string Session::TablePath(std::string_view alias, std::string_view table) const {
  fs::path name{std::string(table)};
  if (!name.has_extension()) name += ".DBF";
  return FindFileIgnoringCase((fs::path(AliasDirectory(alias)) / name).string());
}

std::vector<std::string> Session::TableNames(std::string_view alias) const {
  const std::string dir = AliasDirectory(alias);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!HasDbfExtension(it->path())) continue;
    if (!it->is_regular_file(ec)) continue;
    names.push_back(it->path().stem().string());
  }
  if (ec) throw Error("cannot list the tables of alias \"" + std::string(alias) + "\" in \"" + dir + "\": " + ec.message());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperName(a) < UpperName(b); });
  return names;
}

std::optional<std::string> Session::Setting(std::string_view name) const {
  auto it = settings_.find(UpperName(name));
  if (it == settings_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Session::SettingPath(std::string_view name) const {
  auto value = Setting(name);
  if (!value) return std::nullopt;
  fs::path p(*value);
  if (p.is_absolute() || baseDir_.empty()) return value;
  return (fs::path(baseDir_) / p).lexically_normal().string();
}

}  // namespace xbase
