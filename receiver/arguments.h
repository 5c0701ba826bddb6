#pragma once
// The command line of recvdata: "A" (exactly, capital letter) starts a run by itself
// three seconds after the window is shown; a second argument "R" (blanks around it do not
// count) runs the restore tool first. "R" counts only together with "A".
#include <string>
#include <vector>

namespace receiver {

struct Arguments {
  bool automaticStart = false;
  bool restoreFirst = false;

  // `args` are the arguments after the program name.
  static Arguments Parse(const std::vector<std::string>& args);
};

}  // namespace receiver
