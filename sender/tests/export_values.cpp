/*
 * Turns the crossed writes of an export into the distinct source fields behind them, and lays
 * field values over a record one at a time, so that a later entry for the same field wins.
 */
#include "sender/tests/export_values.h"

#include <algorithm>

#include "receiver/tests/import_tables.h"

namespace sender::testing {

Values WithValues(Values values, const Values& more) {
  for (const auto& [field, value] : more) values = receiver::test::With(std::move(values), field, value);
  return values;
}

Values ReadByWrites(std::string_view table, const std::vector<common::CrossedField>& writes,
                    int seed) {
  std::vector<common::FieldUse> read;
  for (const common::CrossedField& w : writes) {
    // `fsptrv` goes into itself and into `faccon`: one value.
    const bool known = std::any_of(read.begin(), read.end(),
                                   [&](const common::FieldUse& f) { return f.name == w.from; });
    // The kind kept is that of the first write that reads the field.
    if (!known) read.push_back({w.from, w.kind});
  }
  return receiver::test::DistinctValues(table, read, seed);
}

}  // namespace sender::testing
