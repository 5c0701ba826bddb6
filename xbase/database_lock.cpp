#include "xbase/database_lock.h"

#include <filesystem>
#include <fstream>
#include <set>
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

}  // namespace

DatabaseLock DatabaseLock::Take(const Session& session) {
  namespace fs = std::filesystem;
  DatabaseLock taken;
  std::set<std::string> locked;  // one lock per directory: on Windows a second would meet the first
  for (const std::string& alias : session.AliasNames()) {
    const std::string directory = session.AliasDirectory(alias);
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) continue;  // nothing there to write yet
    const std::string path = (fs::path(directory) / kDatabaseLockFileName).string();
    if (!locked.insert(CanonicalFileKey(path)).second) continue;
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
    taken.locks_.push_back(std::move(lock));
  }
  return taken;
}

}  // namespace xbase
