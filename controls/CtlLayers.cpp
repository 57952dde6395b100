#include "controls/CtlLayers.h"

#include "controls/CtlCommon.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/Modmain.h"
#include "platform/Numeric.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using ModGdiPlus::ColorARGB;
using ModGdiPlus::ToQColor;

CtlLayers::CtlLayers(QWidget* parent) : QWidget(parent)
{
    m_vs1 = new QScrollBar(Qt::Vertical, this);
    m_vs1->setFixedWidth(17);
    m_vs1->setRange(0, 0);
    m_vs1->setEnabled(false);
    connect(m_vs1, &QScrollBar::valueChanged, this, &CtlLayers::RefreshDraw);
    resize(209, 200);
    m_vs1->setGeometry(width() - m_vs1->width(), 0, m_vs1->width(), height());
}

CtlLayers::~CtlLayers()
{
    m_buffer.Destroy();
    Clean();
}

void CtlLayers::Clean()
{
    m_rows.clear();
    m_showBuffer = false;
    update();
}

void CtlLayers::LoadImage(const QImage& new_Img, int32_t Width, int32_t Height, double Opacity, bool isVisible)
{
    m_rows.push_back(LayerEntry{new_Img, Width, Height, Opacity, isVisible});
}

bool CtlLayers::UpdateImage(const QImage& new_Img, int32_t Width, int32_t Height, int32_t Index, double Opacity,
                            bool isVisible)
{
    if (Index < 0 || Index >= rowCount()) return false;
    m_rows[size_t(Index)] = LayerEntry{new_Img, Width, Height, Opacity, isVisible};
    return true;
}

void CtlLayers::setUpScrollBar()
{
    const int32_t bufferHeight = m_buffer.PixelHeight;
    if (height() < bufferHeight) {
        const int32_t max = bufferHeight - height();
        m_vs1->setMaximum(max);
        m_vs1->setPageStep(max);
        m_vs1->setEnabled(true);
    } else {
        m_vs1->setValue(0);
        m_vs1->setEnabled(false);
    }
}

void CtlLayers::DrawLayers()
{
    const int32_t count = rowCount();
    const int64_t tall = int64_t(RowHeight) * count + 2;
    const int32_t bufferHeight = int32_t(std::min<int64_t>(tall, INT32_MAX));
    const int32_t bufferWidth = num::CLng(double(width() - m_vs1->width() - 1));
    m_buffer.CreateBlankMemory(bufferHeight, bufferWidth, DIBSave::PixelFormat32bppARGB);
    m_buffer.ClearScreen(ColorARGB(255, 255, 255, 255));
    setUpScrollBar();

    m_rowRects.assign(size_t(count), QRectF());
    if (m_buffer.Bitmap.isNull()) return;
    QPainter g(&m_buffer.Bitmap);
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPen grey(ToQColor(ColorARGB(255, 150, 150, 150)), 1);
    const QColor hidden = ToQColor(ColorARGB(255, 230, 230, 230));
    const QColor selected = ToQColor(ColorARGB(255, 205, 236, 254));

    for (int32_t r = 0; r < count; ++r) {
        const int32_t e = count - 1 - r;
        const LayerEntry& entry = m_rows[size_t(e)];
        const float top = float(RowHeight) * float(r);
        const QRectF row(0, top, m_buffer.PixelWidth, RowHeight);
        m_rowRects[size_t(r)] = row;

        if (e == m_selectedIndex)
            g.fillRect(row, selected);
        else if (!entry.isVisible)
            g.fillRect(row, hidden);

        float ox = 0, oy = 0;
        int32_t w = 0, h = 0;
        Modmain::GetBestFitInfo(float(entry.Width), float(entry.Height), 40, 32, ox, oy, w, h);
        DrawCheckerboard(g, 0, top, 40, 40);
        DrawImageOpacity(g, entry.image, float(entry.Opacity), float(num::IDiv(40 - w, 2)),
                         top + float(num::IDiv(40 - h, 2)), float(w), float(h), 0, 0, float(entry.Width),
                         float(entry.Height));

        ModGdiPlus::DrawTextPlus(g, QStringLiteral("Icon ") + QString::number(e + 1), 45, top + 13,
                                 QStringLiteral("Verdana"), 8, ColorARGB(255, 0, 0, 0), ModGdiPlus::FontRegular,
                                 false, 200, true);
        g.setPen(grey);
        g.drawLine(QPointF(-1, top + 39), QPointF(m_buffer.PixelWidth, top + 39));
    }
}

void CtlLayers::DrawCheckerboard(QPainter& g, float x, float y, float width, float height)
{
    const QColor square = ToQColor(ColorARGB(30, 0, 0, 0));
    float start = x == 0 ? 5 : x;
    for (float yy = y; yy <= y + height - 5; yy += 5) {
        for (float xx = start; xx <= x + width - 5; xx += 10) g.fillRect(QRectF(xx, yy, 5, 5), square);
        start = start == x ? 5 : x;
    }
}

void CtlLayers::DrawImageOpacity(QPainter& g, const QImage& image, float opacity, float x, float y, float width,
                                 float height, float srcX, float srcY, float srcWidth, float srcHeight)
{
    if (image.isNull()) return;
    const double alpha = std::clamp(double(opacity), 0.0, 1.0);
    if (alpha <= 0) return;
    const QRect target(num::CLng(x), num::CLng(y), num::CLng(width), num::CLng(height));
    const QRect source(num::CLng(srcX), num::CLng(srcY), num::CLng(srcWidth), num::CLng(srcHeight));
    if (target.isEmpty() || source.isEmpty()) return;
    g.save();
    g.setOpacity(alpha);
    g.drawImage(target, image, source);
    g.restore();
}

void CtlLayers::RefreshDraw()
{
    m_showBuffer = true;
    update();
}

void CtlLayers::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    if (m_showBuffer && !m_buffer.Bitmap.isNull()) g.drawImage(0, -m_vs1->value(), m_buffer.Bitmap);
}

void CtlLayers::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_vs1->setGeometry(width() - m_vs1->width(), 0, m_vs1->width(), height());
    setUpScrollBar();
    m_vs1->update();
    RefreshDraw();
}

void CtlLayers::mousePressEvent(QMouseEvent* e)
{
    if (m_rows.empty()) return;
    const QPoint p(num::CLng(e->position().x()), m_vs1->value() + num::CLng(e->position().y()));
    const int32_t count = std::min<int32_t>(rowCount(), int32_t(m_rowRects.size()));
    for (int32_t r = 0; r < count; ++r) {
        const QRectF& rr = m_rowRects[size_t(r)];
        const int32_t left = num::CLng(rr.left()), top = num::CLng(rr.top());
        const int32_t right = num::CLng(rr.left() + rr.width()), bottom = num::CLng(rr.top() + rr.height());
        if (p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom) {
            m_selectedIndex = std::max(0, rowCount() - 1 - r);
            break;
        }
    }
    int16_t button = ctl::VbButton(e->button());
    int16_t shift = ctl::VbShift(e->modifiers());
    float x = float(e->position().x());
    float y = float(e->position().y());
    emit MouseDown(button, shift, x, y);
}
