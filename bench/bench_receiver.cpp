// A whole receiver run, as F9 starts it through the main form: the table-exchange
// import and the seventeen operations on a generated company whose delivery holds at
// least a million staging records, the received archive deleted at the end. It prints
// each operation's figure, time and records per second, and measures in the same
// process one sequential read and write of every byte the run reads and writes (every
// staging table read; every file the run changed read and written again): the run
// should take at most five times as long. The company is generated in a child process,
// so that the peak memory reported is the run's own.
// Usage: bench_receiver [scale]  (scale 1: at least 1,000,000 staging records)
#include <fcntl.h>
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

#include "bench/harness.h"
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

// The window of the run, reduced to what the benchmark needs: when each operation
// started and ended, its figure, and any error.
class TimingView : public ui::View {
 public:
  struct Operation {
    Clock::time_point start, end;
    std::int64_t records = 0;
  };
  Clock::time_point shown;
  std::map<int, Operation> operations;
  std::string error;
  bool closed = false;

  void Show(const std::string&) override { shown = Clock::now(); }
  void SelectOperation(int k) override { operations[k].start = Clock::now(); }
  void SetProgress(int, int) override {}
  void SetStatusText(const std::string&) override {}
  void EnableButtons(bool) override {}
  void OperationDone(int k, const ui::OperationFigures& figures) override {
    operations[k].end = Clock::now();
    operations[k].records = figures.records.value_or(0);
  }
  void Note(const std::string&) override {}
  void ShowAutomaticStart(std::optional<std::int64_t>) override {}
  bool ShowError(const std::string& message) override {
    error = message;
    return false;
  }
  void Close() override { closed = true; }
  ui::Input WaitInput(std::optional<std::int64_t>) override { return ui::Input::kEndOfInput; }
};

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

// A file's size and a hash of its bytes: the table layer may touch a file it only read,
// so what the run changed is told by the content.
struct FileState {
  std::uintmax_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileState&) const = default;
};
using Files = std::map<fs::path, FileState>;

FileState StateOf(const fs::path& path, std::vector<char>& buffer) {
  FileState state;
  const int in = open(path.c_str(), O_RDONLY);
  if (in < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::uint64_t h = 0x243F6A8885A308D3ull;
  for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;) {
    state.size += static_cast<std::uintmax_t>(n);
    for (ssize_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3ull;
  }
  close(in);
  state.hash = h;
  return state;
}

Files FilesIn(const std::vector<fs::path>& dirs) {
  std::vector<char> buffer(1 << 20);
  Files files;
  for (const fs::path& dir : dirs)
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files[entry.path()] = StateOf(entry.path(), buffer);
  return files;
}

// Reads `path` from start to end; with `copyTo`, writes every byte read there.
std::uintmax_t ReadAndMaybeWrite(const fs::path& path, const fs::path* copyTo,
                                 std::vector<char>& buffer) {
  const int in = open(path.c_str(), O_RDONLY);
  const int out = copyTo ? open(copyTo->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  if (in < 0 || (copyTo && out < 0)) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::uintmax_t total = 0;
  for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;) {
    total += static_cast<std::uintmax_t>(n);
    if (out >= 0 && write(out, buffer.data(), static_cast<std::size_t>(n)) != n) {
      std::perror(copyTo->c_str());
      std::exit(1);
    }
  }
  close(in);
  if (out >= 0) close(out);
  return total;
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
  const Files before = FilesIn(dirs);

  TimingView view;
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
    const double s = Seconds(op.end - op.start);
    std::printf("%3d  %-46s %9lld records %8.3f s %11.0f records/s\n", k,
                std::string(receiver::kOperationItems[k - 1]).c_str(),
                static_cast<long long>(op.records), s, s > 0 ? op.records / s : 0.0);
  }

  // The baseline: every staging table read, every file the run changed (local tables
  // and indexes, the staging price lists it removes rows from) read and written to a
  // copy, one after the other.
  const Files after = FilesIn(dirs);
  std::vector<fs::path> readOnly, changed;
  std::uintmax_t readBytes = 0, writtenBytes = 0;
  for (const auto& [path, state] : after) {
    const auto was = before.find(path);
    const bool same = was != before.end() && was->second == state;
    if (!same) {
      changed.push_back(path);
      readBytes += was != before.end() ? was->second.size : 0;
      writtenBytes += state.size;
    } else if (path.parent_path() == stagingDir && path.extension() == ".DBF") {
      readOnly.push_back(path);
      readBytes += state.size;
    }
  }
  // The best of three, as the machine may be busy with other work meanwhile.
  const fs::path scratch = dir.File("copy");
  fs::create_directories(scratch);
  std::vector<char> buffer(1 << 20);
  double copy = 0;
  std::printf("the run read about %.1f MB and wrote %.1f MB (%zu staging tables read, %zu files "
              "changed); one sequential read and write of them:",
              readBytes / 1e6, writtenBytes / 1e6, readOnly.size(), changed.size());
  for (int i = 0; i < 3; ++i) {
    const tessaron::bench::Stopwatch copying;
    for (const fs::path& path : readOnly) ReadAndMaybeWrite(path, nullptr, buffer);
    for (const fs::path& path : changed) {
      const fs::path copyPath =
          scratch / (path.parent_path().filename().string() + "-" + path.filename().string());
      ReadAndMaybeWrite(path, &copyPath, buffer);
    }
    const double seconds = copying.Seconds();
    std::printf(" %.3f s", seconds);
    if (i == 0 || seconds < copy) copy = seconds;
  }
  std::printf("\n");

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  std::printf("peak resident memory of the run: %.0f MB\n", peakMb);
  tessaron::bench::PrintRatioResult("receiver_run_vs_copy", run, copy, 5);
  tessaron::bench::PrintResult("receiver_peak_rss_mb", peakMb, "MB", 2000, 0);
  return 0;
}
