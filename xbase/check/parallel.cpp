/*
 * Hands task numbers to a small pool of threads through one shared counter, with the calling
 * thread working alongside, so that a slow task holds up only its own thread.
 */
#include "xbase/check/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace xbase::check {

// The library gives 0 when it cannot tell the number of threads; the lower bound makes that 1.
unsigned CheckThreads() {
  // More than a few threads only wait for memory.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

void RunTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        task(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  // The caller is one of the workers: 8 threads for 3 tasks start 2 more.
  const std::size_t extra = std::min<std::size_t>(threads, count) - 1;
  for (std::size_t t = 0; t < extra; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Read without the lock, since the joins have ended every other writer.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace xbase::check
