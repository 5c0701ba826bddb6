/*
 * Parses the scale argument and prints the result lines; ratios go through PrintResult, so both
 * kinds of figure share one format.
 */
#include "bench/harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessaron::bench {

double ScaleArgument(int argc, char** argv, double fallback) {
  if (argc < 2) return fallback;
  char* end = nullptr;
  const double scale = std::strtod(argv[1], &end);
  // The whole argument must be a number, so "2x" is refused. Writing !(scale > 0) also refuses
  // NaN, which scale <= 0 would let through.
  if (end == argv[1] || *end != '\0' || !(scale > 0) || argc > 2) {
    std::fprintf(stderr, "usage: %s [scale]  (a positive number)\n",
                 std::filesystem::path(argv[0]).filename().string().c_str());
    std::exit(2);
  }
  return scale;
}

void PrintResult(std::string_view name, double value, std::string_view unit, double goal,
                 int decimals) {
  // The explicit lengths are needed because a string_view need not end in a null character.
  std::printf("RESULT %.*s value=%.*f unit=%.*s goal=%g\n", static_cast<int>(name.size()),
              name.data(), decimals, value, static_cast<int>(unit.size()), unit.data(), goal);
}

double PrintRatioResult(std::string_view name, double seconds, double baselineSeconds, double goal,
                        int decimals, std::string_view unit) {
  const double ratio = seconds / baselineSeconds;
  PrintResult(name, ratio, unit, goal, decimals);
  return ratio;
}

}  // namespace tessaron::bench
