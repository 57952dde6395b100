#pragma once
// Runs independent jobs on the global thread pool and the calling thread.
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace platform {

// Hands a helper to a thread: false when no thread takes it. A true answer is no promise that
// the helper runs (a thread the pool starts for it can fail to start).
using HelperStart = std::function<bool(std::function<void()>)>;

// Runs job(i) for every i in [0, count), each once, on at most `threads` threads (0: one per
// core) of which the calling thread is one, and returns when all are done. A job may return
// bool: once one returns false, no job not yet begun is begun, and the result is false. The
// calling thread takes every job no helper has begun, so neither nested use nor a helper that
// never starts makes it wait forever. `start` (empty: the global pool) is for tests.
template <class Job> bool ParallelFor(int count, Job&& job, int threads = 0, const HelperStart& start = {})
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
    // Helpers that begin after the calling thread has finished its loop find the jobs all taken
    // and touch nothing of this call: they may run after it has returned.
    struct Helpers {
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
        bool closed = false;
    };
    const auto helpers = std::make_shared<Helpers>();
    for (int t = 1; t < threads; ++t) {
        std::function<void()> helper = [helpers, &worker] {
            {
                std::lock_guard lock(helpers->mutex);
                if (helpers->closed) return;
                ++helpers->running;
            }
            worker();
            std::lock_guard lock(helpers->mutex);
            if (--helpers->running == 0) helpers->idle.notify_all();
        };
        // Refused or not, the calling thread takes what no helper begins.
        if (start) start(std::move(helper));
        else QThreadPool::globalInstance()->tryStart(std::move(helper));
    }
    worker();
    std::unique_lock lock(helpers->mutex);
    helpers->closed = true;
    helpers->idle.wait(lock, [&] { return helpers->running == 0; });
    return ok;
}

}  // namespace platform
