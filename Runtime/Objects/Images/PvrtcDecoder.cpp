#include "Runtime/Objects/Images/PvrtcDecoder.h"

#include <algorithm>

namespace
{
struct Colour
{
    int r, g, b, a; // 5-bit colour, 4-bit alpha
};

struct Block
{
    uint32_t modulation;
    uint32_t colours;
};

struct Grid
{
    const uint8_t* blocks;
    int countX, countY;
    int pixelsX; // 8 or 4 pixels a block across; always 4 down
};

// Block (x, y) in twiddled order: the bits of x and y interleaved (y lower)
// up to the smaller count, the larger coordinate's remaining bits above.
uint32_t TwiddledIndex(int countX, int countY, uint32_t x, uint32_t y)
{
    const uint32_t smaller = uint32_t(std::min(countX, countY));
    uint32_t rest = countY < countX ? x : y;
    uint32_t index = 0, bit = 1, out = 1;
    int shift = 0;
    while (bit < smaller)
    {
        if (y & bit)
            index |= out;
        if (x & bit)
            index |= out << 1;
        bit <<= 1;
        out <<= 2;
        ++shift;
    }
    return index | (rest >> shift) << (2 * shift);
}

Block ReadBlock(const Grid& grid, int x, int y)
{
    x = (x % grid.countX + grid.countX) % grid.countX;
    y = (y % grid.countY + grid.countY) % grid.countY;
    const uint8_t* p = grid.blocks + size_t(TwiddledIndex(grid.countX, grid.countY, uint32_t(x), uint32_t(y))) * 8;
    auto word = [](const uint8_t* q) { return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24; };
    return Block{word(p), word(p + 4)};
}

// Widened to 5-bit colour and 4-bit alpha by repeating top bits.
Colour ColourA(uint32_t c)
{
    if (c & 0x8000)
        return Colour{int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), int((c & 0x1E) | ((c & 0x1E) >> 4)), 0xF};
    return Colour{int(((c & 0xF00) >> 7) | ((c & 0xF00) >> 11)), int(((c & 0xF0) >> 3) | ((c & 0xF0) >> 7)),
                  int(((c & 0xE) << 1) | ((c & 0xE) >> 2)), int((c >> 11) & 0xE)};
}

Colour ColourB(uint32_t c)
{
    if (c & 0x80000000u)
        return Colour{int((c >> 26) & 0x1F), int((c >> 21) & 0x1F), int((c >> 16) & 0x1F), 0xF};
    return Colour{int(((c >> 23) & 0x1E) | ((c >> 27) & 0x1)), int(((c >> 19) & 0x1E) | ((c >> 23) & 0x1)),
                  int(((c >> 15) & 0x1E) | ((c >> 19) & 0x1)), int((c >> 27) & 0xE)};
}

// The modulation of a pixel of a block in eighths of B, before any
// interpolation of neighbours; punchThrough marks the 4-bit alpha-0 index.
int StoredModulation(const Grid& grid, const Block& block, int x, int y, bool& punchThrough, bool& stored)
{
    punchThrough = false;
    stored = true;
    static const int kWeights[4] = {0, 3, 5, 8};
    if (grid.pixelsX == 4)
    {
        const int index = int((block.modulation >> (2 * (y * 4 + x))) & 3);
        if (block.colours & 1)
        {
            punchThrough = index == 2;
            return index == 0 ? 0 : index == 3 ? 8 : 4;
        }
        return kWeights[index];
    }
    if (!(block.colours & 1))
        return (block.modulation >> (y * 8 + x)) & 1 ? 8 : 0;
    if ((x ^ y) & 1)
    {
        stored = false;
        return 0;
    }
    // Bit 0 borrows bit 1 and bit 20 bit 21: those two bits chose the mode.
    uint32_t bits = block.modulation;
    if (bits & 1)
        bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
    bits = (bits & ~1u) | ((bits >> 1) & 1u);
    const int slot = (y * 8 + x) / 2;
    return kWeights[(bits >> (2 * slot)) & 3];
}

