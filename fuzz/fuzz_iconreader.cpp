// libFuzzer target for the icon file reader: any byte string must give a result without a
// crash, a leak or an allocation beyond the reader's caps.
#include "controls/IconFileReader.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

// Damaged PNG frames make Qt warn on almost every input; keep the output for libFuzzer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const IconFileReader::IconFile file = IconFileReader::Read(bytes);
    int64_t pixels = 0;
    for (const auto& f : file.frames) {
        // Every frame handed out matches its recorded size and stays within the caps.
        if (f.image.width() != f.width || f.image.height() != f.height ||
            f.image.format() != QImage::Format_ARGB32 || f.width > IconFileReader::kMaxFrameSide ||
            f.height > IconFileReader::kMaxFrameSide)
            std::abort();
        pixels += int64_t(f.width) * f.height;
    }
    if (pixels * 4 > IconFileReader::kMaxDecodedBytes) std::abort();
    if (int64_t(file.frames.size()) + file.skipped != (file.headerOk ? file.count : 0)) std::abort();
    return 0;
}
