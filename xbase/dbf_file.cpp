#include "xbase/dbf_file.h"

#include <algorithm>
#include <cstring>

#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace xbase {

namespace {

constexpr std::size_t kScanBufferBytes = 256 * 1024;
constexpr std::uint32_t kJumpBufferRecords = 8;
// The append window starts small, so that filling many small tables stays cheap, and
// doubles with every remap up to its largest size, so that long appends map rarely. The
// file grows with zeros to the window's end, and the zeros past the last record are
// written for nothing: a larger window would cost a table filled among many others
// (an import fills sixteen) more in those zeros than it saves in remaps.
constexpr std::size_t kFirstTailWindowBytes = 64 * 1024;
constexpr std::size_t kMaxTailWindowBytes = 1024 * 1024;
// Records are read and rewritten in place through views of this size, each reaching one
// record length into the next, so that no record falls between two views.
constexpr std::size_t kRecordViewBytes = 1024 * 1024;

std::uint64_t AlignDown(std::uint64_t v) { return v - v % kMapGranularity; }
std::uint64_t AlignUp(std::uint64_t v) { return AlignDown(v + kMapGranularity - 1); }

}  // namespace

DbfFile::DbfFile(std::unique_ptr<RandomAccessFile> file, DbfHeader header)
    : file_(std::move(file)), header_(std::move(header)), tailWindowBytes_(kFirstTailWindowBytes) {
  for (std::size_t i = 0; i < header_.layout.fields.size(); ++i)
    if (header_.layout.fields[i].type == FieldType::kAutoInc) autoIncrementFields_.push_back(static_cast<int>(i));
}

std::unique_ptr<DbfFile> DbfFile::Open(const std::string& path) {
  std::unique_ptr<RandomAccessFile> file;
  try {
    file = RandomAccessFile::Open(path, RandomAccessFile::Mode::kReadWrite);
  } catch (const Error&) {
    file = RandomAccessFile::Open(path, RandomAccessFile::Mode::kReadOnly);
  }
  std::vector<std::uint8_t> bytes(kHeaderFixedLength);
  if (file->ReadAt(0, bytes.data(), bytes.size()) != bytes.size())
    throw Error("table file \"" + path + "\" is damaged or not a dBase table: the header is cut short");
  bytes.resize(DbfHeaderLength(bytes.data(), path));
  if (file->ReadAt(0, bytes.data(), bytes.size()) != bytes.size())
    throw Error("table file \"" + path + "\" is damaged or not a dBase table: the header is cut short");
  DbfHeader header = ParseDbfHeader(std::move(bytes), path);
  CheckRecordsFit(header, file->Size(), path);
  auto dbf = std::unique_ptr<DbfFile>(new DbfFile(std::move(file), std::move(header)));
  if (dbf->file_->Writable()) {
    // Prepared for writing only where written: a table only read keeps its file untouched.
    dbf->headerView_ = dbf->file_->Map(0, dbf->header_.headerLength, RandomAccessFile::MapUse::kRandom);
    dbf->recordViews_ = std::make_unique<MappedChunks>(*dbf->file_, kRecordViewBytes,
                                                       dbf->header_.layout.recordLength);
  }
  return dbf;
}

void DbfFile::Create(const std::string& path, const TableLayout& layout, std::uint8_t languageDriver) {
  DbfHeader header = BuildDbfHeader(layout, path, languageDriver);
  auto file = RandomAccessFile::Open(path, RandomAccessFile::Mode::kCreate);
  header.bytes.push_back(kEndOfFile);
  file->WriteAt(0, header.bytes.data(), header.bytes.size());
}

DbfFile::~DbfFile() {
  if (!grewFile_) return;
  try {
    ReleaseMappings();
    const std::uint64_t exact = RecordOffset(header_.recordCount + 1) + 1;
    if (file_->Size() > exact) file_->Resize(exact);
  } catch (const Error&) {
    // The unused bytes after the end marker stay; the table itself is complete.
  }
}

void DbfFile::ReleaseMappings() {
  DropHot();
  tailView_.reset();
  headerView_.reset();
  if (recordViews_) recordViews_->Release();
}

