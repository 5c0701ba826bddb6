#pragma once
// The registry of the Linux build: an INI file, one section per key path below
// HKEY_CURRENT_USER without the leading "\" ("[software\ombrix\tessaron 6.0\intestazione]"),
// then "name=value" lines. Blanks around the "=" are not part of name or value. The file
// is read on every call and rewritten whole (through a temporary file) on every change,
// keeping its other lines as they are.
#include <string>

#include "platform/registry.h"

namespace platform {

class IniRegistry : public Registry {
 public:
  explicit IniRegistry(std::string path) : path_(std::move(path)) {}

  bool OpenOrCreateKey(std::string_view keyPath) override;
  std::optional<std::string> ReadString(std::string_view keyPath,
                                        std::string_view name) override;
  void WriteString(std::string_view keyPath, std::string_view name,
                   std::string_view value) override;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace platform
