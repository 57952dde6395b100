#pragma once
// Caption strip: a wrapped text in its own font and colour with an optional 20 x 20 tip
// image at the left, kept in a one-cell image strip that travels as PNG bytes ("IMG").
// The surface keeps what was drawn until the next Drawing().
#include "controls/ClsToolbar.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <memory>

class CtlCaptions : public QWidget {
    Q_OBJECT
public:
    explicit CtlCaptions(QWidget* parent = nullptr);
    ~CtlCaptions() override;

    // Paints the control again.
    void Drawing();

    QString TipImage() const { return m_tipImage; }
    // A non-empty file name puts that image into the strip's cell 0; "" changes nothing.
    void setTipImage(const QString& value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& value);
    // False shows the tip image, True hides it (seen at the next Drawing()).
    bool DisplayImage() const { return m_displayImage; }
    void setDisplayImage(bool value) { m_displayImage = value; }
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& value) { m_fontName = value; }
    // Read rounded to a whole number (8.25 reads 8).
    int32_t FontSize() const;
    void setFontSize(int32_t value) { m_fontSize = float(value); }
    int32_t ForeColor() const { return m_foreColor; }
    void setForeColor(int32_t value) { m_foreColor = value; }

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    const ClsToolbar* strip() const { return m_strip.get(); }
    // What the surface holds now.
    const QImage& surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ClsToolbar& ensureStrip();

    QString m_caption;
    QString m_tipImage;
    bool m_displayImage = false;
    QString m_fontName = QStringLiteral("Verdana");
    float m_fontSize = 8.25f;
    int32_t m_foreColor = 0x808080;  // grey RGB(128, 128, 128)
    std::unique_ptr<ClsToolbar> m_strip;
    QImage m_surface;
};
