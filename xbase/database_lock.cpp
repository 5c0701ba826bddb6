#include "xbase/database_lock.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <utility>
#include <system_error>

#include "xbase/error.h"

namespace xbase {
namespace {

bool CanCreateFileIn(const std::string& directory) {
  namespace fs = std::filesystem;
  const fs::path probe = fs::path(directory) / "DATAXCHG.TMP";
  std::ofstream out(probe, std::ios::binary);
  if (!out) return false;
  out.close();
  std::error_code ec;
  fs::remove(probe, ec);
  return true;
}

// The lock files this program holds, by canonical path and process. Asking the system
// about a lock file this program holds would be wrong twice over: the answer is "free" to
// its own holder, and on Linux closing the file used to ask drops the program's own lock.
// The process number keeps a forked child, which holds none of its parent's locks, from
// taking them for its own.
std::mutex heldMutex;
std::set<std::pair<unsigned long, std::string>>& HeldByThisProgram() {
  static std::set<std::pair<unsigned long, std::string>> held;
  return held;
}

std::string LockPathIn(const std::string& directory) {
  return (std::filesystem::path(directory) / kDatabaseLockFileName).string();
}

}  // namespace

class DatabaseLock::Held {
 public:
  Held(std::string key, std::unique_ptr<FileLock> lock) : key_(std::move(key)), lock_(std::move(lock)) {
    const std::lock_guard<std::mutex> guard(heldMutex);
    HeldByThisProgram().insert({CurrentProcessId(), key_});
  }
  ~Held() {
    const std::lock_guard<std::mutex> guard(heldMutex);
    HeldByThisProgram().erase({CurrentProcessId(), key_});
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  std::string key_;
  std::unique_ptr<FileLock> lock_;
};

DatabaseLock::DatabaseLock() = default;
DatabaseLock::DatabaseLock(DatabaseLock&&) noexcept = default;
DatabaseLock& DatabaseLock::operator=(DatabaseLock&&) noexcept = default;
DatabaseLock::~DatabaseLock() = default;

bool DatabaseLockHeldElsewhere(const std::string& directory, std::string& holder) {
  namespace fs = std::filesystem;
  const std::string path = LockPathIn(directory);
  std::error_code ec;
  if (!fs::exists(path, ec)) return false;
  {
    const std::lock_guard<std::mutex> guard(heldMutex);
    if (HeldByThisProgram().count({CurrentProcessId(), CanonicalFileKey(path)})) return false;
  }
  try {
    // Taken and let go at once: only whether someone else holds it matters here.
    return CurrentFileSystem().TryLock(path, holder) == nullptr;
  } catch (const Error&) {
    return false;  // a lock file this program cannot even open is no sign of a writer
  }
}

DatabaseLock DatabaseLock::Take(const Session& session) {
  namespace fs = std::filesystem;
  DatabaseLock taken;
  std::set<std::string> locked;  // one lock per directory: on Windows a second would meet the first
  for (const std::string& alias : session.AliasNames()) {
    const std::string directory = session.AliasDirectory(alias);
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) continue;  // nothing there to write yet
    const std::string path = LockPathIn(directory);
    const std::string key = CanonicalFileKey(path);
    if (!locked.insert(key).second) continue;
    std::string holder;
    std::unique_ptr<FileLock> lock;
    try {
      lock = CurrentFileSystem().TryLock(path, holder);
    } catch (const Error&) {
      // A directory where no file can be created (a read-only delivery) cannot be
      // written by this run either, so a second run cannot collide there: it is left
      // unlocked. Any other reason to fail stays an error.
      if (!fs::exists(path, ec) && !CanCreateFileIn(directory)) continue;
      throw;
    }
    if (!lock) {
      throw Error("the database of alias " + alias + " (\"" + directory + "\") is in use by " +
                  (holder.empty() ? "another program" : holder) +
                  ", a run of the data exchange on the same database; nothing was changed: run again when it has "
                  "finished");
    }
    taken.locks_.push_back(std::make_unique<Held>(key, std::move(lock)));
  }
  return taken;
}

}  // namespace xbase
