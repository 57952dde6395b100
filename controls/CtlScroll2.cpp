/*
 * Implements an image slider: a bordered QFrame track is inset half a thumb from the left, and a
 * thumb drawn from a one-cell ClsToolbar strip sits just under it. Outside a drag, the thumb's
 * left edge is the track width scaled by Value/MaxValue. During a left-button drag the thumb
 * follows the pointer and Value takes the thumb's left edge in pixels. Mouse and key input are
 * raised again as events whose button, shift and key codes are passed by reference. EndDrag and
 * m_releaseOwed let a drag that ends early raise its MouseUp once and drop the real release.
 */
#include "controls/CtlScroll2.h"

#include "controls/CtlCommon.h"
#include "imaging/ModMisc.h"
#include "platform/Numeric.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <utility>

namespace {

// Key codes of the KeyDown / KeyUp events (letters and digits as their capitals' codes).
int16_t vbKeyCode(int key)
{
    // Qt's codes for digits and capital letters already equal 48–57 and 65–90, so they pass
    // through unchanged; other keys go through the switch, and unmapped ones give 0.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return int16_t(key);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    // F1 to F24 become 112 to 135.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return int16_t(112 + (key - Qt::Key_F1));
    return 0;
}

}  // namespace

CtlScroll2::CtlScroll2(QWidget* parent) : QWidget(parent)
{
    // Tracking delivers moves with no button held, which is where mouseMoveEvent runs the hover
    // test and notices a release it never received.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_track = new QFrame(this);
    m_track->setGeometry(96, 48, 137, 7);
    m_track->setAutoFillBackground(true);
    ModMisc::SetBorderStyle(m_track, 1);
    m_track->installEventFilter(this);
    // A resize may not reach resizeEvent while hidden, so the layout is run directly. At 110 wide
    // the track becomes 97 px at x 6, and the thumb top becomes 9.
    resize(110, 17);
    layoutSlider();
}

CtlScroll2::~CtlScroll2() = default;

QWidget* CtlScroll2::track() const { return m_track; }

ClsToolbar& CtlScroll2::ensureStrip()
{
    if (!m_strip) m_strip = std::make_unique<ClsToolbar>();
    return *m_strip;
}

int32_t CtlScroll2::thumbLeftFor(int32_t value) const
{
    // MaxValue 0 only exists before the first layout, which makes it 100: use that scale.
    const float max = m_maxValue == 0 ? 100.0f : float(m_maxValue);
    // Scales from zero, not from MinValue: with a 100 px track and MaxValue 100, value 25 gives
    // left 25. Because the track starts half a thumb in, the thumb's middle sits over the track at
    // about that same offset.
    return num::CLng(float(m_track->width()) * float(value) / max);
}

void CtlScroll2::placeThumb(bool full)
{
    m_left = thumbLeftFor(m_value);
    m_right = m_left + ThumbWidth;
    if (full) {
        m_top = m_track->y() + m_track->height() + 1;
        m_bottom = m_top + ThumbHeight;
    }
}

void CtlScroll2::layoutSlider()
{
    if (m_maxValue == 0) m_maxValue = 100;
    // The track is inset half a thumb on the left and one whole thumb in width, so a thumb at left
    // 0 or at the track's full width stays inside the control. The height set at construction is
    // kept.
    m_track->setGeometry(ThumbWidth / 2, 1, width() - ThumbWidth, m_track->height());
    placeThumb(true);
    update();
}

void CtlScroll2::setMinValue(int16_t value)
{
    m_minValue = value;
    // Only repaints; the thumb's place does not depend on MinValue.
    update();
}

void CtlScroll2::setMaxValue(int16_t value)
{
    m_maxValue = value;
    layoutSlider();
}

void CtlScroll2::setValue(int16_t mValue)
{
    m_value = mValue;
    // A resize of a hidden widget reaches resizeEvent only when it is shown.
    if (m_track->width() != width() - ThumbWidth) layoutSlider();
    const QRect before = thumbRect();
    placeThumb(false);
    // Only the thumb is painted here (the track is a child): repaint where it was and where it is.
    if (thumbRect() != before) update(QRegion(before) + thumbRect());
}

// The argument is unused.
void CtlScroll2::SetFocus1(int16_t) { update(); }

