#pragma once
// One layer of the icon document and the document state the main window owns. Widget-free:
// the tests drive it directly.
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// A layer record. Images are straight Format_ARGB32 and implicitly shared, so copying a
// record (undo, clipboard) costs nothing until one side changes its pixels.
struct IconLayer {
    float Opacity = 1.0f;
    QImage Image;
    QRegion HitRegion;  // opaque bitmap pixels at the layer's position (hitregion::TopLayerAt)
    float Left = 0, Top = 0, Width = 0, Height = 0;
    float OldLeft = 0, OldTop = 0, OldWidth = 0, OldHeight = 0;
    int32_t ScaleOffset = 0;
    int32_t BaseWidth = 0;
    int32_t BaseHeight = 0;
    int32_t Hue = 0;
    int32_t Contrast = 50;
    int32_t Brightness = 50;
    int32_t Saturation = 40;
    QByteArray PngData;  // filled only while the document file is written or read
    int32_t PngUpper = -1;
    int16_t Visible = -1;  // -1 shown, 0 hidden
    QPainterPath ClipPath;
    int16_t HasClipPath = 0;
    // Who the layer is: a drag and an adjustment run find their layer by it. Plain copies keep
    // it (an undo step restores the same layers); a layer made from another is MadeFrom it.
    uint64_t Key = NewKey();

    static uint64_t NewKey();
    // The record's fields as a layer of its own: a new Key, never the source's.
    static IconLayer MadeFrom(const IconLayer& source);
};

// One undo step: the whole layer list. Layer images are shared with the document until
// either side changes them.
struct UndoSnapshot {
    int16_t LayerCount = 0;
    int16_t SelectedLayer = -1;
    std::vector<IconLayer> Layers;
};

// The document: page, layer stack, selection and the flags the window keeps about it.
class IconDocument {
public:
    std::vector<IconLayer> Layers;  // index 0 is the bottom layer
    int16_t SelectedLayer = -1;
    int16_t DocumentOpen = 0;  // -1 once a document exists
    int16_t Modified = 0;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    int32_t PageColor = 0;  // ARGB; 0 is a transparent page
    QString DocumentPath;

    int16_t LayerCount() const { return static_cast<int16_t>(Layers.size()); }
    bool HasSelection() const { return SelectedLayer >= 0 && SelectedLayer < LayerCount(); }
    // The selected record, or null when none is selected (also for a stale index).
    IconLayer* Selected() { return HasSelection() ? &Layers[size_t(SelectedLayer)] : nullptr; }
    const IconLayer* Selected() const { return HasSelection() ? &Layers[size_t(SelectedLayer)] : nullptr; }

    // Sets the record's adjustment values to neutral (hue 0, contrast 50, brightness 50,
    // saturation 40).
    void ResetLayerAdjust(int index);

    // Empties the document (New/Open start from here).
    void Clear();

    // Whether every layer has a Key of its own (and none is 0, which finds no layer). Every
    // command that adds or replaces layers leaves the document so.
    bool IdentitiesUnique() const;
};
