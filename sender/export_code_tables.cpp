// The code-table export: the after-open handlers of the nine code-table queries
// (phase 5). Each packs every row its query selected (the rows flagged "A") into
// TADIMA00, in the order of the rows, then replaces its statement with the marking
// UPDATE and runs it. A query without rows writes and marks nothing.
#include <string_view>
#include <vector>

#include "common/tadima_layout.h"
#include "sender/code_table_records.h"
#include "sender/exports.h"

namespace sender {
namespace {

struct CodeTableExport {
  FormQuery query;
  std::string_view table;    // the local table, as an error names it
  std::string_view code;     // its table code; "TC" also writes the size rows "T2"
  std::string_view marking;  // constant, issued as written
};

// In the order the send run opens the queries.
const std::vector<CodeTableExport>& CodeTableExports() {
  using F = FormQueries;
  static const std::vector<CodeTableExport> exports = {
      {&F::tab_classe, "TAB_CLA", "CL", "update tab_cla set trasf='X' where trasf='A'"},
      {&F::tab_categorie, "TAB_CAT", "CT", "update tab_cat set trasf='X' where trasf='A'"},
      {&F::tab_linea, "TAB_LIN", "PR", "update tab_lin set trasf='X' where trasf='A'"},
      {&F::tab_stagioni, "TAB_STA", "ST", "update tab_sta set trasf='X' where trasf='A'"},
      {&F::tab_marche, "TAB_MAR", "MK", "update tab_mar set trasf='X' where trasf='A'"},
      {&F::tab_composizioni, "TAB_COM", "CO", "update tab_com set trasf='X' where trasf='A'"},
      {&F::tab_tc, "TAB_TEC", "TC", "update tab_tec set trasf='X' where trasf='A'"},
      {&F::tab_reparti, "TAB_REP", "RE", "update tab_rep set trasf='X' where trasf='A'"},
      {&F::Tab_gruppi, "TAB_GRU", "CM", "update tab_gru set trasf='X' where trasf='A'"},
  };
  return exports;
}

// Every row of the opened selection into TADIMA00, then the marking. The marking flags
// every row that is "A" when it runs, which in a single-user send run are the rows just
// packed. A row refused by its packing stops the export before any of its records is
// appended and before the marking, so the table's rows keep their "A".
void ExportCodeTable(const CodeTableExport& e, SendContext& run, xbase::Query& query) {
  if (query.RecordCount() == 0) {
    query.Close();
    return;
  }
  xbase::Table& tadima = run.dati.tadima;
  if (!tadima.Active()) tadima.Open();
  const common::tadima::TableCode& code = common::tadima::TableCodeOf(e.code);
  const RowText text = [&query](std::string_view field) {
    return query.FieldByName(field).AsString();
  };
  for (query.First(); !query.Eof(); query.Next()) {
    for (const common::tadima::PackedRecord& record : PackCodeTableRow(e.table, code, text)) {
      tadima.Append();
      tadima.FieldByName("TABKEY").SetAsString(record.tabkey);
      tadima.FieldByName("TABREC").SetAsString(record.tabrec);
      tadima.Post();
    }
  }
  query.Close();
  query.SetSQL(e.marking);
  query.ExecSQL();
  query.Close();
}

}  // namespace

void RegisterCodeTableExport(ExportHooks& hooks) {
  for (const CodeTableExport& e : CodeTableExports()) {
    hooks.Register(e.query, [&e](SendContext& run, xbase::Query& query) {
      ExportCodeTable(e, run, query);
    });
  }
}

}  // namespace sender
