// The single running copy: two real processes over the per-user socket. The second process is
// this test program again, running one of the Child tests with its orders in the environment.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>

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
