// A whole receiver run, as F9 starts it through the main form: the table-exchange
// import and the seventeen operations on a generated company whose delivery holds at
// least a million staging records, the received archive deleted at the end. It prints
// each operation's figure, time and records per second, and measures in the same
// process one sequential read and write of every byte the run reads and writes (every
// staging table read; every file the run changed read and written again): the run
// should take at most five times as long. The company is generated in a child process,
// so that the peak memory reported is the run's own.
// Usage: bench_receiver [scale]  (scale 1: at least 1,000,000 staging records)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/changed_files.h"
#include "bench/harness.h"
#include "bench/timing_view.h"
#include "common/catalogue.h"
#include "platform/env.h"
#include "platform/settings.h"
#include "platform/testing/fake_clock.h"
#include "receiver/arguments.h"
#include "receiver/data_modules.h"
#include "receiver/form1.h"
#include "receiver/operation_items.h"
#include "receiver/operation_table.h"
#include "schema/company_generator.h"
#include "shell/aliases_file.h"
#include "tests/support/temp_dir.h"
#include "ui/view.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Records of every staging table of the delivery.
std::uint64_t StagingRecords(const std::string& aliasesFile) {
  xbase::Session session;
  session.Load(aliasesFile);
  const fs::path dir = session.AliasDirectory(common::AliasName(common::Alias::kFromAs400));
  std::uint64_t records = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".DBF") continue;
    xbase::Table t(session);
    t.SetTableName(entry.path().string());
    t.Open();
    records += t.RecordCount();
  }
  return records;
}

// The demo company at generator scale `scale` under `root`, made by a child process.
std::string GenerateCompany(const std::string& root, int scale) {
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    try {
      schema::GeneratorOptions options;
      options.scale = scale;
      schema::MakeDemoCompany(root, options);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "generating the company failed: %s\n", e.what());
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return (fs::path(root) / "aliases.ini").string();
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  const auto target = static_cast<std::uint64_t>(1000000 * scale);
  tessaron::test::TempDir dir;

  // The staging records grow with the generator's scale over a fixed part (the code
  // tables): the scale is guessed from scales 10 and 20, and raised until the delivery
  // reaches the target.
  const std::uint64_t ten = StagingRecords(GenerateCompany(dir.File("scale10"), 10));
  const std::uint64_t twenty = StagingRecords(GenerateCompany(dir.File("scale20"), 20));
  const double perUnit = static_cast<double>(twenty - ten) / 10;
  const double fixed = static_cast<double>(ten) - 10 * perUnit;
  int generatorScale = std::max(
      1, static_cast<int>(std::ceil(1.01 * (static_cast<double>(target) - fixed) / perUnit)));
  std::string aliases;
  std::uint64_t staging = 0;
  for (int attempt = 0;; ++attempt) {
    const tessaron::bench::Stopwatch making;
    const std::string root = dir.File("company" + std::to_string(attempt));
    aliases = GenerateCompany(root, generatorScale);
    staging = StagingRecords(aliases);
    std::printf("company: generator scale %d, %llu staging records, made in %.1f s\n",
                generatorScale, static_cast<unsigned long long>(staging),
                making.Seconds());
    if (staging >= target) break;
    fs::remove_all(root);
    generatorScale = static_cast<int>(
        std::ceil(generatorScale * 1.01 * static_cast<double>(target) / static_cast<double>(staging)));
  }

  xbase::Session& session = xbase::Session::Default();
  session.Load(aliases);
  const fs::path stagingDir = session.AliasDirectory(common::AliasName(common::Alias::kFromAs400));
  std::vector<fs::path> dirs = {stagingDir};
  for (common::Alias a : {common::Alias::kDitta, common::Alias::kTabComuni, common::Alias::kDitteComuni})
    dirs.push_back(session.AliasDirectory(common::AliasName(a)));
  const tessaron::bench::Files before = tessaron::bench::FilesIn(dirs);

  tessaron::bench::TimingView view;
  std::unique_ptr<platform::Env> env = platform::Env::Create(shell::ReadPlatformSettings(aliases));
  platform::testing::FakeClock clock;
  receiver::DataModules data(session);
  const receiver::OperationTable operations = receiver::StandardOperations();
  Clock::time_point start, end;
  {
    receiver::TForm1 form(view, *env, clock, session, data, operations,
                          receiver::Arguments::Parse({}), "bench");
    form.FormShow();
    start = Clock::now();
    form.SpeedButton10Click();
    end = Clock::now();
  }
  if (!view.error.empty() || !view.closed) {
    std::fprintf(stderr, "the run did not complete: %s\n", view.error.c_str());
    return 1;
  }
  const double run = Seconds(end - start);

  std::printf("run: %.3f s in all; %.3f s before operation 1 (TAB_PAR, table exchange)\n", run,
              Seconds(view.operations.at(1).start - start));
  for (const auto& [k, op] : view.operations) {
    const double s = op.Seconds();
    std::printf("%3d  %-46s %9lld records %8.3f s %11.0f records/s\n", k,
                std::string(receiver::kOperationItems[k - 1]).c_str(),
                static_cast<long long>(op.Records()), s, s > 0 ? op.Records() / s : 0.0);
  }

  // The baseline: every staging table read, every file the run changed (local tables
  // and indexes, the staging price lists it removes rows from) read and written to a
  // copy, one after the other.
  const tessaron::bench::ChangedFiles files = tessaron::bench::Compare(
      before, tessaron::bench::FilesIn(dirs), [&](const fs::path& path) {
        return path.parent_path() == stagingDir && path.extension() == ".DBF";
      });
  std::printf("the run read about %.1f MB and wrote %.1f MB (%zu staging tables read, %zu files "
              "changed); one sequential read and write of them:",
              files.readBytes / 1e6, files.writtenBytes / 1e6, files.readOnly.size(),
              files.changed.size());
  const double copy = tessaron::bench::CopySeconds(files, dir.File("copy"));

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  std::printf("peak resident memory of the run: %.0f MB\n", peakMb);
  tessaron::bench::PrintRatioResult("receiver_run_vs_copy", run, copy, 5);
  tessaron::bench::PrintResult("receiver_peak_rss_mb", peakMb, "MB", 2000, 0);
  return 0;
}
