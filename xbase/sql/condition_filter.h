#pragma once
// A Condition used as a table's record filter. Navigation visits only the records that
// pass; a condition with equalities on its top level hands the table its candidates from
// the file's equality lookup, so setting a new filter per parent record costs the
// matches, not a pass over the table.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "xbase/record_filter.h"
#include "xbase/sql/bound_condition.h"
#include "xbase/sql/condition.h"

namespace xbase {

class EqualityLookup;
class Table;

// Not for use from several threads at once: its const members keep its binding, the file
// it was bound to and the last candidates in mutable caches.
class ConditionFilter : public RecordFilter {
 public:
  explicit ConditionFilter(Condition condition) : condition_(std::move(condition)) {}

  const Condition& condition() const { return condition_; }
  // Throw xbase::Error when the condition names a field the table lacks or gives a value
  // that does not fit its field.
  bool Accepts(TableFile& file, const std::uint8_t* record) const override;
  bool Candidates(TableFile& file, std::vector<std::uint32_t>& into) const override;
  // A condition of equalities only, found in a lookup list that holds no other values.
  bool CandidatesAreExact() const override { return candidatesExact_; }

 private:
  const BoundCondition& BindTo(TableFile& file) const;

  friend void SetFilter(Table& table, Condition condition);
  friend std::shared_ptr<ConditionFilter> CompileFilterFor(Table& table, std::string_view text);
  void TakeOverFrom(const RecordFilter* previous);
  // Takes `condition` in place of the one it has, keeping its file and lookup.
  void Replace(Condition condition);
  // Gives this filter's binding, when it is on the kept file, to `next`, which replaces
  // it (or is this filter itself, taking a new condition).
  void HandOverBinding(const ConditionFilter& next) const;

  Condition condition_;
  // The file whose lookups this filter uses, kept open while the filter is set: a table
  // that is closed and reopened per parent record (with a new filter each time) keeps
  // its file, and so its equality lookups, as long as it keeps a condition filter.
  mutable std::shared_ptr<TableFile> keptFile_;
  mutable std::string keptName_;  // its name for messages
  // The condition bound to the file last used; bound again whenever candidates are
  // asked for (at the start of every pass) or another file comes along.
  mutable const TableFile* boundFile_ = nullptr;
  mutable std::optional<BoundCondition> bound_;
  // The binding of the filter this one replaced, on the kept file: of the same shape it
  // only takes the new values; otherwise it still spares looking the fields up again.
  mutable std::optional<BoundCondition> replacedBound_;
  mutable bool candidatesExact_ = false;  // of the last list handed out
  // The kept file's lookup last used, handed on like the file.
  mutable const EqualityLookup* lookup_ = nullptr;
};

// Sets `condition` as the table's Filter; Filtered switches it on and off as before. The
// table may be closed: the condition is tied to the table's fields when it is opened.
void SetFilter(Table& table, Condition condition);

// The filter for a filter text (`Table::SetFilter`): parsed with the WHERE grammar, so
// its values must be quoted literals (QuoteSqlText). Tables reach it through the filter
// compiler that this part of the layer registers. Prefer SetFilter with a Condition: it
// takes values as values, and a text set while the table is closed is compiled afresh on
// opening, without the file and lookups that a replaced condition filter hands on.
std::shared_ptr<ConditionFilter> CompileFilterFor(Table& table, std::string_view text);

// Registers CompileFilterFor as the tables' filter compiler (idempotent). It runs when
// the program starts; the variable below makes every program that includes this header
// link it in, so filters given as text work there.
bool RegisterConditionFilters();
inline const bool kConditionFiltersRegistered = RegisterConditionFilters();

}  // namespace xbase
