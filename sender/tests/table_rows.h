#pragma once
// Rows of a company's tables for the tests of the exports: written and read by field
// name as text, and the table-exchange records of TADIMA00 at their full widths.
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "xbase/session.h"

namespace sender::testing {

// Field values by name, written with SetAsString (numbers as decimal text).
using Values = std::vector<std::pair<std::string, std::string>>;

// Appends the rows to the table of the alias.
void AddRows(xbase::Session& session, common::Alias alias, std::string_view table,
             const std::vector<Values>& rows);
// Removes every row of the local table (KRV6DITTA).
void EmptyLocal(xbase::Session& session, std::string_view table);
// Every row of the table in file order, the fields given read as text.
std::vector<Values> Rows(xbase::Session& session, common::Alias alias, std::string_view table,
                         const std::vector<std::string>& fields);
// The same with every field of the table.
std::vector<Values> Rows(xbase::Session& session, common::Alias alias, std::string_view table);

// A record of TADIMA00, each field blank-padded to its width (1, 16, 239).
struct ExchangeRecord {
  std::string taban, tabkey, tabrec;
  bool operator==(const ExchangeRecord&) const = default;
};
void PrintTo(const ExchangeRecord& r, std::ostream* out);

// The records of TADIMA00 in the alias, in table order.
std::vector<ExchangeRecord> TableExchange(xbase::Session& session, common::Alias alias);

}  // namespace sender::testing
