#include "xbase/table.h"

#include <cstring>
#include <filesystem>

#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/index_order_cursor.h"
#include "xbase/mdx/table_index.h"
#include "xbase/session.h"

namespace xbase {

namespace {

Table::FilterCompiler& RegisteredFilterCompiler() {
  static Table::FilterCompiler compiler;
  return compiler;
}

}  // namespace

Table::Table() : session_(&Session::Default()) {}
Table::Table(Session& session) : session_(&session) {}

Table::~Table() {
  // Unposted changes are dropped: a destructor cannot report a failed post.
  state_ = State::kInactive;
}

void Table::Create(const std::string& path, const TableLayout& layout) {
  TableFile::Create(path, layout, Session::Default().NewTableLanguageDriver());
}

void Table::SetDatabaseName(std::string alias) {
  if (Active()) throw Error(Describe() + ": the alias cannot change while the table is open");
  databaseName_ = std::move(alias);
}

void Table::SetTableName(std::string name) {
  if (Active()) throw Error(Describe() + ": the table name cannot change while the table is open");
  tableName_ = std::move(name);
}

void Table::SetIndexName(std::string name) {
  if (!Active()) {
    indexName_ = std::move(name);
    return;
  }
  CheckBrowseMode();
  const mdx::TableIndex* index = name.empty() ? nullptr : &mdx::SelectIndex(*file_, name);
  indexName_ = std::move(name);
  index_ = index;
  cursor_ = MakeCursor();
  if (recno_ != 0) cursor_->MoveTo(recno_);
}

std::string Table::Describe() const {
  std::string text = "table \"" + tableName_ + "\"";
  if (!databaseName_.empty()) text += " of alias \"" + databaseName_ + "\"";
  return text;
}

std::string Table::ResolvePath() const {
  if (tableName_.empty()) throw Error("a table without a name cannot be opened");
  // A DatabaseName that is a directory path rather than an alias names the directory.
  const bool aliasIsPath = databaseName_.find_first_of("/\\") != std::string::npos;
  if (!databaseName_.empty() && !aliasIsPath) return session_->TablePath(databaseName_, tableName_);
  std::filesystem::path path = aliasIsPath ? std::filesystem::path(databaseName_) / tableName_
                                           : std::filesystem::path(tableName_);
  if (!path.has_extension()) path += ".DBF";
  return FindFileIgnoringCase(path.string());
}

void Table::Open() {
  if (Active()) return;
  const std::string path = ResolvePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw Error(Describe() + " does not exist (no file \"" + path + "\")");
  try {
    file_ = TableFile::Open(path);
  } catch (const Error& e) {
    throw Error(Describe() + ": " + e.what());
  }
  index_ = nullptr;
  if (!indexName_.empty()) {
    try {
      index_ = &mdx::SelectIndex(*file_, indexName_);
    } catch (const Error& e) {
      file_.reset();
      throw Error(Describe() + ": " + e.what());
    }
  }
  fields_.clear();
  for (std::size_t i = 0; i < file_->Layout().fields.size(); ++i)
    fields_.push_back(std::make_unique<Field>(*this, static_cast<int>(i), file_->Layout().fields[i]));
  blankRecord_.assign(file_->Layout().recordLength, ' ');
  for (const FieldDef& f : file_->Layout().fields) WriteBlank(f, blankRecord_.data());
  state_ = State::kBrowse;
  if (filtered_ && !filterText_.empty() && !filter_) SetFilter(filterText_);
  First();
}

void Table::Close() {
  if (!Active()) return;
  CheckBrowseMode();
  state_ = State::kInactive;
  atFirstOfExactCandidates_ = false;
  cursor_.reset();
  index_ = nullptr;
  fields_.clear();
  file_.reset();
  recno_ = 0;
  eof_ = true;
  pendingMemos_.clear();
}

void Table::SetActive(bool active) {
  if (active) Open();
  else Close();
}

void Table::RefuseClosed(const char* operation) const {
  throw Error(Describe() + ": " + operation + " needs the table open");
}

const TableLayout& Table::Layout() const {
  RequireActive("reading the layout");
  return file_->Layout();
}

const TableFile& Table::File() const {
  RequireActive("reaching the file");
  return *file_;
}

TableFile& Table::File() {
  RequireActive("reaching the file");
  return *file_;
}

std::uint32_t Table::RecordCount() const {
  RequireActive("RecordCount");
  return file_->LiveRecordCount();
}

// ---- navigation ---------------------------------------------------------------------

std::unique_ptr<RecordCursor> Table::MakeCursor() {
  // With an index selected the order is the index's. A filter with candidates has only
  // them visited (in that order); any other filter only hides records.
  atFirstOfExactCandidates_ = false;
  exactCandidates_ = false;
  if (filtered_ && filter_) {
    // The table's list cursor is filled anew in place: a filter replaced once per parent
    // record then costs no allocation here.
    std::unique_ptr<ListCursor> list;
    if (cursor_ && cursor_->AsListCursor()) {
      list.reset(cursor_.release()->AsListCursor());
    } else {
      list = std::make_unique<ListCursor>();
    }
    if (filter_->Candidates(*file_, list->Records())) {
      exactCandidates_ = filter_->CandidatesAreExact();
      exactCandidatesVersion_ = file_->ChangeCount();
      if (index_) return MakeIndexOrderCursor(*index_, *file_, std::move(list->Records()));
      return list;
    }
  }
  if (index_) return std::make_unique<mdx::IndexCursor>(*index_, *file_);
  return MakeNaturalCursor(*file_);
}

bool Table::PassesUntested() const {
  return !(filtered_ && filter_) ||
         (exactCandidates_ && exactCandidatesVersion_ == file_->ChangeCount());
}

bool Table::Shows(const std::uint8_t* record) {
  if (record[0] == kDeletedFlag) return false;
  return PassesUntested() || filter_->Accepts(*file_, record);
}

void Table::Settle(std::uint32_t recno, bool fromFirst) {
  for (; recno != 0; recno = cursor_->Next()) {
    const std::uint8_t* record = file_->Record(recno);
    const bool untested = PassesUntested();
    if (Shows(record)) {
      // A filter's test may read other records, which can move these bytes.
      Load(recno, untested ? record : nullptr);
      eof_ = false;
      return;
    }
  }
  eof_ = true;
  // Past the last record the table stays on it; with no record at all it shows blanks.
  if (fromFirst) LoadBlank();
}

void Table::First() {
  RequireActive("First");
  CheckBrowseMode();
  // Setting a filter on an open table goes to its first record, and the caller then
  // usually calls First itself: when the table has not moved since and the file has not
  // changed, the exact candidates it walks are still the same, and so is their first.
  if (atFirstOfExactCandidates_ && !index_ && PassesUntested() &&
      atFirstVersion_ == file_->ChangeCount()) {
    return;
  }
  cursor_ = MakeCursor();
  Settle(cursor_->First(), true);
  atFirstOfExactCandidates_ = filtered_ && filter_ && exactCandidates_;
  atFirstVersion_ = file_->ChangeCount();
}

void Table::Next() {
  RequireActive("Next");
  CheckBrowseMode();
  atFirstOfExactCandidates_ = false;
  if (!cursor_) cursor_ = MakeCursor();
  if (eof_ && recno_ == 0) return;
  Settle(cursor_->Next(), false);
}

void Table::GoToRecord(std::uint32_t recno) {
  RequireActive("GoToRecord");
  CheckBrowseMode();
  if (recno < 1 || recno > file_->RecordCount())
    throw Error(Describe() + " has no record " + std::to_string(recno));
  if (!cursor_) cursor_ = MakeCursor();
  cursor_->MoveTo(recno);
  Load(recno);
  eof_ = false;
}

void Table::Load(std::uint32_t recno, const std::uint8_t* record) {
  atFirstOfExactCandidates_ = false;
  if (!record) record = file_->Record(recno);
  const std::size_t length = file_->Layout().recordLength;
  // The buffer keeps the record's size from Open on: a copy, no allocation.
  if (buffer_.size() == length) std::memcpy(buffer_.data(), record, length);
  else buffer_.assign(record, record + length);
  bufferVersion_ = file_->ChangeCount();
  recno_ = recno;
}

void Table::LoadBlank() {
  atFirstOfExactCandidates_ = false;
  recno_ = 0;
  buffer_ = blankRecord_;
  bufferVersion_ = file_->ChangeCount();
}

const std::uint8_t* Table::ReloadedRecordBuffer() const {
  RequireActive("reading a field");
  if (state_ == State::kBrowse && recno_ != 0 && bufferVersion_ != file_->ChangeCount()) {
    if (recno_ <= file_->RecordCount()) {
      const std::uint8_t* record = file_->Record(recno_);
      buffer_.assign(record, record + file_->Layout().recordLength);
    }
    bufferVersion_ = file_->ChangeCount();
  }
  return buffer_.data();
}

// ---- changes --------------------------------------------------------------------------

void Table::EndChange() {
  if (modified_) Post();
  else Cancel();
}

void Table::Append() {
  RequireActive("Append");
  CheckBrowseMode();
  const std::uint32_t keep = recno_;
  LoadBlank();
  recno_ = keep;  // Cancel returns to this record
  pendingMemos_.clear();
  modified_ = false;
  state_ = State::kInsert;
}

void Table::Edit() {
  RequireActive("Edit");
  if (state_ == State::kEdit || state_ == State::kInsert) return;
  if (recno_ == 0) {
    Append();
    return;
  }
  Load(recno_);
  pendingMemos_.clear();
  modified_ = false;
  state_ = State::kEdit;
}

void Table::Post() {
  RequireActive("Post");
  if (state_ != State::kEdit && state_ != State::kInsert) return;
  // Most records change no memo: they build no list.
  MemoUpdates memos;
  if (!pendingMemos_.empty()) memos.assign(pendingMemos_.begin(), pendingMemos_.end());
  // On failure the table stays in edit or insert mode with the changes, as it was.
  const bool appending = state_ == State::kInsert;
  if (appending) {
    // The buffer receives the record as stored: it need not be read back.
    const std::uint32_t recno = file_->Append(buffer_.data(), memos);
    if (!cursor_) cursor_ = MakeCursor();
    cursor_->MoveTo(recno);
    recno_ = recno;
  } else {
    file_->Rewrite(recno_, buffer_.data(), memos);
    // A changed key moves the record in index order: navigation goes on from its place.
    if (cursor_) cursor_->MoveTo(recno_);
  }
  state_ = State::kBrowse;
  pendingMemos_.clear();
  modified_ = false;
  eof_ = false;
  if (appending) {
    atFirstOfExactCandidates_ = false;
    bufferVersion_ = file_->ChangeCount();
  } else {
    Load(recno_);
  }
}

bool Table::FindKey(std::string_view key) {
  RequireActive("FindKey");
  CheckBrowseMode();
  if (!index_) throw Error(Describe() + ": FindKey needs an index (IndexName is empty)");
  std::optional<std::string> wanted = index_->KeyFromText(key);
  if (!wanted) return false;
  // The search runs on a cursor of its own, kept only when it finds a record: a merge
  // searches once for every record it brings in, half of them new.
  mdx::IndexCursor cursor(*index_, *file_);
  for (std::uint32_t r = cursor.SeekKey(*wanted); r != 0; r = cursor.NextWithKey()) {
    if (!Shows(file_->Record(r))) continue;
    cursor_ = std::make_unique<mdx::IndexCursor>(std::move(cursor));
    Load(r);
    eof_ = false;
    return true;
  }
  return false;
}

void Table::Reindex() {
  RequireActive("Reindex");
  CheckBrowseMode();
  mdx::ReindexTable(*file_);
  cursor_ = MakeCursor();
  if (recno_ != 0) cursor_->MoveTo(recno_);
}

std::uint8_t* Table::ChangedRecordBuffer() {
  RequireActive("ChangedRecordBuffer");
  if (state_ != State::kEdit && state_ != State::kInsert)
    throw Error(Describe() + ": the record cannot be changed, the table is not in edit or insert mode");
  modified_ = true;
  return buffer_.data();
}

void Table::Cancel() {
  if (state_ != State::kEdit && state_ != State::kInsert) return;
  state_ = State::kBrowse;
  pendingMemos_.clear();
  modified_ = false;
  if (recno_ != 0 && recno_ <= file_->RecordCount()) Load(recno_);
  else LoadBlank();
}

void Table::Delete() {
  RequireActive("Delete");
  if (state_ == State::kInsert) {
    Cancel();
    return;
  }
  if (state_ == State::kEdit) Cancel();
  if (recno_ == 0) throw Error(Describe() + ": there is no record to delete");
  std::vector<std::uint8_t> record = buffer_;
  record[0] = kDeletedFlag;
  file_->Rewrite(recno_, record.data());
  Load(recno_);
  if (!cursor_) cursor_ = MakeCursor();
  cursor_->MoveTo(recno_);
  Settle(cursor_->Next(), false);
}

void Table::EmptyTable() {
  RequireActive("EmptyTable");
  Cancel();
  file_->EmptyTable();
  cursor_ = MakeCursor();
  eof_ = true;
  LoadBlank();
}

void Table::RefuseChange(const Field& field) const {
  throw Error(Describe() + ", field \"" + field.FieldName() +
              "\": cannot be changed, the table is not in edit or insert mode");
}

// ---- fields and filters ---------------------------------------------------------------

Field* Table::FindField(std::string_view name) {
  RequireActive("FieldByName");
  const int index = file_->Layout().FindField(name);
  return index < 0 ? nullptr : fields_[static_cast<std::size_t>(index)].get();
}

Field& Table::FieldByName(std::string_view name) {
  if (Field* f = FindField(name)) return *f;
  throw Error(Describe() + " has no field \"" + std::string(name) + "\"");
}

void Table::SetRecordFilter(std::shared_ptr<const RecordFilter> filter) {
  atFirstOfExactCandidates_ = false;
  filter_ = std::move(filter);
  if (Active() && filtered_) First();
}

void Table::SetFilterCompiler(FilterCompiler compiler) { RegisteredFilterCompiler() = std::move(compiler); }

void Table::SetFilter(std::string text) {
  filterText_ = std::move(text);
  if (!Active()) {
    filter_.reset();  // compiled on Open, against the table's fields
    return;
  }
  if (filterText_.empty()) {
    SetRecordFilter(nullptr);
    return;
  }
  if (!RegisteredFilterCompiler()) throw Error(Describe() + ": filters given as text are not available");
  SetRecordFilter(RegisteredFilterCompiler()(*this, filterText_));
}

void Table::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  atFirstOfExactCandidates_ = false;
  filtered_ = filtered;
  if (Active()) {
    if (filtered_ && !filter_ && !filterText_.empty()) SetFilter(filterText_);
    First();
  }
}

}  // namespace xbase
