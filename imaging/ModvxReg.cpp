/*
 * Reads and writes named text and number values through platform::SettingsStore under a key path.
 * Only the current-user root is served: reads from any other root return an empty string or 0 and
 * writes to it do nothing.
 */
#include "imaging/ModvxReg.h"

#include "platform/SettingsStore.h"

namespace ModvxReg {
namespace {
// Only the current user's hive exists here.
bool usable(int32_t root) { return root == HKEY_CURRENT_USER; }
}  // namespace

QString GetString(int32_t root, const QString& keyPath, const QString& valueName)
{
    if (!usable(root)) return QString();
    const auto v = platform::SettingsStore::readText(keyPath, valueName);
    if (!v) return QString();
    // Text stops at the first NUL character, e.g. "abc\0def" reads as "abc".
    const int nul = v->indexOf(QChar(0));
    return nul < 0 ? *v : v->left(nul);
}

void SaveString(int32_t root, const QString& keyPath, const QString& valueName, const QString& text)
{
    // Writes for any other root are dropped without notice.
    if (usable(root)) platform::SettingsStore::writeText(keyPath, valueName, text);
}

int32_t GetDWord(int32_t root, const QString& keyPath, const QString& valueName)
{
    if (!usable(root)) return 0;
    // A missing value reads as 0.
    return platform::SettingsStore::readNumber(keyPath, valueName).value_or(0);
}

void SaveDWord(int32_t root, const QString& keyPath, const QString& valueName, int32_t number)
{
    if (usable(root)) platform::SettingsStore::writeNumber(keyPath, valueName, number);
}

}  // namespace ModvxReg
