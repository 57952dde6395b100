// The single running copy: two real processes over the per-user socket. The second process is
// this test program again, running one of the Child tests with its orders in the environment.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#include <unistd.h>
#endif

using platform::SingleInstance;

namespace {

QProcess* StartChild(const QString& test, const QProcessEnvironment& env, const QString& cwd, const QStringList& args)
{
    auto* p = new QProcess;
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("VC_SI_ARGS"), args.join(QLatin1Char('\n')));
    p->setProcessEnvironment(e);
    p->setWorkingDirectory(cwd);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceChild.") + test});
    return p;
}

// Runs the event loop until `done` or the time is up.
template <class F> bool WaitFor(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

// ---- the other process ----

TEST(SingleInstanceChild, Send)
{
    const QString name = qEnvironmentVariable("VC_SI_NAME");
    if (name.isEmpty()) GTEST_SKIP() << "run by SingleInstance.*";
    const QString text = SingleInstance::QuotedPath(qEnvironmentVariable("VC_SI_ARGS").split(QLatin1Char('\n')));
    EXPECT_EQ(SingleInstance::Send(name, text), SingleInstance::SendResult::Delivered);
}

TEST(SingleInstanceChild, Serve)
{
    const QString name = qEnvironmentVariable("VC_SI_NAME");
    if (name.isEmpty()) GTEST_SKIP() << "run by SingleInstance.*";
    SingleInstance s;
    ASSERT_TRUE(s.Listen(name));
    std::printf("listening\n");
    std::fflush(stdout);
    WaitFor([] { return false; }, 60000);  // until killed
}

// ---- this process ----

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        name = runtime.filePath(QStringLiteral("vc-test.socket"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VC_SI_NAME"), name);
    }
    QTemporaryDir runtime;
    QString name;
    QProcessEnvironment env;
};

TEST_F(SingleInstanceTest, PathsArriveUnchangedFromASecondProcess)
{
    SingleInstance server;
    ASSERT_TRUE(server.Listen(name));
    EXPECT_FALSE(SingleInstance(nullptr).Listen(name));  // a second listener is refused
    QStringList got;
    QObject::connect(&server, &SingleInstance::MessageReceived, [&](const QString& t) { got << t; });
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("sub dir"));
    const QString cwd = work.filePath(QStringLiteral("sub dir"));
    struct Case {
        QStringList args;
        QString expected;
    };
    const Case cases[] = {
        {{QStringLiteral("rel.mpvf")}, cwd + QStringLiteral("/rel.mpvf")},
        {{QStringLiteral("My"), QStringLiteral("Icons.mpvf")}, cwd + QStringLiteral("/My Icons.mpvf")},
        {{work.filePath(QStringLiteral("Ünïcödé ñame/étoile.mpvf"))}, work.filePath(QStringLiteral("Ünïcödé ñame/étoile.mpvf"))},
        {{QStringLiteral("\"quoted name.mpvf\"")}, cwd + QStringLiteral("/quoted name.mpvf")},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::unique_ptr<QProcess> p(StartChild(QStringLiteral("Send"), env, cwd, c.args));
        ASSERT_TRUE(WaitFor([&] { return got.size() > i && p->state() == QProcess::NotRunning; }))
            << p->readAll().toStdString();
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        const QString text = got.at(i);
        // The receiver's rule: drop the first and last character.
        EXPECT_EQ(text.mid(1, text.size() - 2), c.expected);
        ++i;
    }
}

