#pragma once
// A watchdog for tests that hand a FIFO to code that must not wait on it: if the code under
// test is not done within a few seconds, the FIFO's other end is opened so that a blocked
// open returns, and Done() says the code blocked.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

class FifoGuard {
public:
    explicit FifoGuard(const QString& fifo) : m_fifo(QFile::encodeName(fifo))
    {
        m_thread = std::thread([this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!m_done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!m_done) {
                const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_released = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    ~FifoGuard() { Done(); }
    // Ends the watch; true when nothing had to be freed.
    bool Done()
    {
        m_done = true;
        if (m_thread.joinable()) m_thread.join();
        return !m_released;
    }

private:
    QByteArray m_fifo;
    std::atomic<bool> m_done{false}, m_released{false};
    std::thread m_thread;
};

}  // namespace testsupport
