#pragma once
// The central system's own files: its master data, stock figures, documents, summaries
// and orders as dBase tables with the product's layouts, in a directory of its own that
// the session reaches through the alias kCentralAlias, and the log of its exchange
// cycles, from which each cycle takes its number and the codes it gives out next.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {
class Session;
class Table;
}  // namespace xbase

namespace as400 {

inline constexpr std::string_view kCentralAlias = "AS400";
// The log of the cycles, one record per cycle.
inline constexpr std::string_view kCycleLog = "CYCLELOG";

// Opens `table` of `alias` (a catalogue alias or kCentralAlias) on its first record.
void OpenTable(xbase::Table& t, std::string_view alias, std::string_view table);

// The product record tables the central system keeps (its code tables are listed by
// CentralCodeTables).
const std::vector<std::string_view>& CentralTables();

// What the central system has done up to the end of a cycle.
struct CycleState {
  int cycle = 0;               // cycles completed
  std::int64_t parties = 0;    // customers it created itself
  std::int64_t articles = 0;   // articles it created itself
  std::int64_t documents = 0;  // documents it registered itself
  std::int64_t received = 0;   // records received in the cycle
  std::int64_t delivered = 0;  // records delivered in the cycle
};

class CentralFiles {
 public:
  // Binds `directory` to kCentralAlias in `session`, creating the directory and every
  // table it lacks (a new directory gets the generator's code tables). Throws
  // xbase::Error naming the path that cannot be made.
  CentralFiles(xbase::Session& session, std::string directory);

  const std::string& Directory() const { return directory_; }
  xbase::Session& Session() const { return session_; }
  // The state after the last logged cycle (all zero before the first).
  CycleState Last() const;
  // Appends the state at the end of a cycle to the log.
  void Log(const CycleState& state) const;

 private:
  xbase::Session& session_;
  std::string directory_;
};

}  // namespace as400
