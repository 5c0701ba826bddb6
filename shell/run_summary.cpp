/*
 * Composes a one-line note on a stopped run: where it stopped, what the failed step had already
 * written, and which earlier steps finished. Empty lists drop or reword their part, and one
 * finished step takes the singular.
 */
#include "shell/run_summary.h"

namespace shell {
namespace {

// "1 to 4", "1 to 3, 5", "6".
std::string Numbers(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    // Finds the end of a run of consecutive numbers. For 1, 2, 3, 5 the first pass gives "1 to 3",
    // the second ", 5".
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (j > i) text += " to " + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

}  // namespace

std::string StoppedRunNote(const StoppedRun& stopped) {
  std::string note = "run stopped by an error in " + stopped.where;
  if (!stopped.sofar.empty()) {
    std::string written;
    for (const auto& [what, n] : stopped.sofar)
      written += (written.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    note += " (" + written + " before the error stay)";
  }
  note += "; ";
  if (stopped.completed.empty()) {
    note += "no " + stopped.step + " ran before it";
  } else if (stopped.completed.size() == 1) {
    note += stopped.step + " " + Numbers(stopped.completed) + " kept its " + stopped.kept;
  } else {
    note += stopped.step + "s " + Numbers(stopped.completed) + " kept their " + stopped.kept;
  }
  return note;
}

}  // namespace shell
