#pragma once
// The document targets run on the CPU they start on, with a smaller ASan quarantine. Under
// ASan the reader's per-layer threads (stacks, thread registry) and the default 256 MiB
// quarantine of freed PNG buffers cost far more than the work itself; parallel runs come from
// libFuzzer's -fork or -jobs instead.
#include <sched.h>

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

namespace fuzzcheck {
inline void KeepToOneCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof(set), &set);
}
}  // namespace fuzzcheck
