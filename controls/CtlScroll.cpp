#include "controls/CtlScroll.h"

#include "controls/CtlCommon.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModMisc.h"
#include "platform/Numeric.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <limits>
#include <utility>

namespace {

constexpr int kValueBoxW = 30;
constexpr int kValueBoxH = 20;
constexpr int kColumnW = 25;

// 5 x 5 arrow picture: rows of 1, 3 and 5 pixels in grey (85, 85, 85).
QPixmap arrowPicture(bool up)
{
    QImage img(5, 5, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb grey = qRgb(85, 85, 85);
    for (int row = 0; row < 3; ++row) {
        const int y = up ? 1 + row : 3 - row;
        for (int x = 2 - row; x <= 2 + row; ++x) img.setPixel(x, y, grey);
    }
    return QPixmap::fromImage(img);
}

QPushButton* makeArrowButton(QWidget* parent, bool up)
{
    auto* b = new QPushButton(parent);
    b->setIcon(QIcon(arrowPicture(up)));
    b->setIconSize(QSize(5, 5));
    b->setFocusPolicy(Qt::NoFocus);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(236, 233, 216));
    b->setPalette(pal);
    return b;
}

bool fitsInt32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

}  // namespace

CtlScroll::CtlScroll(QWidget* parent) : QWidget(parent)
{
    setFont(ModGdiPlus::MakeFont(QStringLiteral("Tahoma"), 8, 0));
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);

    m_track = new QWidget(this);
    m_track->setGeometry(0, 0, 132, 15);
    m_track->setAutoFillBackground(true);
    QPalette tp = m_track->palette();
    tp.setColor(QPalette::Window, ctl::OleToQColor(ctl::SysColorButtonFace));
    m_track->setPalette(tp);
    m_track->installEventFilter(this);
    m_track->setMouseTracking(true);  // a drag sees the pointer move on with no button down

    m_valueCap = new QLineEdit(QStringLiteral("0"), this);
    m_valueCap->setGeometry(24, 0, kValueBoxW, kValueBoxH);
    QFont vf(QStringLiteral("Verdana"));
    vf.setPointSizeF(8.25);
    m_valueCap->setFont(vf);
    m_valueCap->setTextMargins(0, 0, 0, 0);
    QPalette vp = m_valueCap->palette();
    vp.setColor(QPalette::Base, Qt::white);
    m_valueCap->setPalette(vp);
    m_valueCap->setFrame(false);
    m_valueCap->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; background: white; padding: 0px; }"));
    ModMisc::SetBorderStyle(m_valueCap, 1);
    m_valueCap->installEventFilter(this);
    connect(m_valueCap, &QLineEdit::textChanged, this, &CtlScroll::updateStep);

    m_vs1 = new QWidget(this);
    m_vs1->setGeometry(144, 8, kColumnW, kColumnW);
    m_up = makeArrowButton(m_vs1, true);
    m_up->setGeometry(0, 0, 17, 10);
    m_down = makeArrowButton(m_vs1, false);
    m_down->setGeometry(0, 10, 17, 9);
    m_up->installEventFilter(this);
    m_down->installEventFilter(this);

    resize(178, 44);
    layoutInner();
}

CtlScroll::~CtlScroll() = default;

void CtlScroll::setScrollStyle(int32_t value)
{
    m_scrollStyle = value;
    layoutInner();
}

void CtlScroll::setColorValue(int32_t value)
{
    setBoxText(QString::number(value));
    m_valueCap->update();
    updateStep();
}

void CtlScroll::setNoCaption(bool value)
{
    m_noCaption = value;
    update();
}

void CtlScroll::setNormalCaption(const QString& value)
{
    m_normalCaption = value;
    update();
}

void CtlScroll::setCaptionFontSize(int16_t value)
{
    m_captionFontSize = value;
    update();
}

QString CtlScroll::CaptionFont() const { return font().family(); }

void CtlScroll::setCaptionFont(const QString& value)
{
    QFont f = font();
    f.setFamily(value);
    setFont(f);
    update();
}

void CtlScroll::setBoxText(const QString& text)
{
    // textChanged runs the update step when the text really changes.
    m_valueCap->setText(text);
}

void CtlScroll::updateStep()
{
    bool ok = false;
    const int32_t v = m_valueCap->text().toInt(&ok, 10);
    if (ok) m_value = v;

    const int64_t value = m_value;
    switch (m_scrollType) {
    case 0:
        // value x 10 overflows on its own before the 7 is taken off.
        if (fitsInt32(value * 10) && fitsInt32(value * 10 - 7)) m_thumbX = float(value * 10 - 7);
        break;
    case 1: m_thumbX = float(double(value) / 2.55 - 7); break;
    case 2: m_thumbX = float(double(value) / 1.8 - 7); break;
    case 3:
        if (fitsInt32(value - 7)) m_thumbX = float(value - 7);
        break;
    default: break;
    }
    m_thumbY = 0;
    m_thumbW = 16;
    m_thumbH = 16;
    emit Change();
}

