/*
 * Runs two batches over base icons through one IconComposer. Combine loads the element icon and
 * each base, then writes under a joined name. Rewrite loads each base alone and writes it under
 * its own name. Both first build the whole job list and check the plan, so a refused plan writes
 * nothing. They then stop at the first read or write failure with a message that counts the icons
 * written so far.
 */
#include "tools/iconcombine/IconBatch.h"

#include "imaging/ModMisc.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <vector>

namespace iconcombine {
namespace {

// A comparable form of a path: canonical when it exists, cleaned absolute otherwise.
QString key(const QString& path)
{
    const QFileInfo fi(path);
    QString k = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
#ifdef Q_OS_WIN
    // Windows compares paths without case, so "A.ico" and "a.ico" give the same key.
    k = k.toLower();
#endif
    return k;
}

QString joinPath(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

struct Job {
    QString base;    // base icon path
    QString target;  // output path
};

QString progress(const BatchResult& r, qsizetype total)
{
    // For 2 written out of 5 this reads "The batch stopped with 2 of 5 icons written."; a total of
    // 1 says "icon".
    return QStringLiteral("The batch stopped with %1 of %2 %3 written.")
        .arg(r.written.size())
        .arg(total)
        .arg(total == 1 ? QStringLiteral("icon") : QStringLiteral("icons"));
}

// Refuses a batch that would write over one of its inputs or over one of its own results.
bool checkPlan(const std::vector<Job>& jobs, const QString& baseFolder, const QString& elementPath,
               const QString& outputFolder, BatchResult& r)
{
    // Starts false, so every early return below leaves ok false together with its message.
    r.ok = false;
    if (!QFileInfo(outputFolder).isDir()) {
        r.message = QStringLiteral("The output folder does not exist:\n%1").arg(QDir::toNativeSeparators(outputFolder));
        return false;
    }
    // Compared by key, so "out/." or a link to the base folder counts as the base folder as well.
    if (key(outputFolder) == key(baseFolder)) {
        r.message = QStringLiteral("The output folder is the base icon folder; its icons would be overwritten.\n"
                                   "Choose another output folder. Nothing was written.");
        return false;
    }
    QSet<QString> inputs;
    for (const Job& j : jobs) inputs.insert(key(j.base));
    // The element counts as an input even in a rewrite, which never reads it. An element
    // /out/e.ico plus a base e.ico rewritten to /out is refused.
    if (!elementPath.isEmpty()) inputs.insert(key(elementPath));
    QSet<QString> targets;
    for (const Job& j : jobs) {
        const QString t = key(j.target);
        if (inputs.contains(t)) {
            r.message = QStringLiteral("%1 would overwrite an icon this batch reads.\nNothing was written.")
                            .arg(QDir::toNativeSeparators(j.target));
            return false;
        }
        // Duplicate targets are refused before anything is written, so no result replaces an
        // earlier one in the same batch.
        if (targets.contains(t)) {
            r.message = QStringLiteral("Two icons of this batch would be written as %1.\nNothing was written.")
                            .arg(QDir::toNativeSeparators(j.target));
            return false;
        }
        targets.insert(t);
    }
    r.ok = true;
    return true;
}

bool save(IconComposer& composer, const Job& job, qsizetype total, BatchResult& r)
{
    QString error;
    switch (composer.Save(job.target, &error)) {
    case IconComposer::SaveResult::Written:
        // Only written targets are listed; progress counts them in later messages.
        r.written.append(job.target);
        return true;
    case IconComposer::SaveResult::NothingToWrite:
        r.message = QStringLiteral("%1 holds no image of 256, 48, 32, 24 or 16 pixels with more than 256 colours; "
                                   "nothing to write.\n%2")
                        .arg(QDir::toNativeSeparators(job.base), progress(r, total));
        break;
    case IconComposer::SaveResult::WriteFailed:
        r.message = QStringLiteral("Could not write %1.\n%2\n%3").arg(QDir::toNativeSeparators(job.target), error,
                                                                       progress(r, total));
        break;
    }
    r.ok = false;
    return false;
}

bool readFailed(const IconComposer& composer, const QString& path, qsizetype total, BatchResult& r)
{
    r.ok = false;
    const QString file = QDir::toNativeSeparators(path);
    // Only CannotRead carries a reason; any other read error is reported as a file that is not a
    // usable icon.
    if (composer.LastReadError() == IconComposer::ReadError::CannotRead)
        r.message = QStringLiteral("Could not read %1: %2\n%3").arg(file, composer.LastReadReason(), progress(r, total));
    else
        r.message = QStringLiteral("%1 is not an icon file, or one of its images cannot be read.\n%2")
                        .arg(file, progress(r, total));
    return false;
}

}  // namespace

QString OutputName(const QString& baseFileName, const QString& elementFileName)
{
    QString joined = baseFileName + QLatin1Char('_') + elementFileName;
    // Removes every case-sensitive ".ico" in the joined text, then adds one at the end. "a.ico"
    // with "b.ico" gives "a_b.ico"; "a.ICO" keeps ".ICO" and gives "a.ICO_b.ico"; "x.icon" loses
    // its ".ico" and becomes "xn".
    joined.remove(QStringLiteral(".ico"), Qt::CaseSensitive);
    return joined + QStringLiteral(".ico");
}

BatchResult CombineBatch(IconComposer& composer, const QString& baseFolder, const QStringList& baseFiles,
                         const QString& elementPath, const QString& outputFolder, int16_t mode, bool light)
{
    BatchResult r;
    // A folder counts as no element; an empty file name joined to a folder gives that folder.
    if (elementPath.isEmpty() || QFileInfo(elementPath).isDir()) {
        r.ok = false;
        r.message = QStringLiteral("No element icon is selected. Nothing was written.");
        return r;
    }
    std::vector<Job> jobs;
    const QString elementName = ModMisc::GetFileName(elementPath);
    for (const QString& f : baseFiles)
        jobs.push_back({joinPath(baseFolder, f), joinPath(outputFolder, OutputName(ModMisc::GetFileName(f), elementName))});
    // With no base files, the untouched result comes back and nothing is written.
    if (jobs.empty()) return r;
    if (!checkPlan(jobs, baseFolder, elementPath, outputFolder, r)) return r;

    // Front mode reads the element plain and the base plain or with light. Round background
    // inverts both and ignores the light flag.
    const int16_t elementStyle = mode == ModeFront ? IconComposer::StyleNone : IconComposer::StyleInvert;
    const int16_t baseStyle = mode == ModeFront ? (light ? IconComposer::StyleLight : IconComposer::StyleNone)
                                                : IconComposer::StyleInvert;
    const qsizetype total = qsizetype(jobs.size());
    for (const Job& job : jobs) {
        // The element is read again before every base, and a failure stops the batch at that job
        // with the count so far.
        if (!composer.LoadImageFromFile(elementPath, true, elementStyle)) {
            readFailed(composer, elementPath, total, r);
            return r;
        }
        if (!composer.LoadImageFromFile(job.base, false, baseStyle)) {
            readFailed(composer, job.base, total, r);
            return r;
        }
        // Files written before a failure stay on disk and remain listed in written.
        if (!save(composer, job, total, r)) return r;
    }
    return r;
}

BatchResult RewriteBatch(IconComposer& composer, const QString& baseFolder, const QStringList& baseFiles,
                         const QString& elementPath, const QString& outputFolder)
{
    BatchResult r;
    std::vector<Job> jobs;
    for (const QString& f : baseFiles)
        jobs.push_back({joinPath(baseFolder, f), joinPath(outputFolder, ModMisc::GetFileName(f))});
    if (jobs.empty()) return r;
    if (!checkPlan(jobs, baseFolder, elementPath, outputFolder, r)) return r;

    const qsizetype total = qsizetype(jobs.size());
    for (const Job& job : jobs) {
        // Only the base is loaded, with no style, and no element at all.
        if (!composer.LoadImageFromFile(job.base, false, IconComposer::StyleNone)) {
            readFailed(composer, job.base, total, r);
            return r;
        }
        if (!save(composer, job, total, r)) return r;
    }
    return r;
}

}  // namespace iconcombine
