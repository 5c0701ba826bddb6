/*
 * Attaches one set of lookups to a table file under a fixed extension key and hands out the lookup
 * for a field list, building and registering it on the first request.
 */
#include "xbase/sql/equality_lookups.h"

#include <filesystem>

namespace xbase {
namespace {
constexpr std::string_view kExtensionKey = "sql.equality-lookups";
}

EqualityLookups& EqualityLookups::Of(TableFile& file) {
  if (auto* existing = dynamic_cast<EqualityLookups*>(file.Extension(kExtensionKey))) {
    return *existing;
  }
  std::unique_ptr<EqualityLookups> created(new EqualityLookups(file));
  EqualityLookups& result = *created;
  file.SetExtension(kExtensionKey, std::move(created));
  return result;
}

const EqualityLookup& EqualityLookups::On(const std::vector<int>& fields) {
  auto it = lookups_.find(fields);
  if (it != lookups_.end()) return *it->second;
  auto lookup = std::make_unique<EqualityLookup>(file_.Layout(), fields, TableNameOf(file_));
  lookup->Build(file_.RecordCount(), [this](std::uint32_t recno) { return file_.Records(recno); });
  // Registered only once the build has succeeded, so a build that throws leaves no observer
  // behind. Moving the pointer into the map keeps the object's address.
  file_.AddObserver(lookup.get());
  return *lookups_.emplace(fields, std::move(lookup)).first->second;
}

std::string TableNameOf(const TableFile& file) {
  return std::filesystem::path(file.Path()).stem().string();
}

}  // namespace xbase