void CtlScroll::arrowPress(bool up, int16_t button, int16_t shift, float x, float y)
{
    // One step from the value, held at the bound the arrow points to. A value already past
    // that bound (typed, or set by the host) steps on from where it is: an arrow never moves
    // the value against its own direction. 64-bit, so the ends of the 32-bit range stay put.
    const int32_t bound = up ? m_maxValue : m_minValue;
    int64_t v = m_value;
    if (m_value != bound) v += up ? 1 : -1;
    if (!fitsInt32(v)) v = m_value;
    setBoxText(QString::number(v));
    emit MouseUp(button, shift, x, y);
}

bool CtlScroll::refusesKey(const QKeyEvent& ke)
{
    // Backspace and Delete edit; Tab moves the focus on, as it never reaches the box as a
    // character.
    const int key = ke.key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    // Enter and Esc never reach the box as text; they go on to the dialog's buttons.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return false;
    const QString t = ke.text();
    const bool command = ke.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (command) return true;  // paste, cut, undo shortcuts and other control characters
    if (t.isEmpty()) return false;  // caret and editing keys carry no character
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
    return false;
}

void CtlScroll::layoutInner()
{
    const int left = width() - m_vs1->width();
    m_vs1->move(left, 0);
    m_valueCap->move(left - m_valueCap->width() - 1, m_valueCap->y());
}

void CtlScroll::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutInner();
}

void CtlScroll::paintEvent(QPaintEvent*)
{
    if (m_noCaption) return;
    QPainter g(this);
    const float y = float((height() - m_track->height()) / 2.0 - 3);
    ModGdiPlus::DrawTextPlus(g, m_normalCaption, 0, y, font().family(), m_captionFontSize,
                             ModGdiPlus::ColorARGB(255, 0, 0, 0), ModGdiPlus::FontRegular, false, 200, false);
}

