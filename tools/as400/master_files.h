#pragma once
// The master files of the central system: customers and suppliers, shipping addresses,
// notes, articles, article codes, price lists, costs and stock figures, each kept under
// the key by which the exchange merges it, so that a record received twice stays one
// record and the record delivered back is the one the receiver finds again.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/table.h"

namespace xbase {
class Session;
}

namespace as400 {

// The fields of one record a key is built from, in the order MasterTable::keyParts names.
using KeyFields = std::array<xbase::Field*, 5>;

struct MasterTable {
  std::string_view table;
  // The fields the record's key is built from, and the key built from them as the
  // receiver builds its search key.
  std::vector<std::string_view> keyParts;
  std::string (*compose)(const KeyFields& parts);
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

// The key of the current record of an open table of a master layout, its fields looked
// up once so that a run over many records reads them straight.
class MasterKey {
 public:
  // Throws xbase::Error naming the field when `table` lacks one.
  MasterKey(const MasterTable& master, xbase::Table& table);
  std::string operator()() const { return compose_(parts_); }

 private:
  std::string (*compose_)(const KeyFields&);
  KeyFields parts_{};
};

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
