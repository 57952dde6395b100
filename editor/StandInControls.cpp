#include "editor/StandInControls.h"

#include "platform/Numeric.h"

#include <QHelpEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>

namespace standin {

namespace {
int ButtonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4; }
int ShiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

// ---------------------------------------------------------------- ToolBarvs
ToolBarvs::ToolBarvs(QWidget* parent, bool vertical, int cell) : QWidget(parent), m_vertical(vertical), m_cell(cell)
{
    setMouseTracking(true);
}

void ToolBarvs::AddButton(const QString& caption, const QString& tooltip, const QImage& image, bool toggle, bool enabled)
{
    Button b;
    b.caption = caption;
    b.tooltip = tooltip;
    b.image = image;
    b.toggle = toggle;
    b.enabled = enabled;
    m_buttons.push_back(b);
}

void ToolBarvs::AddSplit()
{
    Button b;
    b.split = true;
    m_buttons.push_back(b);
}

void ToolBarvs::SetButtonEnable(int index, bool isEnable)
{
    if (index >= 1 && index <= ButtonCount()) m_buttons[size_t(index - 1)].enabled = isEnable;
}
void ToolBarvs::SetButtonPressState(int index, bool isPress)
{
    if (index >= 1 && index <= ButtonCount()) m_buttons[size_t(index - 1)].pressed = isPress;
}
bool ToolBarvs::GetButtonEnable(int index) const
{
    return index >= 1 && index <= ButtonCount() && m_buttons[size_t(index - 1)].enabled;
}
bool ToolBarvs::GetButtonPressState(int index) const
{
    return index >= 1 && index <= ButtonCount() && m_buttons[size_t(index - 1)].pressed;
}

QRect ToolBarvs::buttonRect(int i) const
{
    const int pad = m_cell >= 32 ? 5 : 6;
    int pos = 2;
    const QFontMetrics fm(font());
    for (int k = 0; k < ButtonCount(); ++k) {
        const Button& b = m_buttons[size_t(k)];
        int extent = b.split ? 6 : m_cell + 2 * pad;
        if (!b.split && !m_vertical && !b.caption.isEmpty()) extent += fm.horizontalAdvance(b.caption) + 4;
        if (k == i) {
            return m_vertical ? QRect(2, pos, width() - 4, extent) : QRect(pos, 2, extent, height() - 4);
        }
        pos += extent + 1;
    }
    return {};
}

QSize ToolBarvs::preferredSize() const
{
    QRect last = buttonRect(ButtonCount() - 1);
    return m_vertical ? QSize(width(), last.bottom() + 3) : QSize(last.right() + 3, height());
}

int ToolBarvs::refTopValue() const { return buttonRect(m_last - 1).top(); }

int ToolBarvs::hit(QPoint p) const
{
    for (int i = 0; i < ButtonCount(); ++i)
        if (!m_buttons[size_t(i)].split && buttonRect(i).contains(p)) return i;
    return -1;
}

void ToolBarvs::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), palette().button());
    for (int i = 0; i < ButtonCount(); ++i) {
        const Button& b = m_buttons[size_t(i)];
        const QRect r = buttonRect(i);
        if (b.split) {
            g.setPen(QColor(0, 0, 0, 60));
            if (m_vertical) g.drawLine(r.left() + 4, r.center().y(), r.right() - 4, r.center().y());
            else g.drawLine(r.center().x(), r.top() + 4, r.center().x(), r.bottom() - 4);
            continue;
        }
        if (b.enabled && (b.pressed || i == m_down)) {
            g.setPen(QColor(90, 120, 160));
            g.setBrush(QColor(200, 218, 240));
            g.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
        } else if (b.enabled && i == m_hover) {
            g.setPen(QColor(140, 160, 190));
            g.setBrush(QColor(228, 236, 248));
            g.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
        }
        g.setOpacity(b.enabled ? 1.0 : 0.35);
        const int ix = m_vertical ? r.center().x() - m_cell / 2 : r.left() + (m_cell >= 32 ? 5 : 6);
        const int iy = r.center().y() - m_cell / 2;
        g.drawImage(QRect(ix, iy, m_cell, m_cell), b.image);
        if (!m_vertical && !b.caption.isEmpty()) {
            g.setPen(Qt::black);
            g.drawText(QRect(ix + m_cell + 4, r.top(), r.right() - ix - m_cell - 4, r.height()), Qt::AlignVCenter,
                       b.caption);
        }
        g.setOpacity(1.0);
    }
}

