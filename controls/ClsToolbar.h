#pragma once
// Image strip: one bitmap holding same-size cells side by side; each cell is drawn on its
// own, faded by an opacity. Design data stores the bitmap as PNG.
//
// Appending builds a 500 x cell-height premultiplied bitmap; loading PNG bytes keeps the
// PNG's own size. Cell k covers columns [k * w, (k + 1) * w).
//
// The append position belongs to each strip (not to the whole program), so the first
// cell a control appends always lands in cell 0 whatever other strips did before.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

class QPainter;

class ClsToolbar {
public:
    static constexpr int32_t StripWidth = 500;

    ClsToolbar() = default;

    // Sets the cell size; every user calls it before appending or drawing.
    void GetImageSize(int32_t nWidth, int32_t nHeight);

    // Appends the image file nFilename (full path) as the next cell, scaled to the cell.
    // The name "1" leaves the cell empty. cInx and isInsert are accepted and not used.
    void SaveToStream(const QString& nFilename, int16_t cInx = 0, bool isInsert = false);
    // The same for an image already in memory; a null image leaves the cell empty.
    void AppendImage(const QImage& image);

    // Encodes the strip as a PNG file into nStream; 1 when bytes were produced, else 0
    // (nStream is then left as it was).
    int16_t QuitSaveStream(QByteArray& nStream) const;

    // Replaces the strip by the image decoded from the bytes; bytes that do not decode
    // leave the strip without a bitmap. The cell size is not touched.
    void LoadStream(const QByteArray& mStream);

    // Copies the cell-sized area at (oX, oY) into the target rectangle (dX, dY, dw, dH), alpha
    // scaled by Opacity. Coordinates round half to even; scaling follows the painter's hints.
    void DrawImage(QPainter& Grap, float Opacity, float dX, float dY, float dw, float dH, float oX,
                   float oY) const;

    // Removes cell cInx (0-based) and moves the cells right of it one cell left.
    // An index outside the strip changes nothing.
    void RemoveImage(int16_t cInx);

    // Starts a new build: the next append goes to cell 0 on a fresh strip.
    void ResetFill();

    const QImage& Bitmap() const { return m_strip; }
    bool HasBitmap() const { return !m_strip.isNull(); }
    int32_t CellWidth() const { return m_cellW; }
    int32_t CellHeight() const { return m_cellH; }
    // How many cells the bitmap holds (0 without a bitmap or cell width).
    int32_t CellCount() const;
    // Cell k as its own image (cell-sized, transparent where the strip ends).
    QImage Cell(int32_t k) const;

private:
    QImage m_strip;
    int32_t m_cellW = 0;
    int32_t m_cellH = 0;
    int32_t m_endPos = 0;   // x where the next appended cell starts
    bool m_filled = false;  // at least one append since the last reset
};
