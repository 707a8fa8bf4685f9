/*
 * Turns ETC2 and PVRTC blocks into rows of RGBA32 pixels. DecompressNativeTextureFormat rejects
 * bad arguments, hands PVRTC data over whole to DecodePvrtc and walks ETC2 data block by block,
 * left to right and top to bottom. Each 8-byte unit is read big-endian into one 64-bit word, and
 * the block decoders pick their fields from it by bit number, bit 0 being the lowest. A block is
 * expanded into a 4x4 scratch array, colour before alpha, then copied to the destination with
 * clipping. No state is kept between calls.
 */
#include "Runtime/Objects/Images/TextureDecompression.h"

#include <algorithm>

#include "Runtime/Objects/Images/PvrtcDecoder.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Each row holds a small and a large step; the sign comes from the pixel index, so only magnitudes
// are stored.
const int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Columns 0-3 darken and 4-7 brighten: each entry in the right half is the left one negated, less
// 1 (-15 pairs with 14).
const int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12}, {-2, -4, -6, -13, 1, 3, 5, 12},
    {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},  {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},
    {-2, -6, -8, -10, 1, 5, 7, 9},  {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},   {-3, -5, -7, -9, 2, 4, 6, 8}};

inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}
// Both ends are inclusive: Bits(v, 39, 37) is a 3-bit value. The field must be at most 32 bits
// wide to fit the result.
inline uint32_t Bits(uint64_t v, int high, int low)
{
    return uint32_t((v >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}
inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// The widening helpers repeat the top bits in the freed low bits, so 0 stays 0 and the largest
// input becomes exactly 255. Here 10 gives 160 | 10 = 170.
inline int Extend4(uint32_t c)
{
    return int(c << 4 | c);
}
// 16 gives 128 | 4 = 132, and 31 gives 248 | 7 = 255.
inline int Extend5(uint32_t c)
{
    return int(c << 3 | c >> 2);
}
inline int Extend6(uint32_t c)
{
    return int(c << 2 | c >> 4);
}
inline int Extend7(uint32_t c)
{
    return int(c << 1 | c >> 6);
}
// Two's complement in 3 bits: 3 stays 3, 5 becomes -3, giving a range of -4 to 3.
inline int SignExtend3(uint32_t v)
{
    return v >= 4 ? int(v) - 8 : int(v);
}

// One 4x4 block into `out` (16 RGBA pixels, row-major). `punchThrough`
// reads bit 33 as the opaque flag of the punch-through alpha format.
void DecodeEtc2ColorBlock(uint64_t block, bool punchThrough, uint8_t out[16][4])
{
    const bool flag33 = Bits(block, 33, 33) != 0;
    // The punch-through format has no individual mode, since bit 33 is taken by the opaque flag;
    // its blocks are always read as differential.
    const bool differential = punchThrough || flag33;
    const bool opaque = !punchThrough || flag33;
    auto pixelIndex = [block](int x, int y)
    {
        // Pixels are numbered down the columns, not along the rows, and the two index bits lie 16
        // apart: x = 1, y = 2 is pixel 6, with its high bit at 22 and its low bit at 6.
        const int i = x * 4 + y;
        return int(Bits(block, 16 + i, 16 + i) << 1 | Bits(block, i, i));
    };
    auto put = [&out](int x, int y, int r, int g, int b, int a)
    {
        uint8_t* p = out[y * 4 + x];
        p[0] = uint8_t(Clamp255(r));
        p[1] = uint8_t(Clamp255(g));
        p[2] = uint8_t(Clamp255(b));
        p[3] = uint8_t(a);
    };
    // Shared by the T and H modes, where the index picks one of four finished colours. In a
    // non-opaque block index 2 means a transparent black pixel instead.
    auto paint = [&](const int(&colors)[4][3])
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int index = pixelIndex(x, y);
                if (!opaque && index == 2)
                    put(x, y, 0, 0, 0, 0);
                else
                    put(x, y, colors[index][0], colors[index][1], colors[index][2], 255);
            }
    };

    int base[2][3];
    if (differential)
    {
        const int r = int(Bits(block, 63, 59)), g = int(Bits(block, 55, 51)), b = int(Bits(block, 47, 43));
        // The second colour is a signed offset from the first. A sum outside 0..31 is no valid
        // colour and selects another mode instead: red 30 with offset 3 gives 33, so the block is
        // T mode. The tests must run in the order red, green, blue, because a block in an earlier
        // mode may hold any bits in the later channels.
        const int r2 = r + SignExtend3(Bits(block, 58, 56)), g2 = g + SignExtend3(Bits(block, 50, 48)),
                  b2 = b + SignExtend3(Bits(block, 42, 40));
        if (r2 < 0 || r2 > 31)
        {
            // T mode.
            const int c1[3] = {Extend4(Bits(block, 60, 59) << 2 | Bits(block, 57, 56)), Extend4(Bits(block, 55, 52)),
                               Extend4(Bits(block, 51, 48))};
            const int c2[3] = {Extend4(Bits(block, 47, 44)), Extend4(Bits(block, 43, 40)), Extend4(Bits(block, 39, 36))};
            // Bit 33 is skipped because it is the differential or opaque flag, so the 3-bit
            // distance index is split around it.
            const int d = kEtcDistances[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
            const int colors[4][3] = {
                {c1[0], c1[1], c1[2]}, {c2[0] + d, c2[1] + d, c2[2] + d}, {c2[0], c2[1], c2[2]}, {c2[0] - d, c2[1] - d, c2[2] - d}};
            paint(colors);
            return;
        }
        if (g2 < 0 || g2 > 31)
        {
            // H mode.
            const uint32_t r1 = Bits(block, 62, 59), g1 = Bits(block, 58, 56) << 1 | Bits(block, 52, 52);
            const uint32_t b1 = Bits(block, 51, 51) << 3 | Bits(block, 49, 47);
            const uint32_t r2h = Bits(block, 46, 43), g2h = Bits(block, 42, 39), b2h = Bits(block, 38, 35);
            // The lowest bit of the distance index is not stored but implied by the order of the
            // two 12-bit colours; equal colours count as 1. The comparison has to use the raw
            // 4-bit channels.
            const uint32_t order = (r1 << 8 | g1 << 4 | b1) >= (r2h << 8 | g2h << 4 | b2h) ? 1 : 0;
            const int d = kEtcDistances[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | order];
            const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)}, c2[3] = {Extend4(r2h), Extend4(g2h), Extend4(b2h)};
            const int colors[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                                      {c1[0] - d, c1[1] - d, c1[2] - d},
                                      {c2[0] + d, c2[1] + d, c2[2] + d},
                                      {c2[0] - d, c2[1] - d, c2[2] - d}};
            paint(colors);
            return;
        }
        if (b2 < 0 || b2 > 31)
        {
            // Planar mode: always opaque.
            const int ro = Extend6(Bits(block, 62, 57)), go = Extend7(Bits(block, 56, 56) << 6 | Bits(block, 54, 49));
            const int bo = Extend6(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39));
            const int rh = Extend6(Bits(block, 38, 34) << 1 | Bits(block, 32, 32)), gh = Extend7(Bits(block, 31, 25));
            const int bh = Extend6(Bits(block, 24, 19)), rv = Extend6(Bits(block, 18, 13)), gv = Extend7(Bits(block, 12, 6));
            const int bv = Extend6(Bits(block, 5, 0));
            // Colours at the origin, at x = 4 and at y = 4 span a plane, and + 2 rounds the
            // division by 4. With ro = 100 and rh = 140, pixel (2, 0) gets (80 + 400 + 2) >> 2 =
            // 120. Slopes can leave 0..255, which put clamps.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    put(x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2, (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                        (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
            return;
        }
        base[0][0] = Extend5(uint32_t(r));
        base[0][1] = Extend5(uint32_t(g));
        base[0][2] = Extend5(uint32_t(b));
        base[1][0] = Extend5(uint32_t(r2));
        base[1][1] = Extend5(uint32_t(g2));
        base[1][2] = Extend5(uint32_t(b2));
    }
    else
    {
        base[0][0] = Extend4(Bits(block, 63, 60));
        base[1][0] = Extend4(Bits(block, 59, 56));
        base[0][1] = Extend4(Bits(block, 55, 52));
        base[1][1] = Extend4(Bits(block, 51, 48));
        base[0][2] = Extend4(Bits(block, 47, 44));
        base[1][2] = Extend4(Bits(block, 43, 40));
    }
    // The block is split into two halves, each with its own base colour and modifier row: left and
    // right, or top and bottom when flip is set.
    const int tables[2] = {int(Bits(block, 39, 37)), int(Bits(block, 36, 34))};
    const bool flip = Bits(block, 32, 32) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = pixelIndex(x, y);
            if (!opaque && index == 2)
            {
                put(x, y, 0, 0, 0, 0);
                continue;
            }
            const int a = kEtcModifiers[tables[sub]][0], b = kEtcModifiers[tables[sub]][1];
            // The high index bit is the sign and the low one selects the larger step: with row {5,
            // 17}, index 3 gives -17.
            int modifier = index == 0 ? a : index == 1 ? b : index == 2 ? -a : -b;
            // Non-opaque blocks give up the small step: index 2 is transparent and index 0 is the
            // plain base colour.
            if (!opaque && index == 0)
                modifier = 0;
            put(x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

// Writes only the alpha byte of each pixel, so it must run after the colour decoder, which sets
// that byte to 255.
void DecodeEacAlphaBlock(uint64_t block, uint8_t out[16][4])
{
    const int baseValue = int(Bits(block, 63, 56));
    const int multiplier = int(Bits(block, 55, 52));
    const int* table = kEacModifiers[Bits(block, 51, 48)];
    for (int i = 0; i < 16; ++i)
    {
        // Indices run from the high bits down, 3 bits each, again by columns: i = 5 is pixel (1,
        // 1) at bits 32..30. With base 128, multiplier 2 and modifier -15 the alpha is 98.
        const int index = int(Bits(block, 47 - i * 3, 45 - i * 3));
        const int x = i / 4, y = i % 4;
        out[y * 4 + x][3] = uint8_t(Clamp255(baseValue + table[index] * multiplier));
    }
}
} // namespace

