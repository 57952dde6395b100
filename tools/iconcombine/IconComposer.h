#pragma once
// The frame sets of the combining tool, without widgets: a base icon and an element icon
// read from files, laid over each other at five icon sizes for the previews and for the
// icon file that a save writes.
#include "imaging/ClsFilters.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace iconcombine {

constexpr int kSlots = 5;
// Slot k: icon size and position factor. The factors are these decimals, not size / 256.
constexpr std::array<int, kSlots> kSlotSize{256, 48, 32, 24, 16};
constexpr std::array<double, kSlots> kSlotFactor{1, 0.18, 0.12, 0.09, 0.06};

// Slot of a frame by its width; -1 for any other width.
int SlotOfWidth(int width);
// Where a slot places the base frame (x) and the element frame (x, y) in a written icon:
// the base rounds halves to even, the element rounds down.
int BaseXInFile(float posValueX, int slot);
int ElementCoordInFile(float objPos, int slot);
// The same places in the previews, kept fractional.
QPointF BasePosInPreview(float posValueX, int slot);
QPointF ElementPosInPreview(float objPosX, float objPosY, int slot);

struct IconFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dragX = 0;  // pointer displacement of the last drag over the previews
    int32_t dragY = 0;
    int16_t bitCount = 0;
    QImage image;  // Format_ARGB32, top row first
};

// Only frames of more than 8 bits per pixel are drawn and written.
inline bool IsDrawn(const IconFrame& f) { return f.bitCount > 8; }

class IconComposer {
public:
    // Treatment of each frame read.
    enum Style : int16_t { StyleInvert = 0, StyleLight = 1, StyleNone = 2 };
    enum class SaveResult { Written, NothingToWrite, WriteFailed };
    // Why the last read failed.
    enum class ReadError { None, CannotRead, NotAnIcon };

    // Reads every frame of an icon file into the frame set; with mObj the element set becomes
    // a copy of it. Of each directory entry only the image offset is used: a frame's size
    // comes from its own header (bitmap or PNG). All or nothing: a file with any frame that
    // cannot be read fails, leaving the frame set empty and the element set as it was.
    bool LoadImageFromFile(const QString& Filename, bool mObj = false, int16_t iStyle = StyleInvert);
    ReadError LastReadError() const { return m_readError; }
    // The system's reason when the file could not be read.
    const QString& LastReadReason() const { return m_readReason; }

    void setPosValueX(int16_t v) { m_posValueX = float(v); }
    void setObjPosValueX(int16_t v) { m_objPosValueX = float(v); }
    void setObjPosValueY(int16_t v) { m_objPosValueY = float(v); }
    float PosValueX() const { return m_posValueX; }
    float ObjPosValueX() const { return m_objPosValueX; }
    float ObjPosValueY() const { return m_objPosValueY; }

    bool Loaded() const { return m_loaded; }
    const std::vector<IconFrame>& Frames() const { return m_frames; }
    const std::vector<IconFrame>& ObjFrames() const { return m_objFrames; }

    // The five previews: white, slot-sized, base and element frames at fractional places.
    std::array<QImage, kSlots> DrawPreviews() const;
    // The images a save writes, one per slot (null where the frame set has none of that
    // width); a later frame of a width replaces an earlier one.
    std::array<QImage, kSlots> RenderSave() const;
    // Writes the rendered images, largest first, as the icon file `Pathstring` (atomically).
    SaveResult Save(const QString& Pathstring, QString* error = nullptr) const;

    // Records a drag displacement on the first five frames (it does not move them).
    void SetDragOffset(int32_t dx, int32_t dy);

private:
    void ClearImages();

    std::vector<IconFrame> m_frames;
    std::vector<IconFrame> m_objFrames;
    int32_t m_imageCount = 0;
    bool m_loaded = false;
    float m_posValueX = 0;
    float m_objPosValueX = 0;
    float m_objPosValueY = 0;
    std::optional<ClsFilters> m_filters;
    ReadError m_readError = ReadError::None;
    QString m_readReason;
};

}  // namespace iconcombine
