#include "xbase/sql/condition_filter.h"

#include "xbase/sql/equality_lookups.h"
#include "xbase/sql/statement.h"
#include "xbase/table.h"
#include "xbase/table_file.h"

namespace xbase {

const BoundCondition& ConditionFilter::BindTo(TableFile& file) const {
  bound_.reset();
  boundFile_ = nullptr;
  if (keptFile_.get() == &file) {
    if (replacedBound_ && replacedBound_->RebindValues(condition_, keptName_)) {
      bound_ = std::move(replacedBound_);
    } else {
      bound_.emplace(condition_, file.Layout(), keptName_, nullptr,
                     replacedBound_ ? &*replacedBound_ : nullptr);
    }
    replacedBound_.reset();
  } else {
    bound_.emplace(condition_, file.Layout(), TableNameOf(file));
  }
  boundFile_ = &file;
  return *bound_;
}

bool ConditionFilter::Accepts(TableFile& file, const std::uint8_t* record) const {
  const BoundCondition& bound = boundFile_ == &file ? *bound_ : BindTo(file);
  return bound.Accepts(record);
}

bool ConditionFilter::Candidates(TableFile& file, std::vector<std::uint32_t>& into) const {
  // A binding is kept only while this filter keeps its file open: then the file, and so
  // its layout, is certainly the one bound.
  const bool kept = keptFile_.get() == &file;
  const BoundCondition& bound = kept && boundFile_ == &file ? *bound_ : BindTo(file);
  if (!kept) {
    std::shared_ptr<TableFile> shared = TableFile::Open(file.Path());  // the open instance
    keptFile_ = shared.get() == &file ? std::move(shared) : nullptr;
    keptName_ = TableNameOf(file);
    // A binding handed on by a replaced filter belongs to the file kept before.
    replacedBound_.reset();
  }
  const EqualityPart& equality = bound.equality();
  candidatesExact_ = false;
  if (equality.fields.empty()) return false;
  if (!kept || !lookup_ || lookup_->fields() != equality.fields) {
    lookup_ = &EqualityLookups::Of(file).On(equality.fields);
  }
  bool exact = false;
  const RecordList found = lookup_->Find(equality.key, equality.keyBytes, exact);
  candidatesExact_ = exact && bound.EqualitiesOnly();
  into.assign(found.begin(), found.end());
  return true;
}

void ConditionFilter::TakeOverFrom(const RecordFilter* previous) {
  if (auto* old = dynamic_cast<const ConditionFilter*>(previous)) {
    keptFile_ = old->keptFile_;
    keptName_ = old->keptName_;
    lookup_ = old->lookup_;
    old->HandOverBinding(*this);
  }
}

void ConditionFilter::HandOverBinding(const ConditionFilter& next) const {
  if (bound_ && keptFile_ && boundFile_ == keptFile_.get()) {
    // This filter is being replaced; should it be used again, it binds afresh.
    next.replacedBound_ = std::move(bound_);
  }
  bound_.reset();
  boundFile_ = nullptr;
}

void ConditionFilter::Replace(Condition condition) {
  condition_ = std::move(condition);
  HandOverBinding(*this);
  candidatesExact_ = false;
}

void SetFilter(Table& table, Condition condition) {
  const std::shared_ptr<const RecordFilter>& current = table.RecordFilterObject();
  if (current.use_count() == 1) {
    if (auto* own = dynamic_cast<const ConditionFilter*>(current.get())) {
      // The table's own condition filter, which nothing else holds (SetFilter made it
      // and handed it to this table alone): it takes the new condition in place, so a
      // filter replaced once per parent record is not made and freed each time.
      const_cast<ConditionFilter*>(own)->Replace(std::move(condition));
      table.SetRecordFilter(current);
      return;
    }
  }
  auto filter = std::make_shared<ConditionFilter>(std::move(condition));
  filter->TakeOverFrom(current.get());
  table.SetRecordFilter(std::move(filter));
}

std::shared_ptr<ConditionFilter> CompileFilterFor(Table& table, std::string_view text) {
  auto filter = std::make_shared<ConditionFilter>(ParseFilter(text));
  filter->TakeOverFrom(table.RecordFilterObject().get());
  return filter;
}

bool RegisterConditionFilters() {
  static const bool registered = [] {
    Table::SetFilterCompiler([](Table& table, std::string_view text) {
      return std::shared_ptr<const RecordFilter>(CompileFilterFor(table, text));
    });
    return true;
  }();
  return registered;
}

namespace {
const bool kTextFiltersRegistered = RegisterConditionFilters();
}  // namespace

}  // namespace xbase
