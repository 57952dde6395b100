#pragma once
// A clock the test moves by hand, read by every tick pacer while it lives: what a timer tick
// counts then depends on the test alone, not on how busy the machine is.
#include "platform/TickPacer.h"

#include <cstdint>

namespace testsupport {

class ManualClock {
public:
    ManualClock() { platform::TickPacer::SetClock([this] { return m_ns; }); }
    ~ManualClock() { platform::TickPacer::SetClock({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(int64_t ms) { m_ns += ms * 1000000; }
    int64_t Ms() const { return m_ns / 1000000; }

private:
    int64_t m_ns = 0;
};

}  // namespace testsupport
