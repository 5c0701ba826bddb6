#pragma once
// The current user's registry (HKEY_CURRENT_USER): keys named by their path below the
// root ("\software\ombrix\tessaron 6.0\intestazione"; the leading "\" is optional), text
// values by name. Key paths and value names match without regard to letter case.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens the key, creating it empty when it does not exist. False when it cannot be
  // opened or created.
  virtual bool OpenOrCreateKey(std::string_view keyPath) = 0;
  // The text value `name` of the key; nullopt when the key or the value does not exist.
  // A value that is not text raises base::Error naming key and value.
  virtual std::optional<std::string> ReadString(std::string_view keyPath,
                                                std::string_view name) = 0;
  // Sets the text value, creating the key when needed; base::Error when it cannot.
  virtual void WriteString(std::string_view keyPath, std::string_view name,
                           std::string_view value) = 0;
};

// A key path without its leading separators: "\software\x" -> "software\x".
std::string_view KeyPathBelowRoot(std::string_view keyPath);

}  // namespace platform
