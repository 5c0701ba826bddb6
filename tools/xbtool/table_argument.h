#pragma once
// What a command's argument names. A table is a .DBF file, given by its path (with or
// without .DBF, in any letter case) or as ALIAS:NAME (or :ALIAS:NAME) with an alias of
// the aliases file the programs use. `check` also takes a directory or a bare alias,
// meaning every table in it. An argument that names nothing is a UsageError.
#include <string>
#include <vector>

namespace xbtool {

// The path of the .DBF file that `argument` names.
std::string ResolveTable(const std::string& argument);

// The .DBF files that `argument` names, sorted by name; the current directory's when
// `argument` is empty.
std::vector<std::string> ResolveTables(const std::string& argument);

}  // namespace xbtool
