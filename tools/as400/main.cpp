// as400standin ALIASES_INI [CENTRAL_DIRECTORY] [--seed N] [--scale N]
// The AS/400 stand-in for tests and the demo: takes what senddata staged in the outbound
// alias of the company that ALIASES_INI describes, keeps it in the central system's own
// files (CENTRAL_DIRECTORY, by default "as400" beside ALIASES_INI), and leaves a new
// delivery in the inbound alias for recvdata. Each run is one cycle; run recvdata before
// the next one, since every delivery replaces the one before.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/as400/standin.h"
#include "xbase/session.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: as400standin ALIASES_INI [CENTRAL_DIRECTORY] [--seed N] [--scale N]\n");
  return 2;
}

bool ParseNumber(const char* text, long long min, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= min;
}

}  // namespace

int main(int argc, char** argv) {
  std::string aliases, central;
  as400::StandinOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long long n = 0;
    if ((arg == "--seed" || arg == "--scale") && i + 1 < argc &&
        ParseNumber(argv[i + 1], arg == "--scale" ? 1 : 0, n)) {
      if (arg == "--seed")
        options.seed = static_cast<std::uint64_t>(n);
      else
        options.scale = static_cast<int>(n);
      ++i;
    } else if (!arg.empty() && arg[0] != '-' && aliases.empty()) {
      aliases = arg;
    } else if (!arg.empty() && arg[0] != '-' && central.empty()) {
      central = arg;
    } else {
      return Usage();
    }
  }
  if (aliases.empty()) return Usage();
  try {
    xbase::Session session;
    session.Load(aliases);
    const std::filesystem::path directory =
        central.empty() ? std::filesystem::path(session.IniPath()).parent_path() / "as400"
                        : std::filesystem::path(central);
    options.centralDirectory = std::filesystem::absolute(directory).lexically_normal().string();
    const as400::CycleReport report = as400::RunCycle(session, options);
    as400::PrintReport(std::cout, report, session);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "as400standin: %s\n", e.what());
    return 1;
  }
}
