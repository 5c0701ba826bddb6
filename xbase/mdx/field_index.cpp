/*
 * Keeps one field's keys in a set sorted by key and then record number. The constructor fills it
 * with Rebuild and registers as an observer, after which Written moves single entries as records
 * change and lookups read the set alone.
 */
#include "xbase/mdx/field_index.h"

#include "xbase/error.h"

namespace xbase::mdx {
namespace {

TagKeyBuilder BuilderFor(const TableLayout& layout, int field, const std::string& tableName) {
  const FieldDef& f = layout.fields.at(static_cast<std::size_t>(field));
  try {
    return TagKeyBuilder(f.name, "", layout);
  } catch (const Error& e) {
    throw Error("table " + tableName + ": no index on field " + f.name + ": " + e.what());
  }
}

}  // namespace

// entries_ takes its order from builder_.Type(), so builder_ must stay declared ahead of it.
FieldIndex::FieldIndex(TableFile& file, int field, const std::string& tableName)
    : file_(file), name_(file.Layout().fields.at(static_cast<std::size_t>(field)).name),
      tableName_(tableName), builder_(BuilderFor(file.Layout(), field, tableName)),
      entries_(Order{builder_.Type()}) {
  Rebuild();
  file_.AddObserver(this);
}

FieldIndex::~FieldIndex() = default;

void FieldIndex::Rebuild() {
  entries_.clear();
  // Record numbers start at 1, and a record without a key gets no entry. The end hint only saves
  // time where keys come in ascending order.
  for (std::uint32_t r = 1; r <= file_.RecordCount(); ++r)
    if (auto key = builder_.KeyOf(file_.Record(r))) entries_.insert(entries_.end(), {*key, r});
}

std::optional<std::string> FieldIndex::KeyFromText(std::string_view text) const {
  return SearchKeyFromText(builder_.Type(), builder_.KeyLength(), text,
                           "index " + name_ + " of table " + tableName_);
}

std::optional<IndexEntry> FieldIndex::First() const {
  if (entries_.empty()) return std::nullopt;
  return *entries_.begin();
}

std::optional<IndexEntry> FieldIndex::AtOrAfter(std::string_view key, std::uint32_t recno) const {
  // With recno 0 this finds the first record of `key`.
  auto it = entries_.lower_bound(IndexEntry{std::string(key), recno});
  if (it == entries_.end()) return std::nullopt;
  return *it;
}

void FieldIndex::Written(const std::uint8_t* before, const std::uint8_t* after,
                         std::uint32_t recno) {
  std::optional<std::string> old = before ? builder_.KeyOf(before) : std::nullopt;
  std::optional<std::string> key = builder_.KeyOf(after);
  if (old == key) return;
  if (old) entries_.erase(IndexEntry{*old, recno});
  if (key) entries_.insert(IndexEntry{*key, recno});
}

}  // namespace xbase::mdx
