/*
 * Puts a wrapper round each file the real file system opens, so that opening, reading, writing,
 * resizing and mapping first go through Meet. Meet counts the call by kind and path and hands back
 * the fault due on it, if there is one. The wrapper turns that fault into a thrown Error, a short
 * read or a torn write; without one it passes the call on unchanged. Wrappers hold a reference to
 * the file system that made them, so it must outlive them.
 */
#include "xbase/testing/faulty_file_system.h"

#include <algorithm>
#include <cstdlib>

#include "xbase/error.h"
#include "xbase/layout.h"

namespace xbase::testing {
namespace {

bool EndsWith(std::string_view path, std::string_view ending) {
  return path.size() >= ending.size() && NameEquals(path.substr(path.size() - ending.size()), ending);
}

[[noreturn]] void Fail(const char* what, const std::string& path) {
  throw Error(std::string(what) + " \"" + path + "\": input/output error (simulated)");
}

// A real file whose every call first asks the file system for a fault.
class FaultyFile : public RandomAccessFile {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<RandomAccessFile> real) : owner_(owner), real_(std::move(real)) {}

  const std::string& Path() const override { return real_->Path(); }
  bool Writable() const override { return real_->Writable(); }

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
    if (auto fault = owner_.Meet(FileCall::kRead, Path())) {
      // Unset and zero differ here: unset throws, while zero is a read that returns no bytes and
      // no error.
      if (!fault->bytesDone) Fail("cannot read", Path());
      return real_->ReadAt(offset, buffer, std::min(n, *fault->bytesDone));
    }
    return real_->ReadAt(offset, buffer, n);
  }

  void WriteAt(std::uint64_t offset, const void* data, std::size_t n) override {
    if (auto fault = owner_.Meet(FileCall::kWrite, Path())) {
      // The partial bytes go in before the throw, so the file is left torn.
      if (fault->bytesDone) real_->WriteAt(offset, data, std::min(n, *fault->bytesDone));
      Fail("cannot write", Path());
    }
    real_->WriteAt(offset, data, n);
  }

  std::uint64_t Size() override { return real_->Size(); }

  void Resize(std::uint64_t size) override {
    if (owner_.Meet(FileCall::kResize, Path())) Fail("cannot change the size of", Path());
    real_->Resize(size);
  }

  std::unique_ptr<MappedRange> Map(std::uint64_t offset, std::size_t length, MapUse use) override {
    if (owner_.Meet(FileCall::kMap, Path())) Fail("cannot map", Path());
    return real_->Map(offset, length, use);
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<RandomAccessFile> real_;
};

}  // namespace

void FaultyFileSystem::Add(Fault fault) {
  const int remaining = std::max(0, fault.nth - 1);
  pending_.push_back({std::move(fault), remaining});
}

int FaultyFileSystem::Calls(FileCall call, std::string_view fileEnding) const {
  int total = 0;
  for (const auto& [key, count] : calls_)
    if (key.first == call && EndsWith(key.second, fileEnding)) total += count;
  return total;
}

std::optional<Fault> FaultyFileSystem::Meet(FileCall call, const std::string& path) {
  ++calls_[{call, path}];
  // Every fault this call matches counts it; the first one whose turn it is happens.
  std::optional<Fault> met;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The order of the tests matters: the countdown is reached only by a call of the right kind
    // and file. With nth = 3 it starts at 2, two matching calls bring it to 0, and the third meets
    // the fault.
    if (it->fault.call == call && EndsWith(path, it->fault.fileEnding) && it->remaining-- == 0 && !met) {
      met = std::move(it->fault);
      it = pending_.erase(it);
      ++happened_;
      // Ends inside Meet, before the caller reaches the real file, so bytesDone has no effect on
      // such a fault.
      if (met->endsProcess) std::_Exit(kEndedByFault);
    } else {
      ++it;
    }
  }
  return met;
}

std::unique_ptr<RandomAccessFile> FaultyFileSystem::Open(const std::string& path, RandomAccessFile::Mode mode) {
  if (Meet(FileCall::kOpen, path)) Fail("cannot open", path);
  return std::make_unique<FaultyFile>(*this, real_.Open(path, mode));
}

}  // namespace xbase::testing
