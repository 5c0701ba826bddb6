/*
 * Draws repeatable pseudo-random values and appends records to database tables. The other draws
 * all go through Next, so the order of calls decides each value as much as the seed does. A Writer
 * opens its table when constructed; a record then runs from Begin through the field setters to
 * Post, and only Post raises the table's count.
 */
#include "schema/generator_support.h"

#include "xbase/error.h"

namespace schema::gen {

std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t Random::Between(std::int64_t low, std::int64_t high) {
  // low must not exceed high. The + 1 makes both ends reachable: Between(0, 9) has a span of 10
  // and adds a remainder of 0 to 9.
  const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<std::int64_t>(Next() % span);
}

xbase::Currency Random::Amount(std::int64_t low, std::int64_t high, int decimals) {
  std::int64_t unit = 1;
  // One unit is the last decimal place kept, in ten-thousandths: with 2 decimals it is 100, so
  // Amount(1, 3) draws 0 to 200 steps and gives 1.00 to 3.00.
  for (int i = decimals; i < 4; ++i) unit *= 10;
  const std::int64_t steps = (high - low) * xbase::kCurrencyScale / unit;
  return low * xbase::kCurrencyScale + Between(0, steps) * unit;
}

std::string Random::Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Between(0, 9));
  return s;
}

Writer::Writer(xbase::Session& session, common::Alias alias, std::string_view table,
               Counts& counts)
    : Writer(session, common::AliasName(alias), table, counts) {}

// count_ refers into the caller's map, so counts must outlive the writer; entries added by other
// writers do not move it.
Writer::Writer(xbase::Session& session, std::string_view alias, std::string_view table,
               Counts& counts)
    : table_(session), count_(counts[std::string(common::Table(table).name)]) {
  table_.SetDatabaseName(std::string(alias));
  table_.SetTableName(std::string(table));
  table_.Open();
}

Writer::~Writer() = default;

xbase::Field& Writer::F(std::string_view field) {
  // The record writers name the fields in the same order record after record: the name
  // that came next in the record before is tried first.
  if (next_ < order_.size() && order_[next_].first == field) return *order_[next_++].second;
  auto it = fields_.find(field);
  if (it == fields_.end()) it = fields_.emplace(std::string(field), &table_.FieldByName(field)).first;
  // A name out of the remembered order overwrites its place, so the next record finds the new
  // order.
  if (next_ < order_.size())
    order_[next_] = {std::string(field), it->second};
  else
    order_.emplace_back(std::string(field), it->second);
  ++next_;
  return *it->second;
}

Writer& Writer::Begin() {
  table_.Append();
  next_ = 0;
  return *this;
}
Writer& Writer::Text(std::string_view field, std::string_view value) {
  F(field).SetAsString(value);
  return *this;
}
Writer& Writer::Money(std::string_view field, xbase::Currency value) {
  F(field).SetAsCurrency(value);
  return *this;
}
Writer& Writer::Whole(std::string_view field, std::int64_t value) {
  F(field).SetAsCurrency(value * xbase::kCurrencyScale);
  return *this;
}
Writer& Writer::Int(std::string_view field, std::int32_t value) {
  F(field).SetAsInteger(value);
  return *this;
}
Writer& Writer::Float(std::string_view field, double value) {
  F(field).SetAsFloat(value);
  return *this;
}
Writer& Writer::Date(std::string_view field, double serial) {
  F(field).SetAsDateTime(serial);
  return *this;
}
void Writer::Post() {
  table_.Post();
  ++count_;
}

}  // namespace schema::gen
