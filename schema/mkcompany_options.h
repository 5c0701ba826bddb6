#pragma once
// The command line of mkcompany: one directory and the options that say what goes into
// the company database created there. Options may come before or after the directory;
// a value follows its option as the next argument or after "=" ("--scale 5",
// "--scale=5"); after "--" every argument is a directory.
//   --demo       a generated company with an inbound delivery, ready for a receiver run
//   --scale N    a generated company of size N (1 to kMaxScale) with an inbound delivery
//   --seed N     the generator's seed (0 or more; default 1)
//   --help       prints the usage and creates nothing
#include <cstdint>
#include <string>
#include <vector>

namespace schema {

// The usage text, every option on a line of its own.
extern const char* const kMkcompanyUsage;

struct MkcompanyOptions {
  bool help = false;     // --help: print the usage, nothing else
  std::string directory;
  bool demo = false;
  bool fill = false;     // --scale given
  int scale = 1;
  std::uint64_t seed = 1;
  // Empty when the command line is good; else what is wrong with it, naming the option
  // and the value.
  std::string error;
};

// `args` are the arguments after the program name.
MkcompanyOptions ParseMkcompanyOptions(const std::vector<std::string>& args);

}  // namespace schema
