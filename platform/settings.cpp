#include "platform/settings.h"

#include <filesystem>

#include "xbase/session.h"

namespace platform {

Settings LoadSettings() {
  xbase::Session& session = xbase::Session::Default();
  Settings settings;
  settings.productRoot = session.SettingPath("ProductRoot");
  if (auto registry = session.SettingPath("Registry")) {
    settings.registryFile = *registry;
  } else if (!session.IniPath().empty()) {
    settings.registryFile =
        (std::filesystem::path(session.IniPath()).parent_path() / "registry.ini").string();
  } else {
    settings.registryFile = "registry.ini";
  }
  return settings;
}

}  // namespace platform
