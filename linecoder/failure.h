#pragma once
// Failures of the line encoder. Each one ends the tool with its own exit code, so a script
// that runs it can tell them apart, and carries a message that names the file concerned.
#include <stdexcept>
#include <string>

namespace linecoder {

// Exit codes of the tool. 1 and 2 are the argument checks; the others are the failures of
// a run. 0 is a complete encoding.
enum ExitCode : int {
  kExitEncoded = 0,
  kExitMissingInput = 1,
  kExitMissingOutput = 2,
  kExitInputUnreadable = 3,
  kExitLineTooLong = 4,
  kExitOutputNotCreatable = 5,
  kExitOutputNotWritable = 6,
};

class Failure : public std::runtime_error {
 public:
  Failure(ExitCode exitCode, const std::string& message)
      : std::runtime_error(message), exitCode_(exitCode) {}

  ExitCode Code() const { return exitCode_; }

 private:
  ExitCode exitCode_;
};

}  // namespace linecoder
