/*
 * Turns a KeyedMerge description into one pass of the import loop. RunKeyedMerge picks the two
 * tables and the index and gives ImportRecords a callback; the first staging record makes that
 * callback build a BoundMerge, and each record then goes through MergeCurrent. The loop opens and
 * closes the tables, so binding fields and hooks has to wait until it has started.
 */
#include "receiver/keyed_merge.h"

#include <optional>

#include "common/catalogue.h"
#include "common/field_copy.h"
#include "common/table_fields.h"
#include "receiver/module_tables.h"
#include "xbase/table.h"

namespace receiver {
namespace {

// The order of rule.fields fixes the part numbers that the build function uses.
KeyParts Resolve(xbase::Table& table, const KeyRule& rule) {
  std::vector<xbase::Field*> fields;
  fields.reserve(rule.fields.size());
  for (const std::string& name : rule.fields) fields.push_back(&table.FieldByName(name));
  return KeyParts(std::move(fields));
}

// One merge bound to its two open tables: every name resolved, every hook made.
class BoundMerge {
 public:
  BoundMerge(const KeyedMerge& merge, xbase::Table& local, xbase::Table& staging,
             shell::OperationProgress& progress)
      : local_(local),
        progress_(progress),
        replace_(merge.replaceLocal),
        copier_(staging, local, common::FieldsOf(merge.table).copied,
                common::FieldsOf(merge.table).crossed),
        searchKey_(Resolve(staging, merge.searchKey)),
        buildSearchKey_(merge.searchKey.build) {
    for (const LocalWrite& w : merge.writes) {
      Write bound{&local.FieldByName(w.field), w.constant, std::nullopt, w.composed.build};
      // Resolved on the local table, unlike searchKey_, so one KeyRule can serve both the search
      // and the stored key. A write without a build function keeps parts empty and uses its
      // constant.
      if (w.composed.build) bound.parts.emplace(Resolve(local, w.composed));
      writes_.push_back(std::move(bound));
    }
    const MergeTables tables{local, staging};
    if (merge.accept) accept_ = merge.accept(tables);
    if (merge.find && !replace_) find_ = merge.find(tables);
    if (merge.afterCopy) afterCopy_ = merge.afterCopy(tables);
  }

  void MergeCurrent() {
    if (accept_ && !accept_()) {
      progress_.Skipped();
      return;
    }
    // replace_ is tested first, so a replacement never searches, and two staging records with one
    // key are both appended. Append or Edit must precede the copy, because the copier, the hook
    // and the writes all fill the record that Post then stores.
    if (replace_ || !Find())
      local_.Append();
    else
      local_.Edit();
    copier_.Copy();
    if (afterCopy_) afterCopy_();
    // Composed keys come last and from the local record, so that each is exactly the key
    // the next search for this record builds.
    for (const Write& w : writes_)
      w.field->SetAsString(w.build ? w.build(*w.parts) : w.constant);
    local_.Post();
  }

 private:
  // Positions the local table on the record with the staging record's key.
  bool Find() {
    const std::string key = buildSearchKey_(searchKey_);
    return find_ ? find_(key) : local_.FindKey(key);
  }

  struct Write {
    xbase::Field* field;
    std::string constant;
    std::optional<KeyParts> parts;
    std::string (*build)(const KeyParts&);
  };

  xbase::Table& local_;
  shell::OperationProgress& progress_;
  bool replace_;
  common::FieldCopier copier_;
  KeyParts searchKey_;
  std::string (*buildSearchKey_)(const KeyParts&);
  std::vector<Write> writes_;
  RecordTest accept_;
  RecordFind find_;
  RecordStep afterCopy_;
};

}  // namespace

// at() throws std::out_of_range when a build function asks for a part its rule does not name.
std::string KeyParts::Text(std::size_t i) const { return fields_.at(i)->AsString(); }

std::int64_t KeyParts::Integer(std::size_t i) const { return fields_.at(i)->AsInteger(); }

std::int64_t KeyParts::Currency(std::size_t i) const { return fields_.at(i)->AsCurrency(); }

std::function<RecordStep(MergeTables)> WriteWidenedYear(std::string field,
                                                        std::int64_t (*widen)(std::int64_t)) {
  return [field = std::move(field), widen](MergeTables t) -> RecordStep {
    xbase::Field& from = t.staging.FieldByName(field);
    xbase::Field& to = t.local.FieldByName(field);
    // widen receives and returns ten-thousandths: year 24 arrives as 240000, and 2024 has to come
    // back as 20240000.
    return [&from, &to, widen] { to.SetAsCurrency(widen(from.AsCurrency())); };
  };
}

void RunKeyedMerge(RunContext& run, const KeyedMerge& merge) {
  const common::TableEntry& entry = common::Table(merge.table);
  xbase::Table& local = ModuleTable(run.data, entry.home, merge.table);
  xbase::Table& staging = ModuleTable(run.data, common::Alias::kFromAs400, merge.table);
  const std::string_view index = merge.index.empty() ? entry.index : merge.index;

  ImportTables tables{local, index, staging, merge.closeAfter};
  tables.emptyLocal = merge.replaceLocal;
  if (merge.beforeCount)
    tables.beforeCount = [&] { merge.beforeCount(run, MergeTables{local, staging}); };
  std::optional<BoundMerge> bound;
  ImportRecords(run, tables, [&] {
    // With an empty staging table this is never reached, so no field is resolved and no accept,
    // find or afterCopy hook is made.
    if (!bound) bound.emplace(merge, local, staging, run.progress);
    bound->MergeCurrent();
  });
}

std::function<void(RunContext&)> MergeOperation(const KeyedMerge& merge) {
  // Only a reference is captured, which suits the function-local statics that ArticleMerge and its
  // like return.
  return [&merge](RunContext& run) { RunKeyedMerge(run, merge); };
}

}  // namespace receiver
