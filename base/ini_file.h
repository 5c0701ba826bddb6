#pragma once
// The INI files the programs read and keep: "[section]" lines, then "name=value" lines.
// Lines end in LF or CR LF. Blanks and tabs around a line, a section name or a value name
// are not part of it; the blanks and tabs after "=" are not part of the value, and the
// value keeps whatever else it holds (trailing blanks too: a reader that wants them gone
// trims them). Lines starting with ";" or "#" are comments.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

struct IniLine {
  enum class Kind {
    kBlank,    // nothing but blanks
    kComment,  // ";..." or "#..."
    kSection,  // "[name]"
    kValue,    // "name=value"
    kOther,    // anything else: no "=", or nothing before it
  };
  Kind kind = Kind::kBlank;
  std::string_view name;   // of a section or a value
  std::string_view value;  // of a value
};

// How the reader sees one line (without its line end). A section line starts with "[";
// its name runs to the "]" that ends the line, else to the first "]", else to the end.
IniLine ParseIniLine(std::string_view line);

// The lines of the file at `path`, without their line ends; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadIniLines(const std::string& path);

// A path that a value of the INI file at `iniPath` gives: an absolute one as it is, a
// relative one relative to the file's own folder.
std::string PathBesideIniFile(const std::string& iniPath, const std::string& value);

// The values of every section named `section` (any letter case), in the order of the
// lines: name and value as ParseIniLine gives them, but without blanks, tabs or carriage
// returns at the value's end (settings and paths never end in them).
std::vector<std::pair<std::string, std::string>> IniSectionValues(
    const std::vector<std::string>& lines, std::string_view section);

}  // namespace base
