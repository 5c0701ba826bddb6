#pragma once
// The note that follows a run stopped by an error, for the log and the plain view: where
// it stopped, what the step that failed had written before the error (it stays: nothing
// is undone), and which steps before it ran to their end and kept what they wrote.
//   run stopped by an error in operation 5 "Listini Articoli" (12 added, 3 changed before
//   the error stay); operations 1 to 4 kept their records
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shell {

struct StoppedRun {
  std::string where;  // `operation 5 "Listini Articoli"`
  std::vector<std::pair<std::string, std::int64_t>> sofar;  // {"added", 12}; may be empty
  std::string step;   // "operation", "phase": the steps of a run, singular
  std::vector<int> completed;  // the steps that ran to their end before it, in order
  std::string kept;   // what they kept: "records"
};

std::string StoppedRunNote(const StoppedRun& stopped);

}  // namespace shell
