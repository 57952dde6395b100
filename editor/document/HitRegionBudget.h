#pragma once
// What the hit regions of one document may hold: at most kMaxDocumentRects rectangles (16 bytes
// each). Layers get their exact region while their worst case, then their real runs, fit what
// the layers before them hold; a layer past that gets the bounding box of its opaque pixels.
#include "editor/document/IconLayer.h"

#include <cstdint>
#include <vector>

namespace hitregion {

constexpr int64_t kMaxDocumentRects = int64_t(4) << 20;

// Builds the hit regions of `layers` at `level`, in their order, on several threads; `rects`
// holds the rectangles of the document's regions built before and grows by theirs.
void BuildWithinBudget(const std::vector<IconLayer*>& layers, int32_t level, int64_t& rects,
                       int64_t maxRects = kMaxDocumentRects);

}  // namespace hitregion
