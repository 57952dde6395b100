#pragma once
// Image holder: keeps one image in a one-cell image strip (carried as PNG bytes, "IMG")
// and draws it on request onto a host's surface at any place, size and opacity. It shows
// nothing itself.
#include "controls/ClsToolbar.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <memory>

class QPaintDevice;
class QPainter;

class CtlImageStore : public QWidget {
    Q_OBJECT
public:
    explicit CtlImageStore(QWidget* parent = nullptr);
    ~CtlImageStore() override;

    // Draws the image into (x, y, w, h) of the device with an opacity from 0 (invisible) to
    // 1 (unchanged); fractions fade it.
    void Drawing(QPaintDevice* hdc, float x, float y, int32_t w, int32_t h, double Opacity = 1);
    // The same onto a painter the caller owns.
    void DrawingGraphics(QPainter& Graphics, float x, float y, int32_t w, int32_t h, double Opacity = 1);

    QString InformationImage() const { return m_imageFile; }
    // A non-empty name (relative to the program folder) becomes the held image; "" is ignored.
    void setInformationImage(const QString& value);
    int32_t ImageWidth() const { return m_iWidth; }
    void setImageWidth(int32_t value) { m_iWidth = value; }
    int32_t ImageHeight() const { return m_iHeight; }
    void setImageHeight(int32_t value) { m_iHeight = value; }

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    const ClsToolbar* strip() const { return m_strip.get(); }

private:
    ClsToolbar& ensureStrip();

    QString m_imageFile;
    int32_t m_iWidth = 32;
    int32_t m_iHeight = 32;
    std::unique_ptr<ClsToolbar> m_strip;
};
