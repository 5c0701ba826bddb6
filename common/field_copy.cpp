/*
 * Turns two field lists into a copy plan once, at construction, and replays that plan on each Copy
 * call. Both constructors go through Resolve, which pairs source and destination fields with an
 * accessor chosen from the field's Kind.
 */
#include "common/field_copy.h"

#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace common {
namespace {

xbase::Accessor AccessorOf(Kind kind) {
  switch (kind) {
    case Kind::kText: return xbase::Accessor::kString;
    case Kind::kCurrency: return xbase::Accessor::kCurrency;
    case Kind::kInteger: return xbase::Accessor::kInteger;
    case Kind::kFloat: return xbase::Accessor::kFloat;
    case Kind::kDate: return xbase::Accessor::kDateTime;
  }
  // Reached only if kind holds a value outside the cases above; such a field is read as a string.
  return xbase::Accessor::kString;
}

}  // namespace

// A template because xbase::Table and xbase::Query both offer FieldByName; the two constructors
// below instantiate it.
template <typename Source>
void FieldCopier::Resolve(Source& from, xbase::Table& to, std::span<const FieldUse> same,
                          std::span<const CrossedField> crossed) {
  for (const FieldUse& f : same)
    plan_.Add(from.FieldByName(f.name), to.FieldByName(f.name), AccessorOf(f.kind));
  for (const CrossedField& f : crossed)
    plan_.Add(from.FieldByName(f.from), to.FieldByName(f.to), AccessorOf(f.kind));
}

FieldCopier::FieldCopier(xbase::Table& from, xbase::Table& to,
                         std::span<const FieldUse> same,
                         std::span<const CrossedField> crossed) {
  Resolve(from, to, same, crossed);
}

FieldCopier::FieldCopier(xbase::Query& from, xbase::Table& to,
                         std::span<const FieldUse> same,
                         std::span<const CrossedField> crossed) {
  Resolve(from, to, same, crossed);
}

void FieldCopier::Copy() const { plan_.Copy(); }

}  // namespace common
