#pragma once
// The write journal of a table file: a small file beside the table (its name followed by
// kWriteJournalSuffix) that exists from the first write of a session until the table is
// closed. Its presence on the next open says that the writer stopped without closing
// (killed, or the machine's process ended it), so the open repairs what a write cut off
// at any point may have left:
//  - an appended record not yet counted in the header (or the zeros of the append window)
//    lies beyond the header's count: the file is trimmed to the counted records;
//  - a record rewritten in place may be torn (its first bytes new, the rest old): the
//    journal holds the new bytes of the one rewrite in progress, which the open writes
//    again;
//  - the production index may lag behind the records or hold the keys of a record never
//    counted, or a tree change may be half written: it is rebuilt from the records.
// After a normal close the journal is gone and the table and its index are as dBase
// leaves them. Nothing is synced to disk: a killed process leaves its writes to the
// system, which keeps them; a power loss is not covered.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "xbase/file_io.h"

namespace xbase {

inline constexpr const char* kWriteJournalSuffix = ".journal";

// The journal file of the table at `tablePath`.
std::string WriteJournalPathFor(const std::string& tablePath);

// A rewrite that was in progress when the writer stopped.
struct JournaledRewrite {
  std::uint32_t recno = 0;
  std::vector<std::uint8_t> record;
};

// Not for use from several threads at once: it belongs to the one writer of its table.
class WriteJournal {
 public:
  // Creates the journal of the table at `tablePath` (replacing a stale one) for records
  // of `recordLength` bytes. Throws xbase::Error naming the file.
  WriteJournal(const std::string& tablePath, std::uint32_t recordLength);
  // Removes the journal, unless Keep was called.
  ~WriteJournal();
  WriteJournal(const WriteJournal&) = delete;
  WriteJournal& operator=(const WriteJournal&) = delete;

  // Notes the new bytes of record `recno` before the record is rewritten in place, and
  // Done forgets them once the rewrite is complete.
  void Note(std::uint32_t recno, const std::uint8_t* record);
  void Done();
  // The journal stays after the close: the next open repairs the table.
  void Keep() { keep_ = true; }

  // Whether the table at `tablePath` has a journal left by a writer that did not close.
  static bool Exists(const std::string& tablePath);
  // The rewrite noted in that journal, when it was noted completely and is for records
  // of `recordLength` bytes.
  static std::optional<JournaledRewrite> Read(const std::string& tablePath, std::uint32_t recordLength);
  static void Remove(const std::string& tablePath);

 private:
  std::string path_;
  std::uint32_t recordLength_;
  std::unique_ptr<RandomAccessFile> file_;
  std::unique_ptr<MappedRange> view_;
  bool keep_ = false;
};

}  // namespace xbase
