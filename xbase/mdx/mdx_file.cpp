#include "xbase/mdx/mdx_file.h"

#include <cstring>
#include <ctime>
#include <filesystem>

#include "xbase/error.h"
#include "xbase/mdx/mdx_builder.h"
#include "xbase/mdx/mdx_format.h"

namespace xbase::mdx {

using format::Get16;
using format::Get32;
using format::Put32;

namespace {

std::string EntryName(const std::uint8_t* entry) {
  std::size_t n = 0;
  while (n < 11 && entry[format::kEntryName + n] != 0) ++n;
  std::string name(reinterpret_cast<const char*>(entry + format::kEntryName), n);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The table an index file belongs to, as `xbtool reindex` takes it.
std::string TablePathOf(const std::string& indexPath) {
  std::filesystem::path p(indexPath);
  p.replace_extension(p.extension() == ".mdx" ? ".dbf" : ".DBF");
  return p.string();
}

std::unique_ptr<BlockFile> OpenBlockFile(const std::string& path) {
  try {
    return std::make_unique<BlockFile>(path, true);
  } catch (const Error&) {
    return std::make_unique<BlockFile>(path, false);  // a read-only file can still be searched
  }
}

}  // namespace

MdxFile::MdxFile(std::string path, std::string tableName, const TableLayout& layout)
    : path_(std::move(path)), tableName_(std::move(tableName)), layout_(layout) {}

MdxFile::~MdxFile() = default;

std::unique_ptr<MdxFile> MdxFile::Open(const std::string& path, const TableLayout& layout,
                                       std::string tableName) {
  std::unique_ptr<MdxFile> mdx(new MdxFile(path, std::move(tableName), layout));
  mdx->file_ = OpenBlockFile(path);
  mdx->Load();
  return mdx;
}

void MdxFile::Create(const std::string& path, const TableLayout& layout,
                     const std::vector<TagSpec>& tags, std::uint32_t recordCount,
                     const RecordReader& read, const CreateOptions& options) {
  std::string table = UpperName(std::filesystem::path(path).stem().string());
  BuildIndexFile(path, table, layout, tags, recordCount, read, options);
}

std::string MdxFile::Describe(const MdxTag& tag) const {
  return "index tag " + tag.Name() + " of table " + tableName_;
}

// Reads the file header and every tag header. Tag objects that already exist (a reload
// after a rebuild) are kept and refreshed, so that references to them stay valid.
void MdxFile::Load() {
  unusedBlocks_.clear();
  std::string where = "index file " + path_ + " of table " + tableName_;
  file_->SetDamageWording(" of table " + tableName_,
                          "; rebuild the index (xbtool reindex " + TablePathOf(path_) + ")");
  // Every number the file holds is checked against its real size before it is used.
  const std::uint64_t size = file_->FileSize();
  if (size < format::kHeaderSize)
    file_->Damaged("the file holds " + std::to_string(size) + " bytes, shorter than the " +
                   std::to_string(format::kHeaderSize) + "-byte header of an index");
  file_->ReadAt(0, header_, sizeof header_);
  version_ = header_[format::kVersion];
  if (version_ != 2 && version_ != 3)
    throw Error(where + ": version " + std::to_string(version_) +
                " is not a dBase IV or level 7 production index");
  blockSize_ = Get16(header_ + format::kBlockSize);
  pagesPerBlock_ = Get16(header_ + format::kPagesPerBlock);
  if (blockSize_ == 0 && pagesPerBlock_ > 0) blockSize_ = pagesPerBlock_ * format::kPageSize;
  if (blockSize_ < format::kPageSize || blockSize_ % format::kPageSize != 0 ||
      blockSize_ > 32768)
    throw Error(where + ": block size " + std::to_string(blockSize_) + " is not valid");
  pagesPerBlock_ = blockSize_ / format::kPageSize;
  file_->SetBlockSize(blockSize_);
  std::uint16_t count = Get16(header_ + format::kTagCount);
  if (count > format::kMaxTags)
    throw Error(where + ": " + std::to_string(count) + " tags, more than an index holds");
  // A count past the end: pages were cut off, and the nodes on them with their keys. A
  // count short of the end leaves pages the header does not count, which may be in use:
  // new blocks go past the end of the file, never on them.
  const std::uint32_t counted = Get32(header_ + format::kPagesInFile);
  if (std::uint64_t(counted) * format::kPageSize > size)
    file_->Damaged("the header counts " + std::to_string(counted) + " pages, but the file holds " +
                   std::to_string(size) + " bytes, " + std::to_string(size / format::kPageSize) +
                   " pages: it was cut short");
  endPage_ = std::max<std::uint64_t>(counted, (size + format::kPageSize - 1) / format::kPageSize);

  // The tag headers' places first, so that no tree may point into one.
  std::vector<std::uint32_t> headerSizes(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = header_ + format::kTagTable + i * format::kTagEntrySize;
    const std::uint32_t page = Get32(entry + format::kEntryHeaderPage);
    const std::string name = EntryName(entry);
    if (page < format::kHeaderPages ||
        std::uint64_t(page) * format::kPageSize + format::kPageSize > size)
      file_->Damaged("tag " + name + " has its header at page " + std::to_string(page) +
                     ", outside the file's " + std::to_string(size / format::kPageSize) + " pages");
    // The FOR filter sits at byte 762 of the tag header; with 512-byte blocks a tag
    // header without a filter is one page, and the next page may be a node.
    std::uint8_t hasFilter = 0;
    file_->ReadAt(std::uint64_t(page) * format::kPageSize + format::kHasFilter, &hasFilter, 1);
    headerSizes[i] = blockSize_ >= format::kTagHeaderMinWithFilter || hasFilter
                         ? format::kTagHeaderMinWithFilter
                         : format::kPageSize;
    if (std::uint64_t(page) * format::kPageSize + headerSizes[i] > size)
      file_->Damaged("tag " + name + " has its header at page " + std::to_string(page) +
                     ", which reaches past the end of the file");
    // Two tags on one header would share one tree: a write through one would move the
    // nodes the other has just searched.
    const std::uint32_t end = page + headerSizes[i] / format::kPageSize;
    for (std::uint16_t j = 0; j < i; ++j) {
      const std::uint8_t* other = header_ + format::kTagTable + j * format::kTagEntrySize;
      const std::uint32_t otherPage = Get32(other + format::kEntryHeaderPage);
      if (page < otherPage + headerSizes[j] / format::kPageSize && otherPage < end)
        file_->Damaged("tag " + name + " has its header at page " + std::to_string(page) + ", where tag " +
                       EntryName(other) + " has its header");
    }
    file_->ReservePages(page, headerSizes[i] / format::kPageSize);
  }

  std::vector<std::unique_ptr<MdxTag>> loaded;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = header_ + format::kTagTable + i * format::kTagEntrySize;
    std::uint32_t page = Get32(entry + format::kEntryHeaderPage);
    std::string name = EntryName(entry);
    const std::uint32_t size = headerSizes[i];
    auto buffer = std::make_unique<std::uint8_t[]>(format::kTagHeaderMinWithFilter);
    std::memset(buffer.get(), 0, format::kTagHeaderMinWithFilter);
    file_->ReadAt(std::uint64_t(page) * format::kPageSize, buffer.get(), size);
    MdxTag* existing = i < tags_.size() && tags_[i]->Name() == name ? tags_[i].get() : nullptr;
    if (existing) {
      existing->headerPage_ = page;
      existing->header_ = std::move(buffer);
      existing->headerSize_ = size;
      existing->headerDirty_ = false;
      existing->ReadHeader(layout_);
      loaded.push_back(std::move(tags_[i]));
    } else {
      loaded.push_back(std::unique_ptr<MdxTag>(
          new MdxTag(*this, page, name, std::move(buffer), size, layout_)));
    }
  }
  tags_ = std::move(loaded);
}

MdxTag* MdxFile::FindTag(std::string_view name) {
  for (auto& tag : tags_)
    if (NameEquals(tag->Name(), name)) return tag.get();
  return nullptr;
}

std::vector<TagSpec> MdxFile::Specs() const {
  std::vector<TagSpec> specs;
  for (const auto& tag : tags_)
    specs.push_back({tag->Name(), tag->Expression(), tag->Filter(), tag->Unique(),
                     tag->Descending()});
  return specs;
}

void MdxFile::CheckWrite(const std::uint8_t* before, const std::uint8_t* after,
                         std::uint32_t recno) const {
  checked_.valid = false;
  if (!file_->Writable())
    throw Error("index file " + path_ + " of table " + tableName_ +
                " cannot be written, so the record cannot be written either");
  file_->RequireUndamaged();
  for (const auto& tag : tags_)
    if (!tag->Writable()) throw Error(tag->Problem());
  const std::size_t length = layout_.recordLength;
  checked_.recno = recno;
  checked_.appended = before == nullptr;
  if (before) checked_.before.assign(before, before + length);
  checked_.after.assign(after, after + length);
  checked_.oldKeys.resize(tags_.size());
  checked_.newKeys.resize(tags_.size());
  checked_.keyIsFree.assign(tags_.size(), 0);
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    const MdxTag& tag = *tags_[i];
    std::optional<std::string>& old = checked_.oldKeys[i];
    std::optional<std::string>& key = checked_.newKeys[i];
    old = before ? tag.KeyOf(before) : std::nullopt;
    key = tag.KeyOf(after);
    if (old && key && *old == *key) continue;  // the tag does not change
    if (tag.Unique() && key && !(old && tag.Compare(*old, *key) == 0)) {
      const std::uint32_t other = tag.OtherRecordWithKey(*key, recno);
      // A distinct index refuses a second record of a key; a unique one leaves it out.
      if (other != 0 && tag.Distinct())
        throw KeyViolation("Key violation: table " + tableName_ + ", distinct index " + tag.Name() +
                           " already holds the key \"" + tag.DisplayKey(*key) + "\" (record " +
                           std::to_string(other) + ")");
      checked_.keyIsFree[i] = other == 0;
    }
    // The places the write will change, reached now: damage on the way is found before
    // the record is written. The new key's place comes last, so that the change finds
    // it remembered.
    if (old) tag.CheckNodesAChangeReads(tag.PathTo(*old, recno), false);
    if (key) tag.CheckNodesAChangeReads(tag.PathTo(*key, recno), true);
  }
  checked_.valid = true;
}