bool ToolBarvs::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const int i = hit(he->pos());
        if (i >= 0 && !m_buttons[size_t(i)].tooltip.isEmpty())
            QToolTip::showText(he->globalPos(), m_buttons[size_t(i)].tooltip, this);
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void ToolBarvs::mousePressEvent(QMouseEvent* e)
{
    const int i = hit(e->position().toPoint());
    if (i < 0 || !m_buttons[size_t(i)].enabled) return;
    m_down = i;
    m_last = i + 1;
    if (m_buttons[size_t(i)].toggle) m_buttons[size_t(i)].pressed = !m_buttons[size_t(i)].pressed;
    update();
    emit MouseDown(i + 1);
}

void ToolBarvs::mouseReleaseEvent(QMouseEvent* e)
{
    const int i = m_down;
    m_down = -1;
    update();
    if (i < 0 || e->button() == Qt::RightButton) return;
    emit MouseUp(i + 1, ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()),
                 float(e->position().y()));
}

void ToolBarvs::mouseMoveEvent(QMouseEvent* e)
{
    const int h = hit(e->position().toPoint());
    if (h != m_hover) {
        m_hover = h;
        update();
    }
}

void ToolBarvs::leaveEvent(QEvent*)
{
    m_hover = -1;
    update();
}

// ---------------------------------------------------------------- CtlTitle
CtlTitle::CtlTitle(QWidget* parent, const QString& caption) : QWidget(parent), m_caption(caption) {}

void CtlTitle::setIsClosed(bool v)
{
    m_closed = v;
    update();
}

void CtlTitle::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    QLinearGradient lg(0, 0, 0, height());
    lg.setColorAt(0, QColor(250, 250, 252));
    lg.setColorAt(1, QColor(222, 226, 234));
    g.fillRect(rect(), lg);
    g.setPen(QColor(170, 176, 188));
    g.drawRect(rect().adjusted(0, 0, -1, -1));
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(60, 70, 90));
    g.setPen(Qt::NoPen);
    const int cy = height() / 2;
    QPolygonF arrow;
    if (m_closed) arrow << QPointF(7, cy - 2) << QPointF(15, cy - 2) << QPointF(11, cy + 3);
    else arrow << QPointF(9, cy - 4) << QPointF(9, cy + 4) << QPointF(14, cy);
    g.drawPolygon(arrow);
    g.setPen(QColor(30, 40, 60));
    QFont f = font();
    f.setBold(true);
    g.setFont(f);
    g.drawText(rect().adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}

void CtlTitle::mouseReleaseEvent(QMouseEvent* e)
{
    if (!rect().contains(e->position().toPoint())) return;
    m_closed = !m_closed;
    update();
    emit MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()),
                 m_closed);
}

// ---------------------------------------------------------------- CtlScroll2
CtlScroll2::CtlScroll2(QWidget* parent, int min, int max, int value)
    : QWidget(parent), m_min(min), m_max(max), m_value(value)
{
}

void CtlScroll2::setValue(int v)
{
    m_value = v;  // stored as given, like the real slider
    update();
}

int CtlScroll2::valueAt(int x) const
{
    const int span = std::max(1, width() - 9);
    return std::clamp(m_min + num::CLng(double(x - 4) * (m_max - m_min) / span), m_min, m_max);
}

void CtlScroll2::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const int cy = height() / 2;
    g.setPen(Qt::NoPen);
    g.setBrush(isEnabled() ? QColor(150, 160, 175) : QColor(200, 200, 200));
    g.drawRoundedRect(QRectF(2, cy - 2, width() - 4, 4), 2, 2);
    const int span = std::max(1, width() - 9);
    const double x = 4 + double(m_value - m_min) * span / std::max(1, m_max - m_min);
    g.setBrush(isEnabled() ? QColor(70, 110, 170) : QColor(170, 170, 170));
    g.setPen(QColor(255, 255, 255));
    g.drawEllipse(QPointF(x, cy), 5, 5);
}

void CtlScroll2::mousePressEvent(QMouseEvent* e)
{
    emit MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
    if (e->button() == Qt::LeftButton) {
        m_drag = true;
        mouseMoveEvent(e);
    }
}

void CtlScroll2::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_drag) return;
    const int v = valueAt(int(e->position().x()));
    if (v != m_value) {
        m_value = v;
        update();
        bool dummy = false;
        emit Change(dummy);
    }
}

