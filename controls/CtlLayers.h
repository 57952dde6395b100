#pragma once
// Layer list: one 40-pixel row per layer, the top layer first, each with a thumbnail on a
// faint checkerboard drawn at the layer's opacity and the caption "Icon <n>". The rows are
// painted once into an off-screen buffer as high as all rows; the scroll bar only moves
// the view of that buffer.
#include "imaging/DIBSave.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <vector>

class QPainter;
class QScrollBar;

struct LayerEntry {
    QImage image;  // the control's own copy
    int32_t Width = 0;
    int32_t Height = 0;
    double Opacity = 1;
    bool isVisible = true;
};

class CtlLayers : public QWidget {
    Q_OBJECT
public:
    explicit CtlLayers(QWidget* parent = nullptr);
    ~CtlLayers() override;

    static constexpr int32_t RowHeight = 40;

    // The selected row's entry index (the host's layer index); writing does not redraw.
    int32_t SelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int32_t Value) { m_selectedIndex = Value; }

    // Drops every row and clears the control's surface.
    void Clean();
    // Appends a row; entry 0 is the bottom layer.
    void LoadImage(const QImage& new_Img, int32_t Width, int32_t Height, double Opacity, bool isVisible);
    // Replaces row Index; an index that names no row changes nothing and returns false.
    bool UpdateImage(const QImage& new_Img, int32_t Width, int32_t Height, int32_t Index, double Opacity,
                     bool isVisible);
    // Paints every row into the buffer and sets up the scroll bar; does not show it.
    void DrawLayers();
    // Shows the buffer at the scroll position.
    void RefreshDraw();

    // The faint 5 x 5 checkerboard behind a thumbnail.
    static void DrawCheckerboard(QPainter& g, float x, float y, float width, float height);
    // Draws the source rectangle of the image into the destination at an opacity from 0 to 1;
    // all eight values are rounded to whole pixels (halves to even).
    static void DrawImageOpacity(QPainter& g, const QImage& image, float opacity, float x, float y, float width,
                                 float height, float srcX, float srcY, float srcWidth, float srcHeight);

    int32_t rowCount() const { return int32_t(m_rows.size()); }
    const DIBSave& buffer() const { return m_buffer; }
    QScrollBar* scrollBar() const { return m_vs1; }
    QRectF rowRect(int32_t r) const { return r >= 0 && r < int32_t(m_rowRects.size()) ? m_rowRects[r] : QRectF(); }

signals:
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void setUpScrollBar();

    DIBSave m_buffer;
    int32_t m_selectedIndex = 0;
    std::vector<QRectF> m_rowRects;
    std::vector<LayerEntry> m_rows;
    QScrollBar* m_vs1 = nullptr;
    bool m_showBuffer = false;  // false between Clean and the next RefreshDraw
};
