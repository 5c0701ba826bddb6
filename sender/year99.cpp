/*
 * Builds the archive folder from the registry's default company and tests whether the files are
 * all there; the folder ends without a backslash because each listed name begins with one.
 */
#include "sender/year99.h"

#include <optional>

namespace sender {

std::string Year99ArchiveFolder(platform::Registry& registry) {
  std::string studio, company;
  if (registry.OpenOrCreateKey(kDefaultCompanyKey)) {
    std::optional<std::string> value = registry.ReadString(kDefaultCompanyKey, kDefaultCompanyValue);
    if (value && !value->empty()) {
      studio = value->substr(0, 2);
      // substr throws when its start lies past the end, as for "0"; the size test leaves the
      // company empty instead.
      if (value->size() > 2) company = value->substr(2, 4);
    }
  }
  return std::string(kArchivesFolder) + "\\" + studio + "\\Ditta-" + company;
}

bool Year99ArchiveComplete(platform::Env& env, const std::string& folder) {
  for (std::string_view file : kYear99Files) {
    if (!env.FileExists(folder + std::string(file))) return false;
  }
  return true;
}

}  // namespace sender
