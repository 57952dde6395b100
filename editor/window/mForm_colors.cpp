// Colour slots and their swatches.
#include "editor/window/mForm.h"

#include "editor/window/ModDialogColor.h"

#include <QPainter>

// Clears the swatch to white by setting BackColor to white only for Cls and then putting it back,
// so the control keeps its own background colour. A grey checkerboard then shows through any
// transparency. The slot colour is inset 3 pixels. The border is drawn last. Callers pass 2 for
// the selected slot and 1 for the other.
void mForm::DrawColorSwatch(PictureBox* picture, ColorSlot colour, float border)
{
    if (!picture) return;
    const QColor back = picture->BackColor;
    picture->BackColor = Qt::white;
    picture->Cls();
    picture->BackColor = back;
    QPainter g(&picture->Image);
    const int w = picture->width(), h = picture->height();
    // Checkerboard of 5-pixel squares on a 10-pixel pitch, the first row from x = 5.
    int row = 0;
    // Even rows start at x = 5 and odd rows at x = 0. For example, row y = 0 fills x = 5, 15, 25…
    // and row y = 5 fills x = 0, 10, 20…, so the squares alternate like a chessboard.
    for (int y = 0; y < h; y += 5, ++row)
        for (int x = (row % 2 == 0) ? 5 : 0; x < w; x += 10) g.fillRect(x, y, 5, 5, QColor(230, 230, 230));
    // A fully transparent slot leaves only the checkerboard. Otherwise fromRgba keeps the slot's
    // alpha, so a partly opaque colour blends over the squares.
    if (colorslots::Alpha(colour) != 0) g.fillRect(QRect(3, 3, w - 6, h - 6), QColor::fromRgba(colour));
    QPen pen(QColor(70, 70, 70), border);
    pen.setJoinStyle(Qt::MiterJoin);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    // Offsetting by half the pen keeps the stroke inside the image: with border 2 on a 40×40 box
    // the rectangle is (1, 1, 38, 38) and the stroke covers 0 to 40.
    g.drawRect(QRectF(border / 2.0, border / 2.0, w - border, h - border));
    g.end();
    picture->update();
}

void mForm::ColorOpacity_Change()
{
    ColorSlot& slot = ColorSlots[size_t(SelectedSlot)];
    // Keeps the slot's red, green and blue and replaces only its alpha with the slider's
    // percentage.
    slot = colorslots::WithAlpha(slot, colorslots::AlphaFromPercent(ui.ColorOpacity->Value()));
    DrawColorSwatch(ui.ForeColorOLE[SelectedSlot], slot, 2);
}

void mForm::ExchangeColor_Click()
{
    // Only the colours move. SelectedSlot keeps its index, so the selected swatch now shows the
    // other colour.
    std::swap(ColorSlots[0], ColorSlots[1]);
    const int other = SelectedSlot == 0 ? 1 : 0;
    DrawColorSwatch(ui.ForeColorOLE[SelectedSlot], ColorSlots[size_t(SelectedSlot)], 2);
    DrawColorSwatch(ui.ForeColorOLE[other], ColorSlots[size_t(other)], 1);
}

void mForm::ForeColorOLE_Click(int Index)
{
    if (Index < 0 || Index > 1) return;
    ui.ColorOpacity->setValue(colorslots::PercentFromAlpha(colorslots::Alpha(ColorSlots[size_t(Index)])));
    // The old selection is redrawn thin while SelectedSlot still names it. When Index is already
    // selected, the next call draws it thick again.
    DrawColorSwatch(ui.ForeColorOLE[SelectedSlot], ColorSlots[size_t(SelectedSlot)], 1);
    DrawColorSwatch(ui.ForeColorOLE[Index], ColorSlots[size_t(Index)], 2);
    SelectedSlot = int16_t(Index);
}

void mForm::ForeColorOLE_DblClick(int Index)
{
    if (Index < 0 || Index > 1) return;
    ColorSlot& slot = ColorSlots[size_t(Index)];
    // Packs the colour with red in the low byte and blue in the third: pure red gives 255, pure
    // blue gives 16711680.
    const int32_t start = int32_t(colorslots::Red(slot)) | int32_t(colorslots::Green(slot)) << 8 |
                          int32_t(colorslots::Blue(slot)) << 16;
    const int32_t chosen = ModDialogColor::ShowColorDialog(this, start, true);
    // -1 from the dialog leaves the slot unchanged, but the slot still becomes the selected one
    // below.
    if (chosen != -1) {
        uint8_t r = 0, g = 0, b = 0;
        ModDialogColor::SplitRGB(chosen, r, g, b);
        // The new colour takes its alpha from the opacity slider as it stands, not from the slot's
        // old alpha.
        slot = colorslots::Make(colorslots::AlphaFromPercent(ui.ColorOpacity->Value()), r, g, b);
        DrawColorSwatch(ui.ForeColorOLE[Index], slot, 2);
    }
    SelectedSlot = int16_t(Index);
}
