#pragma once
// The batches of the combining window, without widgets: combine every base icon with one
// element icon, or rewrite every base icon, into an output folder. A batch is checked as a
// whole before anything is written and stops at the first icon it cannot read or write.
#include "tools/iconcombine/IconComposer.h"

#include <QString>
#include <QStringList>

namespace iconcombine {

// Output file name of a combination: base and element file names joined by "_", every
// ".ico" (exact case) removed, then ".ico" appended.
QString OutputName(const QString& baseFileName, const QString& elementFileName);

struct BatchResult {
    bool ok = true;
    QString message;      // why the batch was refused or stopped; empty when it ran through
    QStringList written;  // paths written, in order
};

enum CombineMode : int16_t { ModeFront = 0, ModeRoundBackground = 1 };

// Combines each base icon (file names in baseFolder, in list order) with the element icon;
// without one (an empty path or a folder) nothing is done and the message says so.
// Mode Front reads the element untreated and the base with the light effect when `light`;
// Round Background reads both with their colours inverted. The offsets are the composer's.
BatchResult CombineBatch(IconComposer& composer, const QString& baseFolder, const QStringList& baseFiles,
                         const QString& elementPath, const QString& outputFolder, int16_t mode, bool light);
// Reads each base icon untreated and saves it under its own name in the output folder, with
// the element set and offsets the composer holds; `elementPath` is the element icon that set
// was read from (empty when none), which the batch must not write over either.
BatchResult RewriteBatch(IconComposer& composer, const QString& baseFolder, const QStringList& baseFiles,
                         const QString& elementPath, const QString& outputFolder);

}  // namespace iconcombine
