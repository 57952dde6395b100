#pragma once
// Octree palette builder for GIF export. Input: BGR rows padded to 4 bytes. A palette entry is
// the mean of one leaf's pixels; no dithering. One global tree, rebuilt by each Build: the
// lookups answer for the latest build only. Not thread-safe; call from the GUI thread.
#include <cstdint>
#include <span>

namespace modDither {

// Builds the tree from every pixel of the buffer and fills the palette. `stride` is the row
// length in bytes, `rowEnd` the zero bytes that end each row (the width is
// (stride - rowEnd) / 3). A buffer that does not match those sizes builds an empty palette
// (GetColorCount -1). The GIF conversion passes 256 colours and leaf depth 8.
void BuildPalette(int32_t stride, int32_t height, int32_t rowEnd, std::span<const uint8_t> pixels,
                  int32_t maxColors, int32_t leafDepth);
// Palette index of a colour of the last build's pixels; 0 for a colour the build never saw
// when no leaf lies on its path.
int32_t GetPaletteIndex(uint8_t blue, uint8_t green, uint8_t red);
// Highest palette index of the last build (the number of colours minus 1).
int32_t GetColorCount();
// The colour of a palette entry; an index outside the palette gives black.
void GetPaletteColor(int32_t index, uint8_t& blue, uint8_t& green, uint8_t& red);
// Palette records of the last build: 16 when it ended with at most 16 leaves, else 256.
int32_t GetPaletteSize();

// The building blocks of BuildPalette.
void InitOctree();
void AddColor(int32_t node, int32_t depth, int32_t leafDepth, int32_t& leafCount, uint8_t blue, uint8_t green,
              uint8_t red);
// Merges the children of the most recently queued inner node of the deepest non-empty
// reducible list into it; false when no node can be merged.
bool ReduceTree(int32_t& leafCount, int32_t leafDepth);
int32_t NewNode();
void FreeNode(int32_t node);
// Numbers the leaves below `node` depth-first (slot 0 first) and writes their average colours.
void FillPalette(int32_t& nextIndex, int32_t node);

}  // namespace modDither
