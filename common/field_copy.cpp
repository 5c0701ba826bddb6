#include "common/field_copy.h"

#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace common {

template <typename Source>
void FieldCopier::Resolve(Source& from, xbase::Table& to, std::span<const FieldUse> same,
                          std::span<const CrossedField> crossed) {
  pairs_.reserve(same.size() + crossed.size());
  for (const FieldUse& f : same)
    pairs_.push_back({&from.FieldByName(f.name), &to.FieldByName(f.name), f.kind});
  for (const CrossedField& f : crossed)
    pairs_.push_back({&from.FieldByName(f.from), &to.FieldByName(f.to), f.kind});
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

void FieldCopier::Copy() const {
  for (const Pair& p : pairs_) {
    switch (p.kind) {
      case Kind::kText: p.to->SetAsString(p.from->AsString()); break;
      case Kind::kCurrency: p.to->SetAsCurrency(p.from->AsCurrency()); break;
      case Kind::kInteger: p.to->SetAsInteger(p.from->AsInteger()); break;
      case Kind::kFloat: p.to->SetAsFloat(p.from->AsFloat()); break;
      case Kind::kDate: p.to->SetAsDateTime(p.from->AsDateTime()); break;
    }
  }
}

}  // namespace common
