#pragma once
// A record filter of a table (Filter/Filtered): which records navigation visits.
#include <cstdint>
#include <optional>
#include <vector>

namespace xbase {

class TableFile;

class RecordFilter {
 public:
  virtual ~RecordFilter() = default;
  // Whether the raw record passes.
  virtual bool Accepts(TableFile& file, const std::uint8_t* record) const = 0;
  // Record numbers, in natural order, that may pass (from an equality lookup); nullopt
  // when every record must be tested.
  virtual std::optional<std::vector<std::uint32_t>> Candidates(TableFile& file) const {
    (void)file;
    return std::nullopt;
  }
  // True when the candidates last given are exactly the live records that pass, as long
  // as the file does not change: navigation then skips testing them.
  virtual bool CandidatesAreExact() const { return false; }
};

}  // namespace xbase
