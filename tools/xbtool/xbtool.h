#pragma once
// One run of xbtool: `xbtool COMMAND [ARGUMENTS]`.
//   check [ALIAS|DIR|TABLE]   every table (with its memo file and production index)
//   reindex TABLE             rebuilds every tag of the table's production index
//   dump TABLE [--fields A,B] [--where CONDITION]   records as CSV
//   info TABLE                header, fields and tags
// Exit status: 0 when everything checked is sound (or the command did its work), 1 when
// a problem was found or the command failed, 2 on bad usage.
#include <string>
#include <vector>

#include "tools/xbtool/console.h"

namespace xbtool {

enum ExitStatus : int { kSound = 0, kProblemFound = 1, kBadUsage = 2 };

// `arguments` are the command-line arguments after the program name.
int RunXbtool(const std::vector<std::string>& arguments, Console& console);

}  // namespace xbtool
