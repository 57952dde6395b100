#pragma once
// Layer list: one 40-pixel row per layer, the top layer first, each with a thumbnail on a
// faint checkerboard drawn at the layer's opacity and the caption "Icon <n>". Only the rows in
// view are painted, straight onto the widget, so the list costs no memory per row beyond the
// entry; a row is repainted when its entry or its selection changes.
#include "controls/CtlCommon.h"

#include <QImage>
#include <QRegion>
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
    // Replaces row Index (marking it for repainting only when something differs); an index that
    // names no row changes nothing and returns false.
    bool UpdateImage(const QImage& new_Img, int32_t Width, int32_t Height, int32_t Index, double Opacity,
                     bool isVisible);
    // Sets up the scroll bar for the rows and marks the rows whose selection changed; does not
    // show them.
    void DrawLayers();
    // Repaints what changed since the last time, at the scroll position.
    void RefreshDraw();

    // The faint 5 x 5 checkerboard behind a thumbnail.
    static void DrawCheckerboard(QPainter& g, float x, float y, float width, float height);
    // Draws the source rectangle of the image into the destination at an opacity from 0 to 1;
    // all eight values are rounded to whole pixels (halves to even).
    static void DrawImageOpacity(QPainter& g, const QImage& image, float opacity, float x, float y, float width,
                                 float height, float srcX, float srcY, float srcWidth, float srcHeight);

    int32_t rowCount() const { return int32_t(m_rows.size()); }
    // The image row Index was given (a null one for no row).
    QImage RowImage(int32_t Index) const { return Index >= 0 && Index < rowCount() ? m_rows[size_t(Index)].image : QImage(); }
    // Height of all rows together (two pixels more than the rows), and the width they are drawn at.
    int32_t contentHeight() const;
    int32_t contentWidth() const;
    // Every row drawn into one image as the widget shows them, for inspection.
    QImage renderRows() const;
    // Rows the last paint drew.
    int32_t lastPaintedRows() const { return m_lastPaintedRows; }
    QScrollBar* scrollBar() const { return m_vs1; }
    // List row r (0 the top) in content coordinates; empty for no row.
    QRectF rowRect(int32_t r) const;

signals:
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void setUpScrollBar();
    // Paints list row r with its top at y.
    void drawRow(QPainter& g, int32_t r, float top) const;
    // Marks the row of entry e for the next RefreshDraw.
    void markEntry(int32_t e);

    int32_t m_selectedIndex = 0;
    int32_t m_drawnSelected = -1;  // the selection the rows were marked for
    std::vector<LayerEntry> m_rows;
    QScrollBar* m_vs1 = nullptr;
    bool m_showBuffer = false;  // false between Clean and the next RefreshDraw
    bool m_allDirty = true;
    QRegion m_dirty;  // content coordinates
    int32_t m_lastPaintedRows = 0;
    ctl::PressOwner m_owner;
};
