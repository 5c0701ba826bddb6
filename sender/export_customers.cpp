// The customer/supplier export: the after-open handler of sql_clifor (phase 1). Each
// selected customer or supplier, in the selection's order, goes into the staging
// MFANCF00, is flagged "X" in the local MFANCF00, and is followed by its shipping
// addresses (staging MFINSP00) and its notes of kind "C" (staging MFANNO00).
#include "common/catalogue.h"
#include "common/keys.h"
#include "common/padding.h"
#include "sender/export_fields.h"
#include "sender/export_steps.h"
#include "sender/exports.h"
#include "sender/selection_pass.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace sender {
namespace {

using common::Kind;
using xbase::Condition;
using xbase::Value;

constexpr std::string_view kStatus = "Anagrafica Clienti/Fornitori ";

// The staging customer carries the local flag as it is (the selection's "A"); the
// composed key is left to the receiving side.
const ExportDifferences kCustomerDifferences{.added = {{"atrasf", Kind::kText}}};
// A note goes out without its validity mark.
const ExportDifferences kNoteDifferences{.leftOut = {"valind"}};

// Only the notes of this kind go out with their owner. A note names its owner's type
// blank-padded to two characters, and its code.
constexpr char kNoteKind[] = "C";

void sql_cliforAfterOpen(SendContext& run, xbase::Query& sql_clifor) {
  Tdati& d = run.dati;
  StagingCopy customers(d.mfancfpc, ExportFields(common::tables::kCustomers, kCustomerDifferences));
  StagingCopy addresses(d.mfinsppc, ExportFields(common::tables::kShippingAddresses, {}));
  StagingCopy notes(d.mfannopc, ExportFields(common::tables::kNotes, kNoteDifferences));
  TransferFlag flag(d.mfancf, "key_u", "atrasf");
  xbase::Field& atipcf = sql_clifor.FieldByName("atipcf");
  xbase::Field& acodcf = sql_clifor.FieldByName("acodcf");

  SelectionPass(run, sql_clifor, kStatus, kStatus, [&] {
    customers.Append(sql_clifor);
    const std::string type = atipcf.AsString();
    flag.Set(common::CustomerKey(type, acodcf.AsString()));
    CopyDependents(d.mfinsp,
                   Condition::Equal("itipcf", Value::Text(type)) &&
                       Condition::Equal("icodcf", Value::Integer(acodcf.AsInteger())),
                   Refilter::kOpen, addresses);
    CopyDependents(d.mfanno,
                   Condition::Equal("iindco", Value::Text(kNoteKind)) &&
                       Condition::Equal("itiacf", Value::Text(common::PadLeft(type, ' ', 2))) &&
                       Condition::Equal("icodcf", Value::Number(acodcf.AsCurrency())),
                   Refilter::kOpen, notes);
  });
}

}  // namespace

void RegisterCustomerExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_clifor, sql_cliforAfterOpen);
}

}  // namespace sender
