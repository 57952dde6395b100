/*
 * Keeps typed per-user settings in one of three places, chosen anew on every call: the INI file
 * Vellumcraft.conf in the folder given to setLocation or, failing that, in
 * $VELLUMCRAFT_CONFIG_DIR; else, on Windows, the registry under HKEY_CURRENT_USER; else Qt's
 * user-scope INI file. Every public method opens its own QSettings, so a change of location takes
 * effect at the next call. Outside the registry each value is stored as text under a kind
 * subgroup, so numbers are parsed back on reading; in the registry the value's own type decides.
 * Each write ends with sync and reports the QSettings status.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace platform {
namespace {

QString& overrideFolder()
{
    // Empty until setLocation sets it; setting it back to empty lets the environment variable and
    // then the default location apply again.
    static QString folder;
    return folder;
}

QString folderInUse()
{
    if (!overrideFolder().isEmpty()) return overrideFolder();
    const QByteArray env = qgetenv("VELLUMCRAFT_CONFIG_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QString();
}

// Each value lives under <key>/<kind>/<name>, kind "dword" or "sz", so its type survives
// the INI format. Key paths use "\" like registry paths; QSettings groups use "/".
QString groupOf(const QString& keyPath)
{
    QString g = keyPath;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}

std::unique_ptr<QSettings> open()
{
    const QString folder = folderInUse();
    if (!folder.isEmpty()) {
        // mkpath also makes any missing parent folders of the override folder.
        QDir().mkpath(folder);
        return std::make_unique<QSettings>(folder + QStringLiteral("/Vellumcraft.conf"), QSettings::IniFormat);
    }
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vellumcraft"),
                                       QStringLiteral("Vellumcraft"));
#endif
}

// The Windows registry keeps each value's type itself: there the values sit directly under
// the key, numbers as REG_DWORD (read back as int) and texts as REG_SZ.
bool nativeRegistry()
{
#ifdef Q_OS_WIN
    return folderInUse().isEmpty();
#else
    return false;
#endif
}

QString slot(const QString& keyPath, const QString& kind, const QString& name)
{
    // For key path "Software\Vellumcraft" and name "Zoom", the registry slot is
    // "Software/Vellumcraft/Zoom" and the INI slot is "Software/Vellumcraft/dword/Zoom".
    if (nativeRegistry()) return groupOf(keyPath) + QLatin1Char('/') + name;
    return groupOf(keyPath) + QLatin1Char('/') + kind + QLatin1Char('/') + name;
}

constexpr const char* kNumber = "dword";
constexpr const char* kText = "sz";

}  // namespace

void SettingsStore::setLocation(const QString& folder) { overrideFolder() = folder; }

QString SettingsStore::filePath() { return open()->fileName(); }

std::optional<int32_t> SettingsStore::readNumber(const QString& keyPath, const QString& name)
{
    auto s = open();
    const QVariant v = s->value(slot(keyPath, QLatin1String(kNumber), name));
    if (!v.isValid()) return std::nullopt;
    if (nativeRegistry()) {
        // Only a value the registry hands back as int counts; a text stored under the same name
        // gives no number.
        if (v.typeId() != QMetaType::Int) return std::nullopt;
        return v.toInt();
    }
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    // Accepts the signed and unsigned 32-bit ranges: "-5" gives -5, "4294967295" goes through
    // uint32_t to -1, while "4294967296" or "abc" give no value.
    if (!ok || n < INT32_MIN || n > UINT32_MAX) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(n));  // stored as 4 bytes
}

std::optional<QString> SettingsStore::readText(const QString& keyPath, const QString& name)
{
    auto s = open();
    const QVariant v = s->value(slot(keyPath, QLatin1String(kText), name));
    if (!v.isValid()) return std::nullopt;
    if (nativeRegistry() && v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

bool SettingsStore::writeNumber(const QString& keyPath, const QString& name, int32_t value)
{
    auto s = open();
    // Drops any text of the same name so the name holds one kind; in the registry both slots are
    // the same path and setValue replaces the value anyway.
    s->remove(slot(keyPath, QLatin1String(kText), name));
    if (nativeRegistry())
        s->setValue(slot(keyPath, QLatin1String(kNumber), name), static_cast<int>(value));
    else
        s->setValue(slot(keyPath, QLatin1String(kNumber), name), QString::number(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

bool SettingsStore::writeText(const QString& keyPath, const QString& name, const QString& value)
{
    auto s = open();
    s->remove(slot(keyPath, QLatin1String(kNumber), name));
    s->setValue(slot(keyPath, QLatin1String(kText), name), value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool SettingsStore::writeRaw(const QString& keyPath, const QString& name, const QString& kind, const QString& value)
{
    auto s = open();
    // Nothing of another kind is removed, so a raw value can sit beside a number or a text of the
    // same name.
    s->setValue(slot(keyPath, kind, name), value);
    s->sync();
    return s->status() == QSettings::NoError;
}

}  // namespace platform
