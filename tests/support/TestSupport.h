#pragma once
// Shared test fixtures: message boxes are recorded and answered here, settings go to a
// temporary folder for the whole test process.
#include <QImage>
#include <QString>
#include <vector>

namespace testsupport {

struct ShownMessage {
    QString text;
    int style;
    QString title;
};

// Every message box shown since the last clear.
std::vector<ShownMessage>& shownMessages();
// The answer the next message boxes get (default: OK).
void setMessageAnswer(int result);
// Folder the settings of this test process live in (empty at start of the process).
QString settingsFolder();
// Deletes every stored setting.
void clearSettings();

// A Format_ARGB32 image filled with one straight ARGB colour.
QImage solidImage(int w, int h, unsigned argb);

}  // namespace testsupport
