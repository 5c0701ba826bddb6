// The order export: the after-open handler of sql_ordini (phase 6), and that of
// sql_ordetc, which it opens for every order line. Every selected order ("A" or "R") goes
// to the staging MFORTE00, is flagged "X" locally by an UPDATE, and is followed by each
// of its lines, every line by its size/colour rows.
#include <optional>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/field_copy.h"
#include "sender/export_fields.h"
#include "sender/exports.h"
#include "sender/selection_pass.h"
#include "xbase/sql/condition_filter.h"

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
const std::vector<common::FieldUse>& HeaderFields() {
  static const std::vector<common::FieldUse> fields = ExportFields(tables::kOrderHeaders);
  return fields;
}
const std::vector<common::FieldUse>& LineFields() {
  static const std::vector<common::FieldUse> fields =
      ExportFields(tables::kOrderLines, {.writtenOtherwise = {"rtipom"}});
  return fields;
}
const std::vector<common::FieldUse>& SizeColourFields() {
  static const std::vector<common::FieldUse> fields = ExportFields(tables::kOrderSizeColour);
  return fields;
}

class OrderExport {
 public:
  OrderExport(SendContext& run, xbase::Query& selection)
      : run_(run), d_(run.dati), selection_(selection), flag_(run.form.Query),
        sizeColour_(run.form.sql_ordetc) {}

  void Run() {
    SelectionPass(run_, selection_, kStatus, kStatus, [this] { ExportOrder(); });
  }

 private:
  void ExportOrder() {
    xbase::Table& staging = d_.mfortepc;
    staging.Open();
    if (!headerCopier_) headerCopier_.emplace(selection_, staging, HeaderFields());
    staging.Append();
    headerCopier_->Copy();
    staging.Post();

    const std::string type = staging.FieldByName("otipdo").AsString();
    const xbase::Currency year = selection_.FieldByName("oaareg").AsCurrency();
    const xbase::Currency registration = selection_.FieldByName("onumre").AsCurrency();
    Flag(type, year, registration);
    ExportLines(selection_.FieldByName("otipdo").AsString(), year, registration);
  }

  // An order whose key matches no local row is exported without being flagged.
  void Flag(const std::string& type, xbase::Currency year, xbase::Currency registration) {
    if (flag_.SQL() != kFlagOrder) flag_.SetSQL(kFlagOrder);
    flag_.ParamByName("otipdo").SetAsString(type);
    flag_.ParamByName("oaareg").SetAsCurrency(year);
    flag_.ParamByName("onumre").SetAsCurrency(registration);
    flag_.ExecSQL();
  }

  void ExportLines(const std::string& type, xbase::Currency year, xbase::Currency registration) {
    xbase::Table& lines = d_.mforde;
    xbase::Table& staging = d_.mfordepc;
    lines.SetFiltered(false);
    xbase::SetFilter(lines, Condition::Equal("rtipdo", Value::Text(type)) &&
                                Condition::Equal("raareg", Value::Number(year)) &&
                                Condition::Equal("rnumre", Value::Number(registration)));
    lines.SetFiltered(true);
    lines.Open();
    staging.Open();
    if (!lineCopier_) lineCopier_.emplace(lines, staging, LineFields());
    xbase::Field& kind = lines.FieldByName("rtipom");
    for (lines.First(); !lines.Eof(); lines.Next()) {
      staging.Append();
      lineCopier_->Copy();
      const std::string rtipom = kind.AsString();
      staging.FieldByName("rtipom").SetAsString(rtipom == "N" ? "" : rtipom);
      staging.Post();
      OpenSizeColourRows(staging);
    }
  }

  // Opening sql_ordetc runs sql_ordetcAfterOpen, which stages the rows and closes it.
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
  Tdati& d_;
  xbase::Query& selection_;
  xbase::Query& flag_;
  xbase::Query& sizeColour_;
  // Built with the first record they copy, while their tables stay open.
  std::optional<common::FieldCopier> headerCopier_, lineCopier_;
};

void sql_ordiniAfterOpen(SendContext& run, xbase::Query& sql_ordini) {
  OrderExport(run, sql_ordini).Run();
  sql_ordini.Close();
}

// The rows of one order line's size/colour query, into the staging MFORTC00.
void sql_ordetcAfterOpen(SendContext& run, xbase::Query& sql_ordetc) {
  if (!sql_ordetc.Eof()) {
    xbase::Table& staging = run.dati.mfortcpc;
    staging.Open();
    const common::FieldCopier copy(sql_ordetc, staging, SizeColourFields());
    for (; !sql_ordetc.Eof(); sql_ordetc.Next()) {
      staging.Append();
      copy.Copy();
      staging.Post();
    }
  }
  sql_ordetc.Close();
}

}  // namespace

void RegisterOrderExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_ordini, sql_ordiniAfterOpen);
  hooks.Register(&FormQueries::sql_ordetc, sql_ordetcAfterOpen);
}

}  // namespace sender
