/*
 * Reads a table file into memory and checks it from the outside in: the header, the record count
 * and end marker, the memo file, then the records. The steps share state and must run in that
 * order, as each uses what the one before has set. The records are passed over once, either by the
 * index check, which calls back for each record's own bytes, or in pieces on several threads when
 * no index could be read. What is found ends up in one list, from which the result is made.
 */
#include "xbase/check/table_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "xbase/check/file_bytes.h"
#include "xbase/check/index_check.h"
#include "xbase/check/memo_check.h"
#include "xbase/check/parallel.h"
#include "xbase/dbf_header.h"
#include "xbase/error.h"
#include "xbase/table_file.h"

namespace xbase::check {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kProductionFlagOffset = 28;  // 1: the table has a production index
constexpr std::uint32_t kRecordsPerPiece = 1 << 16;

std::string Hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// The month is tested before it is used as an index into the table. Century years are leap years
// only when 400 divides them: 29 February passes for 2000 and fails for 1900.
bool IsCalendarDate(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

class TableChecker {
 public:
  TableChecker(const std::string& path, const TableCheckOptions& options)
      : path_(path), options_(options), table_(fs::path(path).stem().string()) {}

  // The problem count comes from the list's own counter and not from the number of findings,
  // because the list may have left some out.
  TableCheck Run() {
    CheckFiles();
    out_.Finish();
    TableCheck result;
    result.table = table_;
    result.problems = out_.ProblemCount();
    result.findings = out_.Take();
    return result;
  }

 private:
  std::string path_;
  // Only a reference is kept, so a checker must not outlive the options it was given; CheckTable
  // uses it up within one call.
  const TableCheckOptions& options_;
  std::string table_;
  FindingList out_;
  SharedProgress progress_{options_.progress};
  FileBytes dbf_;
  DbfHeader header_;
  std::uint32_t records_ = 0;  // the records the file holds, up to the header's count
  // Must stay as it is while memo_ is set, because the memo checker keeps a pointer into these
  // bytes. Declared before memo_ so that it is also destroyed after it.
  FileBytes memoBytes_;
  std::optional<MemoChecker> memo_;

  void Problem(std::uint32_t record, std::string what, Severity severity = Severity::kProblem) {
    Problem(out_, record, std::move(what), severity);
  }
  void Problem(FindingList& to, std::uint32_t record, std::string what, Severity severity = Severity::kProblem) const {
    Finding f;
    f.severity = severity;
    f.table = table_;
    f.record = record;
    f.what = std::move(what);
    to.Add(std::move(f));
  }

  // Record numbers start at 1: with a header of 97 bytes and records of 50, record 1 starts at 97
  // and record 3 at 197. The number must lie within 1 .. records_. The product is taken in
  // std::size_t, as it can outgrow 32 bits.
  const std::uint8_t* Record(std::uint32_t recno) const {
    return dbf_.data() + header_.headerLength + std::size_t(recno - 1) * header_.layout.recordLength;
  }

  // A file or header that cannot be read ends the check with that one problem. The memo file has
  // to be open before any record is looked at, because CheckRecord goes by memo_. CheckRecords
  // runs only when the index check did not take place; otherwise the records' own problems would
  // be told twice.
  void CheckFiles() {
    std::string error;
    if (!ReadFileBytes(path_, dbf_, error)) return Problem(0, error);
    if (!CheckHeader()) return;
    CheckRecordCountAndEnd();
    OpenMemoFile();
    if (!CheckIndex()) CheckRecords();
  }

  // False when the header cannot be read: nothing else can be checked then.
  bool CheckHeader() {
    if (dbf_.size() < kHeaderFixedLength) {
      Problem(0, "the file is shorter than a table header (" + std::to_string(dbf_.size()) + " bytes)");
      return false;
    }
    // The header's length is read first and compared with the file's size, so that the copy handed
    // to the parser never reaches past the end of the file. What the header functions throw
    // becomes a finding here.
    try {
      const std::uint16_t length = DbfHeaderLength(dbf_.data(), path_);
      if (dbf_.size() < length) {
        Problem(0, "the header is cut short: it takes " + std::to_string(length) + " bytes, the file holds " +
                       std::to_string(dbf_.size()));
        return false;
      }
      header_ = ParseDbfHeader(std::vector<std::uint8_t>(dbf_.data(), dbf_.data() + length), path_);
    } catch (const Error& e) {
      Problem(0, e.what());
      return false;
    }
    // Starts at 1 for the deletion flag, which is no field: fields of 10 and 8 bytes make a record
    // of 19.
    std::uint32_t fields = 1;
    for (const FieldDef& f : header_.layout.fields) fields += f.length;
    if (fields != header_.layout.recordLength)
      Problem(0, "the header gives records of " + std::to_string(header_.layout.recordLength) +
                     " bytes, the fields take " + std::to_string(fields));
    // Three bytes, with the year counted from 1900: 124, 2, 29 is 29 February 2024.
    const std::uint8_t* date = dbf_.data() + kHeaderDateOffset;
    if (!IsCalendarDate(1900 + date[0], date[1], date[2]))
      Problem(0, "the last-update date in the header (year " + std::to_string(1900 + date[0]) + ", month " +
                     std::to_string(date[1]) + ", day " + std::to_string(date[2]) + ") is not a date");
    return true;
  }

  void CheckRecordCountAndEnd() {
    const std::uint32_t length = header_.layout.recordLength;
    // Relies on CheckHeader having found the whole header in the file; otherwise the subtraction
    // would wrap. A body of 1050 bytes with records of 100 holds 10 whole records, so a header
    // that counts 12 is reported and records_ becomes 10.
    const std::uint64_t body = dbf_.size() - header_.headerLength;
    const std::uint64_t present = body / length;
    records_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(header_.recordCount, present));
    if (header_.recordCount > present) {
      Problem(0, "the header counts " + std::to_string(header_.recordCount) + " records, the file holds " +
                     std::to_string(present));
      return;  // the end marker's place is unknown
    }
    // At most the file's size, because records_ counts whole records that are present. Equality is
    // tested first: there is no byte at that offset then. Bytes after a proper marker are only
    // noted.
    const std::uint64_t end = header_.headerLength + std::uint64_t(records_) * length;
    if (end == dbf_.size())
      Problem(0, "there is no end-of-file marker after the last record");
    else if (dbf_.data()[end] != kEndOfFile)
      Problem(0, "the byte after the last record is " + Hex(dbf_.data()[end]) + ", not the end-of-file marker");
    else if (end + 1 < dbf_.size())
      Problem(0, std::to_string(dbf_.size() - end - 1) + " bytes follow the end-of-file marker", Severity::kNote);
  }

  bool HasMemoFields() const {
    return std::any_of(header_.layout.fields.begin(), header_.layout.fields.end(),
                       [](const FieldDef& f) { return f.type == FieldType::kMemo; });
  }

  void OpenMemoFile() {
    if (!HasMemoFields()) return;
    const std::string memoPath = MemoPathFor(path_);
    std::error_code ec;
    std::string error;
    if (!fs::exists(memoPath, ec))
      Problem(0, "the table has memo fields but its memo file " + fs::path(memoPath).filename().string() + " is missing");
    else if (!ReadFileBytes(memoPath, memoBytes_, error))
      Problem(0, error);
    else {
      // A memo file with a bad header is reported once and the checker dropped. With memo_ empty,
      // as also when the file is missing or unreadable, CheckRecord skips the pointers instead of
      // reporting one for each record.
      memo_.emplace(memoBytes_.data(), memoBytes_.size(), header_.memo);
      if (!memo_->HeaderProblem().empty()) {
        Problem(0, memo_->HeaderProblem());
        memo_.reset();
      }
    }
  }

  // A record's own bytes: its deletion flag and its memo pointers.
  void CheckRecord(FindingList& to, std::uint32_t r, const std::uint8_t* record) const {
    if (record[0] != ' ' && record[0] != kDeletedFlag)
      Problem(to, r, "the deletion flag is " + Hex(record[0]) + ", neither a blank nor *");
    if (!memo_) return;
    for (const FieldDef& f : header_.layout.fields)
      if (f.type == FieldType::kMemo)
        if (std::string problem = memo_->PointerProblem(f, record); !problem.empty()) Problem(to, r, problem);
  }

  // The records checked in pieces side by side, their findings merged in record order
  // (for a table without an index; the index check's pass checks them otherwise).
  void CheckRecords() {
    // 150000 records make 3 pieces: 1 to 65536, 65537 to 131072 and 131073 to 150000. No records
    // make no piece. Each piece writes to its own list, so the lists need no lock.
    const std::size_t pieces = (records_ + kRecordsPerPiece - 1) / kRecordsPerPiece;
    std::vector<FindingList> found(pieces);
    std::atomic<std::uint64_t> done{0};
    RunTasks(pieces, CheckThreads(), [&](std::size_t p) {
      const std::uint32_t from = static_cast<std::uint32_t>(p * kRecordsPerPiece + 1);
      const std::uint32_t to = std::min<std::uint32_t>(records_, from + kRecordsPerPiece - 1);
      for (std::uint32_t r = from; r <= to; ++r) CheckRecord(found[p], r, Record(r));
      // The sum is shared by all pieces, so it tells how many records are behind in total,
      // whichever piece ends.
      progress_.Step(table_ + " records", done += to - from + 1, records_);
    });
    for (FindingList& list : found) out_.Merge(std::move(list));
  }

  // The production index against the records; the same pass over the records checks
  // their own bytes. False when there is no index to check.
  bool CheckIndex() {
    fs::path mdx(path_);
    mdx.replace_extension(".MDX");
    const std::string mdxPath = FindFileIgnoringCase(mdx.string());
    std::error_code ec;
    if (!fs::exists(mdxPath, ec)) {
      // A missing index is a problem only when the header promises one, and the flag is not heeded
      // in a dBase III table.
      if (dbf_.data()[kProductionFlagOffset] == 1 && header_.layout.level != DbfLevel::kDBase3)
        Problem(0, "the header says the table has a production index, but there is no " +
                       fs::path(mdxPath).filename().string());
      return false;
    }
    FileBytes bytes;
    std::string error;
    if (!ReadFileBytes(mdxPath, bytes, error)) {
      Problem(0, error);
      // False although the file exists: the records still need their own pass.
      return false;
    }
    CheckOptions options;
    options.strictPagesUsed = options_.strictPagesUsed;
    options.everyPageOwned = options_.everyPageOwned;
    options.everyUniqueKeyHeld = options_.everyUniqueKeyHeld;
    options.table = table_;
    options.progress = &progress_;
    options.threads = CheckThreads();  // the records are plain bytes in memory: any thread reads them
    // Called from the index check's threads, perhaps several at once. CheckRecord is const and
    // writes only to the list it is given, so the calls do not disturb each other.
    options.alsoCheckRecord = [this](std::uint32_t r, const std::uint8_t* record, FindingList& to) {
      CheckRecord(to, r, record);
    };
    // Gets records_ and not the header's count, so that index entries are held against records the
    // file really has.
    CheckIndexBytes(bytes.data(), bytes.size(), header_.layout, records_,
                    [this](std::uint32_t recno) { return Record(recno); }, options, out_);
    return true;
  }
};

}  // namespace

TableCheck CheckTable(const std::string& dbfPath, const TableCheckOptions& options) {
  return TableChecker(dbfPath, options).Run();
}

}  // namespace xbase::check
