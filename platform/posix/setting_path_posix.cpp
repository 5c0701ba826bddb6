/*
 * Turns a path from the aliases file into a Linux path. Product paths are mapped through the
 * product root, other Windows paths are refused with an error naming file and setting, and the
 * rest is resolved beside the aliases file.
 */
#include "platform/setting_path.h"

#include <cctype>

#include "base/error.h"
#include "base/ini_file.h"
#include "platform/product_paths.h"

namespace platform {
namespace {

// A drive letter ("C:"), a share ("\\server") or a "\" separator.
bool IsWindowsPath(const std::string& value) {
  if (value.size() >= 2 && std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == ':')
    return true;
  return value.find('\\') != std::string::npos;
}

}  // namespace

std::string ReadSettingPath(const std::string& iniPath, const std::string& setting,
                            const std::string& value,
                            const std::optional<std::string>& productRoot) {
  const std::string where = "aliases file \"" + iniPath + "\": " + setting + "=" + value;
  if (IsProductPath(value)) {
    try {
      return ProductPaths(productRoot).ToNative(value);
    } catch (const base::Error& e) {
      throw base::Error(where + ": " + e.what());
    }
  }
  if (IsWindowsPath(value))
    throw base::Error(where + " is a Windows path; on Linux give a Linux path (absolute, or "
                      "relative to the aliases file) or one under c:\\tessaron6\\, which the "
                      "setting ProductRoot places");
  return base::PathBesideIniFile(iniPath, value);
}

}  // namespace platform
