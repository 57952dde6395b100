// Style area: the page background swatch and its colour dialog.
#include "editor/window/mForm.h"

#include "editor/window/ModDialogColor.h"
#include "imaging/ModGdiPlus.h"

void mForm::Nocolor_MouseDown()
{
    DrawColorSwatch(ui.WhiteColor, 0, 1.0f);
    // The page colour is saved with the document: a change is a change to it.
    if (Doc.PageColor != 0 && Doc.DocumentOpen) Doc.Modified = -1;
    Doc.PageColor = 0;
    if (Doc.DocumentOpen) RenderDocument(5, true);
}

void mForm::WhiteColor_Click()
{
    const int32_t c = ModDialogColor::ShowColorDialog(this, PageDialogColor, true);
    if (c == -1) return;
    uint8_t r = 0, g = 0, b = 0;
    ModDialogColor::SplitRGB(c, r, g, b);
    const ColorSlot k = colorslots::Make(255, r, g, b);
    const int32_t page = ModGdiPlus::ColorARGB(255, r, g, b);
    if (Doc.PageColor != page && Doc.DocumentOpen) Doc.Modified = -1;
    Doc.PageColor = page;
    DrawColorSwatch(ui.WhiteColor, k, 1.0f);
    if (Doc.DocumentOpen) RenderDocument(5, true);
}
