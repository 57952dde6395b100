#pragma once
// The welcome animation of the empty canvas: its clock (the fade value, also the texts'
// alpha), its texts and the picture it shows. Widget-free.
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>

namespace welcome {

QString Title();
QString Body();

enum class Tick {
    Frame,       // draw a frame with the fade value as alpha (0 to 250)
    Pause,       // the texts stay
    EndOfPause,  // the pause is over: tip 0 (when tips are on); the fade-out starts
    Stop,        // the fade value went below 0: the timer stops
};

// One tick: fade += step (16-bit); at 2000 the fade value becomes 230 and the step -10.
Tick Advance(int16_t& fade, int16_t& step);

// The picture's opacity at an alpha: alpha / 250 to one decimal.
double PictureOpacity(int16_t alpha);

// Where the title and the body start on a canvas of the given size.
QPoint TextOrigin(int sceneWidth, int sceneHeight);

// The grey information sign the animation shows (size x size, transparent around it).
QImage InformationSign(int size);

}  // namespace welcome
