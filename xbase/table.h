#pragma once
// A table object: a .DBF file reached by alias (DatabaseName) and file name (TableName),
// opened, walked record by record and changed through its fields. Any number of Table
// objects may be open on one file; they share its TableFile and see each other's posts.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/field.h"
#include "xbase/layout.h"
#include "xbase/record_cursor.h"
#include "xbase/record_filter.h"
#include "xbase/table_file.h"

namespace xbase {

class Session;
namespace mdx {
class TableIndex;
}

// Not for use from several threads at once, nor together with another Table or Query on
// the same file in another thread: they share its TableFile, and every open goes through
// one process-wide registry of files. The table layer as a whole belongs to one thread.
class Table {
 public:
  enum class State { kInactive, kBrowse, kEdit, kInsert };

  Table();
  explicit Table(Session& session);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Creates an empty table file at `path` with `layout` (and its memo file), carrying the
  // language driver of the tables beside it, else the default session's driver for new
  // tables.
  static void Create(const std::string& path, const TableLayout& layout);

  // Alias of the table's directory. Empty: TableName is a file path.
  void SetDatabaseName(std::string alias);
  const std::string& DatabaseName() const { return databaseName_; }
  // File name, with or without .DBF, in any letter case.
  void SetTableName(std::string name);
  const std::string& TableName() const { return tableName_; }
  // Name of the index that orders navigation: a tag of the table's production index,
  // else the index on the field of that name. Usually set while the table is closed; on
  // an open table the order changes at once and the current record stays current.
  void SetIndexName(std::string name);
  const std::string& IndexName() const { return indexName_; }
  // Positions on the first record, in the order of the current index, whose key equals
  // `key` (text keys compare without trailing blanks; numeric and date indexes convert the
  // text) and returns true; returns false and stays put when there is none.
  bool FindKey(std::string_view key);
  // Rebuilds every tag of the table's production index from the records.
  void Reindex();

  // Opens the table on its first visible record. Throws xbase::Error for an unknown
  // alias, a missing table or a damaged file.
  void Open();
  // Posts a pending change (like moving to another record), then closes.
  void Close();
  void SetActive(bool active);
  bool Active() const { return state_ != State::kInactive; }
  State state() const { return state_; }

  void First();
  void Next();
  bool Eof() const { return eof_; }
  // Records not marked deleted.
  std::uint32_t RecordCount() const;
  // Positions on record `recno` (1-based), whatever the order and filter.
  void GoToRecord(std::uint32_t recno);
  // The current record's number, 0 when there is none.
  std::uint32_t RecNo() const { return recno_; }

  // Starts a new, blank record; Post appends it.
  void Append();
  // Starts changing the current record (on an empty table: starts a new one).
  void Edit();
  // Writes the record begun by Append or Edit; in browse mode it does nothing.
  void Post();
  // The bytes of the record begun by Append or Edit, for a writer that fills many fields
  // at once at their layout offsets (with the codecs of field_codec.h, as the field
  // setters do); the record counts as changed. Valid until Post or Cancel. Throws
  // xbase::Error when the table is not in edit or insert mode.
  std::uint8_t* ChangedRecordBuffer();
  // Drops the changes of Append or Edit.
  void Cancel();
  // Marks the current record deleted and moves on to the next one.
  void Delete();
  // Removes every record of the table physically; the layout stays.
  void EmptyTable();

  // The field named `name` in any letter case; throws xbase::Error naming the table and
  // the field when there is none.
  Field& FieldByName(std::string_view name);
  Field* FindField(std::string_view name);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int index) { return *fields_.at(static_cast<std::size_t>(index)); }

