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
  const int slot = (tens - '0') * 10 + (units - '0');
  return slot >= 1 && slot <= 18 ? slot : 0;
}

}  // namespace

StockBook::StockBook(xbase::Session& session, int year)
    : year_(year),
      stock_(session, kCentralAlias, MasterOf("MFARSA00")),
      costs_(session, kCentralAlias, MasterOf("MFARCO00")),
      stockWriter_(session, kCentralAlias, "MFARSA00", opened_),
      costWriter_(session, kCentralAlias, "MFARCO00", opened_) {}

void StockBook::Open(const gen::Article& a, int deposit) {
  const std::string code = to_string(a.code);
  if (!stock_.Find(common::StockKey(a.group, code, to_string(deposit))))
    gen::StockRecord(stockWriter_, a, deposit, year_, gen::Copy::kLocal);
  if (!costs_.Find(common::CostKey(a.group, code)))
    gen::CostRecord(costWriter_, a, common::kCostDeposit, gen::Copy::kLocal);
  delivered_.insert(common::ArticleKey(a.group, code));
}

void StockBook::Move(const gen::Article& a, int deposit, std::string_view signs,
                     xbase::Currency quantity) {
  Open(a, deposit);
  const std::string code = to_string(a.code);
  const char sign = At(signs, 1);
  if (IsSign(sign)) {
    const std::string key = common::StockKey(a.group, code, to_string(deposit));
    stock_.EditOrAppend(key);
    xbase::Table& t = stock_.table();
    Add(t.FieldByName("sesidi"), sign, quantity);
    const int slot = Slot(signs);
    if (slot != 0 && IsSign(At(signs, 4))) {
      const std::string field = (slot < 10 ? "sqtd0" : "sqtd") + to_string(slot);
      Add(t.FieldByName(field), At(signs, 4), quantity);
    }
    stock_.Post(key);
  }
  if (IsSign(At(signs, 8))) {
    const std::string key = common::CostKey(a.group, code);
    costs_.EditOrAppend(key);
    Add(costs_.table().FieldByName("sqtacd"), At(signs, 8), quantity);
    costs_.Post(key);
  }
}

}  // namespace as400
