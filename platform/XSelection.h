#pragma once
// Reads another program's X11 CLIPBOARD over a display connection of its own, giving up on an
// owner that does not answer within a bound. Qt's reader waits seconds for every request and
// keeps the window from painting meanwhile, so an owner that never answers would freeze it.
//
// Null from Open() off X11 (another windowing system, offscreen) or without a display.
#include <QByteArray>
#include <QStringList>
#include <memory>

namespace platform {

class XSelection {
public:
    // Unreadable: the owner did not answer within the bound, or refused.
    enum class Status { Ok, NoOwner, Unreadable, TooLarge };

    static std::unique_ptr<XSelection> Open();
    ~XSelection();
    XSelection(const XSelection&) = delete;
    XSelection& operator=(const XSelection&) = delete;

    // The targets (MIME types and X names) the owner offers.
    Status Targets(QStringList& out, int boundMs);
    // The owner's data in `target`, at most `maxBytes`. The bound holds for each answer of
    // the owner (a large transfer comes in parts) and for `boundMs * 8` in all.
    Status Fetch(const QString& target, QByteArray& out, int boundMs, qint64 maxBytes);

private:
    struct Conn;
    static std::unique_ptr<Conn> Connect();
    explicit XSelection(std::unique_ptr<Conn> c);
    Status Convert(const QString& target, QByteArray& out, QByteArray& type, int boundMs, qint64 maxBytes);
    std::unique_ptr<Conn> m_conn;
};

}  // namespace platform
