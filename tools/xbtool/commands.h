#pragma once
// The commands of xbtool. Each reads its own arguments (a UsageError for wrong ones),
// prints its --help, and returns its exit status; the errors of the table layer it lets
// through (status 1).
#include <string>
#include <vector>

#include "tools/xbtool/console.h"

namespace xbtool {

int RunCheck(const std::vector<std::string>& arguments, Console& console);
int RunReindex(const std::vector<std::string>& arguments, Console& console);
int RunDump(const std::vector<std::string>& arguments, Console& console);
int RunInfo(const std::vector<std::string>& arguments, Console& console);

}  // namespace xbtool
