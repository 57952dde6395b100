#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLockFile>
#include <QLocalSocket>
#include <QtEndian>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace platform {

#ifndef Q_OS_WIN
namespace {

// A folder this user owns that nobody else may enter: the folder itself (no link followed),
// owned by the effective user, mode exactly 0700.
bool IsPrivateFolder(const QString& dir)
{
    struct stat st {};
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// Whether the process at the other end of a connected socket runs as this user.
bool PeerIsThisUser(qintptr fd)
{
    if (fd < 0) return false;
#if defined(SO_PEERCRED)
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    return cred.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(fd), &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#endif
}

}  // namespace
#endif

QString SingleInstance::SocketFolder(const QString& runtimeDir, const QString& tempDir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(tempDir);
    return runtimeDir;
#else
    if (IsPrivateFolder(runtimeDir)) return QDir::cleanPath(runtimeDir);
    if (tempDir.isEmpty()) return QString();
    // Our own folder under the temporary folder. One that is there already is used only when
    // it is ours and private; it is never repaired, since someone else may have made it.
    const QString own = QDir::cleanPath(tempDir) + QStringLiteral("/vellumcraft-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) == 0) {
        // Made just now by us: the mode is set regardless of the umask, then checked.
        if (::chmod(path.constData(), 0700) != 0) return QString();
    } else if (errno != EEXIST) {
        return QString();
    }
    return IsPrivateFolder(own) ? own : QString();
#endif
}

QString SingleInstance::DisplayKey(const QString& platformName, const QString& x11Display, const QString& waylandDisplay)
{
    QString display;
    if (platformName.startsWith(QStringLiteral("wayland"))) {
        display = waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
    } else {
        // "host:1.2" is screen 2 of display "host:1"; every screen of a display is one desktop.
        display = x11Display;
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.lastIndexOf(QLatin1Char('.'));
        if (colon >= 0 && dot > colon) display.truncate(dot);
    }
    const QString raw = display.isEmpty() ? platformName : platformName + QLatin1Char('-') + display;
    QString key;
    for (const QChar c : raw) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.'))
            key += c;
        else
            key += QLatin1Char('_') + QString::number(c.unicode(), 16);
    }
    return key;
}

QString SingleInstance::ServerName(const QString& key)
{
    const QString display = DisplayKey(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                                       qEnvironmentVariable("WAYLAND_DISPLAY"));
#ifdef Q_OS_WIN
    QString user = qEnvironmentVariable("USERNAME");
    user.remove(QLatin1Char('\\')).remove(QLatin1Char('/'));
    return key + QLatin1Char('-') + user + QLatin1Char('-') + display;
#else
    const QString dir = SocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    if (dir.isEmpty()) return QString();
    return dir + QLatin1Char('/') + key + QLatin1Char('-') + display + QStringLiteral(".socket");
#endif
}

QString SingleInstance::QuotedPath(const QStringList& args)
{
    QString path = args.join(QLatin1Char(' ')).trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    if (path.isEmpty()) return QString();
    return QLatin1Char('"') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QLatin1Char('"');
}

// Connects to `name` and keeps the connection only when the listener runs as this user.
static bool ConnectToOwn(QLocalSocket& s, const QString& name, int timeoutMs)
{
    if (name.isEmpty()) return false;
    s.connectToServer(name);
    if (!s.waitForConnected(timeoutMs)) return false;
#ifndef Q_OS_WIN
    if (!PeerIsThisUser(s.socketDescriptor())) {
        s.abort();
        return false;
    }
#endif
    return true;
}

bool SingleInstance::IsRunning(const QString& name, int timeoutMs)
{
    QLocalSocket s;
    const bool up = ConnectToOwn(s, name, timeoutMs);
    if (up) s.disconnectFromServer();
    return up;
}

SingleInstance::SendResult SingleInstance::Send(const QString& name, const QString& text, int timeoutMs)
{
    QLocalSocket s;
    if (!ConnectToOwn(s, name, timeoutMs)) return SendResult::NoServer;
    QByteArray body = text.toUtf8().left(kMaxMessage);
    const uint32_t len = qToLittleEndian(uint32_t(body.size()));
    QByteArray frame(reinterpret_cast<const char*>(&len), 4);
    frame.append(body);
    s.write(frame);
    if (!s.waitForBytesWritten(timeoutMs)) return SendResult::NoAnswer;
    while (s.bytesAvailable() < 1)
        if (!s.waitForReadyRead(timeoutMs)) return SendResult::NoAnswer;
    const bool ok = s.read(1) == QByteArrayLiteral("A");
    s.disconnectFromServer();
    return ok ? SendResult::Delivered : SendResult::NoAnswer;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsListening() const { return m_server && m_server->isListening(); }

bool SingleInstance::Listen(const QString& name)
{
    if (name.isEmpty()) return false;
    // Two copies started at the same moment must not both take the name: the check and the
    // listen happen under a lock file beside the socket.
    QLockFile lock(name + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(3000)) return false;
    if (IsRunning(name, 500)) return false;
    // Nobody answers: whatever is left at the name belongs to a copy that is gone.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { OnReadyRead(s); });
        if (s->bytesAvailable() > 0) OnReadyRead(s);
    }
}

void SingleInstance::OnReadyRead(QLocalSocket* s)
{
    if (s->property("vcDone").toBool()) {
        s->readAll();
        return;
    }
    if (s->bytesAvailable() < 4) return;
    uint32_t len = 0;
    s->peek(reinterpret_cast<char*>(&len), 4);
    len = qFromLittleEndian(len);
    if (len > uint32_t(kMaxMessage)) {  // not one of ours: drop the connection
        s->setProperty("vcDone", true);
        s->abort();
        return;
    }
    if (s->bytesAvailable() < qint64(4 + len)) return;
    s->read(4);
    const QString text = QString::fromUtf8(s->read(len));
    s->setProperty("vcDone", true);
    s->write("A");
    s->flush();
    emit MessageReceived(text);
}

}  // namespace platform
