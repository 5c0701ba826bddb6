#pragma once
// Small tables built in code in a temporary folder, reached through aliases of a test
// session, for the filter and query tests.
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "xbase/layout.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace xbase::test {

struct Column {
  const char* name;
  FieldType type;
  int length;
  int decimals = 0;
};

// One row: a value per column, written with SetAsString (numbers as decimal text).
using Row = std::vector<std::string>;

class SqlFixture {
 public:
  // Aliases KRV6DITTA and KRV6DITTAFROMAS400, each an empty folder.
  SqlFixture();

  Session& session() { return session_; }
  std::string Folder(const std::string& alias) const;
  // Creates table `name` in the folder of `alias` and appends `rows`.
  void CreateTable(const std::string& alias, const std::string& name,
                   const std::vector<Column>& columns, const std::vector<Row>& rows,
                   DbfLevel level = DbfLevel::kDBase4);
  // Appends `rows` to an existing table.
  void AppendRows(const std::string& alias, const std::string& name, const std::vector<Row>& rows);
  // The values of `field` in every live record, in natural order.
  std::vector<std::string> Column(const std::string& alias, const std::string& table,
                                  const std::string& field);

 private:
  tessaron::test::TempDir dir_;
  Session session_;
};

}  // namespace xbase::test
