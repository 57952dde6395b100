/*
 * Supplies the welcome animation's title, body, picture and clock without widgets. Advance steps a
 * 16-bit fade value, which is drawn as the texts' alpha up to 250 and held as a pause until 2000;
 * it then restarts at 230 with a step of -10 to fade out, and stops below 0.
 */
#include "editor/guide/Welcome.h"

#include "platform/Numeric.h"

#include <QPainter>

namespace welcome {

QString Title() { return QStringLiteral("Welcome to Use Vellumcraft!"); }

QString Body()
{
    return QStringLiteral("\"To be familiar with using the Vellumcraft quickly, we recommend you to try each function "
                          "or tool, then our artificial intelligence help system will guide you how to use each "
                          "function or tool. - Marwenly Software");
}

// Example with a step of 10: 250 is still a Frame, 260 to 1990 are Pause, 2000 resets to 230 and
// -10 (EndOfPause), then 220 down to 0 are Frames and -10 is Stop.
Tick Advance(int16_t& fade, int16_t& step)
{
    fade = int16_t(fade + step);
    if (fade < 0) return Tick::Stop;
    if (fade <= 250) return Tick::Frame;
    if (fade < 2000) return Tick::Pause;
    fade = 230;
    step = -10;
    return Tick::EndOfPause;
}

// Rounds to one decimal through the formatted text, e.g. alpha 130: 0.52 becomes 0.5.
double PictureOpacity(int16_t alpha) { return num::FormatFixed1(alpha / 250.0).toDouble(); }

QPoint TextOrigin(int sceneWidth, int sceneHeight)
{
    // Centres a 280 by 80 block: a canvas 800 wide gives x = (800 - 280) / 2 = 260.
    return QPoint(num::IDiv(num::CLng(sceneWidth - 280), 2), num::IDiv(num::CLng(sceneHeight - 80), 2));
}

QImage InformationSign(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    // The sign is laid out on a 48-unit grid scaled by s, so a size of 96 doubles each coordinate.
    const double s = size / 48.0;
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(150, 150, 150));
    g.drawEllipse(QRectF(2 * s, 2 * s, 44 * s, 44 * s));
    g.setBrush(QColor(235, 235, 235));
    g.drawEllipse(QRectF(21 * s, 9 * s, 6 * s, 6 * s));
    g.drawRoundedRect(QRectF(21 * s, 19 * s, 6 * s, 20 * s), 2 * s, 2 * s);
    return img;
}

}  // namespace welcome