std::uint8_t* DbfFile::MappedRecord(std::uint32_t recno, std::uint32_t* following) {
  const std::uint32_t length = header_.layout.recordLength;
  if (recno < hotFirst_ || recno >= hotEnd_) {
    const std::uint64_t offset = RecordOffset(recno);
    std::size_t available = 0;
    std::uint8_t* mapped = nullptr;
    if (tailView_ && tailView_->Holds(offset, length)) {
      mapped = tailView_->Data() + (offset - tailView_->Offset());
      available = static_cast<std::size_t>(tailView_->Offset() + tailView_->Length() - offset);
    } else if (recordViews_) {
      // May drop the view mapped longest ago, which the hot run may be in: it moves here.
      mapped = recordViews_->At(offset, length, &available);
    }
    if (!mapped) return nullptr;
    hotData_ = mapped;
    hotFirst_ = recno;
    hotEnd_ = recno + static_cast<std::uint32_t>(std::min<std::size_t>(available / length, UINT32_MAX - recno));
  }
  // The view holds whole records up to its end, which may lie past the last record.
  if (following) *following = std::min(hotEnd_, header_.recordCount + 1) - recno;
  return hotData_ + static_cast<std::size_t>(recno - hotFirst_) * length;
}

void DbfFile::RequireWritable() const {
  if (!file_->Writable()) throw Error("table file \"" + Path() + "\" is read-only");
}

void DbfFile::LoadBuffer(std::uint32_t recno) {
  const std::uint32_t length = header_.layout.recordLength;
  // Reading on from the last record read is a scan: fill the large buffer.
  const bool scanning = recno == lastRead_ + 1 || recno == bufferFirst_ + bufferCount_;
  std::uint32_t want = scanning ? static_cast<std::uint32_t>(std::max<std::size_t>(1, kScanBufferBytes / length))
                                : kJumpBufferRecords;
  want = std::min(want, header_.recordCount - recno + 1);
  buffer_.resize(static_cast<std::size_t>(want) * length);
  const std::size_t got = file_->ReadAt(RecordOffset(recno), buffer_.data(), buffer_.size());
  if (got < length)
    throw Error("table file \"" + Path() + "\" is damaged: record " + std::to_string(recno) + " is cut short");
  bufferFirst_ = recno;
  bufferCount_ = static_cast<std::uint32_t>(got / length);
}

RecordRun DbfFile::LookUpRecords(std::uint32_t recno) {
  if (recno < 1 || recno > header_.recordCount)
    throw Error("table file \"" + Path() + "\" has no record " + std::to_string(recno) + " (it has " +
                std::to_string(header_.recordCount) + ")");
  RecordRun run;
  if (const std::uint8_t* mapped = MappedRecord(recno, &run.count)) {
    lastRead_ = recno;
    run.data = mapped;
    return run;
  }
  if (recno < bufferFirst_ || recno >= bufferFirst_ + bufferCount_) LoadBuffer(recno);
  lastRead_ = recno;
  run.data = buffer_.data() + static_cast<std::size_t>(recno - bufferFirst_) * header_.layout.recordLength;
  run.count = bufferFirst_ + bufferCount_ - recno;
  return run;
}

void DbfFile::WriteHeader(std::size_t from, std::size_t n) {
  if (headerView_) {
    std::memcpy(headerView_->Data() + from, header_.bytes.data() + from, n);
  } else {
    file_->WriteAt(from, header_.bytes.data() + from, n);
  }
}

void DbfFile::TouchDate() {
  // StampDate sets the date bytes only: the rest of the header need not be copied.
  std::uint8_t today[kHeaderDateOffset + 3];
  StampDate(today);
  if (std::memcmp(today + kHeaderDateOffset, &header_.bytes[kHeaderDateOffset], 3) == 0) return;
  std::memcpy(&header_.bytes[kHeaderDateOffset], today + kHeaderDateOffset, 3);
  WriteHeader(kHeaderDateOffset, 3);
}

void DbfFile::Write(std::uint32_t recno, const std::uint8_t* record) {
  RequireWritable();
  if (recno < 1 || recno > header_.recordCount)
    throw Error("table file \"" + Path() + "\" has no record " + std::to_string(recno));
  const std::uint32_t length = header_.layout.recordLength;
  if (std::uint8_t* mapped = MappedRecord(recno, nullptr)) {
    std::memmove(mapped, record, length);  // `record` may be the bytes Record returned
  } else {
    file_->WriteAt(RecordOffset(recno), record, length);
  }
  if (recno >= bufferFirst_ && recno < bufferFirst_ + bufferCount_)
    std::memcpy(buffer_.data() + static_cast<std::size_t>(recno - bufferFirst_) * length, record, length);
  TouchDate();
}

