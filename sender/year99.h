#pragma once
// The year-99 check: the default company named by the current user's registry, the folder
// of its archives, and whether the year-99 archive there is complete. The archived
// documents themselves are read through KRV6DITTA; the folder only decides whether they
// are sent.
#include <array>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace sender {

inline constexpr std::string_view kDefaultCompanyKey = "\\software\\ombrix\\tessaron 6.0\\intestazione";
inline constexpr std::string_view kDefaultCompanyValue = "Ditta di Default";
inline constexpr std::string_view kArchivesFolder = "c:\\tessaron6\\archivi";

// The eight files of a complete year-99 archive, in the order they are tested.
inline constexpr std::array<std::string_view, 8> kYear99Files = {
    "\\id_reg99.dbf", "\\mffbte99.dbf", "\\mffbde99.dbf", "\\mffbtc99.dbf",
    "\\mfcrte99.dbf", "\\mfcrde99.dbf", "\\mfcrtc99.dbf", "\\Tab_Sco99.dbf"};

// The archive folder: kArchivesFolder, "\", the studio part (the value's first two
// characters), "\Ditta-" and the company part (its characters three to six). The parts
// are shorter when the value is, and empty when the key cannot be opened or the value is
// missing or empty. The key is created, empty, when it does not exist. A value that is
// not text raises the registry's error.
std::string Year99ArchiveFolder(platform::Registry& registry);

// True when all eight files exist in `folder`; the test stops at the first missing one.
bool Year99ArchiveComplete(platform::Env& env, const std::string& folder);

}  // namespace sender
