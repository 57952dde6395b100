// libFuzzer target for the combining tool's icon reading: the directory's sizes taken from the
// frames' own headers, then the icon reader; any byte string must give a result without a
// crash, a leak or an allocation beyond the reader's caps.
#include "controls/IconFileReader.h"
#include "tools/iconcombine/FrameExtents.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray patched = iconcombine::SizesFromFrames(bytes);
    if (patched.size() != bytes.size()) std::abort();
    const IconFileReader::IconFile file = IconFileReader::Read(patched);
    for (const auto& f : file.frames)
        if (f.image.width() != f.width || f.image.height() != f.height || f.width > IconFileReader::kMaxFrameSide ||
            f.height > IconFileReader::kMaxFrameSide)
            std::abort();
    return 0;
}
