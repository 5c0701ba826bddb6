#include "receiver/stock_recompute.h"

#include <optional>

#include "common/keys.h"
#include "xbase/error.h"
#include "xbase/field.h"
#include "xbase/table.h"

namespace receiver {
namespace {

using xbase::Currency;

std::string Decimal(std::int32_t n) { return std::to_string(n); }

void Add(xbase::Field* field, Currency amount) {
  field->SetAsCurrency(field->AsCurrency() + amount);
}

Currency Fits(std::optional<Currency> value, const LineMovement& line, const char* what) {
  if (value) return *value;
  throw xbase::Error("stock update of article " +
                     common::ArticleKey(line.group, Decimal(line.article)) + ": the " + what +
                     " does not fit a fixed-point value");
}

// x := x x (1 - p / 100) for line discounts 1 to 4, then header discounts 1 and 2.
Currency Discounted(Currency start, const LineMovement& line, const char* what) {
  Currency x = start;
  for (Currency p : line.lineDiscounts) x = Fits(xbase::CurrencyLessPercent(x, p), line, what);
  for (Currency p : line.headerDiscounts) x = Fits(xbase::CurrencyLessPercent(x, p), line, what);
  return x;
}

}  // namespace

LineValues NetValues(const LineMovement& line) {
  LineValues v;
  v.netPrice = Discounted(line.price - line.discountAmount, line, "net price");
  v.netCost = Discounted(line.cost - line.discountAmount, line, "net cost");
  v.value = Fits(xbase::CurrencyProduct(v.netCost, line.quantity), line, "line value");
  return v;
}

int MovementSigns::Sign(std::size_t position) const {
  switch (At(position)) {
    case '+': return 1;
    case '-': return -1;
    default: return 0;
  }
}

int MovementSigns::Slot() const {
  const char tens = At(2), units = At(3);
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return 0;
  const int slot = (tens - '0') * 10 + (units - '0');
  return slot >= 1 && slot <= 18 ? slot : 0;
}

StockRecomputation::StockFields::StockFields(xbase::Table& t)
    : sgrupp(&t.FieldByName("SGRUPP")),
      scodar(&t.FieldByName("SCODAR")),
      scodde(&t.FieldByName("SCODDE")),
      sesidi(&t.FieldByName("sesidi")),
      sqtulc(&t.FieldByName("sqtulc")),
      sdaent(&t.FieldByName("sdaent")),
      sqtuls(&t.FieldByName("sqtuls")),
      sdausc(&t.FieldByName("sdausc")),
      stvacd(&t.FieldByName("stvacd")),
      stvasd(&t.FieldByName("stvasd")),
      key(&t.FieldByName("Key_U")),
      invMag(&t.FieldByName("InvMag")) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    slots[i] = &t.FieldByName((i < 9 ? "sqtd0" : "sqtd") + n);
  }
}

StockRecomputation::CostFields::CostFields(xbase::Table& t)
    : sgrupp(&t.FieldByName("sGRUPP")),
      scodar(&t.FieldByName("sCODAR")),
      stipde(&t.FieldByName("Stipde")),
      sqtacd(&t.FieldByName("sqtacd")),
      svalcd(&t.FieldByName("sVALcd")),
      scould(&t.FieldByName("scould")),
      spruld(&t.FieldByName("spruld")),
      key(&t.FieldByName("Key_U")),
      invMag(&t.FieldByName("InvMag")) {}

StockRecomputation::SizeColourFields::SizeColourFields(xbase::Table& t)
    : ttipde(&t.FieldByName("ttipde")),
      tgrupp(&t.FieldByName("tgrupp")),
      tcodar(&t.FieldByName("tcodar")),
      tcodde(&t.FieldByName("tcodde")),
      trifco(&t.FieldByName("trifco")),
      trifri(&t.FieldByName("trifri")),
      tesidi(&t.FieldByName("tesidi")),
      tacqdi(&t.FieldByName("tacqdi")),
      tvendi(&t.FieldByName("tvendi")),
      key(&t.FieldByName("key_u")) {}

