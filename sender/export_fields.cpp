#include "sender/export_fields.h"

#include <algorithm>
#include <string>

#include "common/name_ranges.h"
#include "common/names.h"
#include "xbase/error.h"

namespace sender {

std::vector<common::FieldUse> ExportCopyList(std::string_view table, std::string_view notCopied,
                                             std::string_view added) {
  std::vector<common::FieldUse> list = common::FieldsOf(table).copied;
  auto find = [&list](std::string_view name) {
    return std::find_if(list.begin(), list.end(),
                        [name](const common::FieldUse& f) { return common::SameName(f.name, name); });
  };
  std::string word;
  auto leaveOut = [&] {
    for (const std::string& name : common::ExpandNameRange(word)) {
      auto it = find(name);
      if (it == list.end())
        throw xbase::Error("export of " + std::string(table) + ": field " + name +
                           " is not in the import's list");
      list.erase(it);
    }
    word.clear();
  };
  for (char c : notCopied) {
    if (c != ' ') word += c;
    else if (!word.empty()) leaveOut();
  }
  if (!word.empty()) leaveOut();

  for (common::FieldUse& f : common::ParseFieldList(added, table)) {
    auto it = find(f.name);
    if (it != list.end()) it->kind = f.kind;
    else list.push_back(std::move(f));
  }
  return list;
}

}  // namespace sender
