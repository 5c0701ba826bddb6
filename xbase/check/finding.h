#pragma once
// What a check of a table found wrong: one finding a line, naming the table and, where
// they apply, the index tag, the index page and the record. A problem is damage that
// dBase programs or this layer would trip over; a note is something harmless that a
// careful reader still wants to know (a stale statistic, unused pages).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xbase::check {

enum class Severity { kProblem, kNote };

struct Finding {
  Severity severity = Severity::kProblem;
  std::string table;                  // the table's name, as its file is named
  std::string tag;                    // empty: not about one index tag
  std::optional<std::uint32_t> page;  // index page (512-byte pages from the file start)
  std::uint32_t record = 0;           // 0: not about one record
  std::string what;
};

// "D4MAIN tag KEY_U page 132: entry 5 is out of order", notes with "note: " before the
// text.
std::string FormatFinding(const Finding& finding);

// Collects the findings of one check. A badly damaged tag would give a line for each of
// its entries, so each (table, tag) keeps its first `limitPerPlace` problems and counts
// the rest; Finish adds one line saying how many more there were.
class FindingList {
 public:
  explicit FindingList(std::size_t limitPerPlace = 20) : limit_(limitPerPlace) {}

  void Add(Finding finding);
  // Adds the findings of `other` (a list of a part of the same check) as if they had been
  // added here, counting what `other` left out past its limit; `other` is left empty.
  void Merge(FindingList&& other);
  // Ends the list: adds the "... more" lines. Called once, after the last Add.
  void Finish();

  const std::vector<Finding>& All() const { return findings_; }
  std::vector<Finding> Take() { return std::move(findings_); }
  // Problems found, including the ones past the limit.
  std::size_t ProblemCount() const { return problems_; }

 private:
  std::size_t limit_;
  std::vector<Finding> findings_;
  struct Place {
    std::size_t seen = 0;
    bool droppedProblem = false;
  };
  std::map<std::pair<std::string, std::string>, Place> perPlace_;
  std::size_t problems_ = 0;
};

}  // namespace xbase::check
