// The whole exchange cycle on generated companies at three sizes (about 10,000, 100,000
// and at least 1,000,000 records in all across the company's tables and its delivery):
// the send run as `senddata A` runs it, the AS/400 stand-in taking what was staged and
// delivering, and the receiver run as `recvdata A` runs it. Each step runs in a child
// process of its own, so that its peak memory is its own; the sender is timed per phase,
// the receiver per operation, each with records per second.
// Baselines, measured in the same run:
// - right after each step, one sequential read and write of every file the step
//   changed and one read of the tables it only read (the sender: the local tables of
//   the records it stages; the stand-in: the outbound staging tables; the receiver: the
//   inbound staging tables): the cycle should take at most five times as long;
// - the customer merge of operation 1 scripted with Debian's python3-dbf
//   (op1_python_dbf.py) on a copy of the largest company's local customers, merging the
//   first 2,000 inbound customers of its delivery: our time per record over its.
// Usage: bench_cycle [scale]  (scale 1: the largest company has at least 1,000,000 records)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/changed_files.h"
#include "bench/harness.h"
#include "bench/timing_view.h"
#include "common/catalogue.h"
#include "platform/env.h"
#include "platform/testing/fake_clock.h"
#include "receiver/arguments.h"
#include "receiver/data_modules.h"
#include "receiver/form1.h"
#include "receiver/operation_items.h"
#include "receiver/operation_table.h"
#include "schema/company_generator.h"
#include "sender/arguments.h"
#include "sender/data_module.h"
#include "sender/export_hooks.h"
#include "sender/form1.h"
#include "sender/phases.h"
#include "shell/aliases_file.h"
#include "tests/support/temp_dir.h"
#include "tools/as400/standin.h"
#include "xbase/session.h"

#ifndef TESSARON_BENCH_SOURCE_DIR
#define TESSARON_BENCH_SOURCE_DIR "bench"
#endif

