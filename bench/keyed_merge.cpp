/*
 * Merges one open table into another and builds shuffled tables to merge. KeyedMerge pairs the
 * fields by name before its loop, then moves two cursors: the staging one walks forward once, the
 * local one goes wherever each key search or append puts it. WriteMergeTable fills a table made
 * from MergeLayout and looks its fields up by name, so the two must change together.
 */
#include "bench/keyed_merge.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace tessaron::bench {

MergeCounts KeyedMerge(xbase::Table& staging, xbase::Table& local, std::string_view keyField) {
  // Field pairs are resolved once; a merge of a million records must not look names up
  // a million times.
  std::vector<std::pair<xbase::Field*, xbase::Field*>> pairs;
  for (int i = 0; i < staging.FieldCount(); ++i) {
    xbase::Field& from = staging.Fields(i);
    // A staging field without a namesake in the local table is left out of the copy. The pairs
    // point at fields, not values, so the same pair reads each new record as the cursors move.
    if (xbase::Field* to = local.FindField(from.FieldName())) pairs.emplace_back(&from, to);
  }
  xbase::Field& key = staging.FieldByName(keyField);
  MergeCounts counts;
  for (staging.First(); !staging.Eof(); staging.Next()) {
    if (local.FindKey(key.AsString())) {
      local.Edit();
      ++counts.updated;
    } else {
      local.Append();
      ++counts.appended;
    }
    for (auto [from, to] : pairs) {
      switch (from->DataType()) {
        case xbase::FieldType::kDate: to->SetAsDateTime(from->AsDateTime()); break;
        case xbase::FieldType::kNumeric:
        case xbase::FieldType::kFloat: to->SetAsCurrency(from->AsCurrency()); break;
        default: to->SetAsString(from->AsString()); break;
      }
    }
    // Edit and Append both leave the local record open for changes; this one Post completes
    // either.
    local.Post();
  }
  return counts;
}

xbase::TableLayout MergeLayout() {
  using T = xbase::FieldType;
  xbase::TableLayout layout;
  layout.level = xbase::DbfLevel::kDBase4;
  // The widths add up to 199 bytes, and the deletion mark of a dBASE record makes 200.
  layout.AddField("KEY_U", T::kCharacter, 10);
  layout.AddField("ARAGSO", T::kCharacter, 60);
  layout.AddField("AINDIR", T::kCharacter, 50);
  layout.AddField("ACITTA", T::kCharacter, 30);
  layout.AddField("ACODCF", T::kNumeric, 6);
  layout.AddField("AFIDO", T::kNumeric, 14, 2);
  layout.AddField("ADATA", T::kDate, 8);
  layout.AddField("ATRASF", T::kCharacter, 1);
  layout.AddField("ANOTE", T::kCharacter, 20);
  return layout;
}

void WriteMergeTable(const std::string& path, long count, long first, long step, unsigned seed) {
  std::vector<long> numbers(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = first + i * step;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(seed));
  xbase::Table::Create(path, MergeLayout());
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  xbase::Field& key = t.FieldByName("KEY_U");
  xbase::Field& name = t.FieldByName("ARAGSO");
  xbase::Field& street = t.FieldByName("AINDIR");
  xbase::Field& city = t.FieldByName("ACITTA");
  xbase::Field& code = t.FieldByName("ACODCF");
  xbase::Field& credit = t.FieldByName("AFIDO");
  xbase::Field& date = t.FieldByName("ADATA");
  xbase::Field& flag = t.FieldByName("ATRASF");
  char text[32];
  for (long n : numbers) {
    t.Append();
    // Zero padding keeps keys in number order when compared as text: 42 becomes K00000042, nine
    // characters. A nine-digit number still fits the ten of KEY_U.
    std::snprintf(text, sizeof text, "K%08ld", n);
    key.SetAsString(text);
    name.SetAsString("Customer and company name");
    street.SetAsString("Via Roma 1");
    city.SetAsString("MILANO");
    // The remainder fits the six digits of ACODCF: 1234567 gives 234567.
    code.SetAsInteger(static_cast<std::int32_t>(n % 1000000));
    credit.SetAsCurrency(n * 125);
    // Dates repeat after 1000 numbers: 2345 gives 36971 + 345 = 37316.
    date.SetAsDateTime(36971 + n % 1000);
    flag.SetAsString("A");
    t.Post();
  }
}

}  // namespace tessaron::bench
