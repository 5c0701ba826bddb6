#pragma once
// Records of a test company's tables by field name, each value written and read as text
// (numbers as decimal text, dates as dd/mm/yyyy): for the tests of the exports, which
// fill local tables and read back what reached the staging tables.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "sender/tests/sender_company.h"

namespace sender::testing {

using Values = std::vector<std::pair<std::string, std::string>>;

// Appends the records to the table of the alias (opened once for all of them).
void AddRecords(SenderCompany& company, common::Alias alias, std::string_view table,
                const std::vector<Values>& records);
// Every record of the table in file order, every field read as text.
std::vector<Values> Records(SenderCompany& company, common::Alias alias, std::string_view table);

}  // namespace sender::testing
