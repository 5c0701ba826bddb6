#include "platform/ini_registry.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "xbase/error.h"
#include "platform/ascii_case.h"

namespace platform {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The file as lines (without line ends); empty when it does not exist.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) throw xbase::Error("registry file \"" + path + "\": cannot write " + temp);
  }
  std::remove(path.c_str());  // rename does not replace an existing file on Windows
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    throw xbase::Error("registry file \"" + path + "\": cannot replace it with " + temp);
  }
}

// The section name of a "[...]" line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  std::string_view t = TrimBlanks(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  return t.substr(1, t.size() - 2);
}

// Where a key's section lies in the file: its header line and the line after its last
// line (the next header or the end). header is -1 when the key does not exist.
struct SectionSpan {
  int header = -1;
  int end = 0;
};

SectionSpan FindSection(const std::vector<std::string>& lines, std::string_view keyPath) {
  SectionSpan span;
  std::string_view key = KeyPathBelowRoot(keyPath);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    auto section = SectionOf(lines[i]);
    if (!section) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (EqualsIgnoringCase(KeyPathBelowRoot(*section), key)) span.header = i;
  }
  span.end = static_cast<int>(lines.size());
  return span;
}

// Splits "name = value": the name without surrounding blanks, the value without the
// blanks that follow the "=". False for a line that is not a value.
bool SplitValue(std::string_view line, std::string_view& name, std::string_view& value) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = TrimBlanks(line.substr(0, eq));
  value = line.substr(eq + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
    value.remove_prefix(1);
  }
  return !name.empty() && name.front() != ';' && name.front() != '#';
}

// "[key path]" (written without the leading separator).
std::string SectionHeader(std::string_view keyPath) {
  std::string header(1, '[');
  header.append(KeyPathBelowRoot(keyPath));
  header.push_back(']');
  return header;
}

}  // namespace

std::string_view KeyPathBelowRoot(std::string_view keyPath) {
  while (!keyPath.empty() && (keyPath.front() == '\\' || keyPath.front() == '/')) {
    keyPath.remove_prefix(1);
  }
  return keyPath;
}

bool IniRegistry::OpenOrCreateKey(std::string_view keyPath) {
  std::vector<std::string> lines = ReadLines(path_);
  if (FindSection(lines, keyPath).header >= 0) return true;
  lines.push_back(SectionHeader(keyPath));
  try {
    WriteLines(path_, lines);
  } catch (const xbase::Error&) {
    return false;
  }
  return true;
}

std::optional<std::string> IniRegistry::ReadString(std::string_view keyPath,
                                                   std::string_view name) {
  std::vector<std::string> lines = ReadLines(path_);
  SectionSpan span = FindSection(lines, keyPath);
  if (span.header < 0) return std::nullopt;
  for (int i = span.header + 1; i < span.end; ++i) {
    std::string_view n, v;
    if (SplitValue(lines[i], n, v) && EqualsIgnoringCase(n, name)) return std::string(v);
  }
  return std::nullopt;
}

void IniRegistry::WriteString(std::string_view keyPath, std::string_view name,
                              std::string_view value) {
  std::vector<std::string> lines = ReadLines(path_);
  SectionSpan span = FindSection(lines, keyPath);
  if (span.header < 0) {
    lines.push_back(SectionHeader(keyPath));
    span.header = static_cast<int>(lines.size()) - 1;
    span.end = static_cast<int>(lines.size());
  }
  std::string line = std::string(name) + "=" + std::string(value);
  int insertAt = span.header + 1;
  for (int i = span.header + 1; i < span.end; ++i) {
    std::string_view n, v;
    if (SplitValue(lines[i], n, v) && EqualsIgnoringCase(n, name)) {
      lines[i] = line;
      WriteLines(path_, lines);
      return;
    }
    if (!TrimBlanks(lines[i]).empty()) insertAt = i + 1;
  }
  lines.insert(lines.begin() + insertAt, line);
  WriteLines(path_, lines);
}

}  // namespace platform
