// The article export: the after-open handler of sql_articoli (phase 2). Each selected
// article goes into the staging MFARTI00, is flagged "X" in the local MFARTI00, and is
// followed by its barcodes and codes (staging MFARBC00, all but the types "U", "E" and
// "R") and by every one of its price lists (staging MFARLI00).
#include "common/catalogue.h"
#include "common/keys.h"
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

constexpr std::string_view kStatus = "Anagrafica Articoli ";

// The staging article has no second description; its two dates go out last.
const ExportDifferences kArticleDifferences{
    .leftOut = {"adesar2"}, .added = {{"ardtva", Kind::kDate}, {"ardtcr", Kind::kDate}}};
// Prices go out as fixed-point with four decimals.
const ExportDifferences kBarcodeDifferences{.retyped = {{"blisti", Kind::kCurrency}}};
const ExportDifferences kPriceListDifferences{
    .retyped = {{"llisti", Kind::kCurrency}, {"lcosto", Kind::kCurrency},
                {"llifve", Kind::kCurrency}, {"llistg", Kind::kCurrency},
                {"lcostg", Kind::kCurrency}, {"llifvg", Kind::kCurrency}}};

// The code types that stay at home.
constexpr const char* kUnsentCodeTypes[] = {"U", "E", "R"};

Condition BarcodeFilter(const std::string& group, std::int32_t code) {
  Condition filter = Condition::Equal("bgrupp", Value::Text(group)) &&
                     Condition::Equal("bcodar", Value::Integer(code));
  for (const char* type : kUnsentCodeTypes)
    filter = std::move(filter) && Condition::NotEqual("btipre", Value::Text(type));
  return filter;
}

void sql_articoliAfterOpen(SendContext& run, xbase::Query& sql_articoli) {
  Tdati& d = run.dati;
  StagingCopy articles(d.mfartipc, ExportFields(common::tables::kArticles, kArticleDifferences));
  StagingCopy barcodes(d.mfarbcpc, ExportFields(common::tables::kBarcodes, kBarcodeDifferences));
  StagingCopy prices(d.mfarlipc, ExportFields(common::tables::kPriceLists, kPriceListDifferences));
  TransferFlag flag(d.mfarti, "key_u", "atrasr");
  xbase::Field& agrupp = sql_articoli.FieldByName("agrupp");
  xbase::Field& acodar = sql_articoli.FieldByName("acodar");

  SelectionPass(run, sql_articoli, kStatus, kStatus, [&] {
    articles.Append(sql_articoli);
    const std::string group = agrupp.AsString();
    flag.Set(common::ArticleKey(group, acodar.AsString()));
    const std::int32_t code = acodar.AsInteger();
    CopyDependents(d.mfarbc, BarcodeFilter(group, code), Refilter::kOpen, barcodes);
    CopyDependents(d.mfarli,
                   Condition::Equal("lgrupp", Value::Text(group)) &&
                       Condition::Equal("lcodar", Value::Integer(code)),
                   Refilter::kOpen, prices);
  });
}

}  // namespace

void RegisterArticleExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_articoli, sql_articoliAfterOpen);
}

}  // namespace sender
