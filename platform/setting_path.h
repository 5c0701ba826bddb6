#pragma once
// A path that a value of the programs' aliases file gives (the directory of an alias, a
// setting that names a file or a folder), read as this machine reads paths.
//
// Linux: an absolute path, or a path relative to the aliases file; a path under the
// product folder c:\tessaron6\ (any letter case) lies where ProductRoot places it, as the
// programs' fixed paths do. Any other Windows path (a drive letter, "\\server", a "\")
// names nothing on Linux and is refused. Windows: the path as it is, a relative one
// beside the aliases file.
#include <optional>
#include <string>

namespace platform {

// `setting` names the value in a message ("KRV6DITTA", "Log"); `productRoot` is the
// ProductRoot setting, already read. Throws base::Error naming the file, the setting and
// the value when the path cannot be used here.
std::string ReadSettingPath(const std::string& iniPath, const std::string& setting,
                            const std::string& value,
                            const std::optional<std::string>& productRoot);

}  // namespace platform
