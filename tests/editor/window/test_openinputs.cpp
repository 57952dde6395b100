// What the window does with paths that are no document it can read whole: a FIFO or a
// device is refused at once on every way in; a damaged document keeps what is whole.
#include "editor/document/ClsStore.h"
#include "editor/window/mForm.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#ifdef Q_OS_UNIX
#include "FifoGuard.h"

#include <sys/stat.h>
#endif

namespace {

class OpenInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearSettings();
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(platform::MsgResOk);
        f = std::make_unique<mForm>();
        f->resize(900, 700);
        f->show();
        QApplication::processEvents();
        f->PromptHook = [] { return 1; };
        ModGdiPlus::setFileDialogHook([this](const QString&, bool) { return answer; });
    }
    void TearDown() override
    {
        ModGdiPlus::setFileDialogHook({});
        f->close();
    }
    QStringList Messages() const
    {
        QStringList m;
        for (const auto& s : testsupport::shownMessages()) m << s.text;
        return m;
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
    QString answer;
};

}  // namespace

#ifdef Q_OS_UNIX
TEST_F(OpenInputs, FifosAndDevicesAreInvalidAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("x.mpvf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const char* name : {"x.png", "x.ico"}) ASSERT_TRUE(QFile::link(fifo, dir.filePath(QString::fromLatin1(name))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.mpvf"))));

    enum Way { Open, Import, HandOff };
    struct Case {
        Way way;
        const char* name;
    };
    const Case cases[] = {{Open, "x.mpvf"},   {Open, "x.png"},      {Open, "x.ico"},     {Open, "zero.png"},
                          {Import, "x.png"},  {Import, "x.ico"},    {Import, "x.mpvf"},  {HandOff, "x.mpvf"},
                          {HandOff, "zero.mpvf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " way " + std::to_string(int(c.way)));
        testsupport::shownMessages().clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        testsupport::FifoGuard guard(fifo);
        if (c.way == HandOff) {
            int16_t cancel = 1;
            f->Form_LinkExecute(QLatin1Char('"') + path + QLatin1Char('"'), cancel);
            EXPECT_EQ(cancel, 1);
        } else {
            answer = path;
            if (c.way == Open) f->m_Open_Click();
            else f->m_Import_Click();
        }
        EXPECT_TRUE(guard.Done()) << "the window waited on the FIFO";
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("Invalid File")});
        EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
        EXPECT_EQ(f->Doc.LayerCount(), 0);
    }
}
#endif
