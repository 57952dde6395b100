/*
 * Reduces an image's BGR pixels to a palette with an octree held in one global State. BuildPalette
 * resets the tree, passes each pixel to AddColor, which descends one bit of each channel per
 * level, and calls ReduceTree whenever the leaves outnumber maxColors. FillPalette then numbers
 * the leaves and stores their mean colours, and GetPaletteIndex follows the same slot path down to
 * the first leaf. Nodes link to each other by pool index, because the pool vector can reallocate
 * as it grows.
 */
#include "imaging/modDither.h"

#include <algorithm>
#include <array>
#include <vector>

namespace modDither {
namespace {

constexpr int32_t kPoolStep = 1024;

// An inner node links up to eight children by pool index, 0 meaning none; a leaf gathers the count
// and channel sums of the pixels that reach it.
struct Node {
    bool leaf = false;
    // Set once an inner node is on its depth's reducible list, so later walks through it do not
    // list it again.
    bool queued = false;
    int64_t count = 0;  // 64-bit so a leaf of any image size cannot overflow
    int64_t blueSum = 0;
    int64_t greenSum = 0;
    int64_t redSum = 0;
    std::array<int32_t, 8> child{};
    int32_t next = 0;  // reducible list or free list
    int32_t paletteIndex = 0;
};

struct PaletteRecord {
    uint8_t red = 0, green = 0, blue = 0, spare = 0;
};

struct State {
    std::vector<Node> pool;  // index 0 unused, node 1 is the root
    // Counts the root. While the free list is empty, the live nodes are exactly 1 .. nodesInUse,
    // because freed indices are always reused first.
    int32_t nodesInUse = 0;
    int32_t freeHead = 0;
    std::array<int32_t, 9> reducible{};  // heads for depths 1..8
    std::vector<PaletteRecord> palette;
    int32_t nextPaletteIndex = -1;
};

State& state()
{
    static State s;
    return s;
}

// Depth d tests bit 8 - d of each channel: depth 1 tests the top bit (128), depth 8 the lowest.
constexpr std::array<uint8_t, 9> kLevelMask = {0, 128, 64, 32, 16, 8, 4, 2, 1};

// kBit[v] is 1 for v = 1, 2, 4 .. 128 and 0 otherwise, so kBit[c & mask] turns the tested bit into
// 0 or 1.
constexpr std::array<uint8_t, 129> makeBitTable()
{
    std::array<uint8_t, 129> t{};
    for (int i = 1; i <= 128; i <<= 1) t[i] = 1;
    return t;
}
constexpr std::array<uint8_t, 129> kBit = makeBitTable();

inline int slotOf(uint8_t mask, uint8_t blue, uint8_t green, uint8_t red)
{
    // Red gives slot bit 2, green bit 1 and blue bit 0: with mask 128, red 200, green 100 and blue
    // 130 give 4 + 0 + 1 = 5.
    return 4 * kBit[red & mask] + 2 * kBit[green & mask] + kBit[blue & mask];
}

}  // namespace

void InitOctree()
{
    State& s = state();
    s.reducible.fill(0);
    s.pool.assign(kPoolStep + 1, Node{});
    s.freeHead = 0;
    s.nextPaletteIndex = 0;
    s.nodesInUse = 1;
    s.palette.clear();
}

int32_t NewNode()
{
    State& s = state();
    ++s.nodesInUse;
    if (s.freeHead != 0) {
        int32_t n = s.freeHead;
        Node& node = s.pool[n];
        s.freeHead = node.next;
        node.child.fill(0);
        return n;
    }
    // The next fresh index, after the increment. The pool grows by a step at a multiple of
    // kPoolStep or at its end (n = 1024 gives 2049 nodes), which moves every node, so no Node
    // reference may be held across this call.
    int32_t n = s.nodesInUse;
    if (n % kPoolStep == 0 || static_cast<size_t>(n) >= s.pool.size())
        s.pool.resize(static_cast<size_t>(n) + kPoolStep + 1);
    return n;
}

void FreeNode(int32_t node)
{
    State& s = state();
    Node& n = s.pool[node];
    n.next = s.freeHead;
    s.freeHead = node;
    n.leaf = false;
    n.queued = false;
    --s.nodesInUse;
}

void AddColor(int32_t node, int32_t depth, int32_t leafDepth, int32_t& leafCount, uint8_t blue, uint8_t green,
              uint8_t red)
{
    State& s = state();
    // Iterative form of the recursive walk: one level per step.
    for (;;) {
        const int slot = slotOf(kLevelMask[depth], blue, green, red);
        int32_t child = s.pool[node].child[slot];
        if (child == 0) {
            child = NewNode();  // may grow the pool: index afresh below
            s.pool[node].child[slot] = child;
            Node& c = s.pool[child];
            c.leaf = (depth == leafDepth);
            c.count = c.blueSum = c.greenSum = c.redSum = 0;
            c.next = 0;
        }
        Node& c = s.pool[child];
        if (c.leaf) {
            // A leaf made by ReduceTree already has a count and was counted when it was merged, so
            // only a fresh leaf adds one. A merged leaf also ends the walk above leafDepth.
            if (c.count == 0) ++leafCount;
            ++c.count;
            c.blueSum += blue;
            c.greenSum += green;
            c.redSum += red;
            return;
        }
        if (!c.queued) {
            c.next = s.reducible[depth];
            s.reducible[depth] = child;
            c.queued = true;
        }
        node = child;
        ++depth;
    }
}

bool ReduceTree(int32_t& leafCount, int32_t leafDepth)
{
    State& s = state();
    int depth = leafDepth;
    while (depth >= 1 && s.reducible[depth] == 0) --depth;
    if (depth < 1) return false;

    const int32_t n = s.reducible[depth];
    s.reducible[depth] = s.pool[n].next;

    int64_t count = 0, blueSum = 0, greenSum = 0, redSum = 0;
    int32_t removed = 0;
    for (int slot = 0; slot < 8; ++slot) {
        const int32_t c = s.pool[n].child[slot];
        if (c == 0) continue;
        const Node& child = s.pool[c];
        count += child.count;
        blueSum += child.blueSum;
        greenSum += child.greenSum;
        redSum += child.redSum;
        FreeNode(c);
        s.pool[n].child[slot] = 0;
        ++removed;
    }
    // The children become one leaf: merging three leaves takes 257 down to 255.
    leafCount -= removed - 1;

    Node& node = s.pool[n];
    node.count = count;
    node.blueSum = blueSum;
    node.greenSum = greenSum;
    node.redSum = redSum;
    node.leaf = true;
    return true;
}

// The mean of a leaf's channel values, the remainder dropped.
uint8_t truncatedMean(int64_t sum, int64_t count)
{
    return static_cast<uint8_t>(std::min<int64_t>(sum / count, 255));
}

void FillPalette(int32_t& nextIndex, int32_t node)
{
    State& s = state();
    Node& n = s.pool[node];
    if (n.leaf) {
        n.paletteIndex = nextIndex;
        // A leaf past the palette's end, or one with no pixels, still takes an index but writes no
        // record.
        if (nextIndex >= 0 && static_cast<size_t>(nextIndex) < s.palette.size() && n.count > 0) {
            PaletteRecord& p = s.palette[nextIndex];
            p.red = truncatedMean(n.redSum, n.count);
            p.green = truncatedMean(n.greenSum, n.count);
            p.blue = truncatedMean(n.blueSum, n.count);
        }
        ++nextIndex;
        return;
    }
    for (int slot = 0; slot < 8; ++slot) {
        const int32_t c = s.pool[node].child[slot];
        if (c != 0) FillPalette(nextIndex, c);
    }
}

void BuildPalette(int32_t stride, int32_t height, int32_t rowEnd, std::span<const uint8_t> pixels,
                  int32_t maxColors, int32_t leafDepth)
{
    InitOctree();
    State& s = state();

    // The width must be a whole number of pixels: stride 8 with rowEnd 2 gives 2 pixels, while
    // stride 8 with rowEnd 0 fails.
    const bool sizesOk = stride > 0 && height > 0 && rowEnd >= 0 && rowEnd < stride && (stride - rowEnd) % 3 == 0 &&
                         static_cast<int64_t>(stride) * height <= static_cast<int64_t>(pixels.size()) &&
                         leafDepth >= 1 && leafDepth <= 8 && maxColors >= 1;
    if (!sizesOk) {
        s.palette.assign(16, PaletteRecord{});
        s.nextPaletteIndex = -1;
        return;
    }

    const int32_t width = (stride - rowEnd) / 3;
    int32_t leafCount = 0;
    // Bottom row first, each row from its last pixel; the row-end bytes are never read.
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = width - 1; x >= 0; --x) {
            const uint8_t* px = row + 3 * x;
            AddColor(1, 1, leafDepth, leafCount, px[0], px[1], px[2]);
            // ReduceTree fails once every inner node has been merged, so with a small maxColors
            // the leaf count can stay above it, up to the root's eight children.
            while (leafCount > maxColors) {
                if (!ReduceTree(leafCount, leafDepth)) break;
            }
        }
    }

    s.palette.assign(leafCount <= 16 ? 16 : 256, PaletteRecord{});
    s.nextPaletteIndex = 0;
    FillPalette(s.nextPaletteIndex, 1);
    s.nextPaletteIndex -= 1;
}

int32_t GetPaletteIndex(uint8_t blue, uint8_t green, uint8_t red)
{
    const State& s = state();
    if (s.pool.size() < 2) return 0;
    int32_t node = 1;
    for (int depth = 1; depth <= 8; ++depth) {
        const int32_t c = s.pool[node].child[slotOf(kLevelMask[depth], blue, green, red)];
        if (c == 0) return 0;
        // The first leaf on the path answers, so a merged leaf stands for every colour beneath it.
        if (s.pool[c].leaf) return s.pool[c].paletteIndex;
        node = c;
    }
    return 0;
}

int32_t GetColorCount() { return state().nextPaletteIndex; }

int32_t GetPaletteSize() { return static_cast<int32_t>(state().palette.size()); }

void GetPaletteColor(int32_t index, uint8_t& blue, uint8_t& green, uint8_t& red)
{
    const State& s = state();
    if (index < 0 || static_cast<size_t>(index) >= s.palette.size()) {
        blue = green = red = 0;
        return;
    }
    const PaletteRecord& p = s.palette[index];
    blue = p.blue;
    green = p.green;
    red = p.red;
}

}  // namespace modDither
