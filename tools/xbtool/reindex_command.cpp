// xbtool reindex TABLE: every tag of the table's production index built again from the
// records, into a new file beside the old one that replaces it only once it is complete.
// The tags are taken from the old file's tag headers, read without its trees, so an
// index whose trees are damaged is rebuilt as well.
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "tools/xbtool/command_line.h"
#include "tools/xbtool/commands.h"
#include "tools/xbtool/table_argument.h"
#include "tools/xbtool/xbtool.h"
#include "xbase/check/file_bytes.h"
#include "xbase/check/index_layout.h"
#include "xbase/dbf_file.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_builder.h"
#include "xbase/table_file.h"

namespace xbtool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHelp =
    "usage: xbtool reindex TABLE\n"
    "\n"
    "Rebuilds every tag of the table's production index (.MDX) from its records, with the\n"
    "tags (names, key expressions, conditions, unique and descending) and the block size\n"
    "of the existing index. The new index is written to a file beside the old one and\n"
    "replaces it only when it is complete: a failure leaves the old index as it was.\n"
    "No program may have the table open meanwhile.\n"
    "Exit status: 0 rebuilt, 1 the index could not be rebuilt, 2 bad usage.\n";

std::string IndexPathOf(const std::string& tablePath) {
  fs::path p(tablePath);
  p.replace_extension(".MDX");
  return xbase::FindFileIgnoringCase(p.string());
}

// The tags of the index at `path`, from its tag headers; throws xbase::Error when they
// cannot be read.
xbase::check::IndexLayout ReadTags(const std::string& path) {
  xbase::check::FileBytes bytes;
  std::string error;
  if (!xbase::check::ReadFileBytes(path, bytes, error)) throw xbase::Error(error);
  xbase::check::IndexLayout index = xbase::check::ReadIndexLayout(bytes.data(), bytes.size());
  const std::string cannot = "index file \"" + path + "\" cannot be rebuilt: ";
  if (!index.unusable.empty()) throw xbase::Error(cannot + index.unusable);
  for (const xbase::check::TagLayout& tag : index.tags)
    if (!tag.readable)
      throw xbase::Error(cannot + "the header of tag " + tag.name + " lies outside the file, so its key is unknown");
  return index;
}

// What the rebuilt file keeps of the old one, as the layer's own rebuild does: the
// creation date and each tag's language driver, update count and header page. Header
// pages that a damage made overlap are not kept: the new file lays its headers out anew.
xbase::mdx::PreviousIndex Kept(const xbase::check::IndexLayout& index) {
  xbase::mdx::PreviousIndex previous;
  std::copy(index.created, index.created + 3, previous.created);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;  // [first, last] pages
  bool headersApart = true;
  for (const xbase::check::TagLayout& tag : index.tags) {
    previous.tagLanguageDrivers.push_back(tag.headerLanguage);
    previous.tagUpdateCounts.push_back(tag.updateCount);
    previous.tagHeaderPages.push_back(tag.headerPage);
    const std::uint32_t last = tag.headerPage + std::max<std::uint32_t>(tag.headerPages, index.pagesPerBlock) - 1;
    for (const auto& [from, to] : taken) headersApart = headersApart && (last < from || tag.headerPage > to);
    taken.emplace_back(tag.headerPage, last);
  }
  if (!headersApart) previous.tagHeaderPages.clear();
  return previous;
}

}  // namespace

int RunReindex(const std::vector<std::string>& arguments, Console& console) {
  const std::optional<Arguments> parsed = CommandArguments(arguments, {}, 1, 1, kHelp, console.out);
  if (!parsed) return kSound;
  const std::string table = ResolveTable(parsed->words[0]);
  const std::string name = fs::path(table).stem().string();
  const std::string path = IndexPathOf(table);
  std::error_code ec;
  if (!fs::exists(path, ec)) throw xbase::Error("table " + name + " has no production index (.MDX) to rebuild");

  const xbase::check::IndexLayout index = ReadTags(path);
  std::vector<xbase::mdx::TagSpec> specs;
  for (const xbase::check::TagLayout& tag : index.tags) specs.push_back(tag.Spec());
  xbase::mdx::CreateOptions options;
  options.blockSize = index.blockSize;
  options.version = index.version == 2 || index.version == 3 ? index.version : 0;
  options.languageDriver = index.languageDriver;
  const xbase::mdx::PreviousIndex previous = Kept(index);
  options.previous = &previous;

  auto dbf = xbase::DbfFile::Open(table);
  const std::uint32_t records = dbf->RecordCount();
  const std::string fresh = path + ".new";
  try {
    xbase::mdx::BuildIndexFile(fresh, xbase::UpperName(name), dbf->Layout(), specs, records,
                               [&](std::uint32_t recno) { return dbf->Record(recno); }, options);
  } catch (...) {
    fs::remove(fresh, ec);
    throw;
  }
  dbf.reset();
  fs::rename(fresh, path, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(fresh, ec);
    throw xbase::Error("cannot replace \"" + path + "\" with the rebuilt index: " + reason +
                       "; the old index is unchanged");
  }
  console.out << name << ": " << specs.size() << (specs.size() == 1 ? " tag" : " tags") << " rebuilt from "
              << records << (records == 1 ? " record" : " records") << "\n";
  return kSound;
}

}  // namespace xbtool
