/*
 * Reads and writes text values below HKEY_CURRENT_USER through the ANSI registry calls. Each
 * method opens the key by its path, does its one job and closes the handle, so nothing stays open
 * between calls. When reading, a key that does not open or a value whose first query fails gives
 * nullopt; a value of another type, or a failed write, throws base::Error naming both.
 */
#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <vector>

#include "base/error.h"

namespace platform::win32 {
namespace {

// Opens (and with `create`, creates) the key; nullptr when that fails.
HKEY OpenKey(std::string_view keyPath, bool create, REGSAM access) {
  // The API needs a zero-terminated string, which a string_view does not promise.
  std::string path(KeyPathBelowRoot(keyPath));
  HKEY key = nullptr;
  LONG rc = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access,
                                     nullptr, &key, nullptr)
                   : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

std::string Describe(std::string_view keyPath, std::string_view name) {
  return "registry value \"" + std::string(name) + "\" of key HKEY_CURRENT_USER\\" +
         std::string(KeyPathBelowRoot(keyPath));
}

}  // namespace

bool Win32Registry::OpenOrCreateKey(std::string_view keyPath) {
  HKEY key = OpenKey(keyPath, true, KEY_READ | KEY_WRITE);
  if (!key) return false;
  RegCloseKey(key);
  return true;
}

std::optional<std::string> Win32Registry::ReadString(std::string_view keyPath,
                                                     std::string_view name) {
  HKEY key = OpenKey(keyPath, false, KEY_READ);
  if (!key) return std::nullopt;
  std::string valueName(name);
  DWORD type = 0, size = 0;
  // Without a buffer this call reports only the type and the size in bytes, so the type is checked
  // before any data is fetched.
  LONG rc = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) {
    RegCloseKey(key);
    return std::nullopt;
  }
  // REG_EXPAND_SZ text is returned as stored, with its %NAME% parts unexpanded.
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    RegCloseKey(key);
    throw base::Error(Describe(keyPath, name) + " is not text");
  }
  // The extra zero byte ends the text even when the value was stored without a terminator.
  std::vector<char> buffer(size + 1, '\0');
  rc = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                        reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) throw base::Error(Describe(keyPath, name) + " cannot be read");
  return std::string(buffer.data());  // the stored text ends at its terminating zero
}

void Win32Registry::WriteString(std::string_view keyPath, std::string_view name,
                                std::string_view value) {
  // Opening with create makes a missing key, so callers need not call OpenOrCreateKey first.
  HKEY key = OpenKey(keyPath, true, KEY_WRITE);
  if (!key) throw base::Error(Describe(keyPath, name) + ": the key cannot be created");
  std::string valueName(name), text(value);
  // The size includes the terminating zero, as REG_SZ requires: "abc" is written as 4 bytes.
  LONG rc = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) throw base::Error(Describe(keyPath, name) + " cannot be written");
}

}  // namespace platform::win32
