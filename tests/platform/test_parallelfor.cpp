#include "platform/ParallelFor.h"

#include <atomic>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {
struct Case {
    const char* name;
    // How the helpers are handed out; those kept here are run after the call has returned.
    std::function<platform::HelperStart(std::vector<std::function<void()>>& kept)> make;
};
}  // namespace

// Every job runs exactly once, however the helper threads fare: the pool's own, refused,
// accepted but never started (a thread that failed to start), or started only after the call.
TEST(ParallelFor, EveryJobRunsOnceWhateverTheHelpersDo)
{
    const std::vector<Case> cases = {
        {"pool", [](auto&) { return platform::HelperStart(); }},
        {"refused", [](auto&) { return platform::HelperStart([](std::function<void()>) { return false; }); }},
        {"never started", [](auto&) { return platform::HelperStart([](std::function<void()>) { return true; }); }},
        {"started late", [](auto& kept) {
             return platform::HelperStart([&kept](std::function<void()> f) {
                 kept.push_back(std::move(f));
                 return true;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::function<void()>> kept;
        const platform::HelperStart start = c.make(kept);
        std::vector<std::atomic<int>> runs(500);
        EXPECT_TRUE(platform::ParallelFor(int(runs.size()), [&](int i) { ++runs[size_t(i)]; }, 4, start));
        for (const auto& f : kept) f();
        for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "job " << i;

        // A job's false stops the jobs not yet begun and is the answer.
        std::atomic<int> begun{0};
        EXPECT_FALSE(platform::ParallelFor(500, [&](int) { return ++begun < 10; }, 4, start));
        for (const auto& f : kept) f();
        EXPECT_LT(begun.load(), 500);
    }
}
