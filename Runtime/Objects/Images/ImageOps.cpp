/*
 * Clears, flips and positions whole bitmaps in place. ClearBitmap builds one pixel value and a
 * write mask, then merges them into the pixels; FlipBitmapY exchanges rows from both ends towards
 * the middle. BlitBitmapAt clips the source against the destination and passes two equally sized
 * views of the existing memory to BlitBitmap. Rows are addressed through the stride, so padding
 * after the pixels is not modified by the clear or the flip.
 */
#include <algorithm>
#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/Bitmap.h"

namespace
{
int OpsHighestBit(uint32_t m)
{
    return m == 0 ? -1 : 31 - __builtin_clz(m);
}

// Moves `value`, whose channel is `from`, onto the channel `to`.
uint32_t AlignChannel(uint32_t value, uint32_t from, uint32_t to)
{
    if (from == 0 || to == 0)
        return 0;
    // Channels are lined up by their top bits, so a narrower target loses low bits without
    // rounding. From 0xFF to 0xF800 the shift is 15 - 7 = 8, and 0xFF becomes 0xFF00 & 0xF800 =
    // 0xF800. Masking with the moved `from` also removes bits of neighbouring channels.
    const int shift = OpsHighestBit(to) - OpsHighestBit(from);
    const uint32_t left = shift > 0 ? uint32_t(shift) : 0, right = shift > 0 ? 0 : uint32_t(-shift);
    return ((value >> right) << left) & (((from >> right) << left) & to);
}

template <typename Swap> void SwapRows(const Bitmap& bmp, Swap swap)
{
    // A single row has nothing to exchange, and a stride that is not positive is left alone as
    // well.
    if ((int64_t(bmp.height) - 1) * bmp.rowBytes <= 0)
        return;
    uint8_t* top = bmp.pixels;
    uint8_t* bottom = bmp.pixels + int64_t(bmp.height - 1) * bmp.rowBytes;
    // The pointers meet in the middle: five rows swap 0 with 4 and 1 with 3, and row 2 stays.
    while (top < bottom)
    {
        swap(top, bottom);
        top += bmp.rowBytes;
        bottom -= bmp.rowBytes;
    }
}

template <size_t N> void SwapElements(uint8_t* a, uint8_t* b, uint64_t count)
{
    uint8_t tmp[N];
    for (uint64_t i = 0; i < count; ++i, a += N, b += N)
    {
        memcpy(tmp, a, N);
        memcpy(a, b, N);
        memcpy(b, tmp, N);
    }
}
} // namespace

