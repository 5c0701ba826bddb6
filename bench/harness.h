#pragma once
// What every benchmark shares: its scale argument, a stopwatch, and the RESULT lines that
// end its output ("RESULT <name> value=<number> unit=<unit> goal=<number>", the value
// not to exceed the goal). A figure measured against a baseline of the same run is their
// ratio: a time ratio below 1 is a speed-up.
#include <chrono>
#include <string_view>

namespace tessaron::bench {

// The optional scale argument: `fallback` without one; a usage message and exit status 2
// when it is not a positive number.
double ScaleArgument(int argc, char** argv, double fallback = 1);

class Stopwatch {
 public:
  Stopwatch() : start_(Clock::now()) {}
  void Restart() { start_ = Clock::now(); }
  // Seconds since the stopwatch started (or restarted).
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
};

// The seconds `work` takes.
template <typename Work>
double TimeSeconds(Work&& work) {
  const Stopwatch watch;
  work();
  return watch.Seconds();
}

// Prints the RESULT line of a headline figure, its value with `decimals` decimals.
void PrintResult(std::string_view name, double value, std::string_view unit, double goal,
                 int decimals = 2);

// Prints the RESULT line of `seconds` against the baseline's seconds of the same run (their
// ratio, unit "x" unless given) and returns the ratio.
double PrintRatioResult(std::string_view name, double seconds, double baselineSeconds, double goal,
                        int decimals = 2, std::string_view unit = "x");

}  // namespace tessaron::bench
