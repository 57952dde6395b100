#pragma once
// The colour chooser shared by every swatch of the window: Qt's own (non-native) colour
// dialog with 16 custom colours kept for the whole run, and the split of a chosen colour.
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace ModDialogColor {

// Colours are COLORREF values: red in the low byte, then green, then blue (0x00BBGGRR).

// Runs the chooser owned by `owner`, starting at `initial` (only its low 24 bits count).
// Returns the chosen colour, or -1 when the user cancels. The first call of a run sets the
// custom colours 2..15 to the button-face colour (0 and 1 stay black); the colours the user
// defines are kept for every later call. `fullOpen` is accepted; Qt's dialog always shows
// its custom part.
int32_t ShowColorDialog(QWidget* owner, int32_t initial, bool fullOpen);

// Qt's dialogs keep what they remember (the colour dialog's custom colours, the file dialog's
// history) in a settings file shared by every Qt program (QtProject.conf in the user's config
// folder). This moves that file into this program's own settings folder, once per run.
void KeepQtSettingsInOwnFolder();

// The red, green and blue bytes of a colour 0 .. 0xFFFFFF.
void SplitRGB(int64_t colour, uint8_t& red, uint8_t& green, uint8_t& blue);

// The custom colours as they stand (COLORREF).
const std::array<uint32_t, 16>& CustomColors();
bool CustomColorsReady();

// Scripted runs and tests: the hook answers in place of the dialog (the custom colours are
// set up as for the dialog first). An empty hook restores the dialog.
using DialogHook = std::function<int32_t(int32_t initial, bool fullOpen)>;
void setDialogHook(DialogHook hook);

}  // namespace ModDialogColor
