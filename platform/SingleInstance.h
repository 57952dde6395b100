#pragma once
// One running copy per user: the first copy listens on a local socket in the user's own
// runtime folder; a later copy hands its document path over that socket and ends.
//
// Wire format: a 4-byte little-endian length, then that many bytes of UTF-8 text (at most
// kMaxMessage); the receiver answers one byte 'A' once it has taken the text.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMessage = 64 * 1024;

    // The per-user, per-display socket name: a path in SocketFolder($XDG_RUNTIME_DIR, the
    // temporary folder); on Windows a pipe name carrying the user name. It carries this
    // copy's DisplayKey, so a copy started on another display runs on its own. `key`
    // separates test runs. Empty when there is no private folder: the program then runs
    // without hand-off.
    static QString ServerName(const QString& key = QStringLiteral("VellumcraftTrial"));
    // The display a copy shows its windows on, as a part of a file name: the window system's
    // name and its display ($WAYLAND_DISPLAY on Wayland, else $DISPLAY without the screen
    // number), any character but letters, digits, '-' and '.' written as '_' and its hex code.
    static QString DisplayKey(const QString& platformName, const QString& x11Display, const QString& waylandDisplay);
    // Where the socket may live: `runtimeDir` when it is a folder (not a link) this user owns
    // with mode 0700; otherwise "vellumcraft-<uid>" under `tempDir`, made with mode 0700, or
    // taken when it is already there and passes the same check; otherwise empty.
    static QString SocketFolder(const QString& runtimeDir, const QString& tempDir);

    // The command line as one absolute path in double quotes (relative paths resolved against
    // the current folder); empty without arguments. The receiver drops the first and the last
    // character, so no path loses a letter.
    static QString QuotedPath(const QStringList& args);

    // A listener that runs as another user is never talked to: to Send and IsRunning it is
    // no server.
    // Whether a copy answers at `name` (connects and disconnects, sends nothing).
    static bool IsRunning(const QString& name, int timeoutMs = 1000);

    enum class SendResult { NoServer, Delivered, NoAnswer };
    // Sends `text` to the running copy and waits for its acknowledgement.
    static SendResult Send(const QString& name, const QString& text, int timeoutMs = 5000);

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts listening at `name`, accessible to this user only. A socket file left behind by
    // a copy that died is removed first. False when another copy answers there or the
    // socket cannot be made.
    bool Listen(const QString& name);
    bool IsListening() const;

signals:
    // A text arrived (already acknowledged).
    void MessageReceived(const QString& text);

private:
    void OnConnection();
    void OnReadyRead(QLocalSocket* s);
    QLocalServer* m_server = nullptr;
};

}  // namespace platform
