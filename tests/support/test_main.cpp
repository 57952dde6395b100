/*
 * Sets up the test process before any test runs. Qt runs offscreen unless a platform is already
 * chosen. Every settings store is sent to one temporary folder, both through the environment and
 * through SettingsStore::setLocation. Message boxes go to a hook that records each one in
 * shownMessages() and returns the answer last given to setMessageAnswer. The folder is made before
 * QApplication and removed after the tests, so settingsFolder() is empty outside that span.
 */
#include "TestSupport.h"

#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

namespace testsupport {
namespace {
// Starts as OK and keeps whatever a test last set, for every later box, until another call changes
// it.
int g_answer = platform::MsgResOk;
std::unique_ptr<QTemporaryDir> g_settings;
}  // namespace

std::vector<ShownMessage>& shownMessages()
{
    static std::vector<ShownMessage> v;
    return v;
}

void setMessageAnswer(int result) { g_answer = result; }

QString settingsFolder() { return g_settings ? g_settings->path() : QString(); }

void clearSettings()
{
    if (settingsFolder().isEmpty()) return;  // never the working folder
    QDir(settingsFolder()).removeRecursively();
    // Makes the folder again after removing it, so a store that writes later still finds its
    // folder.
    QDir().mkpath(settingsFolder());
}

QImage solidImage(int w, int h, unsigned argb)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(argb);
    return img;
}

}  // namespace testsupport

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings live in a temporary folder. The environment points there too, before anything
    // opens a store, so even the default location (after setLocation("")) is not the user's.
    testsupport::g_settings = std::make_unique<QTemporaryDir>();
    if (!testsupport::g_settings->isValid()) {
        std::fprintf(stderr, "no temporary folder for the settings: %s\n",
                     qPrintable(testsupport::g_settings->errorString()));
        // Exit code 2 before QApplication or any test, so a run without a settings folder can
        // never touch real settings.
        return 2;
    }
    const QByteArray folder = QFile::encodeName(testsupport::g_settings->path());
    qputenv("VELLUMCRAFT_CONFIG_DIR", folder);
    qputenv("XDG_CONFIG_HOME", folder + "/xdg-config");
    QApplication app(argc, argv);
    platform::SettingsStore::setLocation(testsupport::g_settings->path());
    platform::setMsgBoxHook([](const QString& text, int style, const QString& title) {
        testsupport::shownMessages().push_back({text, style, title});
        return testsupport::g_answer;
    });
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Deletes the temporary folder and everything the tests wrote there; settingsFolder() is empty
    // from here on.
    testsupport::g_settings.reset();
    return rc;
}
