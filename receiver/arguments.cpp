#include "receiver/arguments.h"

namespace receiver {
namespace {

std::string TrimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

Arguments Arguments::Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  parsed.automaticStart = !args.empty() && args[0] == "A";
  parsed.restoreFirst = parsed.automaticStart && args.size() >= 2 && TrimBlanks(args[1]) == "R";
  return parsed;
}

}  // namespace receiver
