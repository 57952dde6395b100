#pragma once
// Per-user settings: single numbers and texts under the program's key.
#include <QString>
#include <cstdint>

namespace ModvxReg {

constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);
inline const QString kKeyPath = QStringLiteral("SOFTWARE\\Vellumcraft");

// A missing value, or one of the other type, reads as "" / 0. A text read stops at its
// first NUL character.
QString GetString(int32_t root, const QString& keyPath, const QString& valueName);
void SaveString(int32_t root, const QString& keyPath, const QString& valueName, const QString& text);
int32_t GetDWord(int32_t root, const QString& keyPath, const QString& valueName);
void SaveDWord(int32_t root, const QString& keyPath, const QString& valueName, int32_t number);

// The program's own key, as every caller uses it.
inline int32_t GetDWord(const QString& valueName) { return GetDWord(HKEY_CURRENT_USER, kKeyPath, valueName); }
inline void SaveDWord(const QString& valueName, int32_t n) { SaveDWord(HKEY_CURRENT_USER, kKeyPath, valueName, n); }
inline QString GetString(const QString& valueName) { return GetString(HKEY_CURRENT_USER, kKeyPath, valueName); }
inline void SaveString(const QString& valueName, const QString& t) { SaveString(HKEY_CURRENT_USER, kKeyPath, valueName, t); }

}  // namespace ModvxReg
