#include "ui/plain/line_reader.h"

#include <chrono>

namespace ui::plain {

LineReader::LineReader(std::istream& in)
    : state_(std::make_shared<State>()), thread_(ReadLines, std::ref(in), state_) {}

LineReader::~LineReader() {
  std::unique_lock lock(state_->mutex);
  state_->quit = true;
  state_->changed.notify_all();
  // A read in progress normally ends at once (a pipe or file that has its data); one
  // that waits for a user at a terminal is left to end with the program.
  state_->changed.wait_for(lock, std::chrono::milliseconds(200),
                           [this] { return !state_->wanted || state_->ended; });
  bool reading = state_->wanted && !state_->ended;
  lock.unlock();
  if (reading) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void LineReader::ReadLines(std::istream& in, std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  while (true) {
    state->changed.wait(lock, [&] { return state->wanted || state->quit; });
    if (!state->wanted) return;  // quit with no read asked for
    lock.unlock();
    std::string line;
    bool got = static_cast<bool>(std::getline(in, line));
    lock.lock();
    if (got) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      state->line = std::move(line);
      state->hasLine = true;
    } else {
      state->ended = true;
    }
    state->wanted = false;
    state->changed.notify_all();
    if (state->ended || state->quit) return;
  }
}

LineReader::Result LineReader::Next(std::optional<std::int64_t> timeoutMs, std::string& line) {
  std::unique_lock lock(state_->mutex);
  if (!state_->hasLine && !state_->ended && !state_->wanted) {
    state_->wanted = true;
    state_->changed.notify_all();
  }
  auto arrived = [this] { return state_->hasLine || state_->ended; };
  if (timeoutMs) {
    if (!state_->changed.wait_for(lock, std::chrono::milliseconds(*timeoutMs), arrived)) {
      return Result::kTimeout;
    }
  } else {
    state_->changed.wait(lock, arrived);
  }
  if (!state_->hasLine) return Result::kEnd;
  state_->hasLine = false;
  line = std::move(state_->line);
  return Result::kLine;
}

}  // namespace ui::plain
