#pragma once
// Reads another program's X11 CLIPBOARD over a display connection of its own, giving up at a
// deadline however the owner answers (never, slowly, or in parts without end). Qt's reader waits
// seconds for every request and keeps the window from painting meanwhile, so such an owner
// would freeze it.
//
// Null from Open() off X11 (another windowing system, offscreen) or without a display.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QStringList>
#include <memory>

namespace platform {

class XSelection {
public:
    // Unreadable: the owner did not answer in full by the deadline, or refused.
    enum class Status { Ok, NoOwner, Unreadable, TooLarge };

    static std::unique_ptr<XSelection> Open();
    ~XSelection();
    XSelection(const XSelection&) = delete;
    XSelection& operator=(const XSelection&) = delete;

    // The targets (MIME types and X names) the owner offers, by `deadline`.
    Status Targets(QStringList& out, const QDeadlineTimer& deadline);
    // The owner's data in `target`, at most `maxBytes`, all of it by `deadline` (a large
    // transfer comes in parts, each one more answer to wait for).
    Status Fetch(const QString& target, QByteArray& out, const QDeadlineTimer& deadline, qint64 maxBytes);

private:
    struct Conn;
    static std::unique_ptr<Conn> Connect();
    explicit XSelection(std::unique_ptr<Conn> c);
    Status Convert(const QString& target, QByteArray& out, QByteArray& type, const QDeadlineTimer& deadline,
                   qint64 maxBytes);
    std::unique_ptr<Conn> m_conn;
};

}  // namespace platform
