#pragma once
// A complete company database for the tests of the sender, created from the product
// layouts under a folder: every alias with its tables, TAB_PAR, the product root (where
// the fixed paths c:\tessaron6\... lead) and the registry stand-in. Also used by the
// helper program that prepares a company for the scripts driving the real senddata.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/catalogue.h"
#include "xbase/session.h"

namespace sender::testing {

class SenderCompany {
 public:
  // Creates the company under `root`; with `create` false, opens the one already there.
  explicit SenderCompany(const std::filesystem::path& root, bool create = true);

  std::filesystem::path AliasesFile() const { return root_ / "aliases.ini"; }
  std::filesystem::path ProductRoot() const { return root_ / "product"; }
  std::filesystem::path RegistryFile() const { return root_ / "registry.ini"; }

  // Sets a text field of TAB_PAR's record.
  void SetParameter(const std::string& field, const std::string& value);
  // Appends `n` blank records to the table of the alias.
  void AddRecords(common::Alias alias, std::string_view table, int n);
  // Leaves exactly `n` blank records in the table of the alias.
  void SetRecords(common::Alias alias, std::string_view table, int n);
  int Count(common::Alias alias, std::string_view table);
  // Leaves one record in every outbound staging table, as an earlier run or another
  // program would have left them.
  void FillStaging();
  // The registry's "Ditta di Default": nullopt leaves no key at all.
  void SetDefaultCompany(const std::optional<std::string>& value);
  // The year-99 archive files in archivi\<studio>\Ditta-<company> under the product root,
  // all eight or all but the file at zero-based position `leaveOut`; any archive folder
  // made before goes.
  void CreateYear99Files(const std::string& studio, const std::string& company,
                         int leaveOut = -1);

  xbase::Session session;

 private:
  std::filesystem::path root_;
};

}  // namespace sender::testing
