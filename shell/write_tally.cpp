#include "shell/write_tally.h"

#include <filesystem>
#include <string>

#include "xbase/error.h"
#include "xbase/session.h"
#include "xbase/table.h"
#include "xbase/table_file.h"

namespace shell {

// Registered on one file: counts into the tally, remembering the records it has counted.
class WriteTally::Watching::Observer : public xbase::RecordObserver {
 public:
  Observer(std::int64_t& appended, std::int64_t& rewritten, std::shared_ptr<xbase::TableFile> file)
      : appended_(appended), rewritten_(rewritten), file_(std::move(file)) {
    file_->AddObserver(this);
  }
  ~Observer() override { file_->RemoveObserver(this); }

  void Written(const std::uint8_t* before, const std::uint8_t*, std::uint32_t recno) override {
    if (!counted_.insert(recno).second) return;
    ++(before == nullptr ? appended_ : rewritten_);
  }
  // Every record is gone: a record written from now on is a new one.
  void Emptied() override { counted_.clear(); }

 private:
  std::int64_t& appended_;
  std::int64_t& rewritten_;
  std::shared_ptr<xbase::TableFile> file_;
  std::unordered_set<std::uint32_t> counted_;
};

WriteTally::Watching::Watching(std::unique_ptr<Observer> observer) : observer_(std::move(observer)) {}
WriteTally::Watching::Watching(Watching&&) noexcept = default;
WriteTally::Watching& WriteTally::Watching::operator=(Watching&&) noexcept = default;
WriteTally::Watching::~Watching() = default;

WriteTally::Watching WriteTally::WatchFile(std::shared_ptr<xbase::TableFile> file) {
  if (!file) return {};
  return Watching(std::make_unique<Watching::Observer>(appended_, rewritten_, std::move(file)));
}

// The open file is shared: opening its path again gives the table's own file.
WriteTally::Watching WriteTally::Watch(xbase::Table& table) {
  return WatchFile(xbase::TableFile::Open(table.File().Path()));
}

WriteTally::Watching WriteTally::WatchTable(xbase::Session& session, std::string_view alias,
                                            std::string_view name) {
  if (!session.HasAlias(alias)) return {};
  const std::string path = session.TablePath(alias, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  try {
    return WatchFile(xbase::TableFile::Open(path));
  } catch (const xbase::Error&) {
    return {};  // a damaged file: the query that opens it reports it
  }
}

}  // namespace shell
