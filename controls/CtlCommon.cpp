/*
 * Converts property-bag values, mouse and keyboard state, and OLE colour numbers into the forms
 * the controls use.
 */
#include "controls/CtlCommon.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

namespace ctl {

// A byte array is returned as it is. A string is treated as a file path and read, and a file over
// 16 MiB, an unreadable file or any other type gives empty bytes.
QByteArray BagBytes(const QVariantMap& bag, const QString& key)
{
    const QVariant v = BagRead(bag, key);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    if (v.typeId() != QMetaType::QString) return {};
    QFile f(v.toString());
    constexpr qint64 kCap = 16 * 1024 * 1024;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kCap) return {};
    return f.read(kCap);
}

int16_t VbButton(Qt::MouseButtons buttons)
{
    int16_t b = 0;
    // Left is 1, right 2 and middle 4, so left plus middle gives 5.
    if (buttons & Qt::LeftButton) b |= 1;
    if (buttons & Qt::RightButton) b |= 2;
    if (buttons & Qt::MiddleButton) b |= 4;
    return b;
}

int16_t VbShift(Qt::KeyboardModifiers mods)
{
    // Shift is 1, Ctrl 2 and Alt 4, so Ctrl+Alt gives 6.
    int16_t s = 0;
    if (mods & Qt::ShiftModifier) s |= 1;
    if (mods & Qt::ControlModifier) s |= 2;
    if (mods & Qt::AltModifier) s |= 4;
    return s;
}

QColor OleToQColor(int32_t ole)
{
    const uint32_t u = static_cast<uint32_t>(ole);
    // With the high bit clear, the low byte is red, the next byte green and the third byte blue:
    // 0x808080 gives (128, 128, 128).
    if (!(u & 0x80000000u)) return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
    const QPalette pal = QApplication::palette();
    // With the high bit set, the low byte picks a system colour, which is mapped to a palette
    // role; unlisted indices fall back to Window.
    switch (u & 0xFF) {
    case 5: return pal.color(QPalette::Base);               // window background
    case 8: return pal.color(QPalette::Text);               // window text
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);            // button face
    case 16: return pal.color(QPalette::Dark);              // button shadow
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);             // button highlight
    case 24: return pal.color(QPalette::ToolTipBase);
    case 23: return pal.color(QPalette::ToolTipText);
    default: return pal.color(QPalette::Window);
    }
}

}  // namespace ctl