StockRecomputation::StockRecomputation(xbase::Table& stock, xbase::Table& costs,
                                       xbase::Table& sizeColour)
    : stock_(stock), costs_(costs), sizeColour_(sizeColour), s_(stock), c_(costs),
      t_(sizeColour), stockRecords_(stock), costRecords_(costs), sizeColourRecords_(sizeColour) {}

StockRecomputation::KnownRecords::KnownRecords(xbase::Table& table)
    : table_(table), index_(table.IndexName()) {
  table_.SetIndexName("");
}

bool StockRecomputation::KnownRecords::Find(const std::string& key) {
  if (const std::uint32_t* known = recnos_.Find(key)) {
    table_.GoToRecord(*known);
    return true;
  }
  table_.SetIndexName(index_);
  const bool found = table_.FindKey(key);
  table_.SetIndexName("");
  if (found) *recnos_.TryEmplace(key).first = table_.RecNo();
  return found;
}

void StockRecomputation::KnownRecords::Added(const std::string& key) {
  *recnos_.TryEmplace(key).first = table_.RecNo();
}

// The stock record of the line's key (MFARSA00, index `key_u`): searched once, added by
// the first step that changes it when there is none. What the steps of one line change
// in it is posted once, after the last step, with its composed fields; nothing else moves
// the stock table meanwhile, so the record found stays the current one.
class StockRecomputation::StockRecord {
 public:
  StockRecord(xbase::Table& table, KnownRecords& records, const StockFields& f,
              const LineMovement& line, std::string key, std::string articleKey)
      : table_(table), records_(records), f_(f), line_(line), key_(std::move(key)),
        articleKey_(std::move(articleKey)), found_(records.Find(key_)) {}

  // Whether the key has a record: found, or added by an earlier step of this line.
  bool Exists() const { return found_ || changing_; }
  // A date of the record; the zero date (an empty date) when there is no record yet.
  double DateOf(const xbase::Field* field) const { return Exists() ? field->AsDateTime() : 0; }
  // Starts changing the record (the first step that changes it); when there is none,
  // starts a new one with the line's group, article code and deposit, balances empty.
  void Change() {
    if (changing_) return;
    changing_ = true;
    if (found_) {
      table_.Edit();
      return;
    }
    table_.Append();
    f_.sgrupp->SetAsString(line_.group);
    f_.scodar->SetAsInteger(line_.article);
    f_.scodde->SetAsInteger(line_.deposit);
  }
  // Writes `Key_U` and `InvMag` and posts, when a step changed the record.
  void Post() {
    if (!changing_) return;
    f_.key->SetAsString(key_);
    f_.invMag->SetAsString(articleKey_);
    table_.Post();
    if (!found_) records_.Added(key_);
  }

 private:
  xbase::Table& table_;
  KnownRecords& records_;
  const StockFields& f_;
  const LineMovement& line_;
  std::string key_, articleKey_;
  bool found_;
  bool changing_ = false;
};

