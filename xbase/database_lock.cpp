#include "xbase/database_lock.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "xbase/error.h"

namespace xbase {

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
    std::unique_ptr<FileLock> lock = CurrentFileSystem().TryLock(path, holder);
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
