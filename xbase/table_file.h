#pragma once
// The shared open state of one table file: every Table (and query) opened on the same
// file in this process uses the same TableFile, so a record posted through one of them is
// what the others read next. It owns the .DBF and its memo file, the observers that must
// stay current with the records (index tags, equality lookups), and per-file extensions
// that other parts of the layer keep with the file.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/dbf_file.h"
#include "xbase/layout.h"
#include "xbase/memo_file.h"
#include "xbase/record_observer.h"
#include "xbase/write_journal.h"

namespace xbase {

// State that another part of the layer attaches to an open file and that lives as long
// as the file stays open.
class FileExtension {
 public:
  virtual ~FileExtension() = default;
};

// New memo texts of a record, by field index, written with the record.
using MemoUpdates = std::vector<std::pair<int, std::string>>;

// Not for use from several threads at once: every Table and Query on the file shares it,
// with its record buffers, counts and observers, and the registry that finds it is
// process-wide without a lock.
class TableFile {
 public:
  // The open file at `path`, shared with every other user in the process; opened on
  // first use and closed when its last user lets go. Throws xbase::Error.
  static std::shared_ptr<TableFile> Open(const std::string& path);
  // Writes a new, empty table (and its memo file when it has memo fields). It carries the
  // language driver of the tables already in its directory, else `languageDriver`.
  static void Create(const std::string& path, const TableLayout& layout, std::uint8_t languageDriver);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  const std::string& Path() const { return dbf_->Path(); }
  const TableLayout& Layout() const { return dbf_->Layout(); }
  const DbfHeader& Header() const { return dbf_->Header(); }
  // Records in the file, deleted ones included.
  std::uint32_t RecordCount() const { return dbf_->RecordCount(); }
  // Records not marked deleted.
  std::uint32_t LiveRecordCount();
  // Raw bytes of record `recno` (1-based); valid until the next call on this file.
  const std::uint8_t* Record(std::uint32_t recno) { return dbf_->Record(recno); }
  // Record `recno` and the records after it that lie side by side with it (at least one);
  // valid until the next call on this file.
  RecordRun Records(std::uint32_t recno) { return dbf_->Records(recno); }
  bool IsDeleted(std::uint32_t recno) { return Record(recno)[0] == kDeletedFlag; }
  // The text (or, for B and G fields, the bytes) that memo field `f` of a raw record
  // holds, empty when it has none. Throws xbase::Error naming the memo file when the
  // table's memo file is missing or damaged.
  std::string ReadMemo(const FieldDef& f, const std::uint8_t* record);
  // Counts every change to the records; a reader that keeps a copy compares it.
  std::uint64_t ChangeCount() const { return changes_; }

  // Writes go: Check on every observer (may throw; nothing has changed yet), the memo
  // texts, the record, then Written on every observer. Append leaves in `record` the
  // bytes as stored (auto-increment values and memo block numbers filled in), so that
  // the caller need not read the new record back. When an observer's Written fails (the
  // production index could not be written), the record is put back as it was, the
  // observer brought in line with the records again, and the error goes on: the write
  // did not happen. The first write of a session starts the table's write journal
  // (write_journal.h), which the close removes.
  std::uint32_t Append(std::uint8_t* record, const MemoUpdates& memos = {});
  void Rewrite(std::uint32_t recno, const std::uint8_t* record, const MemoUpdates& memos = {});
  // Removes every record (and memo text) physically, once every observer's CheckEmpty
  // allows it; observers get Emptied.
  void EmptyTable();

  void AddObserver(RecordObserver* observer);
  void RemoveObserver(RecordObserver* observer);

  FileExtension* Extension(std::string_view key);
  void SetExtension(std::string_view key, std::unique_ptr<FileExtension> extension);

  // The level 7 auto-increment value the next appended record gets in field `index`.
  std::int32_t NextAutoIncrement(int index) const { return dbf_->NextAutoIncrement(index); }

 private:
  TableFile(std::string key, std::unique_ptr<DbfFile> dbf, std::unique_ptr<MemoFile> memo);
  std::vector<std::uint8_t> WithMemos(const std::uint8_t* record, const std::uint8_t* before,
                                      const MemoUpdates& memos);
  MemoFile& Memo();
  // Tells the observers (and the change count) that every record is gone.
  void NoteEmptied();
  // Starts the write journal before the first write of the session.
  void BeginWrite();
  // Writes record `recno` in place, noted in the journal until it is whole. When the
  // write fails, the record gets back the bytes `before` (when given) that it had.
  void WriteInPlace(std::uint32_t recno, const std::uint8_t* record, const std::uint8_t* before);
  // Written on every observer; on a failure the record goes back to `before` (nullptr:
  // the appended record is taken back) and the error goes on.
  void TellWritten(const std::uint8_t* before, const std::uint8_t* after, std::uint32_t recno);
  // What a writer that stopped without closing left: see write_journal.h.
  void RepairAfterStoppedWriter();

  std::string key_;
  // Goes after the table file has closed (declared before it): the journal outlives every
  // write.
  std::unique_ptr<WriteJournal> journal_;
  std::unique_ptr<DbfFile> dbf_;
  std::unique_ptr<MemoFile> memo_;
  std::string missingMemo_;  // the memo file the table needs but does not have
  std::vector<RecordObserver*> observers_;
  std::map<std::string, std::unique_ptr<FileExtension>, std::less<>> extensions_;
  std::vector<std::uint8_t> scratch_;        // the record being appended (or given memos)
  std::vector<std::uint8_t> rewriteBefore_;  // the record being rewritten, as it was
  std::uint64_t changes_ = 0;
  std::int64_t liveCount_ = -1;  // counted on first use, then kept current
};

// The memo file beside a table file (same name, .DBT in any letter case).
std::string MemoPathFor(const std::string& tablePath);
// `path` itself when it exists, else a file of the same name in another letter case in
// the same directory, else `path`.
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace xbase
