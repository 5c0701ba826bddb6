/*
 * Formats findings as lines and collects them with a limit for each table and tag. Add counts
 * everything and keeps the first ones, Merge carries both the kept and the counted ones over, and
 * Finish turns the surplus into closing lines.
 */
#include "xbase/check/finding.h"

#include <algorithm>

namespace xbase::check {

std::string FormatFinding(const Finding& f) {
  std::string line = f.table;
  if (!f.tag.empty()) line += " tag " + f.tag;
  if (f.page) line += " page " + std::to_string(*f.page);
  if (f.record != 0) line += " record " + std::to_string(f.record);
  line += ": ";
  if (f.severity == Severity::kNote) line += "note: ";
  return line + f.what;
}

void FindingList::Add(Finding finding) {
  const bool problem = finding.severity == Severity::kProblem;
  if (problem) ++problems_;
  Place& place = perPlace_[{finding.table, finding.tag}];
  // With a limit of 20, the 21st finding of a place is counted and dropped. Notes and problems
  // share the limit.
  if (++place.seen > limit_) {
    place.droppedProblem = place.droppedProblem || problem;
    return;
  }
  findings_.push_back(std::move(finding));
}

void FindingList::Merge(FindingList&& other) {
  std::size_t keptProblems = 0;
  for (Finding& f : other.findings_) {
    if (f.severity == Severity::kProblem) ++keptProblems;
    Add(std::move(f));
  }
  // Add has counted the problems that `other` kept, so just its dropped ones are added: 25 found
  // and 20 kept add 5 here, and the same 5 go to `seen` below.
  problems_ += other.problems_ - keptProblems;
  for (const auto& [where, place] : other.perPlace_) {
    if (place.seen <= other.limit_) continue;
    Place& mine = perPlace_[where];
    mine.seen += place.seen - other.limit_;
    mine.droppedProblem = mine.droppedProblem || place.droppedProblem;
  }
  other.findings_.clear();
  other.perPlace_.clear();
  other.problems_ = 0;
}

void FindingList::Finish() {
  for (const auto& [where, place] : perPlace_) {
    if (place.seen <= limit_) continue;
    Finding more;
    more.severity = place.droppedProblem ? Severity::kProblem : Severity::kNote;
    more.table = where.first;
    more.tag = where.second;
    more.what = "and " + std::to_string(place.seen - limit_) + " more like the above";
    // Pushed directly, since Add would drop the line as past the limit and count it as another
    // problem.
    findings_.push_back(std::move(more));
  }
}

}  // namespace xbase::check
