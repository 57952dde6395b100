#pragma once
// The icon-size picker: reads the frames of an icon file and shows the offered ones (more
// than 8 bits per pixel, or all of them when none has more) side by side in a horizontally scrolling strip, 100 pixels per
// frame, each captioned with its size. A click selects a frame, a double click reports
// Dbclick.
#include "controls/IconFileReader.h"

#include <QImage>
#include <QRect>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <vector>

class QScrollBar;

class CtlIconLoad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 100;
    // The strip shows at most this many frames: 100-pixel cells within a 16-bit scroll range.
    static constexpr int kMaxOffered = 327;

    explicit CtlIconLoad(QWidget* parent = nullptr);
    ~CtlIconLoad() override;

    // A copy of the selected frame's image; mImage stays as it is when none is selected.
    void GetImage(QImage& mImage) const;
    // Reads the file; true when the header was accepted and at least one frame could be
    // read (bad frames are left out). Clears the selection.
    bool LoadImageFromFile(const QString& Filename);
    // Paints the strip; selects the first offered frame when none is selected.
    void DrawIcon();
    // Fits SrcW x SrcH into DstW x DstH without enlarging; centring offsets in bfx, bfy.
    static void GetBestFitInfo(float SrcW, float SrcH, float DstW, float DstH, float& bfx, float& bfy, float& bfw,
                               float& bfh);
    // The control's background, an OLE colour (red in the low byte).
    int32_t Color() const { return m_color; }
    void setColor(int32_t oleColor);

    // Design data: "Color" (missing: the current background), always written.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // State, for the host and the tests.
    const std::vector<IconFileReader::IconFrame>& frames() const { return m_frames; }
    bool loaded() const { return m_loaded; }
    int32_t selectedIndex() const { return m_selected; }
    QRect cell(int frameIndex) const;  // empty for a frame without a cell
    int offeredCount() const;
    QWidget* strip() const;
    QScrollBar* scrollBar() const { return m_hs1; }
    const QImage& stripSurface() const { return m_surface; }

signals:
    void Dbclick();
    // The selected index changed (-1 for none).
    void selectionChanged(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Strip;
    void FreeImages();
    void layoutParts();
    void setSelected(int index);
    void stripPressed(QPoint pos);
    void resizeSurface(QSize size);

    std::vector<IconFileReader::IconFrame> m_frames;
    std::vector<QRect> m_cells;
    bool m_loaded = false;
    bool m_sizedByLoad = false;  // the strip's width follows the offered frames
    int32_t m_selected = -1;
    int32_t m_color = static_cast<int32_t>(0x8000000Fu);  // the system face colour
    Strip* m_strip = nullptr;  // Picture1
    QScrollBar* m_hs1 = nullptr;
    void updateScrollRange();
    QImage m_surface;  // what is drawn on the strip, kept between repaints
};