void CtlScroll2::mouseReleaseEvent(QMouseEvent* e)
{
    m_drag = false;
    emit MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

// ---------------------------------------------------------------- CtlScroll
CtlScroll::CtlScroll(QWidget* parent, int min, int max, int value)
    : QWidget(parent), m_min(min), m_max(max), m_value(value)
{
    auto* minus = new QPushButton(QStringLiteral("-"), this);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    m_box = new QLineEdit(QString::number(value), this);
    m_box->setValidator(new QIntValidator(0, 99999, m_box));
    m_box->setGeometry(0, 2, 34, 21);
    minus->setGeometry(36, 2, 10, 21);
    plus->setGeometry(46, 2, 10, 21);
    connect(minus, &QPushButton::clicked, this, [this] {
        if (m_value > m_min) setColorValue(m_value - 1);
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        if (m_value < m_max) setColorValue(m_value + 1);
    });
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        if (ok) {
            m_value = v;
            emit Change();
        }
    });
    resize(57, 25);
}

void CtlScroll::showValue(int v) { m_box->setText(QString::number(v)); }

void CtlScroll::setColorValue(int v)
{
    m_value = v;
    showValue(v);
    emit Change();
}

// ---------------------------------------------------------------- CtlCaptions
CtlCaptions::CtlCaptions(QWidget* parent, const QString& caption) : QWidget(parent), m_caption(caption) {}

void CtlCaptions::setCaption(const QString& c)
{
    m_caption = c;
    update();
}

void CtlCaptions::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setPen(QColor(70, 70, 70));
    g.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_caption);
}

// ---------------------------------------------------------------- CtlLayers
CtlLayers::CtlLayers(QWidget* parent) : QWidget(parent) {}

void CtlLayers::Clean()
{
    m_rows.clear();
    m_selected = -1;
}

void CtlLayers::LoadImage(const QImage& img, int width, int height, float opacity, bool isVisible)
{
    m_rows.push_back({img, width, height, opacity, isVisible});
}

void CtlLayers::UpdateImage(const QImage& img, int width, int height, int index, float opacity, bool isVisible)
{
    if (index < 0 || index >= RowCount()) return;
    m_rows[size_t(index)] = {img, width, height, opacity, isVisible};
}

void CtlLayers::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    const int rowH = 44;
    for (int i = 0; i < RowCount(); ++i) {
        const int idx = RowCount() - 1 - i;  // top layer first
        const Row& r = m_rows[size_t(idx)];
        const QRect box(0, i * rowH, width(), rowH);
        if (idx == m_selected) g.fillRect(box, QColor(210, 225, 245));
        g.setPen(QColor(220, 220, 220));
        g.drawLine(box.bottomLeft(), box.bottomRight());
        const QRect thumb(6, box.top() + 4, 36, 36);
        g.fillRect(thumb, QColor(240, 240, 240));
        if (!r.image.isNull()) g.drawImage(thumb, r.image.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        g.setPen(r.visible ? Qt::black : Qt::gray);
        g.drawText(box.adjusted(50, 0, 0, 0), Qt::AlignVCenter,
                   QStringLiteral("%1 x %2   %3").arg(r.w).arg(r.h).arg(num::FormatHash00(r.opacity)));
    }
}

void CtlLayers::mousePressEvent(QMouseEvent* e)
{
    if (m_rows.empty()) return;
    const int i = int(e->position().y()) / 44;
    if (i >= 0 && i < RowCount()) m_selected = RowCount() - 1 - i;
    emit MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

// ---------------------------------------------------------------- CtlTips
CtlTips::CtlTips(QWidget* parent, int direction) : QWidget(parent), m_direction(direction) { resize(260, 90); }

void CtlTips::setTipString(const QString& s)
{
    m_text = s;
    update();
}

void CtlTips::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(120, 120, 90));
    g.setBrush(QColor(255, 255, 225));
    g.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 6, 6);
    g.setPen(Qt::black);
    g.drawText(rect().adjusted(8, 6, -20, -6), Qt::TextWordWrap, m_text);
    g.drawText(QRect(width() - 18, 2, 16, 16), Qt::AlignCenter, QStringLiteral("x"));
    (void)m_direction;
}

void CtlTips::mouseReleaseEvent(QMouseEvent* e)
{
    if (QRect(width() - 18, 2, 16, 16).contains(e->position().toPoint())) emit CloseClick();
}

}  // namespace standin
