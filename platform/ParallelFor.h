#pragma once
// Runs independent jobs on the global thread pool and the calling thread.
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <type_traits>

namespace platform {

// Runs job(i) for every i in [0, count), each once, on at most `threads` threads (0: one per
// core) of which the calling thread is one, and returns when all are done. A job may return
// bool: once one returns false, no job not yet begun is begun, and the result is false. Jobs
// the pool has no free thread for run on the calling thread, so nested use cannot wait forever.
template <class Job> bool ParallelFor(int count, Job&& job, int threads = 0)
{
    if (count <= 0) return true;
    if (threads <= 0) threads = QThread::idealThreadCount();
    threads = std::clamp(threads, 1, count);
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    const auto worker = [&] {
        for (int i = next++; i < count && ok.load(std::memory_order_relaxed); i = next++) {
            if constexpr (std::is_same_v<decltype(job(i)), bool>) {
                if (!job(i)) ok = false;
            } else {
                job(i);
            }
        }
    };
    if (threads == 1) {
        worker();
        return ok;
    }
    std::latch done(threads - 1);
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int t = 1; t < threads; ++t) {
        const std::function<void()> helper = [&worker, &done] {
            worker();
            done.count_down();
        };
        if (!pool->tryStart(helper)) done.count_down();  // the calling thread takes its share
    }
    worker();
    done.wait();
    return ok;
}

}  // namespace platform