void StockRecomputation::UpdateForLine(const LineMovement& line) {
  const MovementSigns signs(line.signs);
  const LineValues values = NetValues(line);
  const std::string article = Decimal(line.article);
  const std::string articleKey = common::ArticleKey(line.group, article);
  StockRecord stock(stock_, stockRecords_, s_, line,
                    common::StockKey(line.group, article, Decimal(line.deposit)), articleKey);
  const Currency quantity = line.quantity;

  // 1. Available stock, on the record of the stock key, added when there is none.
  if (const int sign = signs.Sign(1)) {
    stock.Change();
    Add(s_.sesidi, sign * quantity);
  }
  // 2. The progressive slot of positions 2-3, moved as position 4 says. Steps 2 and 3 act
  // on the record of step 1; without a sign at position 1 that is the same record, found
  // or added as step 1 would, with `sesidi` left as it is.
  if (const int sign = signs.Sign(4); sign != 0 && signs.Slot() != 0) {
    stock.Change();
    Add(s_.slots[static_cast<std::size_t>(signs.Slot() - 1)], sign * quantity);
  }
  // 3. Last load, unless the record holds a later one (an empty `sdaent` is the zero
  // date, so any document date is on or after it).
  if (signs.At(5) == 'C' && line.date >= stock.DateOf(s_.sdaent)) {
    stock.Change();
    s_.sqtulc->SetAsCurrency(quantity);
    s_.sdaent->SetAsDateTime(line.date);
  }
  // 4. Last unload, only on an existing record and unless it holds a later one.
  if (signs.At(5) == 'S' && stock.Exists() && line.date >= stock.DateOf(s_.sdausc)) {
    stock.Change();
    s_.sqtuls->SetAsCurrency(quantity);
    s_.sdausc->SetAsDateTime(line.date);
  }
  // 5 and 6. Values of loads and of unloads, only on an existing record.
  if (const int sign = signs.Sign(6); sign != 0 && stock.Exists()) {
    stock.Change();
    Add(s_.stvacd, sign * values.value);
  }
  if (const int sign = signs.Sign(7); sign != 0 && stock.Exists()) {
    stock.Change();
    Add(s_.stvasd, sign * values.value);
  }
  stock.Post();
  // 7 and 8. Purchase totals of the cost record.
  if (const int sign = signs.Sign(8)) UpdateCost(line, values, sign, articleKey);
}

// The cost record of the article (MFARCO00, index `key_u`, deposit part "0"): a purchase
// ("+") adds to its totals and replaces the last net cost and net price; a return ("-")
// takes from the totals only. A missing record is added with the movement as its totals.
void StockRecomputation::UpdateCost(const LineMovement& line, const LineValues& values,
                                    int sign, const std::string& articleKey) {
  const std::string key = common::CostKey(line.group, Decimal(line.article));
  const Currency quantity = sign * line.quantity;
  const Currency value = sign * values.value;
  const bool found = costRecords_.Find(key);
  if (found) {
    costs_.Edit();
    Add(c_.sqtacd, quantity);
    Add(c_.svalcd, value);
  } else {
    costs_.Append();
    c_.sgrupp->SetAsString(line.group);
    c_.scodar->SetAsInteger(line.article);
    c_.sqtacd->SetAsCurrency(quantity);
    c_.svalcd->SetAsCurrency(value);
    c_.stipde->SetAsString(common::kCostDeposit);
  }
  if (sign > 0) {
    c_.scould->SetAsCurrency(values.netCost);
    c_.spruld->SetAsCurrency(values.netPrice);
  }
  c_.key->SetAsString(key);
  c_.invMag->SetAsString(articleKey);
  costs_.Post();
  if (!found) costRecords_.Added(key);
}

void StockRecomputation::UpdateForSizeColour(const SizeColourMovement& row) {
  const MovementSigns signs(row.signs);
  const std::string key =
      common::SizeColourStockKey(row.group, Decimal(row.article), Decimal(row.deposit),
                                 Decimal(row.row), Decimal(row.column));
  // 1. The record of the size/colour key, changed or added.
  const bool found = sizeColourRecords_.Find(key);
  if (found)
    sizeColour_.Edit();
  else
    sizeColour_.Append();
  // 2. Its identifying fields, whatever the signs say.
  t_.ttipde->SetAsString("0");
  t_.tgrupp->SetAsString(row.group);
  t_.tcodar->SetAsInteger(row.article);
  t_.tcodde->SetAsInteger(row.deposit);
  t_.trifco->SetAsInteger(row.column);
  t_.trifri->SetAsInteger(row.row);
  // 3. Available stock.
  if (const int sign = signs.Sign(1)) Add(t_.tesidi, sign * row.quantity);
  // 4. Purchases ("A") or sales ("V"), moved as position 12 says.
  if (const int sign = signs.Sign(12)) {
    if (signs.At(11) == 'A') Add(t_.tacqdi, sign * row.quantity);
    if (signs.At(11) == 'V') Add(t_.tvendi, sign * row.quantity);
  }
  // 5. The key, and the record is written even when no position moved anything.
  t_.key->SetAsString(key);
  sizeColour_.Post();
  if (!found) sizeColourRecords_.Added(key);
}

}  // namespace receiver
