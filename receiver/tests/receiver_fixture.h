#pragma once
// A small company database for the tests of the receiver shell: the aliases of the
// exchange in a temporary folder, TAB_PAR with one record, and the customer tables
// (local and inbound) with a two-field layout, plus the inbound TADIMA00 when asked.
#include <string>

#include "tests/support/temp_dir.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace receiver::testing {

class CompanyFixture {
 public:
  CompanyFixture();

  // Sets the fields of TAB_PAR's record.
  void SetParameters(const std::string& trasfPCPC, const std::string& trasfPercRic);
  // Appends `n` inbound customers (codes 1 to n).
  void AddInboundCustomers(int n);
  void CreateInboundTableExchange(int records);
  // Records in a table of an alias.
  int CountRecords(const std::string& alias, const std::string& table);

  tessaron::test::TempDir dir;
  xbase::Session session;
};

}  // namespace receiver::testing
