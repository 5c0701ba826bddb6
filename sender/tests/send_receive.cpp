/*
 * Runs the sender's and the receiver's main forms inside the test process and copies staging files
 * between companies. A round trip calls Send on one company, Move for each table wanted, then
 * Receive on the other. Each run builds its own environment, data modules and form, while the
 * caller supplies the clock and the view and can read the recorded events afterwards.
 */
#include "sender/tests/send_receive.h"

#include <filesystem>

#include "base/names.h"
#include "common/catalogue.h"
#include "platform/testing/fake_env.h"
#include "receiver/form1.h"
#include "receiver/operation_table.h"
#include "sender/exports.h"
#include "sender/form1.h"

namespace sender::testing {

int Send(SenderCompany& from, platform::testing::FakeClock& clock, ui::testing::FakeView& view,
         const std::vector<std::string>& arguments) {
  // The environment is built on the company's own product root and registry file, so two companies
  // in one test keep theirs apart.
  platform::testing::FakeEnv env(platform::ProductPaths(from.ProductRoot().string()),
                                 from.RegistryFile().string());
  Tdati dati(from.session);
  TForm1 form(view, env, clock, from.session, dati, StandardExports(), Arguments::Parse(arguments),
              "7.0.1.4");
  return form.Run();
}

void Move(SenderCompany& from, SenderCompany& to, std::string_view table) {
  namespace fs = std::filesystem;
  const fs::path out =
      from.session.AliasDirectory(std::string(common::AliasName(common::Alias::kToAs400)));
  const fs::path in =
      to.session.AliasDirectory(std::string(common::AliasName(common::Alias::kFromAs400)));
  // Every file of the table: the table, its production index, its memo file.
  auto filesOf = [table](const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (base::NameEquals(e.path().stem().string(), table)) files.push_back(e.path());
    return files;
  };
  // The old files are removed first: overwriting through copy_file fails with the
  // Windows build's library.
  for (const fs::path& old : filesOf(in)) fs::remove(old);
  for (const fs::path& file : filesOf(out)) fs::copy_file(file, in / file.filename());
}

void Receive(SenderCompany& to, platform::testing::FakeClock& clock, ui::testing::FakeView& view) {
  const receiver::OperationTable standard = receiver::StandardOperations();
  receiver::OperationTable operations;
  // Each number up to kOperationCount gets an entry, an empty one where the standard table has
  // none: with 3 absent, step 3 does nothing and 4 is still there to run.
  for (int k = 1; k <= receiver::kOperationCount; ++k)
    operations.Register(
        k, standard.Has(k) ? standard.Get(k) : [](receiver::RunContext&) {});
  // This import is registered apart from the numbered operations, so the loop above does not carry
  // it over.
  if (standard.HasTableExchangeImport())
    operations.RegisterTableExchangeImport(standard.TableExchangeImport());
  platform::testing::FakeEnv env(platform::ProductPaths(to.ProductRoot().string()),
                                 to.RegistryFile().string());
  receiver::DataModules data(to.session);
  receiver::TForm1 form(view, env, clock, to.session, data, operations,
                        receiver::Arguments::Parse({"A"}), "7.0.1.6");
  // The form's result is not passed on, so a test learns of errors from the view's events.
  form.Run();
}

}  // namespace sender::testing
