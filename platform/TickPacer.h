#pragma once
// Paces a repeating timer by the clock: how many of its intervals have passed since the
// previous tick, so an animation keeps its length when a tick comes late (a slow paint, a
// busy event loop). Every tick counts at least one interval. Timers whose length is a count
// of ticks (the start-up card, the welcome fade) count their ticks instead and use only Setup.
//
// Every pacer reads one clock, the steady clock unless one is installed with SetClock: tests
// install a clock they move by hand, so what a tick counts never depends on the machine's load.
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class TickPacer {
public:
    using Clock = std::function<int64_t()>;  // nanoseconds from any fixed start

    // Installs the clock every pacer reads; an empty function restores the steady clock.
    static void SetClock(Clock clock) { InstalledClock() = std::move(clock); }
    static int64_t Now()
    {
        if (const Clock& c = InstalledClock()) return c();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Sets the timer's interval and timer type: a precise timer below 20 ms.
    static void Setup(QTimer& timer, int intervalMs)
    {
        timer.setInterval(intervalMs);
        timer.setTimerType(intervalMs < 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
    }

    // Starts counting from now (call it when the timer starts).
    void Restart(const QTimer& timer)
    {
        m_intervalNs = int64_t(std::max(timer.interval(), 1)) * 1000000;
        m_counted = 0;
        m_start = Now();
        m_started = true;
    }

    // Intervals due at this tick of `timer`: those passed since the last call, at least 1.
    // Without a Restart the count starts at the first tick.
    int Due(const QTimer& timer)
    {
        if (!m_started) {
            Restart(timer);
            m_counted = 1;
            return 1;
        }
        const int64_t n = std::max<int64_t>(1, Passed() - m_counted);
        m_counted += n;
        return int(std::min<int64_t>(n, 1 << 20));
    }

private:
    static Clock& InstalledClock()
    {
        static Clock c;
        return c;
    }
    int64_t Passed() const { return (Now() - m_start) / m_intervalNs; }

    int64_t m_start = 0;
    bool m_started = false;
    int64_t m_intervalNs = 1000000;
    int64_t m_counted = 0;
};

}  // namespace platform
