#include "sender/export_steps.h"

#include "common/catalogue.h"
#include "xbase/sql/condition_filter.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace sender {

template <typename Source>
void StagingCopy::AppendFrom(Source& from) {
  if (!copier_) copier_.emplace(from, staging_, std::span<const common::FieldUse>{}, writes_);
  staging_.Append();
  copier_->Copy();
  if (finish_) finish_(staging_);
  staging_.Post();
}

void StagingCopy::Append(xbase::Query& from) { AppendFrom(from); }
void StagingCopy::Append(xbase::Table& from) { AppendFrom(from); }

bool TransferFlag::Set(std::string_view key) {
  if (!local_.Active()) {
    local_.SetIndexName(index_);
    local_.Open();
    field_ = nullptr;
  } else if (!xbase::NameEquals(local_.IndexName(), index_)) {
    // Selecting the index the table already has would change nothing.
    local_.SetIndexName(index_);
  }
  if (!field_) field_ = &local_.FieldByName(fieldName_);
  // The search finds the key from wherever the table stands: going to the first record
  // before it, once per parent, would only read a record for nothing.
  if (!local_.FindKey(key)) return false;
  local_.Edit();
  field_->SetAsString(common::kFlagTransferred);
  local_.Post();
  return true;
}

bool SelectDependents(xbase::Table& local, xbase::Condition filter) {
  local.SetFiltered(false);
  xbase::SetFilter(local, std::move(filter));
  local.SetFiltered(true);
  const bool opened = !local.Active();
  if (opened) local.Open();
  local.First();
  return opened;
}

void CopyDependents(xbase::Table& local, xbase::Condition filter, StagingCopy& copy,
                    const std::function<void()>& afterEach) {
  if (SelectDependents(local, std::move(filter))) copy.Unbind();  // fields of an earlier opening are gone
  for (; !local.Eof(); local.Next()) {
    copy.Append(local);
    if (afterEach) afterEach();
  }
}

}  // namespace sender
