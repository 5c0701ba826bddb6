#include "xbase/field_copy_plan.h"

#include <cstring>
#include <utility>

#include "xbase/error.h"
#include "xbase/field.h"
#include "xbase/table.h"

namespace xbase {
namespace {

bool SameDefinition(const FieldDef& a, const FieldDef& b) {
  return a.type == b.type && a.length == b.length && a.decimals == b.decimals;
}

// Only blanks: what the fixed-point and integer accessors read as 0 at once.
bool AllBlanks(const std::uint8_t* p, std::size_t n) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  for (std::uint64_t eight; n >= 8; p += 8, n -= 8) {
    std::memcpy(&eight, p, 8);
    if (eight != kEightBlanks) return false;
  }
  for (; n > 0; ++p, --n)
    if (*p != ' ') return false;
  return true;
}

// A number field whose copy by `accessor` may keep its bytes: up to four decimals as
// fixed-point or integer, fewer than the digits a double keeps as a double.
bool IsNumber(const FieldDef& f, Accessor accessor) {
  const int maxDecimals = accessor == Accessor::kFloat ? kDoubleDigits - 1 : 4;
  return (f.type == FieldType::kNumeric || f.type == FieldType::kFloat) && f.decimals <= maxDecimals;
}

}  // namespace

void FieldCopyPlan::Add(Field& from, Field& to, Accessor accessor) {
  if (!fromTable_) {
    fromTable_ = &from.table_;
    toTable_ = &to.table_;
  } else if (fromTable_ != &from.table_ || toTable_ != &to.table_) {
    throw Error("a field copy goes from one table into one table; " + from.FieldName() +
                " or " + to.FieldName() + " belongs to another");
  }
  ++count_;
  const FieldDef& f = from.Def();
  const FieldDef& t = to.Def();
  Step step{Op::kAccessor, accessor, f.offset, t.offset, t.length, &from, &to, {}};
  if (SameDefinition(f, t)) {
    if (accessor == Accessor::kString && t.type == FieldType::kCharacter) {
      step.op = Op::kBytes;
      // A text field right after the previous one in both records joins its run.
      if (!steps_.empty()) {
        Step& last = steps_.back();
        if (last.op == Op::kBytes && last.fromOffset + last.length == f.offset &&
            last.toOffset + last.length == t.offset) {
          last.length += t.length;
          return;
        }
      }
    } else if ((accessor == Accessor::kCurrency || accessor == Accessor::kInteger ||
                accessor == Accessor::kFloat) &&
               IsNumber(t, accessor) && t.length <= kMaxNumberWidth) {
      FieldDef alone = t;
      alone.offset = 0;
      try {
        if (accessor == Accessor::kFloat) WriteFloat(alone, step.zero.data(), 0);
        else WriteCurrency(alone, step.zero.data(), 0);
        step.op = Op::kNumber;
      } catch (const Error&) {
        // A field too narrow for 0 itself: the accessors report it when it is copied.
      }
    } else if (accessor == Accessor::kDateTime && t.type == FieldType::kDate) {
      step.op = Op::kDate;
    }
  }
  steps_.push_back(std::move(step));
}

void FieldCopyPlan::Copy() const {
  if (steps_.empty()) return;
  const std::uint8_t* from = fromTable_->RecordBuffer();
  std::uint8_t* to = toTable_->EditBuffer(*steps_.front().to);
  for (const Step& s : steps_) {
    switch (s.op) {
      case Op::kBytes:
        std::memmove(to + s.toOffset, from + s.fromOffset, s.length);
        continue;
      case Op::kNumber: {
        const FieldDef& f = s.from->Def();
        if (AllBlanks(from + s.fromOffset, s.length)) {
          std::memcpy(to + s.toOffset, s.zero.data(), s.length);
          continue;
        }
        if (CopyKeepsBytes(f, from, s.accessor)) {
          std::memmove(to + s.toOffset, from + s.fromOffset, s.length);
          continue;
        }
        break;
      }
      case Op::kDate:
        if (CopyKeepsBytes(s.from->Def(), from, s.accessor)) {
          std::memmove(to + s.toOffset, from + s.fromOffset, s.length);
          continue;
        }
        break;
      case Op::kAccessor:
        break;
    }
    s.to->CopyFrom(*s.from, s.accessor);
    // The accessors may have read the source record afresh.
    from = fromTable_->RecordBuffer();
    to = toTable_->EditBuffer(*s.to);
  }
}

}  // namespace xbase
