#pragma once
// Independent parts of a check run side by side: the tags of an index, and ranges of
// records. Each part writes only its own results, which the caller merges in a fixed
// order afterwards, so that what a check reports does not depend on the threads.
#include <cstddef>
#include <functional>

namespace xbase::check {

// Threads worth using on this machine (at least 1).
unsigned CheckThreads();

// Runs task(0) .. task(count - 1) on up to `threads` threads (inline with 1) and returns
// when all are done. The first exception a task throws is thrown here once all have ended.
void RunTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

}  // namespace xbase::check
