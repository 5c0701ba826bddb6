#include "xbase/sql/condition_filter.h"

#include "xbase/sql/equality_lookups.h"
#include "xbase/table.h"
#include "xbase/table_file.h"

namespace xbase {

const BoundCondition& ConditionFilter::BindTo(TableFile& file) const {
  bound_.reset();
  boundFile_ = nullptr;
  bound_.emplace(condition_, file.Layout(), TableNameOf(file));
  boundFile_ = &file;
  return *bound_;
}

bool ConditionFilter::Accepts(TableFile& file, const std::uint8_t* record) const {
  const BoundCondition& bound = boundFile_ == &file ? *bound_ : BindTo(file);
  return bound.Accepts(record);
}

std::optional<std::vector<std::uint32_t>> ConditionFilter::Candidates(TableFile& file) const {
  const BoundCondition& bound = BindTo(file);
  const EqualityPart& equality = bound.equality();
  if (equality.fields.empty()) return std::nullopt;
  const std::vector<std::uint32_t>* found =
      EqualityLookups::Of(file).On(equality.fields).Find(equality.key);
  if (!found) return std::vector<std::uint32_t>{};
  return *found;
}

void SetFilter(Table& table, Condition condition) {
  table.SetRecordFilter(std::make_shared<const ConditionFilter>(std::move(condition)));
}

}  // namespace xbase
