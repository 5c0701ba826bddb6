// The customer/supplier export: the after-open handler of sql_clifor (phase 1). Each
// selected customer or supplier, in the selection's order, goes into the staging
// MFANCF00, is flagged "X" in the local MFANCF00, and is followed by its shipping
// addresses (staging MFINSP00) and its notes of kind "C" (staging MFANNO00).
#include "common/catalogue.h"
#include "common/keys.h"
#include "common/padding.h"
#include "sender/exports.h"
#include "sender/master_export.h"
#include "xbase/field.h"

namespace sender {
namespace {

using common::Kind;
using xbase::Condition;
using xbase::Value;

// The addresses of the customer or supplier: its type, and its code as a whole number.
Condition AddressFilter(const MasterRow& row) {
  return Condition::Equal("itipcf", Value::Text(row.group)) &&
         Condition::Equal("icodcf", Value::Integer(row.code.AsInteger()));
}

// Its notes of kind "C": a note names its owner's type blank-padded to two characters,
// and its code.
Condition NotesFilter(const MasterRow& row) {
  return Condition::Equal("iindco", Value::Text("C")) &&
         Condition::Equal("itiacf", Value::Text(common::PadLeft(row.group, ' ', 2))) &&
         Condition::Equal("icodcf", Value::Number(row.code.AsCurrency()));
}

const MasterExport& CustomerExport() {
  static const MasterExport exportRows{
      .status = "Anagrafica Clienti/Fornitori ",
      .table = common::tables::kCustomers,
      .staging = &Tdati::mfancfpc,
      // The staging customer carries the local flag as it is (the selection's "A"); the
      // composed key is left to the receiving side.
      .differences = {.added = {{"atrasf", Kind::kText}}},
      .groupField = "atipcf",
      .codeField = "acodcf",
      .local = &Tdati::mfancf,
      .index = "key_u",
      .flagField = "atrasf",
      .key = common::CustomerKey,
      .dependents = {{common::tables::kShippingAddresses, &Tdati::mfinsp, &Tdati::mfinsppc, {},
                      AddressFilter},
                     // A note goes out without `valind`, which only the receiving side
                     // copies.
                     {common::tables::kNotes, &Tdati::mfanno, &Tdati::mfannopc,
                      {.leftOut = {"valind"}}, NotesFilter}},
  };
  return exportRows;
}

void sql_cliforAfterOpen(SendContext& run, xbase::Query& sql_clifor) {
  RunMasterExport(run, sql_clifor, CustomerExport());
}

}  // namespace

void RegisterCustomerExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_clifor, sql_cliforAfterOpen);
}

}  // namespace sender
