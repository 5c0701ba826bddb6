// mkcompany DIRECTORY [--demo] [--scale N] [--seed N]
// Creates a company database in a new or empty directory: every table of every alias
// with its index, the parameter record, the registration counters, the registry
// stand-in and the aliases file (point TESSARON_ALIASES at DIRECTORY/aliases.ini).
// --scale fills it with a generated company of that size and an inbound delivery;
// --demo does the same at scale 1 (unless --scale says otherwise) and prepares the
// receiver's demo run (code tables from TADIMA00, a received archive to delete).
// Exit status: 0 created (or --help), 1 the database could not be created, 2 a wrong
// command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "schema/company_database.h"
#include "schema/company_generator.h"
#include "schema/mkcompany_options.h"

namespace {

namespace fs = std::filesystem;

// Why `directory` cannot take a new company database, or empty when it can: it must be
// a directory (or not exist yet) and hold nothing, so that nothing is written over.
std::string RefusedDirectory(const std::string& directory) {
  std::error_code ec;
  const fs::file_status status = fs::status(directory, ec);
  if (!fs::exists(status)) return "";
  if (!fs::is_directory(status))
    return "\"" + directory + "\" is a file, not a directory; give a new or empty directory";
  if (!fs::is_empty(directory, ec))
    return "\"" + directory + "\" is not empty; give a new or empty directory";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const schema::MkcompanyOptions args =
      schema::ParseMkcompanyOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (args.help) {
    std::fputs(schema::kMkcompanyUsage, stdout);
    return 0;
  }
  if (!args.error.empty()) {
    std::fprintf(stderr, "mkcompany: %s\n%s", args.error.c_str(), schema::kMkcompanyUsage);
    return 2;
  }
  try {
    if (const std::string refused = RefusedDirectory(args.directory); !refused.empty()) {
      std::fprintf(stderr, "mkcompany: %s\n", refused.c_str());
      return 1;
    }
    schema::GeneratorOptions options;
    options.scale = args.scale;
    options.seed = args.seed;
    bool fill = args.fill;
    std::string aliases;
    schema::RecordCounts counts;
    if (args.demo) {
      aliases = schema::MakeDemoCompany(args.directory, options, &counts);
      fill = true;
    } else {
      aliases = schema::CreateCompany(args.directory);
      if (fill) {
        xbase::Session session;
        session.Load(aliases);
        counts = schema::FillCompany(session, options);
      }
    }
    std::uint64_t total = 0;
    for (const auto& [table, n] : counts) total += n;
    std::printf("company database: %s\n", aliases.c_str());
    if (fill)
      std::printf("records: %llu (scale %d, seed %llu)\n", static_cast<unsigned long long>(total),
                  options.scale, static_cast<unsigned long long>(options.seed));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkcompany: %s\n", e.what());
    return 1;
  }
}