bool MdxFile::IsChecked(const std::uint8_t* before, const std::uint8_t* after,
                        std::uint32_t recno) const {
  const std::size_t length = layout_.recordLength;
  return checked_.valid && checked_.recno == recno && checked_.appended == (before == nullptr) &&
         std::memcmp(checked_.after.data(), after, length) == 0 &&
         (!before || std::memcmp(checked_.before.data(), before, length) == 0);
}

void MdxFile::ApplyWrite(const std::uint8_t* before, const std::uint8_t* after,
                         std::uint32_t recno) {
  file_->RequireUndamaged();
  // The keys of the check just made for this very write, else computed afresh.
  const bool checked = IsChecked(before, after, recno);
  checked_.valid = false;
  bool changed = false;
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    MdxTag& tag = *tags_[i];
    std::optional<std::string> old, key;
    if (checked) {
      old = std::move(checked_.oldKeys[i]);
      key = std::move(checked_.newKeys[i]);
    } else {
      old = before ? tag.KeyOf(before) : std::nullopt;
      key = tag.KeyOf(after);
    }
    if (old && key && *old == *key) continue;
    if (!old && !key) continue;
    bool tagChanged = old && tag.Erase(*old, recno);
    // A unique tag keeps the first record of a key: a later record with it stays out.
    const bool free = checked && checked_.keyIsFree[i];
    if (key && !(tag.Unique() && !free && tag.OtherRecordWithKey(*key, recno))) {
      tag.Insert(*key, recno);
      tagChanged = true;
    }
    if (tagChanged) tag.CountChange();
    changed = true;
  }
  if (changed) Commit();
}

