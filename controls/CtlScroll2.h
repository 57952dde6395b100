#pragma once
// Image slider: a thin track strip along the top and, just below it, a small thumb image
// that is dragged sideways. The thumb comes from a one-cell image strip carried as PNG
// bytes ("IMG"). During a drag the value is the thumb's left edge, parked at the ends.
#include "controls/ClsToolbar.h"
#include "controls/CtlCommon.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <memory>

class QFrame;

class CtlScroll2 : public QWidget {
    Q_OBJECT
public:
    explicit CtlScroll2(QWidget* parent = nullptr);
    ~CtlScroll2() override;

    // Enabled: QWidget::setEnabled / isEnabled; a disabled slider fades its thumb and
    // ignores the mouse.
    bool Enabled() const { return isEnabled(); }

    int16_t MinValue() const { return m_minValue; }
    void setMinValue(int16_t value);
    int16_t MaxValue() const { return m_maxValue; }
    // Stores the bound and lays the track and thumb out again (0 becomes 100).
    void setMaxValue(int16_t value);
    int16_t Value() const { return m_value; }
    // Places the thumb for the value; raises no event.
    void setValue(int16_t mValue);
    void SetFocus1(int16_t Value);
    QString ScrollImage() const { return m_scrollImage; }
    // A non-empty file name builds the thumb from that image.
    void setScrollImage(const QString& Value);

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // Grab area: left and top are where the thumb is drawn (right and bottom exclusive).
    QRect thumbRect() const { return QRect(QPoint(m_left, m_top), QPoint(m_right - 1, m_bottom - 1)); }
    QWidget* track() const;
    bool pressed() const { return m_pressed; }
    // Ends a held press as its release would (MouseUp with the left button where the pointer
    // last was); nothing when none is held. The slider does it itself when the release can no
    // longer reach it: a move with no button down, focus or window deactivation, hide, disable.
    // The left button's release that may still come afterwards raises nothing.
    void EndDrag();
    bool overThumb() const { return m_overThumb; }
    const ClsToolbar* strip() const { return m_strip.get(); }

    static constexpr int ThumbWidth = 13;
    static constexpr int ThumbHeight = 9;

signals:
    void Change(bool& Value);
    void KeyDown(int16_t& KeyCode, int16_t& Shift);
    void KeyUp(int16_t& KeyCode, int16_t& Shift);
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layoutSlider();
    void placeThumb(bool full);
    int32_t thumbLeftFor(int32_t value) const;
    ClsToolbar& ensureStrip();

    bool m_pressed = false;
    ctl::PressOwner m_owner;
    bool m_releaseOwed = false;  // the press was ended early: its left release raises nothing
    bool m_overThumb = false;
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    QPoint m_lastCursor;
    QPointF m_lastPoint;  // the pointer in the control at the last press or move
    float m_pressX = 0;
    int16_t m_minValue = 0;
    int16_t m_maxValue = 100;
    int16_t m_value = 0;
    float m_thumbLeftAtPress = 0;
    QString m_scrollImage;
    std::unique_ptr<ClsToolbar> m_strip;
    QFrame* m_track = nullptr;
};
