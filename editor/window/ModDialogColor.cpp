/*
 * Keeps the 16 custom colours in file-level state for the whole run and swaps them into Qt's
 * program-wide set around each dialog. A hook set by setDialogHook answers in place of the dialog,
 * after the same first-call setup. Colours travel as COLORREF values through ToColorRef and
 * FromColorRef, so alpha is dropped both ways.
 */
#include "editor/window/ModDialogColor.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>

namespace ModDialogColor {

namespace {
std::array<uint32_t, 16> g_custom{};
bool g_ready = false;
DialogHook g_hook;

// QColor(0x12, 0x34, 0x56) becomes 0x563412.
uint32_t ToColorRef(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
QColor FromColorRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
}  // namespace

int32_t ShowColorDialog(QWidget* owner, int32_t initial, bool fullOpen)
{
    if (!g_ready) {
        g_ready = true;
        const uint32_t face = ToColorRef(QApplication::palette().color(QPalette::Active, QPalette::Button));
        // Slots 0 and 1 keep their zero start (black).
        for (size_t i = 2; i < g_custom.size(); ++i) g_custom[i] = face;
    }
    if (g_hook) return g_hook(initial, fullOpen);

    // Qt keeps one program-wide set of custom colours: ours replace them for the dialog and
    // are read back after it. The dialog writes Qt's set into Qt's shared settings.
    KeepQtSettingsInOwnFolder();
    // Pushed before every run and read back after it, cancel included, so colours the user defines
    // in a cancelled dialog are kept too.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FromColorRef(g_custom[size_t(i)]));
    QColorDialog dlg(FromColorRef(uint32_t(initial)), owner);
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    const bool ok = dlg.exec() == QDialog::Accepted;
    for (int i = 0; i < 16; ++i) g_custom[size_t(i)] = ToColorRef(QColorDialog::customColor(i));
    if (!ok) return -1;
    const QColor c = dlg.selectedColor();
    // An invalid selection is treated as a cancel.
    if (!c.isValid()) return -1;
    return int32_t(ToColorRef(c));
}

void KeepQtSettingsInOwnFolder()
{
    // The static runs its initialiser on the first call only, so the path is set once per run,
    // before the dialog opens.
    static const bool done = [] {
        const QString folder = QFileInfo(platform::SettingsStore::filePath()).absolutePath();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        return true;
    }();
    Q_UNUSED(done);
}

void SplitRGB(int64_t colour, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    // 0x563412 splits into red 0x12, green 0x34 and blue 0x56; bits above the low 24 are ignored.
    red = uint8_t(colour & 0xFF);
    green = uint8_t((colour >> 8) & 0xFF);
    blue = uint8_t((colour >> 16) & 0xFF);
}

const std::array<uint32_t, 16>& CustomColors() { return g_custom; }
bool CustomColorsReady() { return g_ready; }
void setDialogHook(DialogHook hook) { g_hook = std::move(hook); }

}  // namespace ModDialogColor