namespace {

namespace fs = std::filesystem;
using tessaron::bench::TimingView;

constexpr std::int64_t kPeerRecords = 2000;
constexpr const char* kPython = "/usr/bin/python3";  // Debian's, with python3-dbf

// What a child process reported: its lines, its peak resident memory and whether it
// ended well.
struct ChildRun {
  std::string output;
  double peakMb = 0;
  bool ok = false;
};

// Runs `work` in a child process; what it writes to its stream comes back in `output`.
ChildRun InChild(const std::function<void(std::FILE*)>& work) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    close(fds[0]);
    std::FILE* out = fdopen(fds[1], "w");
    int status = 0;
    try {
      work(out);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    std::fclose(out);
    std::fflush(stdout);
    _exit(status);
  }
  close(fds[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// One operation or phase of a program's run, as the child reports it.
struct Step {
  int item = 0;
  std::string name;
  std::int64_t records = 0;
  double seconds = 0;
};

void Report(std::FILE* out, const TimingView& view, const std::function<std::string(int)>& name) {
  for (const auto& [k, op] : view.operations)
    std::fprintf(out, "%d\t%s\t%lld\t%.6f\n", k, name(k).c_str(),
                 static_cast<long long>(op.Records()), op.Seconds());
}

std::vector<Step> Steps(const std::string& output) {
  std::vector<Step> steps;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Step s;
    std::string item, records, seconds;
    if (!std::getline(fields, item, '\t') || !std::getline(fields, s.name, '\t') ||
        !std::getline(fields, records, '\t') || !std::getline(fields, seconds))
      continue;
    s.item = std::stoi(item);
    s.records = std::stoll(records);
    s.seconds = std::stod(seconds);
    steps.push_back(s);
  }
  return steps;
}

void CheckRun(const TimingView& view, const char* program) {
  if (!view.error.empty() || !view.closed)
    throw std::runtime_error(std::string(program) + " did not complete: " + view.error);
}

// What a program's main form needs for a run: the session on the company's aliases, the
// machine's services, a clock and the timing window.
struct FormRun {
  explicit FormRun(const std::string& aliases) : session(xbase::Session::Default()) {
    session.Load(aliases);
    env = platform::Env::Create(shell::ReadPlatformSettings(aliases));
  }
  xbase::Session& session;
  std::unique_ptr<platform::Env> env;
  platform::testing::FakeClock clock;
  TimingView view;
};

// The send run of senddata A, through its main form.
void Send(const std::string& aliases, std::FILE* out) {
  FormRun run(aliases);
  sender::Tdati dati(run.session);
  const sender::ExportHooks exports = sender::StandardExports();
  {
    sender::TForm1 form(run.view, *run.env, run.clock, run.session, dati, exports,
                        sender::Arguments::Parse({"A"}), "bench");
    form.FormShow();
    form.SpeedButton2Click();
  }
  CheckRun(run.view, "senddata");
  Report(out, run.view, [](int k) {
    if (k == sender::kYear99Item) return std::string(sender::kYear99Text);
    for (const sender::Phase& p : sender::Phases())
      if (p.number == k) return std::string(p.status);
    return std::string("phase ") + std::to_string(k);
  });
}

// One cycle of the AS/400 stand-in: reports the records it took and delivered.
void Standin(const std::string& aliases, const std::string& central, int scale, std::FILE* out) {
  xbase::Session session;
  session.Load(aliases);
  as400::StandinOptions options;
  options.centralDirectory = central;
  options.scale = scale;
  tessaron::bench::Stopwatch watch;
  const as400::CycleReport report = as400::RunCycle(session, options);
  const double seconds = watch.Seconds();
  std::int64_t received = 0, delivered = 0;
  for (const auto& [table, n] : report.received) received += static_cast<std::int64_t>(n);
  for (const auto& [table, n] : report.delivered) delivered += static_cast<std::int64_t>(n);
  std::fprintf(out, "1\tstaged records taken, delivery written\t%lld\t%.6f\n",
               static_cast<long long>(received + delivered), seconds);
}

// The receiver run of recvdata A, through its main form.
void Receive(const std::string& aliases, std::FILE* out) {
  FormRun run(aliases);
  receiver::DataModules data(run.session);
  const receiver::OperationTable operations = receiver::StandardOperations();
  {
    receiver::TForm1 form(run.view, *run.env, run.clock, run.session, data, operations,
                          receiver::Arguments::Parse({}), "bench");
    form.FormShow();
    form.SpeedButton10Click();
  }
  CheckRun(run.view, "recvdata");
  Report(out, run.view, [](int k) { return std::string(receiver::kOperationItems[k - 1]); });
}

// A generated demo company under `root`; the records written in all.
std::uint64_t Generate(const std::string& root, int scale) {
  const ChildRun run = InChild([&](std::FILE* out) {
    schema::GeneratorOptions options;
    options.scale = scale;
    schema::RecordCounts counts;
    schema::MakeDemoCompany(root, options, &counts);
    std::uint64_t total = 0;
    for (const auto& [table, n] : counts) total += n;
    std::fprintf(out, "%llu\n", static_cast<unsigned long long>(total));
  });
  if (!run.ok) {
    std::fprintf(stderr, "generating the company failed\n");
    std::exit(1);
  }
  return std::stoull(run.output);
}

struct Measured {
  std::string program;
  std::vector<Step> steps;
  double seconds = 0, copySeconds = 0, peakMb = 0;
};

// Runs one program's step of the cycle in a child, with the files of `dirs` compared
// before and after it, and the plain copy of what it read and wrote measured right after.
Measured MeasureStep(const std::string& program, const std::vector<fs::path>& dirs,
                     const std::function<bool(const fs::path&)>& onlyRead,
                     const std::function<void(std::FILE*)>& work, const fs::path& scratch) {
  const tessaron::bench::Files before = tessaron::bench::FilesIn(dirs);
  const tessaron::bench::Stopwatch watch;
  const ChildRun run = InChild(work);
  Measured m;
  m.seconds = watch.Seconds();
  if (!run.ok) {
    std::fprintf(stderr, "%s failed\n", program.c_str());
    std::exit(1);
  }
  m.program = program;
  m.steps = Steps(run.output);
  m.peakMb = run.peakMb;
  const tessaron::bench::ChangedFiles files =
      tessaron::bench::Compare(before, tessaron::bench::FilesIn(dirs), onlyRead);
  std::printf(
      "%s: %.3f s, peak %.0f MB; read %.1f MB, wrote %.1f MB (%zu files read only, %zu "
      "changed); one sequential read and write of them:",
      program.c_str(), m.seconds, m.peakMb, files.readBytes / 1e6, files.writtenBytes / 1e6,
      files.readOnly.size(), files.changed.size());
  m.copySeconds = tessaron::bench::CopySeconds(files, scratch);
  fs::remove_all(scratch);
  for (const Step& s : m.steps)
    std::printf("  %2d  %-46s %9lld records %8.3f s %11.0f records/s\n", s.item, s.name.c_str(),
                static_cast<long long>(s.records), s.seconds,
                s.seconds > 0 ? static_cast<double>(s.records) / s.seconds : 0.0);
  return m;
}

bool IsTable(const fs::path& p) { return p.extension() == ".DBF"; }

bool InDir(const fs::path& p, const fs::path& dir) { return p.parent_path() == dir; }

// A local table the sender stages (an outbound table of the same name exists).
bool Staged(const fs::path& p, const fs::path& outbound) {
  return IsTable(p) && fs::exists(outbound / p.filename());
}

struct CycleFigures {
  std::uint64_t records = 0;
  std::vector<Measured> steps;
  double Seconds() const {
    double s = 0;
    for (const Measured& m : steps) s += m.seconds;
    return s;
  }
  double CopySeconds() const {
    double s = 0;
    for (const Measured& m : steps) s += m.copySeconds;
    return s;
  }
  double PeakMb() const {
    double mb = 0;
    for (const Measured& m : steps) mb = std::max(mb, m.peakMb);
    return mb;
  }
};

CycleFigures RunCycle(const std::string& root, int generatorScale) {
  CycleFigures c;
  const tessaron::bench::Stopwatch making;
  c.records = Generate(root, generatorScale);
  std::printf("== company: generator scale %d, %llu records in all, made in %.1f s\n",
              generatorScale, static_cast<unsigned long long>(c.records), making.Seconds());
  const std::string aliases = (fs::path(root) / "aliases.ini").string();
  const fs::path central = fs::path(root) / "as400";
  fs::create_directories(central);
  xbase::Session session;
  session.Load(aliases);
  const auto dir = [&](common::Alias a) {
    return fs::path(session.AliasDirectory(common::AliasName(a)));
  };
  const fs::path local = dir(common::Alias::kDitta), outbound = dir(common::Alias::kToAs400),
                 inbound = dir(common::Alias::kFromAs400);
  const std::vector<fs::path> localDirs = {local, dir(common::Alias::kTabComuni),
                                           dir(common::Alias::kDitteComuni)};
  const fs::path scratch = fs::path(root) / "copy";

  std::vector<fs::path> sendDirs = localDirs;
  sendDirs.push_back(outbound);
  c.steps.push_back(MeasureStep(
      "senddata A", sendDirs,
      [&](const fs::path& p) { return InDir(p, local) && Staged(p, outbound); },
      [&](std::FILE* out) { Send(aliases, out); }, scratch));

  c.steps.push_back(MeasureStep(
      "as400standin", {local, outbound, inbound, central},
      [&](const fs::path& p) { return InDir(p, outbound) && IsTable(p); },
      [&](std::FILE* out) { Standin(aliases, central.string(), generatorScale, out); }, scratch));

  std::vector<fs::path> receiveDirs = localDirs;
  receiveDirs.push_back(inbound);
  c.steps.push_back(MeasureStep(
      "recvdata A", receiveDirs, [&](const fs::path& p) { return InDir(p, inbound) && IsTable(p); },
      [&](std::FILE* out) { Receive(aliases, out); }, scratch));

  std::printf(
      "cycle: %.3f s; one sequential read and write of the same bytes: %.3f s (%.2f x); "
      "peak memory %.0f MB\n",
      c.Seconds(), c.CopySeconds(), c.Seconds() / c.CopySeconds(), c.PeakMb());
  return c;
}

// Operation 1 scripted with python3-dbf on a copy of the local customers, merging the
// first kPeerRecords inbound customers; its seconds per record.
double PythonSecondsPerRecord(const std::string& root, const fs::path& work) {
  xbase::Session session;
  session.Load((fs::path(root) / "aliases.ini").string());
  const fs::path local = session.TablePath(common::AliasName(common::Alias::kDitta), "MFANCF00");
  const fs::path inbound =
      session.TablePath(common::AliasName(common::Alias::kFromAs400), "MFANCF00");
  fs::create_directories(work);
  const fs::path localCopy = work / "MFANCF00.DBF";
  fs::copy_file(local, localCopy, fs::copy_options::overwrite_existing);
  const std::string script = std::string(TESSARON_BENCH_SOURCE_DIR) + "/op1_python_dbf.py";
  const std::string limit = std::to_string(kPeerRecords);
  const ChildRun run = InChild([&](std::FILE* out) {
    dup2(fileno(out), STDOUT_FILENO);
    execl(kPython, kPython, script.c_str(), localCopy.c_str(), inbound.c_str(), limit.c_str(),
          static_cast<char*>(nullptr));
    std::perror(kPython);
    _exit(127);
  });
  long long records = 0;
  double seconds = 0, indexSeconds = 0;
  if (!run.ok ||
      std::sscanf(run.output.c_str(), "records %lld seconds %lf index %lf", &records, &seconds,
                  &indexSeconds) != 3 ||
      records <= 0) {
    std::fprintf(stderr, "the python3-dbf merge failed: %s\n", run.output.c_str());
    std::exit(1);
  }
  std::printf(
      "python3-dbf, operation 1 on %lld of the inbound customers over a copy of the local "
      "MFANCF00: %.3f s (%.3f s of it building its index on key_U), %.0f records/s\n",
      records, seconds, indexSeconds, static_cast<double>(records) / seconds);
  return seconds / static_cast<double>(records);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = tessaron::bench::ScaleArgument(argc, argv);
  const auto target = static_cast<std::uint64_t>(1000000 * scale);
  tessaron::test::TempDir dir;

  // The generator's scale 800 writes a little over a million records; the two smaller
  // companies are a tenth and a hundredth of the largest.
  int largest = std::max(1, static_cast<int>(std::ceil(800 * scale)));
  std::vector<CycleFigures> cycles;
  for (int divisor : {100, 10}) {
    const std::string root = dir.File("company" + std::to_string(divisor));
    cycles.push_back(RunCycle(root, std::max(1, largest / divisor)));
    fs::remove_all(root);
  }
  std::string root;
  for (int attempt = 0;; ++attempt) {
    root = dir.File("company" + std::to_string(attempt));
    CycleFigures c = RunCycle(root, largest);
    const std::uint64_t records = c.records;
    cycles.push_back(std::move(c));
    if (records >= target) break;
    cycles.pop_back();
    fs::remove_all(root);
    largest = static_cast<int>(
        std::ceil(largest * 1.01 * static_cast<double>(target) / static_cast<double>(records)));
  }
  const CycleFigures& big = cycles.back();

  std::printf("== the three companies\n");
  std::printf("%12s %10s %10s %10s %8s %10s\n", "records", "cycle s", "copy s", "ratio", "peak MB",
              "records/s");
  for (const CycleFigures& c : cycles)
    std::printf("%12llu %10.3f %10.3f %10.2f %8.0f %10.0f\n",
                static_cast<unsigned long long>(c.records), c.Seconds(), c.CopySeconds(),
                c.Seconds() / c.CopySeconds(), c.PeakMb(),
                static_cast<double>(c.records) / c.Seconds());

  // Operation 1 of the largest company's receiver run, per record, against the script.
  const Measured& receive = big.steps.back();
  const auto op1 = std::find_if(receive.steps.begin(), receive.steps.end(),
                                [](const Step& s) { return s.item == 1; });
  if (op1 == receive.steps.end() || op1->records <= 0) {
    std::fprintf(stderr, "the receiver run reported no operation 1\n");
    return 1;
  }
  const double ours = op1->seconds / static_cast<double>(op1->records);
  const double theirs = PythonSecondsPerRecord(root, dir.path() / "python");
  std::printf("operation 1: %.2f us per record here, %.1f us per record with python3-dbf\n",
              ours * 1e6, theirs * 1e6);

  tessaron::bench::PrintRatioResult("cycle_vs_copy", big.Seconds(), big.CopySeconds(), 5);
  tessaron::bench::PrintRatioResult("op1_speedup_over_python_dbf", ours, theirs, 0.001, 5);
  tessaron::bench::PrintResult("cycle_peak_rss_mb", big.PeakMb(), "MB", 2000, 0);
  return 0;
}
