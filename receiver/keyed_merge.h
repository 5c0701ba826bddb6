#pragma once
// The import rule of the keyed operations, as data: each staging record changes the
// local record that has its key, or becomes a new local record (or, for a table the
// import replaces, the local table is emptied first and every staging record becomes a
// new local record). A `KeyedMerge` names the
// table (its local copy lives in the catalogue's home alias, its staging copy in
// KRV6DITTAFROMAS400), the index searched, how the key is built from a record, and what
// is written into the local record after the field lists are copied; an operation that
// does something no other does adds it through a hook. Field names are resolved once per
// run, when both tables are open.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/import_loop.h"

namespace xbase {
class Field;
class Table;
}  // namespace xbase

namespace receiver {

// The fields of a composed key, resolved on one table: the staging record when the
// merge searches, the local record when it stores the key.
class KeyParts {
 public:
  explicit KeyParts(std::vector<xbase::Field*> fields) : fields_(std::move(fields)) {}
  std::string Text(std::size_t i) const;
  std::int64_t Integer(std::size_t i) const;
  std::int64_t Currency(std::size_t i) const;  // fixed-point, ten-thousandths

 private:
  std::vector<xbase::Field*> fields_;
};

// A composed key: the named fields (of the same names on both tables) and the function
// that composes them (one of common/keys.h).
struct KeyRule {
  std::vector<std::string> fields;
  std::string (*build)(const KeyParts&) = nullptr;
};

// A field written into the local record after the copy: a constant (a transfer flag),
// or a key composed from the local record as it then stands.
struct LocalWrite {
  std::string field;
  std::string constant;
  KeyRule composed;  // used when it has a build function

  static LocalWrite Constant(std::string field, std::string_view value) {
    return {std::move(field), std::string(value), {}};
  }
  static LocalWrite Composed(std::string field, KeyRule rule) {
    return {std::move(field), {}, std::move(rule)};
  }
};

// The two tables of a merge while it runs, for the hooks.
struct MergeTables {
  xbase::Table& local;
  xbase::Table& staging;
};

// Hooks are made once per run from the open tables (so they resolve their fields once)
// and then called per record.
using RecordTest = std::function<bool()>;     // false: the staging record is skipped
using RecordStep = std::function<void()>;
using RecordFind = std::function<bool(const std::string& key)>;  // positions `local`

struct KeyedMerge {
  std::string_view table;      // catalogue name; the local copy lives in its home alias
  std::string_view index = {}; // empty: the catalogue's index of the table
  KeyRule searchKey = {};      // built from the staging record, searched on the index
  std::vector<LocalWrite> writes = {};  // in this order, after the field lists
  CloseAfter closeAfter = CloseAfter::kLocal;
  // A replacement instead of a merge: the local table is emptied before the walk and
  // every staging record accepted is appended without a search (`searchKey` and `find`
  // are not used), so that afterwards it holds what the AS/400 sent, in its order.
  bool replaceLocal = false;

  // Optional hooks. `accept` decides whether a staging record is merged at all (one it
  // refuses counts as skipped in the operation's figures); `find`
  // replaces the plain search on the index (it positions the local table on the record
  // to change and says whether there is one); `afterCopy` runs after the field lists are
  // copied and before `writes`.
  std::function<RecordTest(MergeTables)> accept = {};
  std::function<RecordFind(MergeTables)> find = {};
  std::function<RecordStep(MergeTables)> afterCopy = {};
  // Runs once, with both tables open, before the staging records are counted (the
  // import loop's `beforeCount`): a merge that first removes staging records does it here.
  std::function<void(RunContext&, MergeTables)> beforeCount = {};
};

// An `afterCopy` hook that writes into the local `field` the staging record's two-digit
// year in `field` made into four digits by `widen` (one of common/years.h), fixed-point.
std::function<RecordStep(MergeTables)> WriteWidenedYear(std::string field,
                                                        std::int64_t (*widen)(std::int64_t));

// Runs `merge` as an operation of the run: the staging table walked by the import loop
// over the local table opened on the merge's index.
void RunKeyedMerge(RunContext& run, const KeyedMerge& merge);

// The operation that runs `merge` (which must outlive it).
std::function<void(RunContext&)> MergeOperation(const KeyedMerge& merge);

}  // namespace receiver
