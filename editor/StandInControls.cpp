/*
 * Keeps one row per layer in load order and paints the rows reversed, top layer first, each 44
 * pixels tall. A press selects the row under the pointer and passes the press on through
 * MouseDown, with the button and modifiers coded by the helpers below. Clean empties the list
 * before rows are added again with LoadImage, and UpdateImage replaces an existing row in place.
 */
#include "editor/StandInControls.h"

#include "platform/Numeric.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace standin {

namespace {
// The left button gives 1, the right 2, and any other button (middle or extra) 4.
int ButtonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4; }
int ShiftOf(Qt::KeyboardModifiers m)
{
    // Modifiers combine as bit flags, so Shift with Alt gives 1 | 4 = 5.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

// ---------------------------------------------------------------- CtlLayers
CtlLayers::CtlLayers(QWidget* parent) : QWidget(parent) {}

void CtlLayers::Clean()
{
    m_rows.clear();
    // -1 stands for no selection, since an empty list has no valid row.
    m_selected = -1;
}

void CtlLayers::LoadImage(const QImage& img, int width, int height, float opacity, bool isVisible)
{
    m_rows.push_back({img, width, height, opacity, isVisible});
}

void CtlLayers::UpdateImage(const QImage& img, int width, int height, int index, float opacity, bool isVisible)
{
    // An index outside the loaded rows is ignored, so a row must first be added with LoadImage.
    if (index < 0 || index >= RowCount()) return;
    m_rows[size_t(index)] = {img, width, height, opacity, isVisible};
}

void CtlLayers::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    const int rowH = 44;
    for (int i = 0; i < RowCount(); ++i) {
        // Display row i shows layer RowCount - 1 - i, so with 3 layers the first row shows layer
        // 2.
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
    // The 44 must match rowH in paintEvent. For example, y = 100 falls in row 2, which with 3
    // layers selects layer 0.
    const int i = int(e->position().y()) / 44;
    if (i >= 0 && i < RowCount()) m_selected = RowCount() - 1 - i;
    // The signal is sent even for a press below the last row, which leaves the selection
    // unchanged; an empty list sends nothing.
    emit MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

}  // namespace standin