bool CtlScroll::eventFilter(QObject* watched, QEvent* e)
{
    // A disabled slider changes nothing: presses still reach this filter.
    const bool mouseEvent = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
                            e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseMove;
    if ((watched == m_up || watched == m_down || watched == m_track) && mouseEvent && !isEnabled()) return true;

    if (watched == m_up || watched == m_down) {
        // The second press of a double click arrives as a double click: one step per press.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!m_owner.press(*me)) return true;  // another button holds the arrow
            arrowPress(watched == m_up, ctl::VbButton(me->button()), ctl::VbShift(me->modifiers()),
                       float(me->position().x()), float(me->position().y()));
        }
        if (e->type() == QEvent::MouseButtonRelease && !m_owner.release(*static_cast<QMouseEvent*>(e))) return true;
        return false;
    }

    if (watched == m_valueCap) {
        switch (e->type()) {
        // A key the box refuses is not claimed as a shortcut either: the window's shortcuts
        // (Undo, Cut, ...) take it as they would anywhere else.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: return refusesKey(*static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease: emit MouseKeyUp(); return false;
        case QEvent::FocusIn:
            m_valueCap->selectAll();
            // The press that gives the focus would put the caret where it lands and drop the
            // selection: typing would then add to the number instead of replacing it.
            m_focusPress = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            return false;
        case QEvent::FocusOut: m_focusPress = false; return false;
        case QEvent::MouseButtonPress:
            // That press, and the moves and release of its button, leave the selection whole.
            if (!std::exchange(m_focusPress, false)) return false;
            m_focusButton = static_cast<QMouseEvent*>(e)->button();
            m_valueCap->selectAll();
            return true;
        case QEvent::MouseMove:
            if (m_focusButton == Qt::NoButton) return false;
            if (static_cast<QMouseEvent*>(e)->buttons() & m_focusButton) return true;
            m_focusButton = Qt::NoButton;  // released where the box did not see it
            return false;
        case QEvent::MouseButtonRelease:
            if (m_focusButton == Qt::NoButton || static_cast<QMouseEvent*>(e)->button() != m_focusButton) return false;
            m_focusButton = Qt::NoButton;
            return true;
        default: return false;
        }
    }

    if (watched == m_track) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!m_owner.press(*me)) return true;  // another button holds the track
            if (me->button() == m_releaseOwed) m_releaseOwed = Qt::NoButton;
            m_dragButton = me->button();
            const QPointF p = me->position();
            m_dragging = p.x() >= m_thumbX && p.x() < m_thumbX + m_thumbW && p.y() >= m_thumbY &&
                         p.y() < m_thumbY + m_thumbH;
            m_dragPoint = p;
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // A button owed a release is up: the track did not see that release.
            if (!(me->buttons() & m_releaseOwed)) m_releaseOwed = Qt::NoButton;
            if (!m_dragging) return true;
            // Every button came up where the track did not see it: that was the release.
            if (me->buttons() == Qt::NoButton) {
                EndDrag();
                m_releaseOwed = Qt::NoButton;
                return true;
            }
            m_dragPoint = me->position();
            const double x = me->position().x();
            // The scales of types 1 to 3 end at 255, 180 and 100; the drag keeps to that end
            // without rewriting MaxValue, so the arrow buttons keep the host's bound.
            double candidate = 0;
            int64_t limit = m_maxValue;
            switch (m_scrollType) {
            case 0: candidate = x / 10; break;
            case 1: candidate = x * 2.55; limit = 255; break;
            case 2: candidate = x * 1.8; limit = 180; break;
            case 3: candidate = x; limit = 100; break;
            default: break;
            }
            int64_t v = num::CLng(candidate);
            if (v > limit) v = limit;
            if (v < 0) v = 0;
            setBoxText(QString::number(v));
            updateStep();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!m_owner.release(*me)) return true;
            // The drag this release belonged to has already ended (and raised its MouseUp).
            if (me->button() != Qt::NoButton && me->button() == m_releaseOwed) {
                m_releaseOwed = Qt::NoButton;
                return true;
            }
            m_dragging = false;
            int16_t button = ctl::VbButton(me->button());
            int16_t shift = ctl::VbShift(me->modifiers());
            float x = float(me->position().x());
            float y = float(me->position().y());
            emit MouseUp(button, shift, x, y);
            return true;
        }
        case QEvent::EnabledChange:
            if (!m_track->isEnabled()) EndDrag();
            return false;
        case QEvent::Hide:
        case QEvent::WindowDeactivate: EndDrag(); return false;
        default: return false;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CtlScroll::EndDrag()
{
    if (!m_dragging) return;
    m_dragging = false;
    m_releaseOwed = m_dragButton;
    int16_t button = ctl::VbButton(Qt::LeftButton);
    int16_t shift = 0;
    float x = float(m_dragPoint.x());
    float y = float(m_dragPoint.y());
    emit MouseUp(button, shift, x, y);
}

void CtlScroll::ReadProperties(const QVariantMap& bag)
{
    m_scrollStyle = ctl::BagInt(bag, QStringLiteral("ScrollStyle"), 0);
    m_noCaption = ctl::BagBool(bag, QStringLiteral("NoCaption"), false);
    m_normalCaption = ctl::BagRead(bag, QStringLiteral("NormalCaption"), QString()).toString();
    m_scrollType = ctl::BagInt(bag, QStringLiteral("ScrollType"), 1);
    m_captionFontSize = int16_t(ctl::BagInt(bag, QStringLiteral("CaptionFontsize"), 8));
    setCaptionFont(ctl::BagRead(bag, QStringLiteral("CaptionFont"), QStringLiteral("Tahoma")).toString());
    m_value = ctl::BagInt(bag, QStringLiteral("ColorValue"), 1);
    m_maxValue = ctl::BagInt(bag, QStringLiteral("MaxValue"), 1);
    m_minValue = ctl::BagInt(bag, QStringLiteral("MinValue"), 0);
    setEnabled(ctl::BagBool(bag, QStringLiteral("Enabled"), false));
    setBoxText(QString::number(m_value));
    layoutInner();
    update();
}

QVariantMap CtlScroll::WriteProperties() const
{
    QVariantMap bag;
    auto put = [&bag](const char* key, const QVariant& v, const QVariant& def) {
        if (v != def) bag.insert(QString::fromLatin1(key), v);
    };
    put("ScrollStyle", m_scrollStyle, 0);
    put("NoCaption", m_noCaption, false);
    put("NormalCaption", m_normalCaption, QString());
    put("ScrollType", m_scrollType, 1);
    put("CaptionFontsize", int(m_captionFontSize), 8);
    put("CaptionFont", CaptionFont(), QStringLiteral("Tahoma"));
    put("ColorValue", m_value, 1);
    put("MaxValue", m_maxValue, 1);
    put("MinValue", m_minValue, 0);
    put("Enabled", isEnabled(), false);
    return bag;
}
