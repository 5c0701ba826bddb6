// Prepares a company database for the scripts that drive the real senddata, and reports
// what its outbound staging tables hold.
//   sender_fixture make DIR               a new company; every outbound staging table
//                                         holds one record, as an earlier run left it
//   sender_fixture set DIR FIELD VALUE    a text field of TAB_PAR
//   sender_fixture summaries DIR N        the outbound MFRICF00 holds N records
//   sender_fixture counts DIR             "TABLE=N" for every outbound staging table
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "sender/tests/sender_company.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: sender_fixture make DIR | set DIR FIELD VALUE | summaries DIR N | counts DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string dir = argv[2];
  using sender::testing::SenderCompany;
  try {
    if (command == "make" && argc == 3) {
      SenderCompany(dir).FillStaging();
    } else if (command == "set" && argc == 5) {
      SenderCompany(dir, false).SetParameter(argv[3], argv[4]);
    } else if (command == "summaries" && argc == 4) {
      SenderCompany(dir, false)
          .SetRecords(common::Alias::kToAs400, common::tables::kCustomerSummaries, std::atoi(argv[3]));
    } else if (command == "counts" && argc == 3) {
      SenderCompany company(dir, false);
      for (const common::TableEntry& t : common::Tables()) {
        if (!t.aliases.Has(common::Alias::kToAs400)) continue;
        std::printf("%s=%d\n", std::string(t.name).c_str(), company.Count(common::Alias::kToAs400, t.name));
      }
    } else {
      return Usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sender_fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
