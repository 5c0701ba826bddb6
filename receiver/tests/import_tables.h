#pragma once
// Test support for the import operations: a temporary company with the local alias
// (KRV6DITTA), the common aliases of the shared code tables (KRV6TABCOMUNI,
// KRV6DITTECOMUNI) and the inbound staging alias (KRV6DITTAFROMAS400), tables created
// from the product layouts, records written and read by field name as text. "Local"
// means the table's copy in the alias the catalogue gives as its home.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "common/table_fields.h"
#include "schema/layouts.h"
#include "tests/support/temp_dir.h"

namespace receiver::test {

// Field values by name, written with SetAsString (numbers as decimal text).
using Values = std::vector<std::pair<std::string, std::string>>;

class ImportTestTables {
 public:
  // Points the aliases of the default session at fresh folders.
  ImportTestTables();

  // Replaces the folders by a whole generated company with its local data and an
  // inbound delivery of every kind, the default session loading its aliases file.
  void CreateGeneratedCompany();
  // The same with the demo company (its received archive included); returns the
  // company's folder.
  std::string CreateDemoCompany();

  // Creates the local (with its .MDX) and the staging copy of `table`. `extraLocal`
  // adds product fields the exchange does not carry to the local layout only, written
  // as the layouts are ("anote:C30 anumer:N9.0"); `stagingOverrides` replaces fields of
  // the same name in the staging layout only ("aragso:C60").
  void Create(std::string_view table, std::string_view extraLocal = {},
              std::string_view stagingOverrides = {});

  // Creates the local parameter table TAB_PAR holding one record of `values`.
  void CreateParameters(const Values& values);

  void AddLocal(std::string_view table, const Values& values);
  void AddStaging(std::string_view table, const Values& values);
  // Many records at once (a table opened once for all of them).
  void AddLocalRecords(std::string_view table, const std::vector<Values>& records);
  void AddStagingRecords(std::string_view table, const std::vector<Values>& records);

  // Every record of the local or staging table in file order, each field read as text.
  std::vector<Values> LocalRecords(std::string_view table) const;
  std::vector<Values> StagingRecords(std::string_view table) const;
  // The local record found through index `key_u` by `key`, or nullopt.
  std::optional<Values> FindLocal(std::string_view table, std::string_view key) const;
  // The same for many keys, in their order (the table opened once for all of them).
  std::vector<std::optional<Values>> FindLocalKeys(std::string_view table,
                                                   const std::vector<std::string>& keys) const;

  // Problems the structural check finds in the local table's .MDX; empty when valid.
  std::vector<std::string> CheckLocalIndex(std::string_view table) const;
  // The same for every .MDX in the folder of `alias`, each problem led by its file name.
  std::vector<std::string> CheckIndexesOf(common::Alias alias) const;

  const std::string& LocalDir() const { return localDir_; }
  const std::string& StagingDir() const { return stagingDir_; }
  // The folder of the alias that holds the local copy of `table`.
  std::string LocalDirOf(std::string_view table) const;

 private:
  void Add(const std::string& alias, std::string_view table,
           const std::vector<Values>& records);
  std::vector<Values> Records(const std::string& alias, std::string_view table) const;

  tessaron::test::TempDir dir_;
  std::string localDir_, stagingDir_;
};

// The value of `field` (any letter case) in `record`; fails the test when missing.
std::string ValueOf(const Values& record, std::string_view field);
// `values` with `field` set to `value` (replaced, or added at the end).
Values With(Values values, std::string_view field, std::string value);
// A value for every field of `list`, distinct between fields and between seeds, that
// fits the field of `table`'s layout and reads back as written: a letter and digits for
// a text field, a number with two decimals for a fixed-point one, a whole number for an
// integer, a number with six decimals for a floating-point one (more than fixed-point
// keeps), a date in its text form for a date.
Values DistinctValues(std::string_view table, const std::vector<common::FieldUse>& list,
                      int seed);

}  // namespace receiver::test