std::uint32_t DbfFile::Append(const std::uint8_t* record) {
  RequireWritable();
  const std::uint32_t length = header_.layout.recordLength;
  const std::uint32_t recno = header_.recordCount + 1;
  const std::uint64_t offset = RecordOffset(recno);
  const std::uint64_t end = offset + length + 1;  // the record and the end marker
  if (!tailView_ || !tailView_->Holds(offset, length + 1)) {
    DropHot();
    tailView_.reset();
    const std::uint64_t start = AlignDown(offset);
    tailView_ = file_->Map(start, static_cast<std::size_t>(AlignUp(end - start) + tailWindowBytes_));
    // The file now reaches at least to the window's end.
    if (recordViews_)
      recordViews_->SetFileSize(std::max(recordViews_->FileSize(), tailView_->Offset() + tailView_->Length()));
    tailWindowBytes_ = std::min(tailWindowBytes_ * 2, kMaxTailWindowBytes);
    grewFile_ = true;
  }
  std::uint8_t* at = tailView_->Data() + (offset - tailView_->Offset());
  std::memcpy(at, record, length);
  at[length] = kEndOfFile;

  // Level 7 auto-increment fields: the next value follows the highest one appended.
  for (const int i : autoIncrementFields_) {
    const FieldDef& f = header_.layout.fields[static_cast<std::size_t>(i)];
    if (IsBlank(f, record)) continue;
    const std::int32_t value = ReadInteger(f, record);
    if (value >= NextAutoIncrement(i)) {
      const std::size_t pos = header_.descriptorOffsets[static_cast<std::size_t>(i)] + kAutoIncrementOffset;
      StoreLE32(&header_.bytes[pos], static_cast<std::uint32_t>(value) + 1);
      WriteHeader(pos, 4);
    }
  }
  header_.recordCount = recno;
  StoreLE32(&header_.bytes[kHeaderCountOffset], recno);
  WriteHeader(kHeaderCountOffset, 4);
  TouchDate();
  return recno;
}

void DbfFile::DropLastAppended() {
  RequireWritable();
  if (header_.recordCount == 0) return;
  const std::uint32_t count = header_.recordCount - 1;
  header_.recordCount = count;
  StoreLE32(&header_.bytes[kHeaderCountOffset], count);
  WriteHeader(kHeaderCountOffset, 4);
  const std::uint8_t end = kEndOfFile;
  if (std::uint8_t* mapped = MappedRecord(count + 1, nullptr)) *mapped = end;
  else file_->WriteAt(RecordOffset(count + 1), &end, 1);
  bufferFirst_ = bufferCount_ = lastRead_ = 0;
  grewFile_ = true;
}

void DbfFile::TrimToRecordCount() {
  RequireWritable();
  const std::uint64_t markerAt = RecordOffset(header_.recordCount + 1);
  std::uint8_t marker = 0;
  if (file_->Size() == markerAt + 1 && file_->ReadAt(markerAt, &marker, 1) == 1 && marker == kEndOfFile) return;
  ReleaseMappings();
  const std::uint8_t end = kEndOfFile;
  file_->WriteAt(markerAt, &end, 1);
  file_->Resize(markerAt + 1);
  if (recordViews_) recordViews_->SetFileSize(markerAt + 1);
  bufferFirst_ = bufferCount_ = lastRead_ = 0;
  headerView_ = file_->Map(0, header_.headerLength, RandomAccessFile::MapUse::kRandom);
}

void DbfFile::Empty() {
  RequireWritable();
  ReleaseMappings();
  // The header that counts no record and the end marker after it go first: when the size
  // change after them fails, the table is empty all the same, with bytes after its end
  // marker that readers ignore and the close trims. When the write fails, nothing changed.
  std::vector<std::uint8_t> emptied = header_.bytes;
  StoreLE32(&emptied[kHeaderCountOffset], 0);
  StampDate(emptied.data());
  emptied.push_back(kEndOfFile);
  file_->WriteAt(0, emptied.data(), emptied.size());
  emptied.pop_back();
  header_.bytes = std::move(emptied);
  header_.recordCount = 0;
  bufferFirst_ = bufferCount_ = lastRead_ = 0;
  const std::uint64_t size = header_.headerLength + 1;
  if (recordViews_) recordViews_->SetFileSize(size);
  grewFile_ = true;  // until the size change succeeds
  file_->Resize(size);
  grewFile_ = false;
  headerView_ = file_->Map(0, header_.headerLength, RandomAccessFile::MapUse::kRandom);
}

std::int32_t DbfFile::NextAutoIncrement(int index) const {
  const std::size_t pos = header_.descriptorOffsets.at(static_cast<std::size_t>(index)) + kAutoIncrementOffset;
  const std::int32_t next = static_cast<std::int32_t>(LoadLE32(&header_.bytes[pos]));
  return next < 1 ? 1 : next;
}

}  // namespace xbase
