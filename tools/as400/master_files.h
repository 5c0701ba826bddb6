#pragma once
// The master files of the central system: customers and suppliers, shipping addresses,
// notes, articles, article codes, price lists, costs and stock figures, each kept under
// the key by which the exchange merges it, so that a record received twice stays one
// record and the record delivered back is the one the receiver finds again.
#include <string>
#include <string_view>
#include <vector>

#include "xbase/table.h"

namespace xbase {
class Session;
}

namespace as400 {

struct MasterTable {
  std::string_view table;
  // The record's key, built from its own fields as the receiver builds its search key.
  std::string (*key)(xbase::Table& record);
  // The field the central file keeps the key in, searched through the catalogue's index.
  std::string_view keyField;
  // Transfer flags and composed fields of the local copies: the AS/400 keeps and sends
  // none of them (the receiver writes its own).
  std::vector<std::string_view> localOnly;
};

// The master tables in the order the receiver imports them.
const std::vector<MasterTable>& MasterTables();
// The description of one master table (any letter case); throws xbase::Error otherwise.
const MasterTable& MasterOf(std::string_view table);

// One master file of the central system, open on its key.
class MasterFile {
 public:
  MasterFile(xbase::Session& session, std::string_view alias, const MasterTable& master);
  MasterFile(const MasterFile&) = delete;
  MasterFile& operator=(const MasterFile&) = delete;

  xbase::Table& table() { return table_; }
  const MasterTable& master() const { return master_; }
  // Positions on the record of `key`; false when there is none.
  bool Find(std::string_view key) { return table_.FindKey(key); }
  // Starts changing the record of `key`, or a new record when there is none.
  void EditOrAppend(std::string_view key);
  // Writes `key` into the key field and posts the record begun by EditOrAppend.
  void Post(std::string_view key);

 private:
  const MasterTable& master_;
  xbase::Table table_;
  xbase::Field* keyField_;
};

}  // namespace as400
