// mkcompany DIRECTORY [--demo] [--scale N] [--seed N]
// Creates a company database in a new or empty directory: every table of every alias
// with its index, the parameter record, the registration counters, the registry
// stand-in and the aliases file (point TESSARON_ALIASES at DIRECTORY/aliases.ini).
// --scale fills it with a generated company of that size and an inbound delivery;
// --demo does the same at scale 1 (unless --scale says otherwise) and prepares the
// receiver's demo run (code tables from TADIMA00, a received archive to delete).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "schema/company_database.h"
#include "schema/company_generator.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mkcompany DIRECTORY [--demo] [--scale N] [--seed N]\n");
  return 2;
}

bool ParseNumber(const char* text, long long min, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= min;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string directory = argv[1];
  bool demo = false, fill = false;
  schema::GeneratorOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    long long n = 0;
    if (arg == "--demo") {
      demo = true;
    } else if ((arg == "--scale" || arg == "--seed") && i + 1 < argc &&
               ParseNumber(argv[i + 1], arg == "--scale" ? 1 : 0, n)) {
      if (arg == "--scale") options.scale = static_cast<int>(n), fill = true;
      else options.seed = static_cast<std::uint64_t>(n);
      ++i;
    } else {
      return Usage();
    }
  }
  try {
    // Never write over an existing database: the directory must be new or empty.
    std::error_code ec;
    if (std::filesystem::exists(directory, ec) && !std::filesystem::is_empty(directory, ec)) {
      std::fprintf(stderr, "mkcompany: '%s' is not empty; give a new or empty directory\n",
                   directory.c_str());
      return 1;
    }
    std::string aliases;
    schema::RecordCounts counts;
    if (demo) {
      aliases = schema::MakeDemoCompany(directory, options, &counts);
      fill = true;
    } else {
      aliases = schema::CreateCompany(directory);
      if (fill) {
        xbase::Session session;
        session.Load(aliases);
        counts = schema::FillCompany(session, options);
      }
    }
    std::uint64_t total = 0;
    for (const auto& [table, n] : counts) total += n;
    std::printf("company database: %s\n", aliases.c_str());
    if (fill) std::printf("records: %llu (scale %d, seed %llu)\n",
                          static_cast<unsigned long long>(total), options.scale,
                          static_cast<unsigned long long>(options.seed));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkcompany: %s\n", e.what());
    return 1;
  }
}