TEST_F(SingleInstanceTest, StaleSocketOfAKilledCopyIsRecovered)
{
    std::unique_ptr<QProcess> p(StartChild(QStringLiteral("Serve"), env, runtime.path(), {}));
    QByteArray out;
    ASSERT_TRUE(WaitFor([&] {
        out += p->readAll();
        return out.contains("listening") || p->state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(SingleInstance::IsRunning(name));
    p->kill();
    p->waitForFinished();
    EXPECT_TRUE(QFile::exists(name));  // left behind
    EXPECT_FALSE(SingleInstance::IsRunning(name));
    EXPECT_EQ(SingleInstance::Send(name, QStringLiteral("\"x\""), 500), SingleInstance::SendResult::NoServer);
    SingleInstance s;
    EXPECT_TRUE(s.Listen(name));
    EXPECT_TRUE(SingleInstance::IsRunning(name));
}

TEST_F(SingleInstanceTest, ForeignBytesAreDroppedAndTheSocketIsUserOnly)
{
    SingleInstance s;
    ASSERT_TRUE(s.Listen(name));
    QStringList got;
    QObject::connect(&s, &SingleInstance::MessageReceived, [&](const QString& t) { got << t; });
    QLocalSocket raw;
    raw.connectToServer(name);
    ASSERT_TRUE(raw.waitForConnected(1000));
    raw.write(QByteArray("\xff\xff\xff\x7f garbage", 12));  // a length far beyond the cap
    raw.flush();
    WaitFor([&] { return raw.state() != QLocalSocket::ConnectedState; }, 2000);
    EXPECT_EQ(got.size(), 0);
    EXPECT_EQ(QFile::permissions(name) & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                                           QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(SingleInstance::QuotedPath({}), QString());
}

#ifdef Q_OS_LINUX
// ---- where the socket may live ----

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool MakeDir(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Sets an environment variable for the life of the object.
struct EnvSet {
    EnvSet(const char* n, const QString& v) : name(n), had(qEnvironmentVariableIsSet(n)), old(qgetenv(n))
    {
        qputenv(name, QFile::encodeName(v));
    }
    ~EnvSet() { had ? qputenv(name, old) : qunsetenv(name); }
    const char* name;
    bool had;
    QByteArray old;
};

}  // namespace

TEST(SingleInstanceFolder, OnlyAPrivateFolderOfThisUserHoldsTheSocket)
{
    QTemporaryDir base;
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    const QString own = tmp + QStringLiteral("/vellumcraft-") + QString::number(::geteuid());
    ASSERT_TRUE(MakeDir(tmp, 0755));
    const QString good = base.filePath(QStringLiteral("rt0700"));
    ASSERT_TRUE(MakeDir(good, 0700));
    ASSERT_TRUE(MakeDir(base.filePath(QStringLiteral("rt0777")), 0777));
    ASSERT_TRUE(MakeDir(base.filePath(QStringLiteral("rt0750")), 0750));
    ASSERT_TRUE(QFile::link(good, base.filePath(QStringLiteral("link"))));

    struct Case {
        const char* runtime;
        bool usesRuntime;
    };
    const Case cases[] = {{"rt0700", true}, {"rt0777", false}, {"rt0750", false}, {"link", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime);
        QDir(own).removeRecursively();
        const QString runtime = *c.runtime ? base.filePath(QString::fromLatin1(c.runtime)) : QString();
        const QString got = SingleInstance::SocketFolder(runtime, tmp);
        EXPECT_EQ(got, c.usesRuntime ? runtime : own);
        if (!c.usesRuntime) {
            EXPECT_TRUE(S_ISDIR(ModeOf(own)));
            EXPECT_EQ(ModeOf(own) & 07777, 0700u);  // made private whatever the umask
        }
    }
    // A private folder of ours that is already there is used again.
    EXPECT_EQ(SingleInstance::SocketFolder(QString(), tmp), own);

    // One that someone else could have made or can enter is refused and left alone: no
    // socket, the program runs on its own.
    ASSERT_TRUE(::chmod(QFile::encodeName(own).constData(), 0777) == 0);
    EXPECT_EQ(SingleInstance::SocketFolder(QString(), tmp), QString());
    EXPECT_EQ(ModeOf(own) & 07777, 0777u);
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(good, own));
    EXPECT_EQ(SingleInstance::SocketFolder(QString(), tmp), QString());
}

// Someone made the runtime folder world-writable and listens there under the program's socket
// name: the path goes nowhere near that listener.
TEST(SingleInstanceFolder, AListenerInAWorldWritableFolderGetsNothing)
{
    QTemporaryDir base;
    const QString hostile = base.filePath(QStringLiteral("runtime-user"));
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(MakeDir(hostile, 0777));
    ASSERT_TRUE(MakeDir(tmp, 0755));
    const QString key = QStringLiteral("vc-hostile-test");
    SingleInstance trap;
    ASSERT_TRUE(trap.Listen(hostile + QLatin1Char('/') + key + QStringLiteral(".socket")));
    QStringList got;
    QObject::connect(&trap, &SingleInstance::MessageReceived, [&](const QString& t) { got << t; });

    EnvSet runtime("XDG_RUNTIME_DIR", hostile);
    EnvSet temp("TMPDIR", tmp);
    const QString name = SingleInstance::ServerName(key);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.startsWith(hostile)) << name.toStdString();
    EXPECT_FALSE(SingleInstance::IsRunning(name, 300));
    EXPECT_EQ(SingleInstance::Send(name, QStringLiteral("\"/secret.mpvf\""), 300), SingleInstance::SendResult::NoServer);
    SingleInstance mine;
    EXPECT_TRUE(mine.Listen(name));  // this copy serves on its own
    WaitFor([] { return false; }, 100);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(ModeOf(hostile) & 07777, 0777u);  // nothing was changed there either
}

// A listener run by another user is never sent a path, even at a name this user chose. Needs
// root to start that listener as another user.
TEST(SingleInstanceFolder, AListenerOfAnotherUserIsNoServer)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a listener as another user";
    QTemporaryDir base;
    ASSERT_TRUE(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    const QString shared = base.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(MakeDir(shared, 0777));
    const QString name = shared + QStringLiteral("/vc-peer.socket");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VC_SI_NAME"), name);
    env.insert(QStringLiteral("TMPDIR"), shared);
    env.insert(QStringLiteral("HOME"), shared);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    auto* p = new QProcess;
    std::unique_ptr<QProcess> owner(p);
    p->setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    });
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(shared);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceChild.Serve")});
    QByteArray out;
    WaitFor([&] {
        out += p->readAll();
        return out.contains("listening") || p->state() == QProcess::NotRunning;
    });
    if (!out.contains("listening")) GTEST_SKIP() << "the other user's listener did not start: " << out.toStdString();
    // It is there and answers a plain connection ...
    QLocalSocket raw;
    raw.connectToServer(name);
    ASSERT_TRUE(raw.waitForConnected(1000));
    raw.abort();
    // ... but to the hand-off it is nobody.
    EXPECT_FALSE(SingleInstance::IsRunning(name, 500));
    EXPECT_EQ(SingleInstance::Send(name, QStringLiteral("\"/secret.mpvf\""), 500), SingleInstance::SendResult::NoServer);
    p->kill();
    p->waitForFinished();
}

