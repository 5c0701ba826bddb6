/*
 * Runs a fixed list of table imports one after the other. Most steps are keyed merges handed to
 * RunKeyedMerge; the size/colour step has its own procedure because it gathers several query rows
 * into one local record. In that step, opening the query fires selrigheAfterOpen, which writes
 * into the local record that the head loop has already put into edit or append and has yet to
 * post.
 */
#include "receiver/ops_code_tables.h"

#include <string>

#include "common/catalogue.h"
#include "common/field_copy.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/run_context.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace receiver {
namespace {

// The size rows of one size/colour table, in delivery order (no sort).
constexpr std::string_view kSizeRowsStatement = "select * from t200 where tccodi=:tccodi";
// Size rows filled from one t200 row, and how many rows a TAB_TEC row takes.
constexpr int kSizesPerRow = 30;
constexpr int kSizeRowsPerTable = 3;

std::string TextOfFirstPart(const KeyParts& parts) { return parts.Text(0); }

// A code table whose key is its key field taken as text.
KeyedMerge CodeTable(std::string_view table, const char* keyField) {
  return {.table = table,
          .searchKey = {{keyField}, TextOfFirstPart},
          .writes = {LocalWrite::Constant("Trasf", common::kFlagTransferred)},
          .closeAfter = CloseAfter::kLocalAndStaging};
}

// Banks are sought by ABI and CAB, each zero-padded to five digits, and the local row's
// `Key_Ban` is rebuilt from its own ABI and CAB after the copy.
KeyedMerge Banks() {
  // The lambda captures nothing, as KeyRule::build is a plain function pointer.
  const KeyRule bankKey{{"abi", "cab"}, [](const KeyParts& p) {
                          return common::BankKey(p.Text(0), p.Text(1));
                        }};
  // Starts from the common form to get the flag and the closing of both tables; the "abi" key is
  // only a placeholder, replaced on the next line.
  KeyedMerge merge = CodeTable("TAB_BAN", "abi");
  merge.searchKey = bankKey;
  merge.writes.insert(merge.writes.begin(), LocalWrite::Composed("Key_Ban", bankKey));
  return merge;
}

// Pads to two digits: 5 gives TCRI05 and 31 gives TCRI31.
std::string SizeField(int n) {
  std::string name = "TCRI";
  if (n < 10) name += '0';
  return name + std::to_string(n);
}

}  // namespace

const std::vector<CodeTableStep>& CodeTableSteps() {
  static const std::vector<CodeTableStep> steps = {
      {CodeTable("TAB_IDE", "codid")},   {CodeTable("TAB_MAG", "codmov")},
      {Banks()},                         {CodeTable("TAB_CLA", "codcla")},
      {CodeTable("TAB_COM", "codcom")},  {CodeTable("TAB_CAT", "codcat")},
      {CodeTable("TAB_MAR", "codmar")},  {CodeTable("TAB_LIN", "codlin")},
      {CodeTable("TAB_STA", "codsta")},  {CodeTable("TAB_DDT", "codddt")},
      {CodeTable("TAB_VEN", "codven")},  {CodeTable("TAB_DOC", "codddt")},
      {{}, ImportSizeColourTables},      {CodeTable("TAB_ASE", "codase")},
      {CodeTable("TAB_SST", "codst")},   {CodeTable("TAB_UMS", "codum")},
      {CodeTable("TAB_VET", "codvet")},  {CodeTable("TAB_GRU", "codgr")},
      {CodeTable("TAB_AGE", "agcodi")},
  };
  return steps;
}

void ImportCodeTables(RunContext& run) {
  for (const CodeTableStep& step : CodeTableSteps()) {
    // A step with its own procedure has an empty merge that names no table, so `own` must be
    // tested first.
    if (step.own)
      step.own(run);
    else
      RunKeyedMerge(run, step.merge);
  }
}

void ImportSizeColourTables(RunContext& run) {
  xbase::Table& local = run.data.Dati_studio_ditta.tab_tec;
  xbase::Table& heads = run.data.Dati_FromAs400.Tab_TCas;
  local.Close();
  local.SetIndexName(std::string(common::Table("TAB_TEC").index));
  local.Open();
  heads.Open();

  xbase::Query& sizes = run.selrighe;
  sizes.SetDatabaseName(std::string(common::AliasName(common::Alias::kFromAs400)));
  sizes.SetSQL(kSizeRowsStatement);
  // The handler keeps a reference to run and is taken off again after the loop, so a later opening
  // of selrighe does not write into TAB_TEC.
  sizes.SetAfterOpen([&run](xbase::Query&) { selrigheAfterOpen(run); });
  const common::FieldCopier head(heads, local, common::FieldsOf(common::tables::kSizeColourHeads).copied);
  xbase::Field& code = heads.FieldByName("tccodi");
  xbase::Field& flag = local.FieldByName("Trasf");
  for (heads.First(); !heads.Eof(); heads.Next()) {
    // The same text serves as the local search key and as the query parameter.
    const std::string key = code.AsString();
    if (local.FindKey(key))
      local.Edit();
    else
      local.Append();
    head.Copy();
    // The handler closes the selection after each head, so this matters for a query still open
    // when the loop starts.
    sizes.Close();
    sizes.ParamByName("tccodi").SetAsString(key);
    // Must stay between Edit or Append and Post, since the handler sets the size fields of the
    // current local record during this call.
    sizes.Open();
    flag.SetAsString(common::kFlagTransferred);
    local.Post();
  }
  sizes.SetAfterOpen(nullptr);
  heads.Close();
  local.Close();
}

void selrigheAfterOpen(RunContext& run) {
  xbase::Query& sizes = run.selrighe;
  xbase::Table& local = run.data.Dati_studio_ditta.tab_tec;
  int group = 0;
  // Row `group` fills its own block of thirty fields: in the second row (group 1), TCRI05 goes to
  // 1 x 30 + 5, TCRI35.
  for (sizes.First(); !sizes.Eof() && group < kSizeRowsPerTable; sizes.Next(), ++group) {
    for (int n = 1; n <= kSizesPerRow; ++n)
      local.FieldByName(SizeField(group * kSizesPerRow + n))
          .SetAsString(sizes.FieldByName(SizeField(n)).AsString());
  }
  // The query is therefore closed again when Open returns to the head loop, which cannot read size
  // rows from it.
  sizes.Close();
}

}  // namespace receiver
