#pragma once
// Many fields copied from the current record of one open table into the record another
// table is changing, each as its accessor reads and writes it: the field-by-field copy
// of an import or an export, worked out once for the two layouts. Where both fields have
// the same type, width and decimals the copy moves bytes: text fields always (runs of
// them lying side by side in both records at once), numbers when they are stored as this
// layer writes them, dates when they are blanks or valid dates, and a blank number as
// the digits of 0 it is written as. Anything
// else goes through the accessors (Field::CopyFrom), so the result is always the bytes
// the accessor copy stores. Both tables must stay open while the plan is used.
#include <array>
#include <cstdint>
#include <vector>

#include "xbase/field_codec.h"

namespace xbase {

class Field;
class Table;

class FieldCopyPlan {
 public:
  // Adds the copy of `from` into `to`. Every source field must be of one table, every
  // destination field of one table; throws xbase::Error otherwise.
  void Add(Field& from, Field& to, Accessor accessor);
  // Writes every field into the destination's record being changed.
  void Copy() const;
  std::size_t size() const { return count_; }

 private:
  enum class Op : std::uint8_t { kBytes, kNumber, kDate, kAccessor };
  // Numbers wider than this (dBase allows 20 digits) take the accessors.
  static constexpr std::size_t kMaxNumberWidth = 20;
  struct Step {
    Op op;
    Accessor accessor;
    std::uint32_t fromOffset, toOffset, length;
    Field* from;
    Field* to;
    std::array<std::uint8_t, kMaxNumberWidth> zero;  // kNumber: the bytes 0 is written as
  };

  Table* fromTable_ = nullptr;
  Table* toTable_ = nullptr;
  std::vector<Step> steps_;
  std::size_t count_ = 0;
};

}  // namespace xbase
