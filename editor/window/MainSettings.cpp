#include "editor/window/MainSettings.h"

#include "imaging/ModvxReg.h"
#include "platform/SettingsStore.h"
#include "platform/Numeric.h"

#include <QList>

namespace {
std::optional<int16_t> As16(int32_t v)
{
    if (v < -32768 || v > 32767) return std::nullopt;
    return static_cast<int16_t>(v);
}
}  // namespace

MainSettings MainSettings::Load()
{
    using ModvxReg::GetDWord;
    MainSettings s;
    s.MainLeft = GetDWord(QStringLiteral("MainLeft"));
    s.MainTop = GetDWord(QStringLiteral("MainTop"));
    s.MainWidth = GetDWord(QStringLiteral("MainWidth"));
    s.MainHeight = GetDWord(QStringLiteral("MainHeight"));
    const int32_t state = GetDWord(QStringLiteral("MainState"));
    if (state >= 0 && state <= 2) s.MainState = int16_t(state);
    s.isQuick = GetDWord(QStringLiteral("isQuick"));
    s.CtlTitle1 = GetDWord(QStringLiteral("CtlTitle1"));
    s.CtlTitle2 = GetDWord(QStringLiteral("CtlTitle2"));
    s.CtlTitle3 = GetDWord(QStringLiteral("CtlTitle3"));
    s.CtlTitle5 = GetDWord(QStringLiteral("CtlTitle5"));
    s.CtlTitle6 = GetDWord(QStringLiteral("CtlTitle6"));
    // A value never stored starts the way a first start can draw with; a stored one, 0
    // included, is kept.
    const auto stored = [](const char* name) {
        return platform::SettingsStore::readNumber(ModvxReg::kKeyPath, QLatin1String(name)).has_value();
    };
    s.CtlScroll22 = stored("CtlScroll22") ? As16(GetDWord(QStringLiteral("CtlScroll22"))) : FirstBrushOpacity;
    s.CtlScroll23 = stored("CtlScroll23") ? As16(GetDWord(QStringLiteral("CtlScroll23"))) : FirstBrushSize;
    s.TipsControl = As16(GetDWord(QStringLiteral("TipsControl")));
    const auto text = [](const char* name, ColorSlot first) {
        const QString key = QLatin1String(name);
        return platform::SettingsStore::readText(ModvxReg::kKeyPath, key) ? ModvxReg::GetString(key)
                                                                          : colorslots::ToText(first);
    };
    s.ForeColor0 = text("ForeColor0", FirstColor0);
    s.ForeColor1 = text("ForeColor1", FirstColor1);
    return s;
}

void MainSettingsOut::Save() const
{
    using ModvxReg::SaveDWord;
    if (normalRectTwips) {
        SaveDWord(QStringLiteral("MainLeft"), normalRectTwips->x());
        SaveDWord(QStringLiteral("MainTop"), normalRectTwips->y());
        SaveDWord(QStringLiteral("MainWidth"), normalRectTwips->width());
        SaveDWord(QStringLiteral("MainHeight"), normalRectTwips->height());
    }
    SaveDWord(QStringLiteral("MainState"), MainState);
    SaveDWord(QStringLiteral("isQuick"), isQuick ? -1 : 0);
    SaveDWord(QStringLiteral("TipsControl"), TipsOn);
    SaveDWord(QStringLiteral("CtlTitle1"), title1 ? -1 : 0);
    SaveDWord(QStringLiteral("CtlTitle2"), title2 ? -1 : 0);
    SaveDWord(QStringLiteral("CtlTitle3"), title3 ? -1 : 0);
    SaveDWord(QStringLiteral("CtlTitle5"), title5 ? -1 : 0);
    SaveDWord(QStringLiteral("CtlTitle6"), title6 ? -1 : 0);
    SaveDWord(QStringLiteral("CtlScroll22"), brushOpacity);
    SaveDWord(QStringLiteral("CtlScroll23"), brushSize);
    ModvxReg::SaveString(QStringLiteral("ForeColor0"), colorslots::ToText(color0));
    ModvxReg::SaveString(QStringLiteral("ForeColor1"), colorslots::ToText(color1));
}

namespace mainsettings {

int TwipsToPixels(int32_t twips) { return num::CLng(double(twips) / TwipsPerPixel); }

QRect RestoreRect(const MainSettings& s, QSize currentSize, const QRect& screen, const QList<QRect>& screens)
{
    const int tpp = TwipsPerPixel;
    int left = s.MainLeft, top = s.MainTop;
    if (left == 0 && top == 0) {
        // Half of (screen - window), each difference rounded first, remainder dropped.
        const int64_t sw = int64_t(screen.width()) * tpp, sh = int64_t(screen.height()) * tpp;
        const int64_t ww = int64_t(currentSize.width()) * tpp, wh = int64_t(currentSize.height()) * tpp;
        left = int(screen.x()) * tpp + num::IDiv(sw - ww, 2);
        top = int(screen.y()) * tpp + num::IDiv(sh - wh, 2);
    }
    const int w = std::max(s.MainWidth, MinWidthTwips), h = std::max(s.MainHeight, MinHeightTwips);
    QRect r(num::IDiv(left, tpp), num::IDiv(top, tpp), TwipsToPixels(w), TwipsToPixels(h));
    // The window belongs to the screen that shows most of it; one on no screen (a monitor that
    // is gone) comes back centred on the main one.
    QRect home = screen;
    int64_t shown = 0;
    for (const QRect& sc : screens) {
        const QRect in = sc.intersected(r);
        const int64_t area = in.isEmpty() ? 0 : int64_t(in.width()) * in.height();
        if (area > shown) {
            shown = area;
            home = sc;
        }
    }
    if (shown == 0 && !screens.isEmpty()) {
        r.moveLeft(screen.x() + std::max(0, (screen.width() - r.width()) / 2));
        r.moveTop(screen.y() + std::max(0, (screen.height() - r.height()) / 2));
    }
    // The whole window on that screen's free area: a larger stored size (a damaged value, or a
    // smaller screen than last time) shrinks to it, never below the minimum, and the window is
    // moved in; one still larger keeps its top-left corner on the screen.
    r.setWidth(std::min(r.width(), std::max(home.width(), TwipsToPixels(MinWidthTwips))));
    r.setHeight(std::min(r.height(), std::max(home.height(), TwipsToPixels(MinHeightTwips))));
    r.moveLeft(std::max(home.left(), std::min(r.left(), home.left() + home.width() - r.width())));
    r.moveTop(std::max(home.top(), std::min(r.top(), home.top() + home.height() - r.height())));
    return r;
}

}  // namespace mainsettings
