/*
 * Turns the argument list into two flags, checking its size before each access so that short lists
 * give false.
 */
#include "receiver/arguments.h"

#include "base/text.h"

namespace receiver {

Arguments Arguments::Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  parsed.automaticStart = !args.empty() && args[0] == "A";
  parsed.restoreFirst = parsed.automaticStart && args.size() >= 2 && base::Trim(args[1]) == "R";
  return parsed;
}

}  // namespace receiver
