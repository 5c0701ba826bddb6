#pragma once
// What the central system takes from the outbound staging tables the sender filled: the
// master records merged into its master files by key, the documents, summaries and
// orders kept in its own copies of those tables, the stock and purchase figures moved by
// the document lines, the code-table rows of TADIMA00 merged into its code tables, and
// everything counted.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "schema/generator_support.h"

namespace xbase {
class Session;
}

namespace as400 {

class StockBook;

// Keys of master records per master table, in order.
using KeyLists = std::map<std::string, std::vector<std::string>>;
// The keys listed for `table`; none when it has no entry.
const std::vector<std::string>& KeysOf(const KeyLists& keys, const std::string& table);

// What one cycle received.
struct Received {
  schema::gen::Counts records;  // outbound records read, per table
  // Keys of the master records received, each once, in the order of their first arrival.
  KeyLists keys;
  // Per master table, the central record number each received key was posted to.
  std::map<std::string, std::unordered_map<std::string, std::uint32_t>> places;
};

// The outbound staging tables, open and checked.
class Outbound {
 public:
  // Opens every outbound table the AS/400 takes and prepares the copies into the central
  // files. Throws xbase::Error naming the table (and the field) that is missing or
  // unreadable before anything has been changed.
  explicit Outbound(xbase::Session& session);
  ~Outbound();
  Outbound(const Outbound&) = delete;
  Outbound& operator=(const Outbound&) = delete;

  // Takes every outbound record into the central files.
  Received TakeInto(StockBook& stock);
  // Removes every record of the outbound tables: the transmission has taken them.
  void Empty();

 private:
  struct Tables;
  std::unique_ptr<Tables> tables_;
};

}  // namespace as400
