#include "xbase/table_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "xbase/database_lock.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/file_io.h"
#include "xbase/language_driver.h"
#include "xbase/mdx/table_index.h"

namespace xbase {

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::weak_ptr<TableFile>>& Registry() {
  static std::map<std::string, std::weak_ptr<TableFile>> registry;
  return registry;
}

// A memo field's record bytes: the block number as decimal text (dBase), or a 32-bit
// little-endian number in 4-byte memo fields. Blanks (or zero bytes) alone are no memo;
// anything but one run of digits between them ("12ab", "1 2") is no block number at
// all, and nullopt, so that a damaged pointer is never read as an empty memo.
std::optional<std::uint32_t> MemoBlock(const FieldDef& f, const std::uint8_t* record) {
  const std::uint8_t* p = record + f.offset;
  if (f.length == 4) return LoadLE32(p);
  auto padding = [](std::uint8_t c) { return c == ' ' || c == '\0'; };
  std::size_t i = 0, end = f.length;
  while (i < end && padding(p[i])) ++i;
  while (end > i && padding(p[end - 1])) --end;
  std::uint64_t block = 0;
  for (; i < end; ++i) {
    if (p[i] < '0' || p[i] > '9') return std::nullopt;
    block = block * 10 + (p[i] - '0');
    if (block > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(block);
}

std::string MemoPointerText(const FieldDef& f, const std::uint8_t* record) {
  return std::string(reinterpret_cast<const char*>(record + f.offset), f.length);
}

void StoreMemoBlock(const FieldDef& f, std::uint8_t* record, std::uint32_t block) {
  std::uint8_t* p = record + f.offset;
  if (f.length == 4) {
    StoreLE32(p, block);
    return;
  }
  std::memset(p, ' ', f.length);
  if (block == 0) return;
  const std::string digits = std::to_string(block);
  std::memcpy(p + f.length - digits.size(), digits.data(), digits.size());
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& path) {
  // The name as the directory holds it, so that every platform reports the same name.
  const fs::path p(path);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string name = p.filename().string();
  std::error_code ec;
#ifndef _WIN32
  // Linux names are exact: a file there under this very name is the answer, without
  // listing a directory that may hold hundreds of tables (a run opens a table often).
  if (fs::exists(p, ec)) return path;
#endif
  std::string match;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (candidate == name) return path;
    if (match.empty() && NameEquals(candidate, name)) match = candidate;
  }
  return match.empty() ? path : (p.has_parent_path() ? (dir / match).string() : match);
}

std::string MemoPathFor(const std::string& tablePath) {
  fs::path p(tablePath);
  p.replace_extension(".DBT");
  return FindFileIgnoringCase(p.string());
}

TableFile::TableFile(std::string key, std::unique_ptr<DbfFile> dbf, std::unique_ptr<MemoFile> memo)
    : key_(std::move(key)), dbf_(std::move(dbf)), memo_(std::move(memo)) {}

TableFile::~TableFile() {
  auto& registry = Registry();
  auto it = registry.find(key_);
  if (it != registry.end() && it->second.expired()) registry.erase(it);
}

std::shared_ptr<TableFile> TableFile::Open(const std::string& path) {
  const std::string key = CanonicalFileKey(path);
  auto& registry = Registry();
  auto it = registry.find(key);
  if (it != registry.end())
    if (auto shared = it->second.lock()) return shared;

  auto dbf = DbfFile::Open(path);
  std::unique_ptr<MemoFile> memo;
  std::string missingMemo;
  if (dbf->Header().memo != MemoFormat::kNone) {
    const std::string memoPath = MemoPathFor(path);
    std::error_code ec;
    // A table whose memo file is gone still opens: only its memo values are out of reach.
    if (fs::exists(memoPath, ec)) memo = MemoFile::Open(memoPath, dbf->Header().memo, dbf->Writable());
    else missingMemo = memoPath;
  }
  const bool stoppedWriter = dbf->Writable() && WriteJournal::Exists(dbf->Path());
  if (stoppedWriter) {
    // A journal is also there while a writer is at work: a run of the data exchange that
    // holds the database lock. Repairing under it would rebuild an index it is changing.
    std::string holder;
    if (DatabaseLockHeldElsewhere(fs::path(path).parent_path().string(), holder))
      throw Error("table \"" + path + "\" is being written by " + (holder.empty() ? "another program" : holder) +
                  ", a run of the data exchange on the same database: run again when it has finished");
  }
  std::shared_ptr<TableFile> file(new TableFile(key, std::move(dbf), std::move(memo)));
  file->missingMemo_ = std::move(missingMemo);
  // The production index follows every write from here on, whoever makes it.
  mdx::AttachProductionIndex(*file);
  if (stoppedWriter) file->RepairAfterStoppedWriter();
  registry[key] = file;
  return file;
}

void TableFile::Create(const std::string& path, const TableLayout& layout, std::uint8_t languageDriver) {
  {
    const std::string key = CanonicalFileKey(path);
    auto it = Registry().find(key);
    if (it != Registry().end() && !it->second.expired())
      throw Error("cannot create table \"" + path + "\": it is open");
  }
  const fs::path parent = fs::path(path).parent_path();
  if (const std::uint8_t inDirectory = LanguageDriverOfDirectory(parent.empty() ? "." : parent.string()))
    languageDriver = inDirectory;
  DbfFile::Create(path, layout, languageDriver);
  WriteJournal::Remove(path);  // a stale journal is not for the new table
  const DbfHeader header = BuildDbfHeader(layout, path, languageDriver);
  if (header.memo != MemoFormat::kNone) {
    fs::path memoPath(path);
    memoPath.replace_extension(fs::path(path).extension() == ".dbf" ? ".dbt" : ".DBT");
    MemoFile::Create(memoPath.string(), header.memo);
  }
}

MemoFile& TableFile::Memo() {
  if (!memo_ && !missingMemo_.empty())
    throw Error("table file \"" + Path() + "\" has memo fields but its memo file \"" + missingMemo_ +
                "\" is missing");
  if (!memo_) throw Error("table file \"" + Path() + "\" has no memo file");
  return *memo_;
}

std::string TableFile::ReadMemo(const FieldDef& f, const std::uint8_t* record) {
  const std::optional<std::uint32_t> block = MemoBlock(f, record);
  if (!block)
    throw Error("field \"" + f.name + "\": the memo block number \"" + MemoPointerText(f, record) +
                "\" is not a number");
  if (*block == 0) return {};
  try {
    return Memo().Read(*block);
  } catch (const Error& e) {
    throw Error("field \"" + f.name + "\": " + e.what());
  }
}

std::uint32_t TableFile::LiveRecordCount() {
  if (liveCount_ < 0) {
    std::int64_t live = 0;
    for (std::uint32_t r = 1; r <= RecordCount(); ++r) live += Record(r)[0] != kDeletedFlag;
    liveCount_ = live;
  }
  return static_cast<std::uint32_t>(liveCount_);
}

std::vector<std::uint8_t> TableFile::WithMemos(const std::uint8_t* record, const std::uint8_t* before,
                                               const MemoUpdates& memos) {
  std::vector<std::uint8_t> out(record, record + Layout().recordLength);
  for (const auto& [index, text] : memos) {
    const FieldDef& f = Layout().fields.at(static_cast<std::size_t>(index));
    if (text.empty()) {
      StoreMemoBlock(f, out.data(), 0);
      continue;
    }
    // A damaged old pointer names no blocks to reuse: the text goes to new ones.
    const std::uint32_t old = before ? MemoBlock(f, before).value_or(0) : 0;
    StoreMemoBlock(f, out.data(), Memo().Write(text, old));
  }
  return out;
}

std::uint32_t TableFile::Append(std::uint8_t* record, const MemoUpdates& memos) {
  // Most records are stored as given; only auto-increment values and memo block numbers
  // change the bytes, and those changes go to a copy.
  const std::uint8_t* after = record;
  if (!dbf_->AutoIncrementFields().empty()) {
    scratch_.assign(record, record + Layout().recordLength);
    for (const int i : dbf_->AutoIncrementFields()) {
      const FieldDef& f = Layout().fields[static_cast<std::size_t>(i)];
      if (IsBlank(f, scratch_.data())) WriteInteger(f, scratch_.data(), NextAutoIncrement(i));
    }
    after = scratch_.data();
  }
  const std::uint32_t recno = RecordCount() + 1;
  for (RecordObserver* o : observers_) o->Check(nullptr, after, recno);
  BeginWrite();
  if (!memos.empty()) {
    scratch_ = WithMemos(after, nullptr, memos);
    after = scratch_.data();
  }
  dbf_->Append(after);
  ++changes_;
  TellWritten(nullptr, after, recno);
  if (liveCount_ >= 0) liveCount_ += after[0] != kDeletedFlag;
  if (after != record) std::memcpy(record, after, Layout().recordLength);
  return recno;
}

void TableFile::Rewrite(std::uint32_t recno, const std::uint8_t* record, const MemoUpdates& memos) {
  const std::uint32_t length = Layout().recordLength;
  const std::uint8_t* current = Record(recno);
  // Kept apart: writing the record changes the bytes Record gave.
  std::vector<std::uint8_t>& before = rewriteBefore_;
  before.assign(current, current + length);
  for (RecordObserver* o : observers_) o->Check(before.data(), record, recno);
  BeginWrite();
  if (!memos.empty()) {
    scratch_ = WithMemos(record, before.data(), memos);
    record = scratch_.data();
  }
  WriteInPlace(recno, record, before.data());
  ++changes_;
  TellWritten(before.data(), record, recno);
  if (liveCount_ >= 0) liveCount_ += (record[0] != kDeletedFlag) - (before[0] != kDeletedFlag);
}

void TableFile::BeginWrite() {
  // A read-only table gets no journal: its write fails with the table's own error.
  if (!journal_ && dbf_->Writable()) journal_ = std::make_unique<WriteJournal>(Path(), Layout().recordLength);
}

void TableFile::WriteInPlace(std::uint32_t recno, const std::uint8_t* record, const std::uint8_t* before) {
  if (journal_) journal_->Note(recno, record);
  try {
    dbf_->Write(recno, record);
  } catch (const Error&) {
    // A write cut off may leave the record torn: the bytes it had go back, or, when they
    // cannot, stay noted for the next open to write.
    if (before && journal_) {
      journal_->Note(recno, before);
      try {
        dbf_->Write(recno, before);
        journal_->Done();
      } catch (const Error&) {
        journal_->Keep();
      }
    }
    throw;
  }
  if (journal_) journal_->Done();
}

void TableFile::TellWritten(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno) {
  std::size_t told = 0;
  try {
    for (; told < observers_.size(); ++told) observers_[told]->Written(before, after, recno);
  } catch (const Error&) {
    // The observer that failed is the production index (it registers first): the record
    // goes back, so that the index, rebuilt from the records, holds what they hold. When
    // even that fails, the journal stays and the next open rebuilds it.
    if (before) WriteInPlace(recno, before, nullptr);
    else dbf_->DropLastAppended();
    ++changes_;
    if (told < observers_.size() && !observers_[told]->Resync() && journal_) journal_->Keep();
    throw;
  }
}

void TableFile::RepairAfterStoppedWriter() {
  // Whoever wrote last was stopped: the rewrite it was making is made whole, bytes
  // beyond the counted records go, and the production index is rebuilt from the records,
  // which covers keys of a record never counted, keys not yet written and a tree change
  // cut off half-way. Another stop during the repair leaves the journal for the next open.
  try {
    if (auto rewrite = WriteJournal::Read(Path(), Layout().recordLength))
      if (rewrite->recno <= RecordCount()) dbf_->Write(rewrite->recno, rewrite->record.data());
    dbf_->TrimToRecordCount();
    mdx::ReindexTable(*this);
  } catch (const Error& e) {
    throw Error("table file \"" + Path() + "\" was left unfinished by a program that stopped, and cannot be repaired: " +
                e.what());
  }
  WriteJournal::Remove(Path());
}

void TableFile::EmptyTable() {
  for (RecordObserver* o : observers_) o->CheckEmpty();
  // A memo file that cannot be emptied refuses the whole change, before any record goes.
  if (memo_) memo_->RequireWritable();
  BeginWrite();
  try {
    dbf_->Empty();
  } catch (const Error&) {
    // A failure after the records were gone (in the file's size change) leaves the table
    // empty all the same: the observers follow it before the error goes on.
    if (dbf_->RecordCount() == 0) NoteEmptied();
    throw;
  }
  NoteEmptied();
  // The memo texts go last: once no record points at them, a memo file that could not be
  // emptied holds only unused blocks.
  if (memo_) memo_->Empty();
}

void TableFile::NoteEmptied() {
  ++changes_;
  liveCount_ = 0;
  try {
    for (RecordObserver* o : observers_) o->Emptied();
  } catch (const Error&) {
    if (journal_) journal_->Keep();  // the next open rebuilds the index
    throw;
  }
}

void TableFile::AddObserver(RecordObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void TableFile::RemoveObserver(RecordObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

FileExtension* TableFile::Extension(std::string_view key) {
  auto it = extensions_.find(key);
  return it == extensions_.end() ? nullptr : it->second.get();
}

void TableFile::SetExtension(std::string_view key, std::unique_ptr<FileExtension> extension) {
  if (extension) {
    extensions_[std::string(key)] = std::move(extension);
  } else {
    auto it = extensions_.find(key);
    if (it != extensions_.end()) extensions_.erase(it);
  }
}

}  // namespace xbase