int ModulationAt(const Grid& grid, int px, int py, bool& punchThrough)
{
    const int bx = px / grid.pixelsX, by = py / 4;
    const Block block = ReadBlock(grid, bx, by);
    bool stored = true;
    const int value = StoredModulation(grid, block, px - bx * grid.pixelsX, py - by * 4, punchThrough, stored);
    if (stored)
        return value;
    // Two bits per pixel, interpolated: the unstored half of a checkerboard
    // takes its neighbours, which are stored in whichever block holds them.
    const int width = grid.countX * grid.pixelsX, height = grid.countY * 4;
    auto neighbour = [&](int dx, int dy) {
        const int x = (px + dx + width) % width, y = (py + dy + height) % height;
        const int nbx = x / grid.pixelsX, nby = y / 4;
        bool unused = false, unusedStored = false;
        return StoredModulation(grid, ReadBlock(grid, nbx, nby), x - nbx * grid.pixelsX, y - nby * 4, unused, unusedStored);
    };
    if (block.modulation & 1)
    {
        if (block.modulation & (1u << 20))
            return (neighbour(0, -1) + neighbour(0, 1) + 1) / 2;
        return (neighbour(-1, 0) + neighbour(1, 0) + 1) / 2;
    }
    return (neighbour(-1, 0) + neighbour(1, 0) + neighbour(0, -1) + neighbour(0, 1) + 2) / 4;
}

// The four blocks around a pixel, decoded once per 2 x 2 neighbourhood.
struct Neighbourhood
{
    int left = -1 << 30, top = -1 << 30;
    Colour a[4], b[4]; // top-left, top-right, bottom-left, bottom-right

    void Load(const Grid& grid, int x, int y)
    {
        if (x == left && y == top)
            return;
        left = x;
        top = y;
        for (int k = 0; k < 4; ++k)
        {
            const Block block = ReadBlock(grid, x + (k & 1), y + (k >> 1));
            a[k] = ColourA(block.colours);
            b[k] = ColourB(block.colours);
        }
    }
};

// Bilinear blend of the four corner colours, widened to 8 bits.
void Interpolate(const Colour c[4], int wx, int wy, int pixelsX, int out[4])
{
    const int total = pixelsX * 4; // 16 or 32
    const int w[4] = {(pixelsX - wx) * (4 - wy), wx * (4 - wy), (pixelsX - wx) * wy, wx * wy};
    int sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        sum[0] += c[k].r * w[k];
        sum[1] += c[k].g * w[k];
        sum[2] += c[k].b * w[k];
        sum[3] += c[k].a * w[k];
    }
    // sum = total x value: 5-bit colour and 4-bit alpha widened by repeating top bits.
    const int colourShift = total == 16 ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        out[i] = (sum[i] >> (colourShift + 5)) + (sum[i] >> colourShift);
    out[3] = (sum[3] >> (colourShift + 3)) + (sum[3] >> (colourShift - 1));
}
} // namespace

void DecodePvrtc(bool twoBitsPerPixel, int width, int height, const uint8_t* blocks, int destinationWidth, int destinationHeight,
                 uint8_t* destination)
{
    Grid grid;
    grid.blocks = blocks;
    grid.pixelsX = twoBitsPerPixel ? 8 : 4;
    grid.countX = std::max(2, width / grid.pixelsX);
    grid.countY = std::max(2, height / 4);
    const int halfX = grid.pixelsX / 2;
    const int rows = std::min(destinationHeight, grid.countY * 4), columns = std::min(destinationWidth, grid.countX * grid.pixelsX);
    Neighbourhood around;
    for (int py = 0; py < rows; ++py)
        for (int px = 0; px < columns; ++px)
        {
            // Block centres lie at (pixelsX / 2, 2): the pixel sits between
            // the centres of blocks (left, top) and (left + 1, top + 1).
            const int left = (px - halfX) >= 0 ? (px - halfX) / grid.pixelsX : -1;
            const int top = (py - 2) >= 0 ? (py - 2) / 4 : -1;
            const int wx = px - halfX - left * grid.pixelsX, wy = py - 2 - top * 4;
            around.Load(grid, left, top);
            int a[4], b[4];
            Interpolate(around.a, wx, wy, grid.pixelsX, a);
            Interpolate(around.b, wx, wy, grid.pixelsX, b);
            bool punchThrough = false;
            const int m = ModulationAt(grid, px, py, punchThrough);
            uint8_t* out = destination + (size_t(py) * destinationWidth + px) * 4;
            for (int i = 0; i < 4; ++i)
                out[i] = uint8_t((a[i] * (8 - m) + b[i] * m) / 8);
            if (punchThrough)
                out[3] = 0;
        }
}
