#pragma once
// A record filter of a table (Filter/Filtered): which records navigation visits.
#include <cstdint>
#include <vector>

namespace xbase {

class TableFile;

// Not for use from several threads at once: a filter may keep what it found about a file
// (ConditionFilter keeps its binding and candidates), though its members are const.
class RecordFilter {
 public:
  virtual ~RecordFilter() = default;
  // Whether the raw record passes.
  virtual bool Accepts(TableFile& file, const std::uint8_t* record) const = 0;
  // Puts into `into` the record numbers, in natural order, that may pass (from an
  // equality lookup) and returns true; false, leaving `into` alone, when every record
  // must be tested. `into` keeps its storage from one filter to the next.
  virtual bool Candidates(TableFile& file, std::vector<std::uint32_t>& into) const {
    (void)file;
    (void)into;
    return false;
  }
  // True when the candidates last given are exactly the live records that pass, as long
  // as the file does not change: navigation then skips testing them.
  virtual bool CandidatesAreExact() const { return false; }
};

}  // namespace xbase
