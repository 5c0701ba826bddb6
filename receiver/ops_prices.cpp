#include "receiver/ops_prices.h"

#include "common/catalogue.h"
#include "common/keys.h"
#include "receiver/module_tables.h"
#include "xbase/table.h"

namespace receiver {
namespace {

const KeyRule kBarcodeKey{{"btipre", "bbarco"}, [](const KeyParts& p) {
                            return common::BarcodeKey(p.Text(0), p.Text(1));
                          }};

const KeyRule kBarcodeRecordKey{{"bgrupp", "bcodar", "btipre", "bcopri"}, [](const KeyParts& p) {
                                  return common::BarcodeRecordKey(p.Text(0), p.Text(1),
                                                                  p.Text(2), p.Text(3));
                                }};

// The price-list keys read the article code as text, as every article key does, and the
// list number as an integer (list 12 gives "-12", list 3.0000 gives "-3"). The search and
// the stored fields use the same rules, so a row the import adds is the row the next
// import finds.
const KeyRule kPriceListArticle{{"lgrupp", "lcodar"}, [](const KeyParts& p) {
                                  return common::ArticleKey(p.Text(0), p.Text(1));
                                }};

const KeyRule kPriceListKey{{"lgrupp", "lcodar", "lcodli", "ltipcf", "lcftab"},
                            [](const KeyParts& p) {
                              return common::PriceListKey(p.Text(0), p.Text(1), p.Integer(2),
                                                          p.Text(3), p.Text(4));
                            }};

const KeyRule kPriceListKeyForArticle{
    {"lgrupp", "lcodar", "lcodli", "ltipcf", "lcftab", "lcopri"}, [](const KeyParts& p) {
      return common::PriceListKeyForArticle(p.Text(0), p.Text(1), p.Integer(2), p.Text(3),
                                            p.Text(4), p.Text(5));
    }};

const KeyRule kPriceListArticleKey{{"lgrupp", "lcodar", "lcodli"}, [](const KeyParts& p) {
                                     return common::PriceListArticleKey(p.Text(0), p.Text(1),
                                                                        p.Integer(2));
                                   }};

constexpr const char* kNamedListFields[] = {"lis1", "lis2", "lis3", "lis4", "lis5"};

// Reads the first TAB_PAR record and removes from the staging price lists, through the
// form's query on the staging alias, the rows the company does not take.
void DeleteUntakenPriceLists(RunContext& run, MergeTables) {
  xbase::Table& par = ModuleTable(run.data, common::Alias::kDitta, common::tables::kParameters);
  par.Open();
  par.First();
  PriceListChoice choice;
  for (const char* field : kNamedListFields)
    if (const std::int32_t list = par.FieldByName(field).AsInteger(); list != 0)
      choice.named.push_back(list);
  choice.tiporiclis = par.FieldByName("tiporiclis").AsInteger();
  if (const std::string statement = PriceListDeletion(choice); !statement.empty()) {
    run.Query.SetSQL(statement);
    run.Query.ExecSQL();
  }
  par.Close();
}

}  // namespace

std::string PriceListDeletion(const PriceListChoice& choice) {
  if (choice.named.empty()) return {};
  std::string sql = "delete from mfarli00 where lcodli<>0 ";
  if (choice.tiporiclis != 0) {
    // Only the named lists are taken: every other list but 0 goes.
    for (std::size_t i = 0; i < choice.named.size(); ++i)
      sql += (i == 0 ? "and lcodli<>" : " and lcodli<>") + std::to_string(choice.named[i]);
  } else {
    // The named lists are left out.
    sql += "and (";
    for (std::size_t i = 0; i < choice.named.size(); ++i)
      sql += (i == 0 ? "lcodli=" : " or lcodli=") + std::to_string(choice.named[i]);
    sql += ")";
  }
  return sql;
}

const KeyedMerge& BarcodeMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kBarcodes,
      .searchKey = kBarcodeKey,
      .writes = {LocalWrite::Composed("key_u", kBarcodeRecordKey),
                 LocalWrite::Composed("keyb", kBarcodeKey)},
  };
  return merge;
}

const KeyedMerge& PriceListMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kPriceLists,
      .searchKey = kPriceListKey,
      .writes = {LocalWrite::Composed("invmag", kPriceListArticle),
                 LocalWrite::Composed("key_u", kPriceListKey),
                 LocalWrite::Composed("keyforart", kPriceListKeyForArticle),
                 LocalWrite::Composed("keyart", kPriceListArticleKey)},
      .beforeCount = DeleteUntakenPriceLists,
  };
  return merge;
}

}  // namespace receiver
