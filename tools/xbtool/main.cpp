// xbtool COMMAND [ARGUMENTS]: the maintenance tool for the company database's tables.
#include <iostream>
#include <string>
#include <vector>

#include "tools/xbtool/console.h"
#include "tools/xbtool/xbtool.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  xbtool::Console console{std::cout, std::cerr, xbtool::StandardErrorIsTerminal(), xbtool::UseBinaryStandardOutput};
  return xbtool::RunXbtool(arguments, console);
}
