#pragma once
// Runs one operation of the receiver's run on the default session's aliases and reports
// what the progress display showed.
#include <cstdint>
#include <string>
#include <vector>

namespace receiver::test {

struct RunReport {
  std::vector<int> progress;  // every position the progress bar was set to, in order
  std::int64_t imported = 0;  // the operation's figure: staging records less skipped ones
  // The data-module tables left open by the operation, as "ALIAS TABLE".
  std::vector<std::string> openTables;
  // The operation's figures: the staging records it announced, the local records it
  // added and changed.
  std::int64_t records = 0, added = 0, changed = 0;
};

RunReport RunOperation(int number);

// Opens the form's query `tadi` on the inbound TADIMA00 with the table-exchange import of
// this build as its after-open handler, as a run does when TAB_PAR asks for it.
RunReport RunTableExchangeImport();

}  // namespace receiver::test
