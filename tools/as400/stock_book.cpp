/*
 * Keeps the central stock and purchase figures in step with document lines. Move first calls Open,
 * which makes sure both records exist, then edits and posts the records that the line's movement
 * signs select. These steps share the place maps, which remember record numbers, so repeated lines
 * for one article go straight to its record instead of searching by key.
 */
#include "tools/as400/stock_book.h"

#include "common/keys.h"
#include "schema/records.h"
#include "tools/as400/central_files.h"

namespace as400 {
namespace {

namespace gen = schema::gen;
using std::to_string;

// The character at 1-based `position`, or 0 beyond the end of the text.
char At(std::string_view signs, std::size_t position) {
  return position <= signs.size() ? signs[position - 1] : '\0';
}

bool IsSign(char c) { return c == '+' || c == '-'; }

void Add(xbase::Field& field, char sign, xbase::Currency quantity) {
  field.SetAsCurrency(field.AsCurrency() + (sign == '+' ? quantity : -quantity));
}

// The progressive slot positions 2-3 name ("01" to "18"), or 0.
int Slot(std::string_view signs) {
  const char tens = At(signs, 2), units = At(signs, 3);
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return 0;
  // "07" gives 7, while "00" and "19" fall outside the range and give 0, meaning no slot moves.
  const int slot = (tens - '0') * 10 + (units - '0');
  return slot >= 1 && slot <= 18 ? slot : 0;
}

}  // namespace

StockBook::StockBook(xbase::Session& session, int year)
    : year_(year),
      stock_(session, kCentralAlias, MasterOf("MFARSA00")),
      costs_(session, kCentralAlias, MasterOf("MFARCO00")),
      stockWriter_(session, kCentralAlias, "MFARSA00", opened_),
      costWriter_(session, kCentralAlias, "MFARCO00", opened_),
      available_(&stock_.table().FieldByName("sesidi")),
      purchased_(&costs_.table().FieldByName("sqtacd")) {
  // Slot 7 is field `sqtd07`, kept at index 6; the zero is added for slots below 10.
  for (int slot = 1; slot <= kProgressiveSlots; ++slot)
    progressive_[static_cast<std::size_t>(slot - 1)] =
        &stock_.table().FieldByName((slot < 10 ? "sqtd0" : "sqtd") + to_string(slot));
}

bool StockBook::Has(MasterFile& file, Places& places, const std::string& key) {
  if (places.count(key)) return true;
  if (!file.Find(key)) return false;
  places.emplace(key, file.table().RecNo());
  return true;
}

void StockBook::Edit(MasterFile& file, Places& places, const std::string& key) {
  const auto it = places.find(key);
  // Place 0 means the record was written through the generator's writer and its number is not
  // known yet, so it takes the key search; Posted then replaces the 0.
  if (it != places.end() && it->second != 0) {
    file.table().GoToRecord(it->second);
    file.table().Edit();
  } else {
    file.EditOrAppend(key);
  }
}

void StockBook::Posted(MasterFile& file, Places& places, const std::string& key) {
  places[key] = file.table().RecNo();
}

void StockBook::Open(const gen::Article& a, int deposit) {
  const std::string code = to_string(a.code);
  std::string key = common::StockKey(a.group, code, to_string(deposit));
  if (!Has(stock_, stockPlaces_, key)) {
    gen::StockRecord(stockWriter_, a, deposit, year_, gen::Copy::kLocal);
    stockPlaces_.emplace(std::move(key), 0);
  }
  key = common::CostKey(a.group, code);
  if (!Has(costs_, costPlaces_, key)) {
    gen::CostRecord(costWriter_, a, common::kCostDeposit, gen::Copy::kLocal);
    costPlaces_.emplace(std::move(key), 0);
  }
  // Added even when both records already existed, so an article is delivered as soon as a line
  // names it.
  delivered_.insert(common::ArticleKey(a.group, code));
}

void StockBook::Move(const gen::Article& a, int deposit, std::string_view signs,
                     xbase::Currency quantity) {
  Open(a, deposit);
  const std::string code = to_string(a.code);
  // Signs of "+05-", three spaces and "+" with a quantity of 3 add 3 to `sesidi`, take 3 from
  // `sqtd05` and add 3 to `sqtacd`.
  const char sign = At(signs, 1);
  if (IsSign(sign)) {
    const std::string key = common::StockKey(a.group, code, to_string(deposit));
    Edit(stock_, stockPlaces_, key);
    Add(*available_, sign, quantity);
    const int slot = Slot(signs);
    if (slot != 0 && IsSign(At(signs, 4))) Add(*progressive_[slot - 1], At(signs, 4), quantity);
    stock_.Post(key);
    Posted(stock_, stockPlaces_, key);
  }
  if (IsSign(At(signs, 8))) {
    const std::string key = common::CostKey(a.group, code);
    Edit(costs_, costPlaces_, key);
    Add(*purchased_, At(signs, 8), quantity);
    costs_.Post(key);
    Posted(costs_, costPlaces_, key);
  }
}

}  // namespace as400
