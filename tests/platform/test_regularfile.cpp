// Paths that name something else than a regular file are refused at once: a FIFO without a
// writer would block a plain open, a device may never end.
#include "platform/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "FifoGuard.h"

#include <sys/stat.h>

using testsupport::FifoGuard;

// Each path goes through both IsRegularFile and OpenRegularFile. Links count by what they point
// at, so the link to the file passes, while the links to the FIFO and to /dev/zero fail.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingBlocks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.mpvf"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.mpvf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These five bytes are read back after a successful open, which shows that the right file
        // was opened.
        f.write("mpvf ");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("link.mpvf"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.mpvf"))));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(QStringLiteral("tofifo.mpvf"))));

    struct Case {
        QString path;
        bool regular;
    };
    const Case cases[] = {
        {file, true},
        {dir.filePath(QStringLiteral("link.mpvf")), true},
        {fifo, false},
        {dir.filePath(QStringLiteral("tofifo.mpvf")), false},
        {QStringLiteral("/dev/null"), false},
        {dir.filePath(QStringLiteral("zero.mpvf")), false},
        {dir.path(), false},
        {dir.filePath(QStringLiteral("missing.mpvf")), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A new FifoGuard is made for each case, and its Done() must be true after both calls or
        // the case fails as a blocked open.
        FifoGuard guard(fifo);
        EXPECT_EQ(platform::IsRegularFile(c.path), c.regular);
        QFile f(c.path);
        QString reason = QStringLiteral("untouched");
        EXPECT_EQ(platform::OpenRegularFile(f, &reason), c.regular);
        EXPECT_TRUE(guard.Done()) << "the open blocked";
        // A refused path leaves the QFile closed.
        EXPECT_EQ(f.isOpen(), c.regular);
        if (c.regular) {
            EXPECT_EQ(f.readAll(), QByteArray("mpvf "));
            // A size of exactly 5 also shows that a bounded regular file was opened, not a device
            // such as /dev/zero.
            EXPECT_EQ(f.size(), 5);
        } else {
            EXPECT_FALSE(reason.isEmpty());
        }
    }
    QFile f(fifo);
    QString reason;
    // Opening the FIFO by its own path gives exactly the text of NotRegularReason().
    EXPECT_FALSE(platform::OpenRegularFile(f, &reason));
    EXPECT_EQ(reason, platform::NotRegularReason());
}
#endif