// A private folder that another user owns (mode 0700 all the same) holds no socket of ours:
// neither as the runtime folder nor as our folder under the temporary one, which is left
// as it was. Needs root to give the folders away.
TEST(SingleInstanceFolder, APrivateFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir base;
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    const QString runtime = base.filePath(QStringLiteral("runtime"));
    const QString own = tmp + QStringLiteral("/vellumcraft-") + QString::number(::geteuid());
    ASSERT_TRUE(MakeDir(tmp, 0755));
    ASSERT_TRUE(MakeDir(runtime, 0700));
    ASSERT_TRUE(MakeDir(own, 0700));
    for (const QString& d : {runtime, own}) ASSERT_EQ(::chown(QFile::encodeName(d).constData(), 65534, 65534), 0);
    EXPECT_EQ(SingleInstance::SocketFolder(runtime, tmp), QString());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Once the folder under the temporary one is ours, it is used.
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 0, 0), 0);
    EXPECT_EQ(SingleInstance::SocketFolder(runtime, tmp), own);
}
#endif

// A copy started on another display runs on its own; on the same display (any screen of it)
// it hands over.
TEST(SingleInstanceDisplay, HandOffOnlyWithinTheSameDisplay)
{
    QTemporaryDir base;
    const QString runtime = base.filePath(QStringLiteral("rt"));
    ASSERT_TRUE(MakeDir(runtime, 0700));
    EnvSet rt("XDG_RUNTIME_DIR", runtime);
    const QString key = QStringLiteral("vc-display-test");
    QString first;
    {
        EnvSet d("DISPLAY", QStringLiteral(":1"));
        first = SingleInstance::ServerName(key);
    }
    SingleInstance running;
    ASSERT_TRUE(running.Listen(first));
    struct Case {
        const char* display;
        bool handsOver;
    } cases[] = {{":1", true}, {":1.1", true}, {":2", false}, {"otherhost:1", false}};
    for (const Case& c : cases) {
        EnvSet d("DISPLAY", QString::fromLatin1(c.display));
        const QString name = SingleInstance::ServerName(key);
        EXPECT_EQ(name == first, c.handsOver) << c.display;
        EXPECT_EQ(SingleInstance::IsRunning(name, 300), c.handsOver) << c.display;
    }
    // On Wayland the Wayland display counts; the name stays a plain file name.
    const QString w1 = SingleInstance::DisplayKey(QStringLiteral("wayland"), QStringLiteral(":0"), QStringLiteral("wayland-1"));
    EXPECT_NE(w1, SingleInstance::DisplayKey(QStringLiteral("wayland"), QStringLiteral(":0"), QStringLiteral("wayland-2")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9._-]+$"))
                    .match(SingleInstance::DisplayKey(QStringLiteral("xcb"), QStringLiteral("h/st:1"), QString()))
                    .hasMatch());
}
