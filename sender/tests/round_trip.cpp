/*
 * Carries staged tables from one company to another and runs receiver operations on them without
 * the receiver's form. MoveStaging works on the files in the alias directories, not through xbase
 * tables; Import then builds a fresh set of receiver objects on the target's session.
 */
#include "sender/tests/round_trip.h"

#include <filesystem>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "platform/testing/fake_clock.h"
#include "receiver/data_modules.h"
#include "receiver/operation_table.h"
#include "receiver/run_context.h"
#include "shell/progress.h"
#include "ui/testing/fake_view.h"
#include "xbase/layout.h"
#include "xbase/sql/query.h"

namespace sender::testing {

namespace fs = std::filesystem;
using common::Alias;

void MoveStaging(SenderCompany& from, SenderCompany& to, std::string_view table) {
  const fs::path out = from.session.AliasDirectory(common::AliasName(Alias::kToAs400));
  const fs::path in = to.session.AliasDirectory(common::AliasName(Alias::kFromAs400));
  auto filesOf = [table](const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (xbase::NameEquals(e.path().stem().string(), table)) files.push_back(e.path());
    return files;
  };
  // Old files go first, so that one with no counterpart in the new set, such as a memo file, does
  // not stay beside the new table.
  for (const fs::path& old : filesOf(in)) fs::remove(old);
  // Renaming empties the outbound side, so a second call would only clear the inbound one.
  for (const fs::path& file : filesOf(out)) fs::rename(file, in / file.filename());
}

void Import(SenderCompany& company, int first, int last) {
  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  shell::OperationProgress progress(view);
  receiver::DataModules data(company.session);
  receiver::DateConverter cd;
  xbase::Query tadi(company.session), query(company.session), selrighe(company.session);
  query.SetDatabaseName(std::string(common::AliasName(Alias::kFromAs400)));
  receiver::RunContext run{data, progress, cd, tadi, query, selrighe};
  const receiver::OperationTable operations = receiver::StandardOperations();
  // Both ends are included: 2 and 4 run operations 2, 3 and 4, all on the same context.
  for (int k = first; k <= last; ++k) operations.Get(k)(run);
}

}  // namespace sender::testing
