/*
 * Describes three merges as data: how each composes the key that finds a local record, and what it
 * writes besides the copied fields. A key rule lists its fields and its lambda reads them by
 * position, so the two must change together. The stock recomputation looks up the same tables with
 * keys from the same common functions, so both sides must keep composing them alike.
 */
#include "receiver/ops_stock.h"

#include "common/catalogue.h"
#include "common/keys.h"

namespace receiver {
namespace {

// Both tables keep `stipde` "0" on every record the import writes.
constexpr std::string_view kStoredType = common::kCostDeposit;

const KeyRule kArticleKey{{"sgrupp", "scodar"}, [](const KeyParts& p) {
                            return common::ArticleKey(p.Text(0), p.Text(1));
                          }};

// The search for a cost record: the staging `stipde` plays no part, the last key part is
// the "0" the local record is stored under.
const KeyRule kCostSearchKey{{"sgrupp", "scodar"}, [](const KeyParts& p) {
                               return common::CostKey(p.Text(0), p.Text(1), kStoredType);
                             }};

// Unlike the search rule, this takes the last part from the record, so it matches the search key
// only once `stipde` holds "0".
const KeyRule kCostKey{{"sgrupp", "scodar", "stipde"}, [](const KeyParts& p) {
                         return common::CostKey(p.Text(0), p.Text(1), p.Text(2));
                       }};

const KeyRule kStockKey{{"sgrupp", "scodar", "scodde"}, [](const KeyParts& p) {
                          return common::StockKey(p.Text(0), p.Text(1), p.Text(2));
                        }};

// Row (`trifri`) comes before column (`trifco`): swapped, row 2 column 5 would be looked up as row
// 5 column 2.
const KeyRule kSizeColourStockKey{{"tgrupp", "tcodar", "tcodde", "trifri", "trifco"},
                                  [](const KeyParts& p) {
                                    return common::SizeColourStockKey(p.Text(0), p.Text(1),
                                                                      p.Text(2), p.Text(3),
                                                                      p.Text(4));
                                  }};

}  // namespace

const KeyedMerge& CostMerge() {
  // `stipde` must be written before `key_U`, which reads it back: a staging "2" is searched as
  // "0", stored as "0" and keyed with "0".
  static const KeyedMerge merge{
      .table = common::tables::kCosts,
      .searchKey = kCostSearchKey,
      .writes = {LocalWrite::Constant("stipde", kStoredType),
                 LocalWrite::Composed("key_U", kCostKey),
                 LocalWrite::Composed("invmag", kArticleKey)},
  };
  return merge;
}

// `stipde` is no part of this key, so one rule serves both the search and the stored `Key_U`.
const KeyedMerge& StockMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kStock,
      .searchKey = kStockKey,
      .writes = {LocalWrite::Constant("stipde", kStoredType),
                 LocalWrite::Composed("Key_U", kStockKey),
                 LocalWrite::Composed("InvMag", kArticleKey)},
  };
  return merge;
}

const KeyedMerge& SizeColourStockMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kSizeColourStock,
      .searchKey = kSizeColourStockKey,
      .writes = {LocalWrite::Composed("key_u", kSizeColourStockKey)},
  };
  return merge;
}

}  // namespace receiver
