/*
 * Reads INI text as lines, tells what each line is and gathers the values of a named section. The
 * lines from ReadIniLines go to IniSectionValues, which puts each through ParseIniLine and copies
 * what it keeps, because a parsed line holds only views into the caller's text. PathBesideIniFile
 * works apart from these, on a value already read.
 */
#include "base/ini_file.h"

#include <filesystem>
#include <fstream>

#include "base/names.h"
#include "base/text.h"

namespace base {
namespace {

constexpr CharSet kValueEnd(" \t\r");

}  // namespace

IniLine ParseIniLine(std::string_view line) {
  IniLine parsed;
  const std::string_view text = Trim(line, kBlanksAndTabs);
  if (text.empty()) return parsed;
  if (text.front() == ';' || text.front() == '#') {
    parsed.kind = IniLine::Kind::kComment;
    return parsed;
  }
  if (text.front() == '[') {
    std::string_view inside = text.substr(1);
    // The size check keeps back() off an empty view when the line is a lone "[".
    if (inside.size() > 0 && inside.back() == ']') {
      inside.remove_suffix(1);
    } else if (const std::size_t close = inside.find(']'); close != std::string_view::npos) {
      inside = inside.substr(0, close);
    }
    parsed.kind = IniLine::Kind::kSection;
    parsed.name = Trim(inside, kBlanksAndTabs);
    return parsed;
  }
  // Searched in the untrimmed line, so that the value keeps its trailing blanks.
  const std::size_t eq = line.find('=');
  // A line without "=" gets an empty name and returns below, so eq + 1 is never computed from
  // npos.
  const std::string_view name =
      eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, eq), kBlanksAndTabs);
  if (name.empty()) {
    parsed.kind = IniLine::Kind::kOther;
    return parsed;
  }
  parsed.kind = IniLine::Kind::kValue;
  parsed.name = name;
  parsed.value = TrimLeft(line.substr(eq + 1), kBlanksAndTabs);
  return parsed;
}

std::optional<std::vector<std::string>> ReadIniLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // getline drops only the LF, and binary mode leaves the CR in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string PathBesideIniFile(const std::string& iniPath, const std::string& value) {
  namespace fs = std::filesystem;
  const fs::path path(value);
  if (path.is_absolute()) return value;
  // With an error code, absolute() reports failure as an empty path instead of throwing.
  std::error_code ec;
  return (fs::absolute(iniPath, ec).parent_path() / path).lexically_normal().string();
}

std::vector<std::pair<std::string, std::string>> IniSectionValues(
    const std::vector<std::string>& lines, std::string_view section) {
  std::vector<std::pair<std::string, std::string>> values;
  bool inside = false;
  for (const std::string& line : lines) {
    const IniLine parsed = ParseIniLine(line);
    if (parsed.kind == IniLine::Kind::kSection) {
      // Each header decides anew, so a repeated section resumes collecting and lines before the
      // first header are skipped.
      inside = NameEquals(parsed.name, section);
    } else if (inside && parsed.kind == IniLine::Kind::kValue) {
      values.emplace_back(parsed.name, TrimRight(parsed.value, kValueEnd));
    }
  }
  return values;
}

}  // namespace base
