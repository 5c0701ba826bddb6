/*
 * Keeps an index file in step with the writes to its table and hands out its tags as searchable
 * indexes. A write goes through Check, which can refuse it by throwing, and Written then carries
 * the change into the tags. Emptied and Resync rebuild from the records instead; when that fails,
 * a stored message makes Check and CheckEmpty throw until a later RebuildOrRefuse succeeds.
 */
#include "xbase/mdx/production_index.h"

#include "xbase/error.h"

namespace xbase::mdx {
namespace {
std::optional<IndexEntry> EntryAt(const TagCursor& c) {
  if (!c.Valid()) return std::nullopt;
  return IndexEntry{c.Key(), c.Recno()};
}
}  // namespace

std::optional<std::string> TagIndex::KeyOfRecord(const std::uint8_t* record) const {
  // A tag this layer cannot evaluate still orders its records; their keys stay unknown.
  if (!tag_.Writable()) return std::nullopt;
  return tag_.KeyOf(record);
}

std::optional<IndexEntry> TagIndex::First() const { return EntryAt(tag_.First()); }

std::optional<IndexEntry> TagIndex::AtOrAfter(std::string_view key, std::uint32_t recno) const {
  return EntryAt(tag_.SeekEntry(key, recno));
}

ProductionIndex::ProductionIndex(TableFile& file, std::unique_ptr<MdxFile> mdx)
    : file_(file), mdx_(std::move(mdx)) {
  file_.AddObserver(this);
}

// The file removes its extensions as it closes; by then no write can reach this one.
ProductionIndex::~ProductionIndex() = default;

const TableIndex* ProductionIndex::Tag(std::string_view name) {
  MdxTag* tag = mdx_->FindTag(name);
  if (!tag) return nullptr;
  // One wrapper is kept for each tag, so asking again gives the same object, and its address holds
  // while the map grows.
  auto& slot = tagIndexes_[tag];
  if (!slot) slot = std::make_unique<TagIndex>(*tag);
  return slot.get();
}

void ProductionIndex::Reindex() {
  mdx_->Reindex(file_.RecordCount(), [this](std::uint32_t recno) { return file_.Record(recno); });
}

void ProductionIndex::Check(const std::uint8_t* before, const std::uint8_t* after,
                            std::uint32_t recno) {
  if (!outOfStep_.empty()) throw Error(outOfStep_);
  mdx_->CheckWrite(before, after, recno);
}

void ProductionIndex::Written(const std::uint8_t* before, const std::uint8_t* after,
                              std::uint32_t recno) {
  mdx_->ApplyWrite(before, after, recno);
}

void ProductionIndex::CheckEmpty() {
  if (!outOfStep_.empty()) throw Error(outOfStep_);
  mdx_->CheckRebuild();
}

void ProductionIndex::Emptied() {
  if (!RebuildOrRefuse()) throw Error(outOfStep_);
}

bool ProductionIndex::Resync() { return RebuildOrRefuse(); }

// An exception other than Error passes through and leaves the message as it was.
bool ProductionIndex::RebuildOrRefuse() {
  try {
    Reindex();
    // Cleared only once the rebuild has returned, so a failed one cannot let writes through.
    outOfStep_.clear();
    return true;
  } catch (const Error& e) {
    outOfStep_ = "index file " + mdx_->Path() + " of table " + mdx_->TableName() +
                 " no longer follows the records (" + e.what() +
                 "); it is rebuilt when the table is next opened";
    return false;
  }
}

}  // namespace xbase::mdx
