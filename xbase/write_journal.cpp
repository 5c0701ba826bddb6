/*
 * Keeps a single mapped slot, a 24-byte head plus one record, that each note overwrites, so noting
 * a rewrite is a few memory copies. A writer brackets every in-place rewrite with Note and Done.
 * The static functions serve the next open, which needs just the table's path and record length to
 * find, check and delete what was left.
 */
#include "xbase/write_journal.h"

#include <cstring>
#include <filesystem>

#include "xbase/error.h"
#include "xbase/dbf_header.h"

namespace xbase {

namespace {

// The journal: a mark, the record number (0: no rewrite in progress), the record length,
// a checksum of the three and the record's bytes, then the bytes. A note cut off half-way
// fails the checksum and counts as no note: the record itself was not touched yet.
constexpr std::uint8_t kMark[4] = {'X', 'B', 'W', 'J'};
constexpr std::size_t kRecnoAt = 4, kLengthAt = 8, kChecksumAt = 16, kRecordAt = 24;

// The record number and length seed the hash, so the same bytes noted for another record give
// another sum. A 20-byte record is taken as two 8-byte words and four single bytes.
std::uint64_t Checksum(std::uint32_t recno, std::uint32_t length, const std::uint8_t* bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (std::uint64_t(recno) << 32 | length);
  h *= kPrime;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
  }
  for (; i < length; ++i) h = (h ^ bytes[i]) * kPrime;
  return h ^ (h >> 31);
}

}  // namespace

std::string WriteJournalPathFor(const std::string& tablePath) { return tablePath + kWriteJournalSuffix; }

WriteJournal::WriteJournal(const std::string& tablePath, std::uint32_t recordLength)
    : path_(WriteJournalPathFor(tablePath)), recordLength_(recordLength) {
  file_ = RandomAccessFile::Open(path_, RandomAccessFile::Mode::kCreate);
  // Mapping grows the emptied file with zeros, so the record number reads 0 until the first Note.
  view_ = file_->Map(0, kRecordAt + recordLength_, RandomAccessFile::MapUse::kRandom);
  std::memcpy(view_->Data(), kMark, sizeof kMark);
}

WriteJournal::~WriteJournal() {
  // Windows refuses to delete a file that is still mapped, so the view and the handle go first.
  view_.reset();
  file_.reset();
  if (keep_) return;
  std::error_code ec;
  std::filesystem::remove(path_, ec);  // one left behind costs the next open a repair
}

void WriteJournal::Note(std::uint32_t recno, const std::uint8_t* record) {
  std::uint8_t* p = view_->Data();
  std::memcpy(p + kRecordAt, record, recordLength_);
  StoreLE32(p + kLengthAt, recordLength_);
  StoreLE32(p + kRecnoAt, recno);
  const std::uint64_t sum = Checksum(recno, recordLength_, record);
  // The sum goes in last: until then the old one stands beside new contents and Read rejects the
  // note.
  std::memcpy(p + kChecksumAt, &sum, sizeof sum);
}

// Clearing the number is enough, as Read rejects 0 whatever else remains.
void WriteJournal::Done() { StoreLE32(view_->Data() + kRecnoAt, 0); }

bool WriteJournal::Exists(const std::string& tablePath) {
  std::error_code ec;
  return std::filesystem::exists(WriteJournalPathFor(tablePath), ec);
}

// Throws if the journal cannot be opened, so check Exists first; an unusable note gives nullopt.
std::optional<JournaledRewrite> WriteJournal::Read(const std::string& tablePath, std::uint32_t recordLength) {
  auto file = RandomAccessFile::Open(WriteJournalPathFor(tablePath), RandomAccessFile::Mode::kReadOnly);
  std::vector<std::uint8_t> bytes(kRecordAt + recordLength);
  if (file->ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  if (std::memcmp(bytes.data(), kMark, sizeof kMark) != 0) return std::nullopt;
  const std::uint32_t recno = LoadLE32(&bytes[kRecnoAt]);
  if (recno == 0 || LoadLE32(&bytes[kLengthAt]) != recordLength) return std::nullopt;
  std::uint64_t sum;
  std::memcpy(&sum, &bytes[kChecksumAt], sizeof sum);
  if (sum != Checksum(recno, recordLength, &bytes[kRecordAt])) return std::nullopt;
  return JournaledRewrite{recno, std::vector<std::uint8_t>(bytes.begin() + kRecordAt, bytes.end())};
}

void WriteJournal::Remove(const std::string& tablePath) {
  std::error_code ec;
  std::filesystem::remove(WriteJournalPathFor(tablePath), ec);
}

}  // namespace xbase
