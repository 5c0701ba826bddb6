/*
 * Translates Windows-style paths by splitting them at either slash and looking up each name in the
 * directory resolved so far. ToNative first swaps the product folder for productRoot_, other paths
 * go through the same resolver unchanged, and ProgramToNative adds a second try with ".exe".
 * Results depend on what is on disk at the time of the call.
 */
#include "platform/product_paths.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "base/names.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Must stay lower case: IsProductPath lowers only the characters of the path it compares.
constexpr std::string_view kProductFolder = "c:\\tessaron6";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The entry of `dir` named `name` without regard to letter case: the exact name when it
// exists, else the first other spelling in directory order, else `name` itself.
std::string MatchEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return name;
  // A directory that cannot be read sets ec and ends the loop, so the name comes back as given.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (base::NameEquals(entry, name)) return entry;
  }
  return name;
}

// Joins `rest` (names separated by either slash) below `base`, matching every name.
std::string Resolve(std::string base, std::string_view rest) {
  std::vector<std::string> names;
  std::string current;
  for (char c : rest) {
    if (IsSeparator(c)) {
      names.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Pushed even when empty, which keeps a trailing separator: "bin\" gives "bin" and "", and the
  // result ends in "/".
  names.push_back(current);

  std::string out = base;
  // Turns false at the first name that does not exist; nothing can exist below it, so later names
  // are appended without a lookup.
  bool matching = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The first name gets no slash when the base is empty, so "dati.zip" stays relative. For "/a"
    // the first name is empty, and the slash is added before "a".
    if (i > 0 || !out.empty()) {
      if (out.empty() || out.back() != '/') out += '/';
    }
    if (name.empty() || name == "." || name == "..") {
      out += name;
      continue;
    }
    if (matching) {
      fs::path dir = out.empty() ? fs::path(".") : fs::path(out);
      std::string found = MatchEntry(dir, name);
      std::error_code ec;
      matching = fs::exists(dir / found, ec);
      out += found;
    } else {
      out += name;
    }
  }
  return out;
}

}  // namespace

bool IsProductPath(std::string_view path) {
  if (path.size() < kProductFolder.size()) return false;
  for (std::size_t i = 0; i < kProductFolder.size(); ++i) {
    char a = path[i], b = kProductFolder[i];
    if (IsSeparator(a) && IsSeparator(b)) continue;
    if (std::tolower(static_cast<unsigned char>(a)) != b) return false;
  }
  // The folder name must end here, which rejects "c:\tessaron60\bin".
  return path.size() == kProductFolder.size() || IsSeparator(path[kProductFolder.size()]);
}

std::string ProductPaths::ToNative(std::string_view path) const {
  if (!IsProductPath(path)) return Resolve("", path);
  if (!productRoot_ || productRoot_->empty()) {
    throw base::Error("path \"" + std::string(path) +
                      "\" lies in the product folder c:\\tessaron6, but the setting "
                      "ProductRoot that places it on this machine is not set");
  }
  std::string_view rest = path.substr(kProductFolder.size());
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  // Trailing slashes go, but a root of "/" keeps its only one.
  std::string root = *productRoot_;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (rest.empty()) return root;
  return Resolve(root, rest);
}

std::string ProductPaths::ProgramToNative(std::string_view path) const {
  std::string native = ToNative(path);
  std::error_code ec;
  if (fs::exists(native, ec)) return native;
  fs::path p(native);
  if (!p.has_extension()) {
    // Goes through ToNative again so that the name with ".exe" is matched in any letter case too.
    std::string withExe = ToNative(std::string(path) + ".exe");
    if (fs::exists(withExe, ec)) return withExe;
  }
  return native;
}

}  // namespace platform
