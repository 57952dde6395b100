#pragma once
// Small helpers shared by the self-painting controls: design-data bags and OLE colours.
//
// A control's design data is a QVariantMap of named values (numbers, booleans, strings,
// QByteArray for "IMG"). Keys are matched without regard to letter case, and a missing key
// reads as the default the control names.
#include <QByteArray>
#include <QColor>
#include <QMouseEvent>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>

namespace ctl {

// The value stored under key (any letter case), or def when there is none.
inline QVariant BagRead(const QVariantMap& bag, const QString& key, const QVariant& def = QVariant())
{
    const auto exact = bag.constFind(key);
    if (exact != bag.constEnd()) return exact.value();
    for (auto it = bag.constBegin(); it != bag.constEnd(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.value();
    return def;
}

// Whole numbers read from a bag: a text that is not a number reads as the default.
inline int32_t BagInt(const QVariantMap& bag, const QString& key, int32_t def)
{
    const QVariant v = BagRead(bag, key);
    if (!v.isValid()) return def;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) {
        // Colours are often written in hex ("&H8000000F" or "0x8000000F").
        QString s = v.toString().trimmed();
        if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const qulonglong u = s.mid(2).toULongLong(&ok, 16);
            if (ok && u <= 0xFFFFFFFFull) return static_cast<int32_t>(static_cast<uint32_t>(u));
        }
        return def;
    }
    return static_cast<int32_t>(n);
}

inline bool BagBool(const QVariantMap& bag, const QString& key, bool def)
{
    const QVariant v = BagRead(bag, key);
    return v.isValid() ? v.toBool() : def;
}

inline double BagDouble(const QVariantMap& bag, const QString& key, double def)
{
    const QVariant v = BagRead(bag, key);
    if (!v.isValid()) return def;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : def;
}

// Bytes such as "IMG": a QByteArray as it is, or a text naming a file (a ":/" resource or
// a path) whose bytes are read, up to 16 MiB. Anything else gives no bytes.
QByteArray BagBytes(const QVariantMap& bag, const QString& key);

// OLE colours: red in bits 0..7, green 8..15, blue 16..23; the top bit marks a system
// colour whose index is in the low byte.
constexpr int32_t SysColorButtonFace = static_cast<int32_t>(0x8000000Fu);
constexpr int32_t SysColorButtonText = static_cast<int32_t>(0x80000012u);
constexpr int32_t SysColorWindow = static_cast<int32_t>(0x80000005u);

inline constexpr int32_t RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// Mouse button and shift-key codes of the controls' events: Button 1 left, 2 right,
// 4 middle; Shift 1 shift, 2 ctrl, 4 alt.
int16_t VbButton(Qt::MouseButtons buttons);
int16_t VbShift(Qt::KeyboardModifiers mods);

// The colour the window runtime shows for an OLE colour, system colours translated
// through the application palette.
QColor OleToQColor(int32_t ole);

// A press belongs to the button that began it: presses of other buttons while that one is
// held, and their releases, are none of the control's business. One per control.
class PressOwner {
public:
    // False for a press (or double click) that comes while another button of this control's
    // press is held: the control takes no notice of it.
    bool press(const QMouseEvent& e)
    {
        const Qt::MouseButtons others = e.buttons() & ~e.button() & ~m_ignored;
        if (others) {
            m_ignored |= e.button();
            return false;
        }
        m_ignored &= ~e.button();
        return true;
    }
    // False for the release of a press that press() turned away.
    bool release(const QMouseEvent& e)
    {
        if (!(m_ignored & e.button())) return true;
        m_ignored &= ~e.button();
        return false;
    }

private:
    Qt::MouseButtons m_ignored;
};

}  // namespace ctl
