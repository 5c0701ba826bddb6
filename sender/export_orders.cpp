// The order export: the after-open handler of sql_ordini (phase 6), and that of
// sql_ordetc, which it opens for every order line. Every selected order ("A" or "R") goes
// to the staging MFORTE00, is flagged "X" locally by an UPDATE, and is followed by each
// of its lines, every line by its size/colour rows.
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "sender/export_fields.h"
#include "sender/export_steps.h"
#include "sender/exports.h"
#include "sender/selection_pass.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace sender {
namespace {

using xbase::Condition;
using xbase::Value;
namespace tables = common::tables;

constexpr std::string_view kStatus = "Documenti Ordini Clienti/Fornitori ";

// Every local order of the same type, year and registration number becomes "X".
constexpr std::string_view kFlagOrder =
    "update mforte00 set oktra = 'X'"
    " where otipdo = :otipdo and oaareg = :oaareg and onumre = :onumre";
// The size/colour rows of one order line.
constexpr std::string_view kSizeColourRows =
    "select * from mfortc00 where mtipdo = :mtipdo and maareg = :maareg"
    " and mnumre = :mnumre and mnumri = :mnumri";

// The order tables are only exported, so their lists are the export's own, in the order
// it writes them. A line's `rtipom` "N" goes out empty.
std::vector<common::CrossedField> HeaderWrites() { return ExportFields(tables::kOrderHeaders, {}); }
std::vector<common::CrossedField> LineWrites() {
  return ExportFields(tables::kOrderLines, {.leftOut = {"rtipom"}});
}
std::vector<common::CrossedField> SizeColourWrites() {
  return ExportFields(tables::kOrderSizeColour, {});
}

class OrderExport {
 public:
  OrderExport(SendContext& run, xbase::Query& selection)
      : run_(run), selection_(selection), flag_(run.form.Query), sizeColour_(run.form.sql_ordetc),
        headers_(run.dati.mfortepc, HeaderWrites()),
        lines_(run.dati.mfordepc, LineWrites(), [&lines = run.dati.mforde](xbase::Table& staged) {
          const std::string kind = lines.FieldByName("rtipom").AsString();
          staged.FieldByName("rtipom").SetAsString(kind == "N" ? "" : kind);
        }) {}

  void Run() {
    SelectionPass(run_, selection_, kStatus, kStatus, [this] { ExportOrder(); });
  }

 private:
  void ExportOrder() {
    xbase::Table& staging = run_.dati.mfortepc;
    staging.Open();  // when it is not open
    headers_.Append(selection_);

    const xbase::Currency year = selection_.FieldByName("oaareg").AsCurrency();
    const xbase::Currency registration = selection_.FieldByName("onumre").AsCurrency();
    Flag(staging.FieldByName("otipdo").AsString(), year, registration);

    xbase::Table& stagedLines = run_.dati.mfordepc;
    stagedLines.Open();
    CopyDependents(
        run_.dati.mforde,
        Condition::Equal("rtipdo", Value::Text(selection_.FieldByName("otipdo").AsString())) &&
            Condition::Equal("raareg", Value::Number(year)) &&
            Condition::Equal("rnumre", Value::Number(registration)),
        lines_, [this, &stagedLines] { OpenSizeColourRows(stagedLines); });
  }

  // Every local order of the type, year and number becomes "X"; an order whose key
  // matches no local row is exported without being flagged.
  void Flag(const std::string& type, xbase::Currency year, xbase::Currency registration) {
    if (flag_.SQL() != kFlagOrder) flag_.SetSQL(kFlagOrder);
    flag_.ParamByName("otipdo").SetAsString(type);
    flag_.ParamByName("oaareg").SetAsCurrency(year);
    flag_.ParamByName("onumre").SetAsCurrency(registration);
    flag_.ExecSQL();
  }

  // The size/colour rows of the line just staged: opening sql_ordetc runs
  // sql_ordetcAfterOpen, which stages them and closes the query.
  void OpenSizeColourRows(xbase::Table& stagedLine) {
    if (sizeColour_.SQL() != kSizeColourRows) sizeColour_.SetSQL(kSizeColourRows);
    sizeColour_.Close();
    sizeColour_.ParamByName("mtipdo").SetAsString(stagedLine.FieldByName("rtipdo").AsString());
    sizeColour_.ParamByName("maareg").SetAsCurrency(stagedLine.FieldByName("raareg").AsCurrency());
    sizeColour_.ParamByName("mnumre").SetAsCurrency(stagedLine.FieldByName("rnumre").AsCurrency());
    sizeColour_.ParamByName("mnumri").SetAsInteger(stagedLine.FieldByName("rnumri").AsInteger());
    sizeColour_.Open();
  }

  SendContext& run_;
  xbase::Query& selection_;
  xbase::Query& flag_;
  xbase::Query& sizeColour_;
  StagingCopy headers_, lines_;
};

void sql_ordiniAfterOpen(SendContext& run, xbase::Query& sql_ordini) {
  OrderExport(run, sql_ordini).Run();
  sql_ordini.Close();
}

// The rows of one order line's size/colour query, into the staging MFORTC00.
void sql_ordetcAfterOpen(SendContext& run, xbase::Query& sql_ordetc) {
  if (!sql_ordetc.Eof()) {
    run.dati.mfortcpc.Open();  // when it is not open
    StagingCopy rows(run.dati.mfortcpc, SizeColourWrites());
    for (; !sql_ordetc.Eof(); sql_ordetc.Next()) rows.Append(sql_ordetc);
  }
  sql_ordetc.Close();
}

}  // namespace

void RegisterOrderExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_ordini, sql_ordiniAfterOpen);
  hooks.Register(&FormQueries::sql_ordetc, sql_ordetcAfterOpen);
}

}  // namespace sender
