#pragma once
// Where xbtool writes: results to standard output, messages and the progress line to
// standard error. The progress line is drawn only when standard error is a terminal.
#include <ostream>

namespace xbtool {

struct Console {
  std::ostream& out;
  std::ostream& err;
  bool progressOnTerminal = false;
  // Makes `out` write bytes as given, for output with line ends of its own (the CSV of
  // `dump`); null where `out` does so anyway.
  void (*binaryOut)() = nullptr;
};

// Whether standard error is a terminal (one implementation per system).
bool StandardErrorIsTerminal();
// Makes standard output write bytes as given: the CSV of `dump` ends its lines with CR LF
// itself, which a text-mode stream would turn into CR CR LF. Other output keeps the
// system's line ends.
void UseBinaryStandardOutput();

}  // namespace xbtool