void MdxFile::CheckRebuild() const {
  for (const auto& tag : tags_)
    if (!tag->Writable()) throw Error(tag->Problem() + "; the index cannot be rebuilt");
  if (!file_->Writable())
    throw Error("index file " + path_ + " of table " + tableName_ + " cannot be written");
}

void MdxFile::Reindex(std::uint32_t recordCount, const RecordReader& read) {
  checked_.valid = false;
  CheckRebuild();
  // The new file is complete on disk before it replaces the old one.
  std::string fresh = path_ + ".new";
  CreateOptions options;
  options.blockSize = blockSize_;
  options.version = version_;
  options.languageDriver = header_[format::kLanguageDriver];
  PreviousIndex previous;
  std::memcpy(previous.created, header_ + format::kCreated, 3);
  for (const auto& tag : tags_) {
    previous.tagLanguageDrivers.push_back(tag->header_[format::kHeaderLanguage]);
    previous.tagUpdateCounts.push_back(tag->header_[format::kUpdateCount]);
    previous.tagHeaderPages.push_back(tag->headerPage_);
  }
  options.previous = &previous;
  BuildIndexFile(fresh, tableName_, layout_, Specs(), recordCount, read, options);
  file_.reset();
  std::error_code ec;
  std::filesystem::rename(fresh, path_, ec);
  if (ec) {
    std::filesystem::remove(fresh);
    file_ = OpenBlockFile(path_);
    throw Error("index file " + path_ + " of table " + tableName_ +
                ": cannot replace it with the rebuilt index: " + ec.message());
  }
  file_ = OpenBlockFile(path_);
  Load();
}