bool HasSoftwareDecoder(int format)
{
    return format == kTexFormatETC2_RGB || format == kTexFormatETC2_RGBA1 || format == kTexFormatETC2_RGBA8 ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4);
}

bool DecompressNativeTextureFormat(int format, int width, int height, const uint32_t* source, int destinationWidth, int destinationHeight,
                                   uint32_t* destination, size_t sourceBytes)
{
    if (!HasSoftwareDecoder(format) || source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    const uint8_t* blocks = reinterpret_cast<const uint8_t*>(source);
    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
    {
        DecodePvrtc(format <= kTexFormatPVRTC_RGBA2, width, height, blocks, destinationWidth, destinationHeight, out);
        return true;
    }
    // Partly covered blocks count as whole ones: a width of 6 needs 2 blocks.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const int blockBytes = format == kTexFormatETC2_RGBA8 ? 16 : 8;
    // A level's storage is sized by its pixels, not by whole blocks (6x6 is
    // 18 bytes, not 4 blocks): blocks past its end read as zeros.
    const size_t stored = sourceBytes != SIZE_MAX ? sourceBytes : CalculateImageSize(width, height, uint32_t(format));
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const size_t offset = size_t(by * blocksX + bx) * size_t(blockBytes);
            const uint8_t* block = blocks + offset;
            uint8_t padded[16] = {};
            if (offset + size_t(blockBytes) > stored)
            {
                // A block cut by the end of the data keeps its stored bytes. In the 6x6 case the
                // third block starts at 16 and has 2 real bytes; the fourth is all zeros.
                if (offset < stored)
                    std::copy_n(blocks + offset, stored - offset, padded);
                block = padded;
            }
            uint8_t pixels[16][4];
            if (format == kTexFormatETC2_RGBA8)
            {
                // The alpha word comes first in the 16 bytes and the colour word second.
                DecodeEtc2ColorBlock(ReadBigEndian64(block + 8), false, pixels);
                DecodeEacAlphaBlock(ReadBigEndian64(block), pixels);
            }
            else
                DecodeEtc2ColorBlock(ReadBigEndian64(block), format == kTexFormatETC2_RGBA1, pixels);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const int dx = bx * 4 + x, dy = by * 4 + y;
                    // Drops the pixels of edge blocks that lie outside the destination;
                    // destination pixels beyond the block grid stay as they were.
                    if (dx < destinationWidth && dy < destinationHeight)
                        std::copy_n(pixels[y * 4 + x], 4, out + (size_t(dy) * destinationWidth + dx) * 4);
                }
        }
    return true;
}
