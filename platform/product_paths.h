#pragma once
// Paths written the Windows way, as the programs fix them ("c:\Tessaron6\bin\rsttool.exe")
// and as the data holds them (TAB_PAR's TrasfPercRic), turned into paths of this machine.
//
// On Linux: "\" is a separator; a path that starts with "c:\tessaron6\" (any letter case)
// lives under the ProductRoot setting; each name of the path is matched against the
// directory without regard to letter case, as the Windows file system does. On Windows a
// path is used as it is.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ProductPaths {
 public:
  // `productRoot`: the directory where c:\tessaron6 lives; nullopt when not configured
  // (a product path then raises base::Error naming the missing setting).
  explicit ProductPaths(std::optional<std::string> productRoot = std::nullopt)
      : productRoot_(std::move(productRoot)) {}

  // The Linux reading of `path` described above.
  std::string ToNative(std::string_view path) const;

  // ToNative for a program to start: like Windows, a name without extension that names
  // no file is also looked up with ".exe".
  std::string ProgramToNative(std::string_view path) const;

 private:
  std::optional<std::string> productRoot_;
};

// True when `path` starts with the product folder c:\tessaron6 (any case, either slash).
bool IsProductPath(std::string_view path);

}  // namespace platform
