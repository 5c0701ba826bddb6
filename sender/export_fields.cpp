/*
 * Turns the import's field lists of a table into an ordered list of writes. ExportFields first
 * checks the left-out and retyped names through RequireInLists, and only then builds the list, so
 * a bad name throws before any entry exists. Names are compared with base::NameEquals throughout.
 */
#include "sender/export_fields.h"

#include <algorithm>

#include "base/error.h"
#include "base/names.h"

namespace sender {
namespace {

bool Named(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [name](const std::string& n) { return base::NameEquals(n, name); });
}

// The result points into `d.retyped`, so it lasts only as long as `d`; of two entries for one name
// the first wins.
const common::FieldUse* Retyped(const ExportDifferences& d, std::string_view name) {
  for (const common::FieldUse& f : d.retyped)
    if (base::NameEquals(f.name, name)) return &f;
  return nullptr;
}

void RequireInLists(const common::TableFields& lists, std::string_view name,
                    const char* difference) {
  auto same = [name](const auto& f) { return base::NameEquals(f.name, name); };
  // A crossed pair is known by its target name: `agepre` is found, its source `adipre` is not.
  auto crossed = [name](const common::CrossedField& f) { return base::NameEquals(f.to, name); };
  if (std::any_of(lists.copied.begin(), lists.copied.end(), same) ||
      std::any_of(lists.crossed.begin(), lists.crossed.end(), crossed))
    return;
  throw base::Error("export of " + lists.table + ": the " + difference + " field '" +
                     std::string(name) + "' is not in the import's lists");
}

}  // namespace

std::vector<common::CrossedField> ExportFields(std::string_view table,
                                               const ExportDifferences& differences) {
  const common::TableFields& lists = common::FieldsOf(table);
  for (const std::string& name : differences.leftOut) RequireInLists(lists, name, "left-out");
  for (const common::FieldUse& f : differences.retyped) RequireInLists(lists, f.name, "retyped");

  std::vector<common::CrossedField> writes;
  for (const common::FieldUse& f : lists.copied) {
    // Leaving out is tested first, so a name both left out and retyped is not written.
    if (Named(differences.leftOut, f.name)) continue;
    const common::FieldUse* other = Retyped(differences, f.name);
    writes.push_back({f.name, f.name, other ? other->kind : f.kind});
  }
  for (const common::CrossedField& f : lists.crossed) {
    if (Named(differences.leftOut, f.to)) continue;
    const common::FieldUse* other = Retyped(differences, f.to);
    writes.push_back({f.to, f.from, other ? other->kind : f.kind});
  }
  // Added names are not checked against the lists: one already written above would be written a
  // second time.
  for (const common::FieldUse& f : differences.added) writes.push_back({f.name, f.name, f.kind});
  return writes;
}

}  // namespace sender
