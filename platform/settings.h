#pragma once
// The platform settings of the aliases file ([Settings] ProductRoot and Registry), read
// through the table layer's session so that both come from the one file.
#include <optional>
#include <string>

namespace platform {

struct Settings {
  std::optional<std::string> productRoot;  // where c:\tessaron6 lives (Linux)
  std::string registryFile;                // the registry stand-in (Linux)
};

// Registry defaults to registry.ini beside the aliases file (or in the current
// directory when there is no aliases file).
Settings LoadSettings();

}  // namespace platform
