#pragma once
// Counts what a run writes to the table files it watches: the records appended, and the
// records already there that were written again (each once, however often). An
// operation's figures come from here, whatever the operation does to its records: a
// keyed merge, an append under a new number, a refill, an update statement. The watch is
// on the shared file, so it sees every write to it, through any table or query object.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "xbase/record_observer.h"

namespace xbase {
class Session;
class Table;
class TableFile;
}  // namespace xbase

namespace shell {

class WriteTally {
 public:
  // While it lives, the writes to one file count in its tally. The file stays open as
  // long as it is watched.
  class Watching {
   public:
    Watching() = default;
    Watching(Watching&&) noexcept;
    Watching& operator=(Watching&&) noexcept;
    ~Watching();

   private:
    friend class WriteTally;
    class Observer;
    explicit Watching(std::unique_ptr<Observer> observer);
    std::unique_ptr<Observer> observer_;
  };

  WriteTally() = default;
  WriteTally(const WriteTally&) = delete;
  WriteTally& operator=(const WriteTally&) = delete;

  // Watches the file of the open `table`.
  [[nodiscard]] Watching Watch(xbase::Table& table);
  // Watches the file of table `name` in `alias`, opening it; no watch (nothing counted)
  // when the table does not exist or cannot be opened: whoever opens it next meets that.
  [[nodiscard]] Watching WatchTable(xbase::Session& session, std::string_view alias,
                                    std::string_view name);

  std::int64_t Appended() const { return appended_; }
  std::int64_t Rewritten() const { return rewritten_; }
  void Reset() { appended_ = rewritten_ = 0; }

 private:
  Watching WatchFile(std::shared_ptr<xbase::TableFile> file);

  std::int64_t appended_ = 0;
  std::int64_t rewritten_ = 0;
};

}  // namespace shell
