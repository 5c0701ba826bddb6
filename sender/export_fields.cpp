#include "sender/export_fields.h"

#include <algorithm>

#include "base/error.h"
#include "base/names.h"

namespace sender {
namespace {

auto Named(std::string_view name) {
  return [name](const common::FieldUse& f) { return base::NameEquals(f.name, name); };
}

[[noreturn]] void Fail(std::string_view table, const std::string& what) {
  throw base::Error("export field list of " + std::string(table) + ": " + what);
}

}  // namespace

std::vector<common::FieldUse> ExportFields(std::string_view table,
                                           const ExportExceptions& exceptions) {
  std::vector<common::FieldUse> fields = common::FieldsOf(table).copied;
  for (const std::string& name : exceptions.writtenOtherwise) {
    const auto it = std::find_if(fields.begin(), fields.end(), Named(name));
    if (it == fields.end()) Fail(table, "the import does not copy " + name);
    fields.erase(it);
  }
  for (const AddedField& a : exceptions.added) {
    if (std::any_of(fields.begin(), fields.end(), Named(a.field.name)))
      Fail(table, a.field.name + " is copied already");
    auto at = fields.end();
    if (!a.after.empty()) {
      at = std::find_if(fields.begin(), fields.end(), Named(a.after));
      if (at == fields.end())
        Fail(table, "no field " + a.after + " to add " + a.field.name + " after");
      ++at;
    }
    fields.insert(at, a.field);
  }
  return fields;
}

}  // namespace sender
