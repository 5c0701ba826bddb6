#pragma once
// The lock a program holds on its database for the whole of a run. A run opens and closes
// its tables between operations, so a lock held only while a table is open would let a
// second run slip in between two operations and interleave its posts with ours. Instead
// the program locks every alias directory before it opens a table and keeps the locks
// until it ends: a second program on the same database stops at its start, before any
// change, with an "in use" error. The lock is on a small file of its own in each
// directory (kDatabaseLockFileName), never on a table, so tables stay readable and
// writable to every program that does not take the lock.
#include <memory>
#include <string>
#include <vector>

#include "xbase/file_io.h"
#include "xbase/session.h"

namespace xbase {

inline constexpr const char* kDatabaseLockFileName = "DATAXCHG.LCK";

class DatabaseLock {
 public:
  // Locks the directory of every alias of `session` that exists (directories that two
  // aliases share once). Throws xbase::Error when another process holds one of them:
  // the message names the alias, its directory and, where the system tells, the process;
  // nothing is then locked by this call.
  static DatabaseLock Take(const Session& session);

  DatabaseLock(DatabaseLock&&) noexcept;
  DatabaseLock& operator=(DatabaseLock&&) noexcept;
  ~DatabaseLock();

 private:
  class Held;
  DatabaseLock();
  std::vector<std::unique_ptr<Held>> locks_;
};

// Whether a program other than this one holds the database lock of `directory`, that is
// a run of the data exchange is writing there now. `holder` then names it where the
// system tells. A directory this program has locked itself is never held elsewhere.
bool DatabaseLockHeldElsewhere(const std::string& directory, std::string& holder);

}  // namespace xbase
