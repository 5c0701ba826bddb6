#pragma once
// The aliases file of the programs (recvdata, senddata): the INI file whose [Aliases]
// name the database directories and whose [Settings] place the product on this machine:
//   [Settings] ProductRoot=directory  where the fixed paths c:\tessaron6\... lie (Linux)
//              Registry=file          the registry stand-in (Linux); registry.ini beside
//                                     the aliases file when not set
//              LanguageDriver=name    the dBase language driver (DBWINWE0, or its byte
//                                     0x58) of a table created where no table beside it
//                                     carries one; the Western European ANSI driver when
//                                     not set
//              Log=file               the run log (run_log.h) each run appends to; none
//                                     when not set
// Every relative path in it is relative to the file itself. On Linux a path under the
// product folder c:\tessaron6\ lies where ProductRoot places it, and any other Windows
// path is refused (setting_path.h). A program finds it through
// the environment variable TESSARON_ALIASES, else as aliases.ini beside the executable,
// else as aliases.ini in the current directory.
#include <optional>
#include <string>

#include "platform/settings.h"
#include "xbase/session.h"

namespace shell {

// The path of the programs' aliases file; empty when there is none.
std::string FindAliasesFile();

// The platform's [Settings] of the aliases file at `path` (empty: no file, the
// defaults); throws base::Error naming the file when it cannot be read.
platform::Settings ReadPlatformSettings(const std::string& path);

// The run log that the aliases file at `path` names (its Log setting as a path of this
// machine); nullopt when it names none or `path` is empty. Throws base::Error naming the
// file when it cannot be read, or when a path in it cannot be used here.
std::optional<std::string> ReadRunLogSetting(const std::string& path);

// What a program does before it opens a table: finds its aliases file, loads its aliases
// and the language driver of new tables into `session`, and returns the platform's
// settings. Without a file the session has no alias and its "unknown alias" errors say
// how to give it one. Throws base::Error naming the file when the file found cannot be
// read, when its LanguageDriver names no dBase driver, or when one of its paths cannot be
// used on this machine (naming the alias or setting and its value).
platform::Settings LoadAliasesFile(xbase::Session& session);

}  // namespace shell
