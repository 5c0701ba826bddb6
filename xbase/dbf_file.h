#pragma once
// One open .DBF file: its header, layout and records. In a file open for writing, records
// are read and rewritten in place through mapped views of the file; reads of a read-only
// file go through a buffer of consecutive records, large for sequential scans and small
// for jumps. Every write
// leaves the file complete: the record, the 0x1A end-of-file marker after the last
// record, the record count and the last-update date are in the file when the call
// returns. Appends write through a mapped window at the end of the file, so a post costs
// a copy instead of system calls; the window may leave unused bytes after the end
// marker, which dBase readers ignore and Close trims.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xbase/dbf_header.h"
#include "xbase/file_io.h"
#include "xbase/layout.h"
#include "xbase/mapped_chunks.h"
#include "xbase/record_run.h"

namespace xbase {

// Not for use from several threads at once: reads fill its record buffer and map views.
class DbfFile {
 public:
  // Opens an existing table file; throws xbase::Error when it is missing, truncated or
  // malformed. A file that cannot be opened for writing is opened read-only.
  static std::unique_ptr<DbfFile> Open(const std::string& path);
  // Writes a new, empty table file with `layout` and language driver `languageDriver`
  // (replacing any file of that name).
  static void Create(const std::string& path, const TableLayout& layout, std::uint8_t languageDriver);
  ~DbfFile();

  const std::string& Path() const { return file_->Path(); }
  const TableLayout& Layout() const { return header_.layout; }
  const DbfHeader& Header() const { return header_; }
  std::uint32_t RecordCount() const { return header_.recordCount; }
  // False when the file could be opened for reading only; writes then fail.
  bool Writable() const { return file_->Writable(); }

  // The bytes of record `recno` (1-based); valid until the next call on this file.
  // Throws xbase::Error for a record number outside the table or a record cut short.
  const std::uint8_t* Record(std::uint32_t recno) { return Records(recno).data; }
  // Record `recno` and as many of the records after it as lie side by side with it in
  // memory (at least one): a pass over the whole file takes them a run at a time.
  // Inline for a record of the view used last, the case of every walk.
  RecordRun Records(std::uint32_t recno) {
    if (recno < hotFirst_ || recno >= hotEnd_ || recno > header_.recordCount) return LookUpRecords(recno);
    lastRead_ = recno;
    return {hotData_ + static_cast<std::size_t>(recno - hotFirst_) * header_.layout.recordLength,
            std::min(hotEnd_, header_.recordCount + 1) - recno};
  }
  void Write(std::uint32_t recno, const std::uint8_t* record);
  // Appends a record and returns its number. The record's bytes and the end marker go
  // first, the header's count last: a process killed before the count leaves a record
  // that no reader counts, which Repair trims.
  std::uint32_t Append(const std::uint8_t* record);
  // Takes back the last record appended (its write to another file failed): the header
  // counts one record fewer, and the bytes beyond the count go at the close.
  void DropLastAppended();
  // After a writer stopped without closing: trims the file to the counted records and the
  // end marker after them.
  void TrimToRecordCount();
  // Removes every record. When it fails, the file holds every record or none, and
  // RecordCount says which.
  void Empty();

  // Level 7 auto-increment: the value the next appended record gets in field `index`.
  std::int32_t NextAutoIncrement(int index) const;
  // The indexes of the auto-increment fields, in field order (mostly none).
  const std::vector<int>& AutoIncrementFields() const { return autoIncrementFields_; }

 private:
  DbfFile(std::unique_ptr<RandomAccessFile> file, DbfHeader header);
  std::uint64_t RecordOffset(std::uint32_t recno) const {
    return header_.headerLength + static_cast<std::uint64_t>(recno - 1) * header_.layout.recordLength;
  }
  void RequireWritable() const;
  void LoadBuffer(std::uint32_t recno);
  RecordRun LookUpRecords(std::uint32_t recno);
  // Writes header bytes [from, from + n) from header_.bytes to the file.
  void WriteHeader(std::size_t from, std::size_t n);
  void TouchDate();
  void ReleaseMappings();
  // The bytes of record `recno` in a mapped view, nullptr where there is none;
  // `*following`, when given, receives how many records from `recno` on the view holds.
  std::uint8_t* MappedRecord(std::uint32_t recno, std::uint32_t* following);

  std::unique_ptr<RandomAccessFile> file_;
  DbfHeader header_;
  std::vector<int> autoIncrementFields_;
  std::unique_ptr<MappedRange> headerView_;  // the header, for cheap count updates
  std::unique_ptr<MappedRange> tailView_;    // the end of the file, for appends
  std::unique_ptr<MappedChunks> recordViews_;  // the records, where the file is writable
  bool grewFile_ = false;
  std::size_t tailWindowBytes_;  // grows while a session keeps appending

  // The records [hotFirst_, hotEnd_) of the view that held the record last looked up,
  // from hotData_ on: a walk through the file finds each next record there without
  // asking the views again. Dropped whenever a view may go.
  std::uint8_t* hotData_ = nullptr;
  std::uint32_t hotFirst_ = 0, hotEnd_ = 0;
  void DropHot() {
    hotData_ = nullptr;
    hotFirst_ = hotEnd_ = 0;
  }

  std::vector<std::uint8_t> buffer_;  // records [bufferFirst_, bufferFirst_ + bufferCount_)
  std::uint32_t bufferFirst_ = 0;
  std::uint32_t bufferCount_ = 0;
  std::uint32_t lastRead_ = 0;
};

}  // namespace xbase
