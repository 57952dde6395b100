#pragma once
// The preview and writer control of the combining tool: five preview boxes (256, 48, 32, 24
// and 16 pixels) over an IconComposer that does the reading, composing and writing.
#include "tools/iconcombine/IconComposer.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <array>

class PNGreadBox;

class PNGread : public QWidget {
    Q_OBJECT
public:
    explicit PNGread(QWidget* parent = nullptr);

    bool LoadImageFromFile(const QString& Filename, bool mObj = false, int16_t iStyle = 0);
    // Loads two images of any readable format; nothing draws or saves them.
    void OpenPNG(const QString& Filename1, const QString& Filename2);
    void Draw();
    void setPosValueX(int16_t v) { m_model.setPosValueX(v); }
    void setObjPosValueX(int16_t v) { m_model.setObjPosValueX(v); }
    void setObjPosValueY(int16_t v) { m_model.setObjPosValueY(v); }
    // Writes the icon file, with the busy pointer showing meanwhile.
    iconcombine::IconComposer::SaveResult Save(const QString& Pathstring);

    iconcombine::IconComposer& model() { return m_model; }
    const QImage& preview(int box) const;
    QWidget* previewBox(int box) const;

    // Drag over any preview box (pixels of the box).
    void Picture1_MouseDown(int Index, QPointF pos);
    void Picture1_MouseMove(int Index, QPointF pos);
    void Picture1_MouseUp(int Index, QPointF pos);

private:
    iconcombine::IconComposer m_model;
    std::array<PNGreadBox*, iconcombine::kSlots> m_boxes{};
    QImage m_basePicture;
    QImage m_objPicture;
    bool m_dragging = false;
    QPointF m_dragStart;
};
