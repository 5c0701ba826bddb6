#pragma once
// Operations 4 and 5: the article codes (MFARBC00: barcodes, alternative codes,
// suppliers' and customers' article codes) and the price lists (MFARLI00), merged from
// the staging tables into the local ones by key. Before its merge, operation 5 removes
// from the staging price lists those the company's parameters do not take.
#include <cstdint>
#include <string>
#include <vector>

#include "receiver/keyed_merge.h"

namespace receiver {

// Operation 4 on index `keyb`: searched by `btipre` and `bbarco`, so a code that comes
// with another group or article moves to it. Every listed field, then `key_u` and `keyb`
// from the local record.
const KeyedMerge& BarcodeMerge();

// Operation 5 on index `key_u`: the staging rows of the price lists not taken are
// deleted first; then every listed field, and `invmag`, `key_u`, `keyforart` and `keyart`
// from the local record.
const KeyedMerge& PriceListMerge();

// The price lists TAB_PAR names and what the company does with them.
struct PriceListChoice {
  std::vector<std::int32_t> named;  // `lis1` to `lis5` that are not 0, in that order
  std::int32_t tiporiclis = 0;      // 0: the named lists are left out; else only they are taken
};

// The statement that deletes from the staging MFARLI00 the rows of the price lists the
// company does not take; empty when no list is named. Rows of price list 0 are never
// deleted. Its text holds nothing but the list numbers written in decimal.
std::string PriceListDeletion(const PriceListChoice& choice);

}  // namespace receiver