  // Record filter: with Filtered set, navigation visits only the records it accepts.
  void SetRecordFilter(std::shared_ptr<const RecordFilter> filter);
  const std::shared_ptr<const RecordFilter>& RecordFilterObject() const { return filter_; }
  // A filter given as text (`Filter`) is compiled by the compiler registered here.
  using FilterCompiler = std::function<std::shared_ptr<const RecordFilter>(Table&, std::string_view)>;
  static void SetFilterCompiler(FilterCompiler compiler);
  void SetFilter(std::string text);
  const std::string& Filter() const { return filterText_; }
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }

  const TableLayout& Layout() const;
  // The open file; throws xbase::Error while the table is closed.
  const TableFile& File() const;
  TableFile& File();
  std::shared_ptr<const TableFile> SharedFile() const { return file_; }
  // The bytes of the current record (or of the record being edited). Inline, since every
  // field read goes through it: only a closed table or a record changed through another
  // user of the file takes the call.
  const std::uint8_t* RecordBuffer() const {
    if (state_ == State::kInactive ||
        (state_ == State::kBrowse && recno_ != 0 && bufferVersion_ != file_->ChangeCount()))
      return ReloadedRecordBuffer();
    return buffer_.data();
  }
  // "table "MFANCF00" of alias "KRV6DITTA"" for error messages.
  std::string Describe() const;

 private:
  friend class Field;
  friend class FieldCopyPlan;

  std::string ResolvePath() const;
  // Inline, as the checks of every move and change: only a failure takes a call.
  void RequireActive(const char* operation) const {
    if (!Active()) RefuseClosed(operation);
  }
  [[noreturn]] void RefuseClosed(const char* operation) const;
  // Navigation lives here: the cursor gives the order, Settle skips what is not shown.
  std::unique_ptr<RecordCursor> MakeCursor();
  bool Shows(const std::uint8_t* record);
  // Whether a live record that the cursor gives is shown without asking the filter.
  bool PassesUntested() const;
  void Settle(std::uint32_t recno, bool fromFirst);
  // `record`, when given, holds the record's bytes as just read.
  void Load(std::uint32_t recno, const std::uint8_t* record = nullptr);
  void LoadBlank();
  // Posts a changed record being edited or inserted, drops an unchanged one.
  void CheckBrowseMode() {
    if (state_ == State::kEdit || state_ == State::kInsert) EndChange();
  }
  void EndChange();
  // The buffer a field setter writes to; inline, since every setter call goes through it.
  std::uint8_t* EditBuffer(const Field& field) {
    if (state_ != State::kEdit && state_ != State::kInsert) RefuseChange(field);
    modified_ = true;
    return buffer_.data();
  }
  [[noreturn]] void RefuseChange(const Field& field) const;
  const std::uint8_t* ReloadedRecordBuffer() const;

  Session* session_;
  std::string databaseName_, tableName_, indexName_, filterText_;
  std::shared_ptr<TableFile> file_;
  std::vector<std::unique_ptr<Field>> fields_;
  State state_ = State::kInactive;
  std::unique_ptr<RecordCursor> cursor_;
  const mdx::TableIndex* index_ = nullptr;  // selected by IndexName, owned by the file
  std::shared_ptr<const RecordFilter> filter_;
  bool filtered_ = false;
  // The cursor walks a filter's exact candidates, which pass untested while the file's
  // ChangeCount is still exactCandidatesVersion_.
  bool exactCandidates_ = false;
  std::uint64_t exactCandidatesVersion_ = 0;
  // First last went to the first of exact candidates (without an index), and nothing
  // has moved the table or changed the filter since; the file's ChangeCount then was
  // atFirstVersion_.
  bool atFirstOfExactCandidates_ = false;
  std::uint64_t atFirstVersion_ = 0;
  bool eof_ = true;

  std::uint32_t recno_ = 0;
  // The current record's bytes: reloaded when another user of the file has changed it.
  mutable std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> blankRecord_;  // every field blank, made on Open
  mutable std::uint64_t bufferVersion_ = 0;  // the file's ChangeCount when buffer_ was loaded
  std::map<int, std::string> pendingMemos_;
  bool modified_ = false;
};

}  // namespace xbase