// A block a tree gave up earlier in this session, else a new one at the end of the file.
std::uint32_t MdxFile::AllocateBlock() {
  if (!unusedBlocks_.empty()) {
    const std::uint32_t page = unusedBlocks_.back();
    unusedBlocks_.pop_back();
    file_->NewBlock(page);
    return page;
  }
  if (endPage_ + pagesPerBlock_ > UINT32_MAX)
    throw Error("index file " + path_ + " of table " + tableName_ +
                " is as large as an index can be");
  const auto page = static_cast<std::uint32_t>(endPage_);
  endPage_ += pagesPerBlock_;
  Put32(header_ + format::kPagesInFile, static_cast<std::uint32_t>(endPage_));
  headerDirty_ = true;
  file_->NewBlock(page);
  return page;
}

// The block goes back to zeros, which every reader takes for an unused block, and is
// remembered for the splits of this session only: nothing on disk records it.
void MdxFile::FreeBlock(std::uint32_t page) {
  file_->NewBlock(page);
  file_->MarkDirty(page);
  unusedBlocks_.push_back(page);
}

// Writes what an update changed: nodes first (in the order they changed), then the tag
// headers that point at them, then the file header with its block counts.
void MdxFile::Commit() {
  file_->FlushBlocks();
  for (auto& tag : tags_) {
    if (!tag->headerDirty_) continue;
    std::uint32_t size = tag->headerSize_;
    if (blockSize_ < format::kTagHeaderMinWithFilter && !tag->header_[format::kHasFilter])
      size = format::kPageSize;
    file_->WriteAt(std::uint64_t(tag->headerPage_) * format::kPageSize, tag->header_.get(), size);
    tag->headerDirty_ = false;
  }
  if (!stampedToday_) {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    header_[format::kUpdated] = static_cast<std::uint8_t>(local.tm_year);
    header_[format::kUpdated + 1] = static_cast<std::uint8_t>(local.tm_mon + 1);
    header_[format::kUpdated + 2] = static_cast<std::uint8_t>(local.tm_mday);
    stampedToday_ = headerDirty_ = true;
  }
  if (headerDirty_) {
    file_->WriteAt(0, header_, format::kPageSize);
    headerDirty_ = false;
  }
}

}  // namespace xbase::mdx
