#include "xbase/mdx/table_index.h"

#include <filesystem>
#include <fstream>

#include "xbase/dbf_file.h"
#include "xbase/error.h"
#include "xbase/language_driver.h"
#include "xbase/mdx/field_index.h"
#include "xbase/mdx/production_index.h"
#include "xbase/table_file.h"

namespace xbase::mdx {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kProductionFlagOffset = 28;  // DBF header: 1 = has a production index

std::string TableNameOf(const std::string& path) { return UpperName(fs::path(path).stem().string()); }

// The .MDX beside a table file, in the letter case the directory has (or would have).
std::string IndexPathFor(const std::string& tablePath) {
  fs::path p(tablePath);
  p.replace_extension(fs::path(tablePath).extension() == ".dbf" ? ".mdx" : ".MDX");
  return FindFileIgnoringCase(p.string());
}

// A table whose header says it has a production index that is not there is read as it
// is, as sample files often come without their index; a write is refused, since it would
// leave the index behind and make it wrong once it is back.
class MissingProductionIndex : public FileExtension, public RecordObserver {
 public:
  static constexpr const char* kExtensionKey = "mdx.production.missing";
  MissingProductionIndex(TableFile& file, std::string message) : message_(std::move(message)) {
    file.AddObserver(this);
  }
  // Every write refuses, emptying and rebuilding included.
  [[noreturn]] void Refuse() const { throw Error(message_); }
  void Check(const std::uint8_t*, const std::uint8_t*, std::uint32_t) override { Refuse(); }
  void CheckEmpty() override { Refuse(); }
  void Written(const std::uint8_t*, const std::uint8_t*, std::uint32_t) override {}
  void Emptied() override {}

 private:
  std::string message_;
};

ProductionIndex* FindProduction(TableFile& file) {
  return dynamic_cast<ProductionIndex*>(file.Extension(ProductionIndex::kExtensionKey));
}

}  // namespace

// ---- navigation in index order ---------------------------------------------------------

std::uint32_t IndexCursor::Take(const std::optional<IndexEntry>& entry) {
  if (!entry) {
    atEnd_ = true;  // stays on the last entry it gave
    return 0;
  }
  atEnd_ = false;
  current_ = entry;
  return entry->recno;
}

std::uint32_t IndexCursor::First() { return Take(index_.First()); }

std::optional<IndexEntry> IndexCursor::Following() const {
  std::optional<IndexEntry> next = index_.After(current_->key, current_->recno);
  if (next) {
    const int order = index_.Compare(next->key, current_->key);
    if (order < 0 || (order == 0 && next->recno <= current_->recno))
      throw Error("index " + index_.Name() + " of table " + TableNameOf(file_.Path()) +
                  " is damaged: after record " + std::to_string(current_->recno) + " it gives record " +
                  std::to_string(next->recno) + ", which does not come after it; rebuild the index");
  }
  return next;
}

std::uint32_t IndexCursor::Next() {
  if (!current_) return atEnd_ ? 0 : First();
  return Take(Following());
}

void IndexCursor::MoveTo(std::uint32_t recno) {
  atEnd_ = false;
  std::optional<std::string> key;
  if (recno >= 1 && recno <= file_.RecordCount()) key = index_.KeyOfRecord(file_.Record(recno));
  if (key) {
    current_ = IndexEntry{*key, recno};
  } else {
    // A record outside this index (a FOR filter): the order has no place for it.
    current_.reset();
    atEnd_ = true;
  }
}

std::uint32_t IndexCursor::SeekKey(const std::string& key) {
  sought_ = key;
  auto entry = index_.AtOrAfter(key, 0);
  if (!entry || index_.Compare(entry->key, key) != 0) return 0;
  return Take(entry);
}

std::uint32_t IndexCursor::NextWithKey() {
  if (!current_) return 0;
  auto entry = Following();
  if (!entry || index_.Compare(entry->key, sought_) != 0) return 0;
  return Take(entry);
}

// ---- the indexes of a file -------------------------------------------------------------

