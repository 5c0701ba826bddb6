#pragma once
// Copies the fields of a list from one table's current record into the record another
// table is changing, each read and written with its own accessor kind (a numeric field
// copied as fixed-point keeps four decimals, whatever both layouts hold); fields whose
// bytes that copy would store unchanged move as bytes (xbase::FieldCopyPlan). The names are
// resolved when the copier is built, so a run over many records looks each field up once.
// Both tables must stay open while the copier is used.
#include <span>
#include <string>
#include <vector>

#include "common/table_fields.h"
#include "xbase/field_copy_plan.h"

namespace xbase {
class Field;
class Query;
class Table;
}  // namespace xbase

namespace common {

class FieldCopier {
 public:
  // Every field of `same` is copied from the source field of the same name, every field
  // of `crossed` from its source field. Throws base::Error naming the table and field
  // when either table lacks one.
  FieldCopier(xbase::Table& from, xbase::Table& to, std::span<const FieldUse> same,
              std::span<const CrossedField> crossed = {});
  // The same from the current row of an open query (the exports copy their selection
  // rows); the query must stay open on the same statement while the copier is used.
  FieldCopier(xbase::Query& from, xbase::Table& to, std::span<const FieldUse> same,
              std::span<const CrossedField> crossed = {});

  // Writes every field of the lists into `to`'s record being changed.
  void Copy() const;
  std::size_t size() const { return plan_.size(); }

 private:
  template <typename Source>
  void Resolve(Source& from, xbase::Table& to, std::span<const FieldUse> same,
               std::span<const CrossedField> crossed);

  xbase::FieldCopyPlan plan_;
};

}  // namespace common
