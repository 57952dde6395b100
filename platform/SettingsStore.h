#pragma once
// Per-user settings store: typed numbers (32-bit) and texts under a key path.
// On Linux an INI file under the XDG config folder (~/.config/Vellumcraft/Vellumcraft.ini);
// on Windows the native registry at HKCU\<key path>. A value keeps its type: reading a
// number where a text was stored (or the reverse) gives 0 / "".
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class SettingsStore {
public:
    // Redirects the store into `folder` (tests, end-to-end runs). An empty folder restores
    // the default location. The environment variable VELLUMCRAFT_CONFIG_DIR does the same
    // for a whole process.
    static void setLocation(const QString& folder);
    static QString filePath();

    static std::optional<int32_t> readNumber(const QString& keyPath, const QString& name);
    static std::optional<QString> readText(const QString& keyPath, const QString& name);
    // Writes go to disk at once and replace the file atomically; false when it could not be
    // written (the stored values are then as they were).
    static bool writeNumber(const QString& keyPath, const QString& name, int32_t value);
    static bool writeText(const QString& keyPath, const QString& name, const QString& value);
    // Stores a value of any other kind under the name (tests of wrongly typed values).
    static bool writeRaw(const QString& keyPath, const QString& name, const QString& kind, const QString& value);
};

}  // namespace platform
