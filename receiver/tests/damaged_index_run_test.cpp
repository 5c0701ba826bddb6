// An import into a local table whose production index (.MDX) is damaged: the operation
// stops with the error that names the index file before it writes anything, and every
// file of the local and the staging folder stays as it was, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/keys.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"
#include "xbase/error.h"
#include "xbase/mdx/mdx_format.h"
#include "xbase/tests/table_test_util.h"

namespace receiver::test {
namespace {

namespace fs = std::filesystem;
namespace format = xbase::mdx::format;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kCustomers = "MFANCF00";

// Every file of the folders, by path.
std::map<std::string, Bytes> FilesOf(const std::vector<std::string>& dirs) {
  // The map is keyed by full path, so files of the same name in two folders stay apart. Subfolders
  // are not entered.
  std::map<std::string, Bytes> files;
  for (const std::string& dir : dirs)
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file())
        files[entry.path().string()] = xbase::test::ReadAllBytes(entry.path().string());
  return files;
}

std::string IndexFileOf(const std::string& dir, std::string_view table) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string stem = entry.path().stem().string(), ext = entry.path().extension().string();
    // The name and extension are compared in upper case, so the file is found whatever case it has
    // on disk. The cast to unsigned char is needed because toupper is undefined for negative char
    // values.
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stem == table && ext == ".MDX") return entry.path().string();
  }
  ADD_FAILURE() << "no index file of " << table << " in " << dir;
  return {};
}

// The byte offset of the header of the tag named `name` in an index image.
std::size_t TagHeaderOf(const Bytes& index, const std::string& name) {
  const std::uint16_t tags = xbase::test::LE16(index, format::kTagCount);
  for (int i = 0; i < tags; ++i) {
    const std::size_t entry = format::kTagTable + i * format::kTagEntrySize;
    std::string entryName(reinterpret_cast<const char*>(index.data() + entry + format::kEntryName),
                          11);
    // The explicit length 2 puts the NUL byte into the search set, where a plain literal would end
    // before it. A name that fills all 11 bytes has neither padding character, and find_first_of
    // then returns npos, which keeps it whole.
    entryName = entryName.substr(0, entryName.find_first_of(std::string(" \0", 2)));
    if (entryName == name) return std::size_t(xbase::test::LE32(index, entry)) * format::kPageSize;
  }
  ADD_FAILURE() << "no tag " << name;
  return 0;
}

TEST(DamagedIndexImport, StopsBeforeAnyChangeAndLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* said;
  };
  // The first damage rounds half the size down to a whole number of pages, so the file ends on a
  // page boundary and what is wrong is its length, not a torn page.
  const Case cases[] = {
      {"half the index cut off",
       [](Bytes& b) { b.resize(b.size() / 2 / format::kPageSize * format::kPageSize); },
       "cut short"},
      {"the root of key_u at page 0x7FFFFFFF",
       [](Bytes& b) {
         const std::size_t header = TagHeaderOf(b, "KEY_U");
         // The page number is stored low byte first: FF FF FF 7F reads back as 0x7FFFFFFF, which
         // is the 2147483647 expected in the message.
         for (int i = 0; i < 4; ++i) b[header + format::kRootPage + i] = i == 3 ? 0x7F : 0xFF;
       },
       "page 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportTestTables tables;
    tables.Create(kCustomers);
    std::vector<Values> local, staging;
    // Local codes run from 1 to 400. The staging codes are the odd ones from 201 to 599, 200 in
    // all: 201 to 399 match local records and 401 to 599 do not, so both the changing and the
    // adding path have work to do.
    for (int code = 1; code <= 400; ++code)
      local.push_back({{"atipcf", "1"},
                       {"acodcf", std::to_string(code)},
                       {"aragso", "Local"},
                       {"key_U", common::CustomerKey("1", std::to_string(code))}});
    // Half the staging customers exist locally, half are new.
    for (int code = 201; code <= 600; code += 2)
      staging.push_back({{"atipcf", "1"}, {"acodcf", std::to_string(code)}, {"aragso", "Staged"}});
    tables.AddLocalRecords(kCustomers, local);
    tables.AddStagingRecords(kCustomers, staging);

    const std::string index = IndexFileOf(tables.LocalDirOf(kCustomers), kCustomers);
    Bytes bytes = xbase::test::ReadAllBytes(index);
    c.damage(bytes);
    xbase::test::WriteAllBytes(index, bytes);
    const std::vector<std::string> dirs = {tables.LocalDir(), tables.StagingDir()};
    // Taken after the damage is written, so the damaged index itself counts as the state to be
    // kept.
    const auto before = FilesOf(dirs);

    // Stays empty if the operation does not throw, and then the three searches below fail.
    std::string error;
    try {
      RunOperation(1);
    } catch (const xbase::Error& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(fs::path(index).filename().string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_NE(error.find("rebuild the index"), std::string::npos) << error;
    const auto after = FilesOf(dirs);
    // Equal sizes, together with each old path being found again, mean that no file was added or
    // removed.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, content] : before)
      EXPECT_TRUE(after.at(path) == content) << path << " changed";
  }
}

}  // namespace
}  // namespace receiver::test
