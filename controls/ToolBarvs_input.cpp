// ToolBarvs: pointer input, hover, tooltips and events.
#include "controls/ToolBarvs.h"
#include "platform/Numeric.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <utility>

namespace {

short buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

short buttonsCode(Qt::MouseButtons bs)
{
    return short((bs & Qt::LeftButton ? 1 : 0) | (bs & Qt::RightButton ? 2 : 0) | (bs & Qt::MiddleButton ? 4 : 0));
}

short shiftCode(Qt::KeyboardModifiers m)
{
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

}  // namespace

void ToolBarvs::ParkTipRect() { m_tipRect = QRect(0, 0, 1, 1); }

bool ToolBarvs::hoverEnabled() const
{
    return m_hoverIndex >= 0 && size_t(m_hoverIndex) < m_records.size() && (m_records[size_t(m_hoverIndex)].enabled & 1);
}

void ToolBarvs::TrackHover(int i)
{
    const QRectF& r = m_rects[size_t(i)];
    const QRect old = m_tipRect;
    if (m_direction == 1)
        m_tipRect = QRect(num::CLng(r.left()), num::CLng(r.top()), num::CLng(r.width()), num::CLng(r.height()));
    else
        m_tipRect = QRect(num::CLng(r.left()), 0, num::CLng(r.width()), num::CLng(r.height()));
    // a tooltip of the previous button must not linger over this one
    if (i != m_hoverIndex || old != m_tipRect) QToolTip::hideText();
}

void ToolBarvs::SurfaceMove(short button, short shift, const QPointF& pos)
{
    const int x = num::CLng(pos.x());
    const int y = num::CLng(pos.y());
    const int count = int(std::min<size_t>(size_t(std::max(m_buttonCounts, 0)), m_rects.size()));
    for (int i = 0; i < count; ++i) {
        const QRectF& r = m_rects[size_t(i)];
        const int L = num::CLng(r.left()), T = num::CLng(r.top());
        const int R = num::CLng(r.left() + r.width()), B = num::CLng(r.top() + r.height());
        if (x >= L && x < R && y >= T && y < B && (m_records[size_t(i)].enabled & 1)) {
            TrackHover(i);
            m_hoverIndex = i;
            break;
        }
        m_hoverIndex = -1;
        ParkTipRect();
        m_pointer = pos;
    }
    m_hoverTimer.start();
    DrawButtons(false);
    emit MouseMove(button, shift, float(pos.x()), float(pos.y()));
}

void ToolBarvs::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    // a button disabled while hovered gives up the hit area at the next move
    const bool onTip = hoverEnabled() && m_tipRect.contains(pos.toPoint());
    if (m_tipCaptured || onTip) {
        // over the hit area: remember where, nothing raised
        m_pointer = QPointF(num::CLng(pos.x()), num::CLng(pos.y()));
        m_currentIndex = m_hoverIndex;
        return;
    }
    SurfaceMove(buttonsCode(e->buttons()), shiftCode(e->modifiers()), pos);
}

void ToolBarvs::mousePressEvent(QMouseEvent* e)
{
    if (!m_owner.press(*e)) return;  // another button is held: the press is that button's
    const QPointF pos = e->position();
    // only the hit area over a hovered, enabled button takes presses
    if (!hoverEnabled() || !m_tipRect.contains(pos.toPoint())) return;
    m_tipCaptured = true;
    m_pointer = QPointF(num::CLng(pos.x()), num::CLng(pos.y()));
    m_currentIndex = m_hoverIndex;
    const int i = m_hoverIndex;
    setClickedEntry(QString());
    if (e->button() == Qt::RightButton) {
        // no release event follows a right press: leave the toggle and the held look alone
        emit MouseDown(short(i + 1));
        return;
    }
    m_mouseDown = true;
    ToolButton& b = m_records[size_t(i)];
    if (b.toggle == 1) b.pressed = !b.pressed;
    emit MouseDown(short(i + 1));
    DrawButtons(m_mouseDown);
}

void ToolBarvs::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_owner.release(*e) || !m_tipCaptured) return;
    if (e->buttons() == Qt::NoButton) m_tipCaptured = false;
    if (e->button() == Qt::RightButton) return;
    const bool doubleClick = std::exchange(m_doubleClick, false);
    m_mouseDown = false;
    DrawButtons(m_mouseDown);
    const int i = m_hoverIndex;
    if (i < 0) return;  // the hover ended while the button was held
    const QPointF pos = e->position();
    const bool inside = m_tipRect.contains(pos.toPoint());
    emit MouseUp(short(i + 1), buttonCode(e->button()), shiftCode(e->modifiers()), float(m_pointer.x()),
                 float(m_pointer.y()));
    if (e->button() == Qt::LeftButton && inside && !doubleClick) emit MouseClick(short(i + 1));
}

void ToolBarvs::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The first press of a double click already acted: the second neither flips a toggle
    // nor raises MouseDown or MouseClick; its release still raises MouseUp.
    if (!m_owner.press(*e)) return;
    const QPointF pos = e->position();
    if (e->button() == Qt::RightButton || !hoverEnabled() || !m_tipRect.contains(pos.toPoint())) return;
    m_tipCaptured = true;
    m_doubleClick = true;
    m_pointer = QPointF(num::CLng(pos.x()), num::CLng(pos.y()));
    m_currentIndex = m_hoverIndex;
}

void ToolBarvs::EndHover(const QPointF& pos)
{
    m_hoverIndex = -1;
    m_pointer = pos;
    ParkTipRect();
    m_hoverTimer.stop();
    DrawButtons(m_mouseDown);
}

void ToolBarvs::HoverPoll()
{
    const QPoint global = QCursor::pos();
    QWidget* under = QApplication::widgetAt(global);
    if (under == this || (under && isAncestorOf(under))) return;
    EndHover(QPointF(global));
}

void ToolBarvs::leaveEvent(QEvent* e)
{
    // the poll would notice within 50 ms; a leave event tells at once
    if (!m_tipCaptured && m_hoverIndex >= 0) EndHover(mapFromGlobal(QCursor::pos()).toPointF());
    QWidget::leaveEvent(e);
}

void ToolBarvs::resizeEvent(QResizeEvent* e)
{
    if (width() < 20 || height() < 20) {
        resize(std::max(width(), 20), std::max(height(), 20));
        return;
    }
    m_title->setGeometry(2, 1, std::max(0, width() - 4), 17);
    DrawButtons(false);
    QWidget::resizeEvent(e);
}

void ToolBarvs::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange && !m_quietFontChange) DrawButtons(false);
    QWidget::changeEvent(e);
}

bool ToolBarvs::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int i = m_hoverIndex;
        if (hoverEnabled() && m_tipRect.contains(help->pos()) &&
            !m_records[size_t(i)].tooltip.isEmpty())
            QToolTip::showText(help->globalPos(), m_records[size_t(i)].tooltip, this, m_tipRect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}
