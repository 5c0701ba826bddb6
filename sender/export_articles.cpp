// The article export: the after-open handler of sql_articoli (phase 2). Each selected
// article goes into the staging MFARTI00, is flagged "X" in the local MFARTI00, and is
// followed by its barcodes and codes (staging MFARBC00, all but the types "U", "E" and
// "R") and by every one of its price lists (staging MFARLI00).
#include "common/catalogue.h"
#include "common/keys.h"
#include "sender/exports.h"
#include "sender/master_export.h"
#include "xbase/field.h"

namespace sender {
namespace {

using common::Kind;
using xbase::Condition;
using xbase::Value;

// The code types that stay at home.
constexpr const char* kUnsentCodeTypes[] = {"U", "E", "R"};

// The article's codes: its group unchanged, its code as a whole number, and a type that
// goes out.
Condition BarcodeFilter(const MasterRow& row) {
  Condition filter = Condition::Equal("bgrupp", Value::Text(row.group)) &&
                     Condition::Equal("bcodar", Value::Integer(row.code.AsInteger()));
  for (const char* type : kUnsentCodeTypes)
    filter = std::move(filter) && Condition::NotEqual("btipre", Value::Text(type));
  return filter;
}

// Every price list of the article, whatever the company's price-list parameters say.
Condition PriceListFilter(const MasterRow& row) {
  return Condition::Equal("lgrupp", Value::Text(row.group)) &&
         Condition::Equal("lcodar", Value::Integer(row.code.AsInteger()));
}

const MasterExport& ArticleExport() {
  static const MasterExport exportRows{
      .status = "Anagrafica Articoli ",
      .table = common::tables::kArticles,
      .staging = &Tdati::mfartipc,
      // The staging article has no second description; its two dates go out last.
      .differences = {.leftOut = {"adesar2"},
                      .added = {{"ardtva", Kind::kDate}, {"ardtcr", Kind::kDate}}},
      .groupField = "agrupp",
      .codeField = "acodar",
      .local = &Tdati::mfarti,
      .index = "key_u",
      .flagField = "atrasr",
      .key = common::ArticleKey,
      // Prices go out as fixed-point with four decimals.
      .dependents = {{common::tables::kBarcodes, &Tdati::mfarbc, &Tdati::mfarbcpc,
                      {.retyped = {{"blisti", Kind::kCurrency}}}, BarcodeFilter},
                     {common::tables::kPriceLists, &Tdati::mfarli, &Tdati::mfarlipc,
                      {.retyped = {{"llisti", Kind::kCurrency}, {"lcosto", Kind::kCurrency},
                                   {"llifve", Kind::kCurrency}, {"llistg", Kind::kCurrency},
                                   {"lcostg", Kind::kCurrency}, {"llifvg", Kind::kCurrency}}},
                      PriceListFilter}},
  };
  return exportRows;
}

void sql_articoliAfterOpen(SendContext& run, xbase::Query& sql_articoli) {
  RunMasterExport(run, sql_articoli, ArticleExport());
}

}  // namespace

void RegisterArticleExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_articoli, sql_articoliAfterOpen);
}

}  // namespace sender
