#include "editor/document/IconLayer.h"

#include <algorithm>
#include <atomic>

uint64_t IconLayer::NewKey()
{
    // Any thread may make a record.
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

IconLayer IconLayer::MadeFrom(const IconLayer& source)
{
    IconLayer l = source;
    l.Key = NewKey();
    return l;
}

void IconDocument::ResetLayerAdjust(int index)
{
    if (index < 0 || index >= LayerCount()) return;
    IconLayer& l = Layers[size_t(index)];
    l.Hue = 0;
    l.Contrast = 50;
    l.Brightness = 50;
    l.Saturation = 40;
}

void IconDocument::Clear()
{
    Layers.clear();
    SelectedLayer = -1;
    Modified = 0;
    DocumentPath.clear();
}

bool IconDocument::IdentitiesUnique() const
{
    std::vector<uint64_t> keys;
    keys.reserve(Layers.size());
    for (const IconLayer& l : Layers) keys.push_back(l.Key);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end() && (keys.empty() || keys.front() != 0);
}
