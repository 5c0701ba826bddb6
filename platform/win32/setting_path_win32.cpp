#include "platform/setting_path.h"

#include "base/ini_file.h"

namespace platform {

// Windows reads its own paths: a relative one lies beside the aliases file.
std::string ReadSettingPath(const std::string& iniPath, const std::string&,
                            const std::string& value, const std::optional<std::string>&) {
  return base::PathBesideIniFile(iniPath, value);
}

}  // namespace platform
