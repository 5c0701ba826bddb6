#pragma once
// The steps the exports share, each run once per selected row: the
// staging copy of a record, the flag on the local parent record, and the copy of the
// parent's dependent records that a filter picks out of a local table.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/field_copy.h"
#include "common/table_fields.h"
#include "xbase/sql/condition.h"

namespace xbase {
class Field;
class Query;
class Table;
}  // namespace xbase

namespace sender {

// Appends records to one staging table, each filled from the current record of a local
// source through the export's writes (ExportFields). The fields are resolved on the first
// record and again after Unbind, which a source that is closed and opened anew needs.
class StagingCopy {
 public:
  // What an export writes otherwise into the staging record (a year it shortens, a value
  // it empties): run after the copy, before the post.
  using Finish = std::function<void(xbase::Table& staging)>;

  StagingCopy(xbase::Table& staging, std::vector<common::CrossedField> writes, Finish finish = {})
      : staging_(staging), writes_(std::move(writes)), finish_(std::move(finish)) {}

  // Appends a staging record, fills it from `from`'s current record and posts it.
  void Append(xbase::Query& from);
  void Append(xbase::Table& from);
  void Unbind() { copier_.reset(); }

 private:
  template <typename Source>
  void AppendFrom(Source& from);

  xbase::Table& staging_;
  std::vector<common::CrossedField> writes_;
  Finish finish_;
  std::optional<common::FieldCopier> copier_;
};

// The transfer flag of the local parent records: the local table is opened when it is
// not open, its index selected and searched for the key (from wherever it stands: the
// search does not depend on the position); a record found gets "X" in the flag field and
// is posted. A key that is not found flags nothing, and the export goes on (the record
// is sent again by the next run).
class TransferFlag {
 public:
  TransferFlag(xbase::Table& local, std::string index, std::string field)
      : local_(local), index_(std::move(index)), fieldName_(std::move(field)) {}

  // Returns whether the record was found and flagged.
  bool Set(std::string_view key);

 private:
  xbase::Table& local_;
  std::string index_;
  std::string fieldName_;
  xbase::Field* field_ = nullptr;  // resolved once the table is open
};

// Copies, in the table's order, every record of `local` that passes `filter` into the
// staging table: filtering off, the filter set, filtering on, the table opened when it is
// not open and positioned on its first record, then each passing record appended through
// `copy`, then `afterEach` run when given (a line's own dependents copied before the next
// line). The filter stays set afterwards. Equalities in the filter find their records
// through the file's equality lookups, so each parent costs its matches. The table is
// never closed to take a new filter: on the open table the filter gives the same records,
// and opening it again would look its file up in the alias's folder once per parent.
void CopyDependents(xbase::Table& local, xbase::Condition filter, StagingCopy& copy,
                    const std::function<void()>& afterEach = {});

// The selection step of CopyDependents for an export that handles each picked record
// itself: filtering off, the filter set, filtering on, the table opened when it is not
// open, positioned on its first passing record. Returns whether the table was opened
// here (the fields of an earlier opening are then gone).
bool SelectDependents(xbase::Table& local, xbase::Condition filter);

}  // namespace sender
