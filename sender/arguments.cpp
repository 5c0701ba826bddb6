#include "sender/arguments.h"

namespace sender {
namespace {

// Blanks and control characters: every character up to the blank.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool EmptyOnceTrimmed(const std::string& s) {
  for (char c : s) {
    if (!IsBlankOrControl(c)) return false;
  }
  return true;
}

}  // namespace

Arguments Arguments::Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  parsed.automaticStart = !args.empty() && args[0] == "A";
  parsed.startedByHand = args.empty() || EmptyOnceTrimmed(args[0]);
  return parsed;
}

}  // namespace sender
