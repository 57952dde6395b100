#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace platform {

QString SingleInstance::ServerName(const QString& key)
{
#ifdef Q_OS_WIN
    QString user = qEnvironmentVariable("USERNAME");
    user.remove(QLatin1Char('\\')).remove(QLatin1Char('/'));
    return key + QLatin1Char('-') + user;
#else
    // The runtime folder is the user's own (mode 0700); Qt makes one under /tmp when the
    // session has none.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/runtime-") + qEnvironmentVariable("USER");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir + QLatin1Char('/') + key + QStringLiteral(".socket");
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

bool SingleInstance::IsRunning(const QString& name, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(name);
    const bool up = s.waitForConnected(timeoutMs);
    if (up) s.disconnectFromServer();
    return up;
}

SingleInstance::SendResult SingleInstance::Send(const QString& name, const QString& text, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(timeoutMs)) return SendResult::NoServer;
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
