#pragma once
// The platform settings of the aliases file ([Settings] ProductRoot, Registry and
// LanguageDriver), read through the table layer's session so that all come from the one
// file.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct Settings {
  std::optional<std::string> productRoot;  // where c:\tessaron6 lives (Linux)
  std::string registryFile;                // the registry stand-in (Linux)
  // The dBase language driver of a table created where no table beside it has one.
  std::uint8_t languageDriver = 0;
};

// Registry defaults to registry.ini beside the aliases file (or in the current
// directory when there is no aliases file). LanguageDriver is a driver name (DBWINWE0)
// or byte (0x58) and defaults to the Western European ANSI driver of a Windows
// installation of the product; a value that names no dBase driver throws xbase::Error.
Settings LoadSettings();

}  // namespace platform