void AttachProductionIndex(TableFile& file) {
  if (FindProduction(file)) return;
  const std::string path = IndexPathFor(file.Path());
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // dBase III has no such mark (the byte is reserved there).
    const std::vector<std::uint8_t>& header = file.Header().bytes;
    if (file.Layout().level != DbfLevel::kDBase3 && header.size() > kProductionFlagOffset &&
        header[kProductionFlagOffset] == 1 &&
        !file.Extension(MissingProductionIndex::kExtensionKey))
      file.SetExtension(
          MissingProductionIndex::kExtensionKey,
          std::make_unique<MissingProductionIndex>(
              file, "table " + TableNameOf(file.Path()) +
                        ": its header says it has a production index, but " + path +
                        " is not there, so the table is not written; put the index file back "
                        "beside the table"));
    return;
  }
  auto mdx = MdxFile::Open(path, file.Layout(), TableNameOf(file.Path()));
  file.SetExtension(ProductionIndex::kExtensionKey,
                    std::make_unique<ProductionIndex>(file, std::move(mdx)));
}

MdxFile* ProductionIndexOf(TableFile& file) {
  ProductionIndex* production = FindProduction(file);
  return production ? &production->Mdx() : nullptr;
}

const TableIndex& SelectIndex(TableFile& file, std::string_view name) {
  if (ProductionIndex* production = FindProduction(file))
    if (const TableIndex* tag = production->Tag(name)) return *tag;
  const std::string key = "mdx.field." + UpperName(name);
  if (auto* existing = dynamic_cast<FieldIndex*>(file.Extension(key))) return *existing;
  const std::string table = TableNameOf(file.Path());
  const int field = file.Layout().FindField(name);
  if (field < 0)
    throw Error("table " + table + " has no index \"" + std::string(name) + "\": " +
                (FindProduction(file) ? "its production index has no such tag"
                                      : "it has no production index") +
                " and it has no field of that name");
  auto index = std::make_unique<FieldIndex>(file, field, table);
  FieldIndex& result = *index;
  file.SetExtension(key, std::move(index));
  return result;
}

void ReindexTable(TableFile& file) {
  // The index the header announces cannot be rebuilt where it is missing.
  if (auto* missing = dynamic_cast<MissingProductionIndex*>(file.Extension(MissingProductionIndex::kExtensionKey)))
    missing->Refuse();
  if (ProductionIndex* production = FindProduction(file)) production->Reindex();
  for (const FieldDef& f : file.Layout().fields)
    if (auto* index = dynamic_cast<FieldIndex*>(file.Extension("mdx.field." + UpperName(f.name))))
      index->Rebuild();
}

void CreateProductionIndex(const std::string& tablePath, const std::vector<TagSpec>& tags,
                           const CreateOptions& options) {
  const std::string path = FindFileIgnoringCase(tablePath);
  std::vector<std::uint8_t> header;
  TableLayout layout;
  {
    auto dbf = DbfFile::Open(path);
    layout = dbf->Layout();
    header = dbf->Header().bytes;
    CreateOptions chosen = options;
    // The index carries the table's driver, as dBase writes it.
    if (chosen.languageDriver == 0) chosen.languageDriver = LanguageDriverOfHeader(header.data(), header.size());
    MdxFile::Create(IndexPathFor(path), layout, tags, dbf->RecordCount(),
                    [&](std::uint32_t recno) { return dbf->Record(recno); }, chosen);
  }
  // The table's header says it has a production index, and which fields have a tag of
  // their own, so that other dBase programs open and keep the index too.
  const bool level7 = layout.level == DbfLevel::kDBase7;
  const std::size_t first = level7 ? 68 : 32, size = level7 ? 48 : 32, flagAt = level7 ? 37 : 31;
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!out) throw Error("table " + TableNameOf(path) + ": cannot mark its production index in " + path);
  auto put = [&](std::size_t offset, char value) {
    out.seekp(static_cast<std::streamoff>(offset));
    out.put(value);
  };
  put(kProductionFlagOffset, 1);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    bool ownTag = false;
    for (const TagSpec& t : tags) ownTag = ownTag || NameEquals(t.expression, layout.fields[i].name);
    std::size_t offset = first + i * size + flagAt;
    if (offset < header.size()) put(offset, ownTag ? 1 : 0);
  }
  out.flush();
  if (!out) throw Error("table " + TableNameOf(path) + ": cannot mark its production index in " + path);
}

}  // namespace xbase::mdx