void CtlScroll2::setScrollImage(const QString& Value)
{
    // An empty name keeps the current image and only repaints.
    if (!Value.isEmpty()) {
        m_scrollImage = Value;
        ClsToolbar& strip = ensureStrip();
        strip.GetImageSize(ThumbWidth, ThumbHeight);
        strip.ResetFill();  // the new image takes cell 0, the one that is drawn
        strip.SaveToStream(Value, 0);
        QByteArray bytes;
        // LoadStream runs only when QuitSaveStream reports 1.
        if (strip.QuitSaveStream(bytes) == 1) strip.LoadStream(bytes);
    }
    update();
}

void CtlScroll2::paintEvent(QPaintEvent*)
{
    // Until a strip exists no thumb is drawn; the track, as a child widget, still shows.
    if (!m_strip) return;
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A disabled slider draws its thumb at 30% opacity.
    m_strip->DrawImage(g, isEnabled() ? 1.0f : 0.3f, float(m_left), float(m_top), ThumbWidth, ThumbHeight, 0, 0);
}

void CtlScroll2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutSlider();
}

void CtlScroll2::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        if (!isEnabled()) EndDrag();
        update();
    }
}

bool CtlScroll2::event(QEvent* e)
{
    if (e->type() == QEvent::WindowDeactivate) EndDrag();
    return QWidget::event(e);
}

void CtlScroll2::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    EndDrag();
}

void CtlScroll2::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    EndDrag();
}

void CtlScroll2::EndDrag()
{
    if (!m_pressed) return;
    m_overThumb = false;
    m_pressed = false;
    // Marks the coming left release as already answered, so mouseReleaseEvent drops it. A later
    // left press, or a move without the left button, clears the mark.
    m_releaseOwed = true;
    int16_t button = ctl::VbButton(Qt::LeftButton);
    int16_t shift = 0;
    float x = float(m_lastPoint.x());
    float y = float(m_lastPoint.y());
    emit MouseUp(button, shift, x, y);
}

void CtlScroll2::mousePressEvent(QMouseEvent* e)
{
    if (!m_owner.press(*e)) return;  // another button is held: the drag is that button's
    // A new left press starts afresh, so a mark left by an earlier early end must not swallow this
    // press's release.
    if (e->button() == Qt::LeftButton) m_releaseOwed = false;
    // Only the left button drags; other accepted buttons still raise MouseDown.
    m_pressed = e->button() == Qt::LeftButton;
    m_lastPoint = e->position();
    if (m_pressed) {
        m_thumbLeftAtPress = float(m_left);
        m_pressX = float(e->position().x());
        m_lastCursor = e->globalPosition().toPoint();
    }
    int16_t button = ctl::VbButton(e->button());
    int16_t shift = ctl::VbShift(e->modifiers());
    float x = float(e->position().x());
    float y = float(e->position().y());
    emit MouseDown(button, shift, x, y);
}

void CtlScroll2::mouseMoveEvent(QMouseEvent* e)
{
    // The left button came up where the slider did not see it: that was the release.
    if (!(e->buttons() & Qt::LeftButton)) {
        EndDrag();
        // The release has already happened, so no release is left to swallow.
        m_releaseOwed = false;
    }
    const float X = float(e->position().x());
    if (!m_pressed) {
        const int32_t px = num::CLng(X);
        const int32_t py = num::CLng(e->position().y());
        // This is the only place m_overThumb turns true. A left press moves the thumb only when
        // the last move before it, made while no drag was held, ended inside thumbRect.
        m_overThumb = px >= m_left && px < m_right && py >= m_top && py < m_bottom;
        return;
    }
    if (!m_overThumb) return;

    m_lastPoint = e->position();
    const QPoint p = e->globalPosition().toPoint();
    // The thumb keeps the offset from the pointer that it had at the press.
    const int32_t newLeft = num::CLng(m_thumbLeftAtPress + X - m_pressX);
    m_left = newLeft;
    m_right = newLeft + ThumbWidth;
    const int32_t trackLeft = m_track->x();
    const int32_t trackRight = trackLeft + m_track->width();
    // Direction comes from the global cursor compared with m_lastCursor, which advances only while
    // the thumb is not parked.
    if (p.x() < m_lastCursor.x()) {
        if (newLeft < int32_t(m_minValue) + 2) {
            m_value = m_minValue;
            // Parks the thumb at the track's left minus 5, e.g. 1 with the track at x 6.
            m_left = trackLeft - 5;
            m_right = m_left + ThumbWidth;
        } else {
            // Between the ends, Value is the thumb's left edge in pixels, not a scaled value.
            m_value = num::CInt(newLeft);
            if (m_value < m_minValue) m_value = m_minValue;
            m_lastCursor.setX(p.x());
        }
    } else {
        // With a 110 px control the track ends at 103, so a left edge past 98 parks the thumb at
        // 98.
        if (trackRight - 5 < newLeft) {
            m_value = m_maxValue;
            m_left = trackRight - 5;
            m_right = m_left + ThumbWidth;
        } else {
            m_value = num::CInt(newLeft);
            m_lastCursor.setX(p.x());
        }
    }
    update();
    bool arg = false;
    // Raised on every drag move, even when Value did not change; anything the handler writes to
    // the flag is not read.
    emit Change(arg);
}

