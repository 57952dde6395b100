#pragma once
// Paces a repeating timer by the clock: how many of its intervals have passed since the
// previous tick, so an animation keeps its length when a tick comes late (a slow paint, a
// busy event loop). Every tick counts at least one interval.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdint>

namespace platform {

class TickPacer {
public:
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
        m_clock.start();
    }

    // Intervals due at this tick of `timer`: those passed since the last call, at least 1.
    // Without a Restart the count starts at the first tick.
    int Due(const QTimer& timer)
    {
        if (!m_clock.isValid()) {
            Restart(timer);
            m_counted = 1;
            return 1;
        }
        const int64_t passed = m_clock.nsecsElapsed() / m_intervalNs;
        const int64_t n = std::max<int64_t>(1, passed - m_counted);
        m_counted += n;
        return int(std::min<int64_t>(n, 1 << 20));
    }

private:
    QElapsedTimer m_clock;
    int64_t m_intervalNs = 1000000;
    int64_t m_counted = 0;
};

}  // namespace platform
