#pragma once
// Styles, effects, colour adjustments, neighbourhood filters, hit regions and the crop
// selection. Members work on straight Format_ARGB32 images; styles hand back new images,
// filters change the image they are given.
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <cstdint>
#include <optional>

class QPainter;

class ClsFilters {
public:
    // ---- hit regions, edges, styles and effects ----
    // (declared and built with the styles)

    // ---- colour adjustments, neighbourhood filters, crop selection ----
    // (declared and built with the adjustments)

private:
    // Crop selection state.
    std::optional<QRegion> m_selection;         // union of the shapes added since CreateCrop
    std::optional<QRegion> m_displayedSelection;  // selection in canvas coordinates, for hit tests
    int32_t m_shapeCount = 0;
};