void CtlScroll2::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_owner.release(*e)) return;
    // The drag this release belonged to has already ended (and raised its MouseUp).
    if (e->button() == Qt::LeftButton && std::exchange(m_releaseOwed, false)) return;
    m_overThumb = false;
    // Any release that gets this far ends the press, not only a left one.
    m_pressed = false;
    int16_t button = ctl::VbButton(e->button());
    int16_t shift = ctl::VbShift(e->modifiers());
    float x = float(e->position().x());
    float y = float(e->position().y());
    emit MouseUp(button, shift, x, y);
}

void CtlScroll2::keyPressEvent(QKeyEvent* e)
{
    int16_t code = vbKeyCode(e->key());
    int16_t shift = ctl::VbShift(e->modifiers());
    // Every key is reported, unmapped ones with code 0; nothing is filtered.
    emit KeyDown(code, shift);
}

void CtlScroll2::keyReleaseEvent(QKeyEvent* e)
{
    int16_t code = vbKeyCode(e->key());
    int16_t shift = ctl::VbShift(e->modifiers());
    emit KeyUp(code, shift);
}

bool CtlScroll2::eventFilter(QObject* watched, QEvent* e)
{
    // The track has no mouse handling of its own and passes nothing to the slider.
    if (watched == m_track) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        // Returning true drops these events, so pointer activity over the track's area neither
        // starts a drag nor updates the hover test.
        case QEvent::MouseMove: return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CtlScroll2::ReadProperties(const QVariantMap& bag)
{
    m_maxValue = num::CInt(ctl::BagInt(bag, QStringLiteral("MaxValue"), 100));
    m_minValue = num::CInt(ctl::BagInt(bag, QStringLiteral("MinValue"), 0));
    m_value = num::CInt(ctl::BagInt(bag, QStringLiteral("Value"), 0));
    // A bag without Enabled disables the slider; WriteProperties writes the key only when it is
    // true.
    setEnabled(ctl::BagBool(bag, QStringLiteral("Enabled"), false));
    m_scrollImage = ctl::BagRead(bag, QStringLiteral("ScrollImage"), QString()).toString();
    ClsToolbar& strip = ensureStrip();
    strip.GetImageSize(ThumbWidth, ThumbHeight);
    // No layout runs here, so a MaxValue of 0 read from the bag stays 0, and thumbLeftFor then
    // scales by 100.
    strip.LoadStream(ctl::BagBytes(bag, QStringLiteral("IMG")));
    placeThumb(true);
    update();
}

QVariantMap CtlScroll2::WriteProperties() const
{
    QVariantMap bag;
    bag.insert(QStringLiteral("MaxValue"), int(m_maxValue));
    bag.insert(QStringLiteral("MinValue"), int(m_minValue));
    bag.insert(QStringLiteral("Value"), int(m_value));
    if (isEnabled()) bag.insert(QStringLiteral("Enabled"), true);
    bag.insert(QStringLiteral("ScrollImage"), m_scrollImage);
    QByteArray bytes;
    // IMG is written only when a strip exists and QuitSaveStream reports 1.
    if (m_strip && m_strip->QuitSaveStream(bytes) == 1) bag.insert(QStringLiteral("IMG"), bytes);
    return bag;
}
