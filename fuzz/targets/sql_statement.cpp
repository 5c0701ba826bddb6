// The local SQL dialect: the input is a statement or filter text. It is parsed both
// ways; a filter that parses is set on the sample table and the table walked through it,
// and a SELECT on the sample table is run with every parameter set, so that binding
// names and values and comparing them run as well as the parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/support/refusals.h"
#include "fuzz/support/sample_table.h"
#include "fuzz/support/scratch_dir.h"
#include "xbase/session.h"
#include "xbase/sql/condition_filter.h"
#include "xbase/sql/query.h"
#include "xbase/sql/statement.h"
#include "xbase/table.h"

namespace {

constexpr std::size_t kMaxInput = 4096;
constexpr int kMaxRowsRead = 100;

// The sample table without an index (the filter and query run on the records), in the
// folder of alias FUZZ, written once per process: only SELECTs run on it.
const std::string& SampleTablePath() {
  static const std::string path = [] {
    const std::string p = fuzz::WriteSampleTable(fuzz::ScratchDir(), "T", fuzz::SampleLevel::kDBase7, false);
    xbase::Session::Default().SetAlias("FUZZ", fuzz::ScratchDir());
    return p;
  }();
  return path;
}

void RunFilter(std::string_view text) {
  xbase::Table table;
  table.SetTableName(SampleTablePath());
  table.Open();
  table.SetFilter(std::string(text));
  table.SetFiltered(true);
  int read = 0;
  for (table.First(); !table.Eof() && read < kMaxRowsRead; table.Next(), ++read)
    (void)table.Fields(0).AsString();
}

void RunSelect(std::string_view text, const xbase::Statement& statement) {
  SampleTablePath();
  xbase::Query query;
  query.SetDatabaseName("FUZZ");
  query.SetSQL(text);
  for (const std::string& name : statement.parameters) query.ParamByName(name).SetAsString("C1");
  query.Open();
  int read = 0;
  for (query.First(); !query.Eof() && read < kMaxRowsRead; query.Next(), ++read)
    (void)query.FieldByName("CODE").AsString();
  query.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  xbase::Statement statement;
  if (fuzz::Refusable([&] { statement = xbase::ParseStatement(text); }) &&
      statement.kind == xbase::StatementKind::kSelect && xbase::NameEquals(statement.table.name, "T"))
    fuzz::Refusable([&] { RunSelect(text, statement); });
  if (fuzz::Refusable([&] { (void)xbase::ParseFilter(text); })) fuzz::Refusable([&] { RunFilter(text); });
  // A quoted text is one string literal, whatever it holds.
  const std::string quoted = "CODE = " + xbase::QuoteSqlText(text);
  xbase::Condition condition;
  if (!fuzz::Refusable([&] { condition = xbase::ParseFilter(quoted); }) ||
      condition.kind() != xbase::Condition::Kind::kCompare || condition.operand().value.text() != text)
    std::abort();
  return 0;
}
