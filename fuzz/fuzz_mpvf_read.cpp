// libFuzzer target for the native document reader alone: the bytes are read from memory with
// the program's limits, checked, and small documents are written back and read again.
// fuzz_mpvf takes the same inputs through a file and on into composition and painting.
#include "MpvfChecks.h"
#include "OneCpu.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzcheck::KeepToOneCpu();  // before Qt counts the CPUs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    new QGuiApplication(*argc, *argv);  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const ClsStore::Limits limits;  // the program's own
    ClsStore::Document doc;
    doc.PageWidth = fuzzcheck::kUntouched;
    const ClsStore::ReadResult r = ClsStore::ReadDocument(in, doc, limits);
    int64_t pixels = 0;
    if (!fuzzcheck::CheckRead(r, doc, limits, pixels)) return 0;
    fuzzcheck::CheckWholeIsStorable(r, bytes, limits);
    if (pixels <= (int64_t(1) << 20)) fuzzcheck::CheckRoundTrip(doc, limits);
    return 0;
}
