/*
 * Tests fill a local row through DistinctRecord, overwrite its key fields through WithDocument,
 * and after the export compare it with its staged row through Differences.
 */
#include "sender/tests/export_records.h"

#include <algorithm>

#include "base/names.h"

namespace sender::testing {

Values DistinctRecord(std::string_view table, int seed) {
  const common::TableFields& lists = common::FieldsOf(table);
  std::vector<common::FieldUse> fields;
  // A field named in both lists is kept once, with its entry from `copied`, because that list is
  // walked first.
  for (const auto* list : {&lists.copied, &lists.other}) {
    for (const common::FieldUse& f : *list) {
      const auto same = [&f](const common::FieldUse& g) {
        return base::NameEquals(g.name, f.name);
      };
      if (std::none_of(fields.begin(), fields.end(), same)) fields.push_back(f);
    }
  }
  return receiver::test::DistinctValues(table, fields, seed);
}

std::string Named(char family, std::string_view rest) {
  // Parentheses matter here: braces would build a two-character string, character 1 and then the
  // letter.
  std::string name(1, family);
  name += rest;
  return name;
}

Values WithDocument(Values v, char family, int year, int number, std::string_view letter,
                    std::string_view identifier) {
  // Year and number go in as unpadded decimal text: family 'b' with 2004 sets baareg to "2004".
  v = With(v, Named(family, "aareg"), std::to_string(year));
  v = With(v, Named(family, "numdo"), std::to_string(number));
  v = With(v, Named(family, "letdo"), std::string(letter));
  return With(v, Named(family, "idedo"), std::string(identifier));
}

std::vector<std::string> Differences(const Values& local, const Values& staged,
                                     const std::vector<common::FieldUse>& list) {
  std::vector<std::string> out;
  // Differences outside `list` go unreported, so callers check fields the export changes
  // separately.
  for (const common::FieldUse& f : list) {
    const std::string a = ValueOf(local, f.name), b = ValueOf(staged, f.name);
    if (a != b) out.push_back(f.name + ": local " + a + " staged " + b);
  }
  return out;
}

}  // namespace sender::testing
