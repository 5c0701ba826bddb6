#include "xbase/sql/condition_filter.h"

#include "xbase/sql/equality_lookups.h"
#include "xbase/sql/statement.h"
#include "xbase/table.h"
#include "xbase/table_file.h"

namespace xbase {

const BoundCondition& ConditionFilter::BindTo(TableFile& file) const {
  bound_.reset();
  boundFile_ = nullptr;
  candidates_.reset();
  if (keptFile_.get() == &file) {
    bound_.emplace(condition_, file.Layout(), keptName_);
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

std::optional<std::vector<std::uint32_t>> ConditionFilter::Candidates(TableFile& file) const {
  // A binding is kept only while this filter keeps its file open: then the file, and so
  // its layout, is certainly the one bound.
  const bool kept = keptFile_.get() == &file;
  const BoundCondition& bound = kept && boundFile_ == &file ? *bound_ : BindTo(file);
  if (!kept) {
    std::shared_ptr<TableFile> shared = TableFile::Open(file.Path());  // the open instance
    keptFile_ = shared.get() == &file ? std::move(shared) : nullptr;
    keptName_ = TableNameOf(file);
  }
  const EqualityPart& equality = bound.equality();
  if (equality.fields.empty()) return std::nullopt;
  if (kept && candidates_ && candidatesChangeCount_ == file.ChangeCount()) return candidates_;
  const std::vector<std::uint32_t>* found =
      EqualityLookups::Of(file).On(equality.fields).Find(equality.key);
  candidates_ = found ? *found : std::vector<std::uint32_t>{};
  candidatesChangeCount_ = file.ChangeCount();
  return candidates_;
}

void ConditionFilter::TakeOverFrom(const RecordFilter* previous) {
  if (auto* old = dynamic_cast<const ConditionFilter*>(previous)) {
    keptFile_ = old->keptFile_;
    keptName_ = old->keptName_;
  }
}

void SetFilter(Table& table, Condition condition) {
  auto filter = std::make_shared<ConditionFilter>(std::move(condition));
  filter->TakeOverFrom(table.RecordFilterObject().get());
  table.SetRecordFilter(std::move(filter));
}

std::shared_ptr<ConditionFilter> CompileFilterFor(Table& table, std::string_view text) {
  auto filter = std::make_shared<ConditionFilter>(ParseFilter(text));
  filter->TakeOverFrom(table.RecordFilterObject().get());
  return filter;
}

namespace {
// Filters given as text (Table::SetFilter) are conditions of the dialect.
const bool kTextFiltersRegistered = [] {
  Table::SetFilterCompiler([](Table& table, std::string_view text) {
    return std::shared_ptr<const RecordFilter>(CompileFilterFor(table, text));
  });
  return true;
}();
}  // namespace

}  // namespace xbase
