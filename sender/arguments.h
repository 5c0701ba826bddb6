#pragma once
// The command line of senddata. A first argument "A" (exactly: capital letter, nothing
// trimmed) starts a send run by itself three seconds after the window is shown. A send
// run starts the product's tool only when the program was started by hand: without a
// first argument, or with one that is empty once the blanks and control characters
// around it are removed. So "a", or any other argument, runs on "Invia" and starts no tool.
#include <string>
#include <vector>

namespace sender {

struct Arguments {
  bool automaticStart = false;
  bool startedByHand = true;

  // `args` are the arguments after the program name.
  static Arguments Parse(const std::vector<std::string>& args);
};

}  // namespace sender
