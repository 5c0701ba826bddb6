/*
 * Looks up and changes values in a registry file handled as a list of lines. A call loads the
 * lines, finds the key's section as a range of indexes and searches only that range; a change
 * edits the list and writes all of it back. Indexes hold only for the list they were found in, so
 * an insertion must come after the search.
 */
#include "platform/ini_registry.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "base/error.h"
#include "base/ini_file.h"
#include "base/names.h"

namespace platform {
namespace {

using base::IniLine;

// The file as lines (without line ends); empty when it does not exist.
std::vector<std::string> ReadLines(const std::string& path) {
  return base::ReadIniLines(path).value_or(std::vector<std::string>{});
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    // Flushing first makes a failed write, such as on a full disk, visible to the check below
    // while the old file is still in place.
    out.flush();
    if (!out) throw base::Error("registry file \"" + path + "\": cannot write " + temp);
  }
  std::remove(path.c_str());  // rename does not replace an existing file on Windows
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    throw base::Error("registry file \"" + path + "\": cannot replace it with " + temp);
  }
}

// Where a key's section lies in the file: its header line and the line after its last
// line (the next header or the end). header is -1 when the key does not exist.
struct SectionSpan {
  int header = -1;
  int end = 0;
};

// The first matching section wins; the next header closes it, even one for the same key. For the
// lines [a], x=1, [b] the key a gives header 0 and end 2.
SectionSpan FindSection(const std::vector<std::string>& lines, std::string_view keyPath) {
  SectionSpan span;
  std::string_view key = KeyPathBelowRoot(keyPath);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const IniLine line = base::ParseIniLine(lines[i]);
    if (line.kind != IniLine::Kind::kSection) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (base::NameEquals(KeyPathBelowRoot(line.name), key)) span.header = i;
  }
  span.end = static_cast<int>(lines.size());
  return span;
}

// Whether the line is the value `name`.
bool IsValue(const IniLine& line, std::string_view name) {
  return line.kind == IniLine::Kind::kValue && base::NameEquals(line.name, name);
}

// "[key path]" (written without the leading separator).
std::string SectionHeader(std::string_view keyPath) {
  std::string header(1, '[');
  header.append(KeyPathBelowRoot(keyPath));
  header.push_back(']');
  return header;
}

}  // namespace

// Stored headers and requested keys both pass through here, so a key is found with or without its
// leading separator. The result points into the caller's text.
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
  } catch (const base::Error&) {
    // A failed write is reported as false here, whereas WriteString lets the same error reach its
    // caller.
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
    const IniLine line = base::ParseIniLine(lines[i]);
    if (IsValue(line, name)) return std::string(line.value);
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
    const IniLine parsed = base::ParseIniLine(lines[i]);
    if (IsValue(parsed, name)) {
      // The whole line is replaced, so the name takes the caller's spelling.
      lines[i] = line;
      WriteLines(path_, lines);
      return;
    }
    // A new value goes after the section's last line that is not blank, so empty lines before the
    // next header stay there: with [a], x=1, an empty line and [b], it is inserted at index 2.
    if (parsed.kind != IniLine::Kind::kBlank) insertAt = i + 1;
  }
  lines.insert(lines.begin() + insertAt, line);
  WriteLines(path_, lines);
}

}  // namespace platform
