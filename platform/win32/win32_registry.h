/*
 * Implements the Registry interface on the real Windows registry; the class adds no fields, so
 * each call names its key by path and depends on no earlier call.
 */
#pragma once
// The current user's registry of Windows (HKEY_CURRENT_USER).
#include "platform/registry.h"

namespace platform::win32 {

class Win32Registry : public Registry {
 public:
  bool OpenOrCreateKey(std::string_view keyPath) override;
  std::optional<std::string> ReadString(std::string_view keyPath,
                                        std::string_view name) override;
  void WriteString(std::string_view keyPath, std::string_view name,
                   std::string_view value) override;
};

}  // namespace platform::win32
