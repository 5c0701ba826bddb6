#pragma once
// Where the services of the Linux build find the product: the programs read these from
// their aliases file ([Settings] ProductRoot and Registry).
#include <optional>
#include <string>

namespace platform {

struct Settings {
  std::optional<std::string> productRoot;  // where c:\tessaron6 lives (Linux)
  std::string registryFile;                // the registry stand-in (Linux)
};

}  // namespace platform
