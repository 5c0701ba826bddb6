/*
 * Gathers the settings from the default xbase session into one value, with fallbacks for the
 * registry file and the language driver.
 */
#include "platform/settings.h"

#include <filesystem>

#include "xbase/error.h"
#include "xbase/language_driver.h"
#include "xbase/session.h"

namespace platform {

Settings LoadSettings() {
  xbase::Session& session = xbase::Session::Default();
  Settings settings;
  settings.productRoot = session.SettingPath("ProductRoot");
  if (auto registry = session.SettingPath("Registry")) {
    settings.registryFile = *registry;
  } else if (!session.IniPath().empty()) {
    // Without a Registry setting the file lies beside the ini file: "/co/aliases.ini" gives
    // "/co/registry.ini".
    settings.registryFile =
        (std::filesystem::path(session.IniPath()).parent_path() / "registry.ini").string();
  } else {
    settings.registryFile = "registry.ini";
  }
  settings.languageDriver = xbase::kWesternEuropeanAnsi;
  if (auto driver = session.Setting("LanguageDriver")) {
    auto id = xbase::ParseLanguageDriver(*driver);
    // An unknown driver name stops the load; the default applies only when the setting is absent.
    if (!id)
      throw xbase::Error("setting LanguageDriver=" + *driver + " of \"" + session.IniPath() +
                         "\" names no dBase language driver (give a name such as DBWINWE0)");
    settings.languageDriver = *id;
  }
  return settings;
}

}  // namespace platform
