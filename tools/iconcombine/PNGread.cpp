/*
 * Widget side of the combining tool. It shows five preview boxes and passes loading, positions and
 * saving to its IconComposer. Draw asks the model for the previews and gives each box its picture.
 * Each box forwards its mouse events with its index to the Picture1_* handlers. These record a
 * drag start, then on every move store the displacement in the model and redraw.
 */
#include "tools/iconcombine/PNGread.h"

#include "platform/Numeric.h"
#include "platform/RegularFile.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

using iconcombine::kSlotSize;
using iconcombine::kSlots;

// One preview box: keeps the last picture drawn into it and shows it.
class PNGreadBox : public QWidget {
public:
    PNGreadBox(PNGread* owner, int index, QWidget* parent) : QWidget(parent), m_owner(owner), m_index(index)
    {
        // Box size comes from the slot: box 0 is 256 pixels and box 4 is 16.
        const int s = kSlotSize[size_t(index)];
        m_picture = QImage(s, s, QImage::Format_ARGB32);
        m_picture.fill(Qt::white);
        setFixedSize(s, s);
        // The name carries the index, for example "Picture1_2" for the 32-pixel box.
        setObjectName(QStringLiteral("Picture1_%1").arg(index));
    }
    void setPicture(const QImage& img)
    {
        // The picture is kept so that repaints show it without asking the model again.
        m_picture = img;
        update();
    }
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_picture);
    }
    void mousePressEvent(QMouseEvent* e) override { m_owner->Picture1_MouseDown(m_index, e->position()); }
    void mouseMoveEvent(QMouseEvent* e) override { m_owner->Picture1_MouseMove(m_index, e->position()); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_owner->Picture1_MouseUp(m_index, e->position()); }

private:
    PNGread* m_owner;
    int m_index;
    QImage m_picture;
};

namespace {
// Box 0 sits at the left; the four small boxes stack in a column at x 288, at y 0, 72, 128 and
// 176.
constexpr int kBoxX[kSlots] = {0, 288, 288, 288, 288};
constexpr int kBoxY[kSlots] = {0, 0, 72, 128, 176};

QImage readPicture(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a null image, as does a failed decode.
    if (!platform::OpenRegularFile(file)) return {};
    QImageReader reader(&file);
    // Caps the decoded image size, so a huge image fails to read instead of being allocated.
    reader.setAllocationLimit(256);  // megabytes
    QImage img;
    if (!reader.read(&img)) return {};
    return img.convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

PNGread::PNGread(QWidget* parent) : QWidget(parent)
{
    for (int k = 0; k < kSlots; ++k) {
        // The boxes are children of this widget, so Qt deletes them with it.
        m_boxes[size_t(k)] = new PNGreadBox(this, k, this);
        m_boxes[size_t(k)]->move(kBoxX[k], kBoxY[k]);
    }
}

bool PNGread::LoadImageFromFile(const QString& Filename, bool mObj, int16_t iStyle)
{
    return m_model.LoadImageFromFile(Filename, mObj, iStyle);
}

void PNGread::OpenPNG(const QString& Filename1, const QString& Filename2)
{
    m_basePicture = readPicture(Filename1);
    m_objPicture = readPicture(Filename2);
}

void PNGread::Draw()
{
    const auto pictures = m_model.DrawPreviews();
    for (int k = 0; k < kSlots; ++k) m_boxes[size_t(k)]->setPicture(pictures[size_t(k)]);
}

iconcombine::IconComposer::SaveResult PNGread::Save(const QString& Pathstring)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto result = m_model.Save(Pathstring);
    QApplication::restoreOverrideCursor();
    return result;
}

// box must be 0 to 4.
const QImage& PNGread::preview(int box) const { return m_boxes[size_t(box)]->picture(); }

QWidget* PNGread::previewBox(int box) const { return m_boxes[size_t(box)]; }

void PNGread::Picture1_MouseDown(int, QPointF pos)
{
    m_dragStart = pos;
    m_dragging = true;
}

void PNGread::Picture1_MouseMove(int, QPointF pos)
{
    if (!m_dragging) return;
    // The displacement is measured from the press point: press at (10, 10), move to (13.6, 8), and
    // the offset is (4, -2). The box index is ignored, so every box drags alike.
    m_model.SetDragOffset(num::CLng(pos.x() - m_dragStart.x()), num::CLng(pos.y() - m_dragStart.y()));
    Draw();
}

// Clearing the flag makes moves without a pressed button do nothing.
void PNGread::Picture1_MouseUp(int, QPointF) { m_dragging = false; }