void ClearBitmap(const Bitmap& bmp, uint32_t color, ClearMask mask)
{
    if (!bmp.format.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (bmp.IsEmpty())
        return;
    const PixelFormatDesc& f = bmp.format;
    uint32_t writeMask, bits;
    if (f.IsLuminance())
    {
        // Luminance formats keep their grey value under blueMask, so the colour flag selects that
        // mask alone.
        writeMask = ((mask & kClearMaskColor) ? f.blueMask : 0) | ((mask & kClearMaskAlpha) ? f.alphaMask : 0);
        const uint8_t(*w)[4] = GetLuminanceWeights();
        // `color` holds alpha in its top byte, then red, green and blue. Each colour byte looks up
        // its own weighted share, and the three shares add up to the grey level.
        const uint32_t lum = w[(color >> 16) & 0xFF][2] + w[(color >> 8) & 0xFF][1] + w[color & 0xFF][0];
        bits = AlignChannel(lum, 0xFF, f.blueMask) | AlignChannel(color, 0xFF000000, f.alphaMask);
    }
    else
    {
        writeMask = ((mask & kClearMaskColor) ? (f.redMask | f.greenMask | f.blueMask) : 0) | ((mask & kClearMaskAlpha) ? f.alphaMask : 0);
        bits = AlignChannel(color, 0xFF0000, f.redMask) | AlignChannel(color, 0xFF00, f.greenMask) | AlignChannel(color, 0xFF, f.blueMask) |
               AlignChannel(color, 0xFF000000, f.alphaMask);
    }
    const uint32_t value = writeMask & bits;
    const uint32_t size = f.PixelSize();
    // Pixels are merged in a 32-bit word, which limits them to four bytes.
    if (size < 1 || size > 4)
        return;
    for (uint64_t y = 0; y < bmp.height; ++y)
    {
        uint8_t* p = bmp.pixels + int64_t(y) * bmp.rowBytes;
        for (uint64_t x = 0; x < bmp.width; ++x, p += size)
        {
            uint32_t word = 0;
            // The word is put together lowest byte first, whatever the processor's byte order.
            // Bits outside writeMask are written back unchanged, so clearing only alpha in a
            // 0xFF000000 layout preserves the lower 24 bits.
            for (uint32_t i = 0; i < size; ++i)
                word |= uint32_t(p[i]) << (8 * i);
            word = value | (word & ~writeMask);
            for (uint32_t i = 0; i < size; ++i)
                p[i] = uint8_t(word >> (8 * i));
        }
    }
}

void FlipBitmapY(const Bitmap& bmp)
{
    if (bmp.IsEmpty())
        return;
    const uint64_t rowSize = bmp.width * bmp.format.PixelSize();
    if (bmp.format.IsHalf())
        SwapRows(bmp, [&](uint8_t* a, uint8_t* b) { SwapElements<2>(a, b, rowSize / 2); });
    else if (bmp.format.IsFloat())
        SwapRows(bmp, [&](uint8_t* a, uint8_t* b) { SwapElements<4>(a, b, rowSize / 4); });
    else if (bmp.format.IsInteger())
    {
        switch (bmp.format.PixelSize())
        {
        case 1:
            SwapRows(bmp, [&](uint8_t* a, uint8_t* b) { SwapElements<1>(a, b, bmp.width); });
            break;
        case 2:
            SwapRows(bmp, [&](uint8_t* a, uint8_t* b) { SwapElements<2>(a, b, bmp.width); });
            break;
        case 3:
            SwapRows(bmp, [&](uint8_t* a, uint8_t* b) { SwapElements<3>(a, b, bmp.width); });
            break;
        case 4:
            SwapRows(bmp, [&](uint8_t* a, uint8_t* b) { SwapElements<4>(a, b, bmp.width); });
            break;
        default:
            break;
        }
    }
}

bool IntersectRectInt(ImageRect& out, const ImageRect& a, const ImageRect& b)
{
    // Edges are compared as inclusive last pixels, x + width - 1. An empty rectangle lying inside
    // the other can pass this test and is caught by the left/right check below. `out` is written
    // only on success.
    if (!(b.x < a.x + a.width && b.y < a.y + a.height && a.x <= b.x + b.width - 1 && a.y <= b.y + b.height - 1))
        return false;
    const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width - 1, b.x + b.width - 1), bottom = std::min(a.y + a.height - 1, b.y + b.height - 1);
    if (left > right || top > bottom)
        return false;
    // For spans 0 to 9 and 8 to 12, left is 8 and right is 9, giving a width of 9 - 8 + 1 = 2.
    out = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

void BlitBitmapAt(const Bitmap& dst, int32_t x, int32_t y, const Bitmap& src)
{
    ImageRect r;
    if (!IntersectRectInt(r, {0, 0, int32_t(dst.width), int32_t(dst.height)}, {x, y, int32_t(src.width), int32_t(src.height)}))
        return;
    const Bitmap d(uint64_t(r.width), uint64_t(r.height), dst.rowBytes, dst.format,
                   dst.pixels + int64_t(r.y) * dst.rowBytes + int64_t(r.x) * dst.format.PixelSize());
    // The source starts where clipping cut it: with x = -3 the overlap begins at destination
    // column 0 and source column 3.
    const Bitmap s(uint64_t(r.width), uint64_t(r.height), src.rowBytes, src.format,
                   src.pixels + int64_t(r.y - y) * src.rowBytes + int64_t(r.x - x) * src.format.PixelSize());
    BlitBitmap(d, s, kImageBlitCopy);
}
