#pragma once
// Lines of an input stream, waited for with a time limit. A blocking read cannot be given
// a time limit portably, so a helper thread reads, one line at a time and only when the
// caller asks for the next line; nothing is read ahead.
#include <condition_variable>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ui::plain {

class LineReader {
 public:
  explicit LineReader(std::istream& in);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  enum class Result { kLine, kEnd, kTimeout };
  // The next line (without its line end) into `line`; kEnd once the stream has ended;
  // kTimeout when nothing came within `timeoutMs` (the line then comes with a later call).
  Result Next(std::optional<std::int64_t> timeoutMs, std::string& line);

 private:
  // Shared with the thread, which may outlive the reader while blocked in a read.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool wanted = false;  // the caller asked for a line that has not come yet
    bool hasLine = false;
    std::string line;
    bool ended = false;
    bool quit = false;
  };
  static void ReadLines(std::istream& in, std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace ui::plain
