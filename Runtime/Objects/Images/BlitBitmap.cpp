/*
 * Copies, converts and scales pixel images row by row, passing half and float images to
 * BlitFloatBitmap unless a plain copy will do. BlitBitmap reduces formats, sizes and mode to a set
 * of operation bits; SetupPixelBlitter turns those and the channel masks into shifts, masks and
 * one row function, which then runs for the destination rows. Conversion combines with point
 * scaling but not with filtering. Scaled source positions are 16.16 fixed point: the pixel index
 * in the upper half, the blend fraction in the lower.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/PixelBlitter.h"

namespace
{
// An empty mask gives -1; it needs its own case because __builtin_clz is undefined for 0.
int BlitHighestBit(uint32_t m)
{
    return m == 0 ? -1 : 31 - __builtin_clz(m);
}
// Spans the lowest to the highest set bit, so gaps count as well: 0x7E0 covers bits 5 to 10 and
// gives 6.
int BlitMaskWidth(uint32_t m)
{
    return m == 0 ? 0 : BlitHighestBit(m) - __builtin_ctz(m) + 1;
}

// Assembles the little-endian word from bytes, so neither alignment nor the host's byte order
// matters. Three-byte pixels have their own case because a four-byte read could run past the end
// of the last row.
inline uint32_t ReadPixelWord(const uint8_t* p, uint32_t size)
{
    switch (size)
    {
    case 1:
        return p[0];
    case 2:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 3:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

inline void WritePixelWord(uint8_t* p, uint32_t size, uint32_t v)
{
    for (uint32_t i = 0; i < size; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Shift so that the top bit of `from` lands on the top bit of `to`.
void AlignShifts(int fromTop, int toTop, uint32_t& left, uint32_t& right)
{
    // At least one of the two shifts is 0. From bit 15 to bit 23 gives left 8; from bit 7 to bit 3
    // gives right 4.
    const int shift = toTop - fromTop;
    left = shift > 0 ? uint32_t(shift) : 0;
    right = shift > 0 ? 0 : uint32_t(-shift);
}

// Maps a source channel onto a destination channel by their top bits. Source 0xF800 to destination
// 0xFF0000 gives left 8, an aligned mask of 0xF80000 and a replicate shift of 5, the source's
// width. A channel missing on either side keeps the default mapping.
ChannelMapping MakeColorMapping(uint32_t source, uint32_t destination)
{
    ChannelMapping m;
    if (source == 0 || destination == 0)
        return m;
    AlignShifts(BlitHighestBit(source), BlitHighestBit(destination), m.leftShift, m.rightShift);
    m.alignedMask = ((source >> m.rightShift) << m.leftShift) & destination;
    m.replicateShift = uint32_t(BlitMaskWidth(source));
    m.destinationMask = destination;
    return m;
}

inline uint32_t Apply(const ChannelMapping& m, uint32_t p)
{
    return ((p >> m.rightShift) << m.leftShift) & m.alignedMask;
}
// Fills the low bits of a widened channel with a copy of its top bits, so full intensity stays
// full: 0xF80000 with shift 5 gains 0x07C000 and, cut to 0xFF0000, becomes 0xFF0000. When a
// channel narrows, the copy falls below the destination mask and changes nothing.
inline uint32_t Replicated(const ChannelMapping& m, uint32_t v)
{
    return m.replicateShift >= 32 ? v : (v | (v >> m.replicateShift)) & m.destinationMask;
}

uint32_t ConvertPixel(const PixelBlitter& b, uint32_t p, bool scaled)
{
    if (b.dstFormat.IsLuminance())
    {
        const uint8_t(*w)[4] = GetLuminanceWeights();
        // The mappings for luminance targets bring the channels down to 0 to 255, as the weight
        // table has 256 entries. Entries are ordered blue, green, red, hence the indices 2, 1, 0.
        const uint32_t sum = w[Apply(b.red, p)][2] + w[Apply(b.green, p)][1] + w[Apply(b.blue, p)][0];
        const uint32_t lum = ((sum >> b.luminance.rightShift) << b.luminance.leftShift) & b.luminance.alignedMask;
        return lum | Apply(b.alpha, p) | b.alphaFill;
    }
    uint32_t out = b.alphaFill;
    // Scaled conversion leaves the low bits of widened colour channels at zero: a 5-bit 31 becomes
    // 248 in 8 bits, where the unscaled path below gives 255.
    if (scaled)
    {
        out |= Apply(b.red, p) | Apply(b.green, p) | Apply(b.blue, p);
        const uint32_t a = Apply(b.alpha, p);
        out |= b.replicateAlphaWhenScaled ? Replicated(b.alpha, a) : a;
        return out;
    }
    return out | Replicated(b.red, Apply(b.red, p)) | Replicated(b.green, Apply(b.green, p)) | Replicated(b.blue, Apply(b.blue, p)) |
           Replicated(b.alpha, Apply(b.alpha, p));
}

void ConvertRow(const PixelBlitter& b, const BlitRow& row)
{
    const uint32_t ss = b.srcFormat.PixelSize(), ds = b.dstFormat.PixelSize();
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    for (uint64_t i = 0; i < row.count; ++i, src += ss, dst += ds)
        WritePixelWord(dst, ds, ConvertPixel(b, ReadPixelWord(src, ss), false));
}

// Point sampling with conversion. The index needs no clamp: Step starts half a step in and rounds
// the step down, so the last position stays below the source width, given source widths under
// 65536.
void ScaleConvertRow(const PixelBlitter& b, const BlitRow& row)
{
    const uint32_t ss = b.srcFormat.PixelSize(), ds = b.dstFormat.PixelSize();
    uint32_t x = row.xStart;
    uint8_t* dst = row.destination;
    for (uint64_t i = 0; i < row.count; ++i, dst += ds, x += row.xStep)
        WritePixelWord(dst, ds, ConvertPixel(b, ReadPixelWord(row.source + uint64_t(x >> 16) * ss, ss), true));
}

// Copies whole pixels undecoded, which is valid because this function is chosen just when both
// formats are equal.
void ScaleCopyRow(const PixelBlitter& b, const BlitRow& row)
{
    const uint32_t size = b.srcFormat.PixelSize();
    uint32_t x = row.xStart;
    uint8_t* dst = row.destination;
    for (uint64_t i = 0; i < row.count; ++i, dst += size, x += row.xStep)
        memcpy(dst, row.source + uint64_t(x >> 16) * size, size);
}

// Generic bilinear: each channel through its 8-bit window.
void BilinearRow(const PixelBlitter& b, const BlitRow& row)
{
    const uint32_t size = b.srcFormat.PixelSize();
    const uint32_t last = row.sourceWidth - 1;
    const ChannelMapping* channels[5] = {&b.red, &b.green, &b.blue, &b.alpha, &b.luminance};
    uint32_t x = row.xStart;
    const uint32_t fy = row.yFraction;
    uint8_t* dst = row.destination;
    for (uint64_t n = 0; n < row.count; ++n, dst += size, x += row.xStep)
    {
        // The right-hand neighbour is clamped to the last column, so at the edge a pixel is
        // blended with itself instead of reading past the row.
        const uint32_t i = std::min(x >> 16, last), j = std::min(i + 1, last);
        const uint32_t fx = x & 0xFFFF;
        const uint32_t pa = ReadPixelWord(row.source + i * size, size), pb = ReadPixelWord(row.source + j * size, size);
        const uint32_t pc = ReadPixelWord(row.nextSource + i * size, size), pd = ReadPixelWord(row.nextSource + j * size, size);
        uint32_t out = 0;
        for (const ChannelMapping* m : channels)
        {
            if (m->alignedMask == 0)
                continue;
            // Brings the channel's top bit to bit 7, so channels of different widths share the
            // same arithmetic.
            auto window = [m](uint32_t p) { return uint64_t(((p >> m->rightShift) << m->leftShift) & 0xFF); };
            // Blends along x in both rows, then along y. With fx 0x8000, values 100 and 200 give
            // (100 * 32768 + 200 * 32768) >> 16 = 150.
            const uint64_t top = (window(pa) * (0x10000 - fx) + window(pb) * fx) >> 16;
            const uint64_t bottom = (window(pc) * (0x10000 - fx) + window(pd) * fx) >> 16;
            const uint32_t value = uint32_t((top * (0x10000 - fy) + bottom * fy) >> 16);
            // Undoes the window shifts in reverse order. The aligned mask lies in pixel position
            // here, unlike in the conversion mappings, where it lies in destination position.
            out |= ((value >> m->leftShift) << m->rightShift) & m->alignedMask;
        }
        WritePixelWord(dst, size, out);
    }
}

// Fast bilinear for 565, 4444, BGR24 and BGRA32: channels in their own width
// with weights from the top bits of the fractions.
void ShortWeightBilinearRow(const PixelBlitter& b, const BlitRow& row)
{
    const uint32_t size = b.srcFormat.PixelSize();
    const uint32_t last = row.sourceWidth - 1;
    const uint32_t weightBits = b.shortWeightBits;
    const uint32_t unit = 1u << weightBits;
    const uint32_t masks[4] = {b.srcFormat.redMask, b.srcFormat.greenMask, b.srcFormat.blueMask, b.srcFormat.alphaMask};
    // Keeps the top bits of the fraction: 0x8000 with 5 weight bits becomes 16 of 32, an even
    // blend.
    const uint32_t wy = row.yFraction >> (16 - weightBits);
    uint32_t x = row.xStart;
    uint8_t* dst = row.destination;
    for (uint64_t n = 0; n < row.count; ++n, dst += size, x += row.xStep)
    {
        const uint32_t i = std::min(x >> 16, last), j = std::min(i + 1, last);
        // The mask removes the whole-pixel part of x, leaving a weight from 0 to unit - 1.
        const uint32_t wx = (x >> (16 - weightBits)) & (unit - 1);
        const uint32_t pa = ReadPixelWord(row.source + i * size, size), pb = ReadPixelWord(row.source + j * size, size);
        const uint32_t pc = ReadPixelWord(row.nextSource + i * size, size), pd = ReadPixelWord(row.nextSource + j * size, size);
        uint32_t out = 0;
        for (uint32_t mask : masks)
        {
            if (mask == 0)
                continue;
            const uint32_t low = __builtin_ctz(mask);
            auto channel = [mask, low](uint32_t p) { return (p & mask) >> low; };
            // Divisions round down: a 5-bit 31 blended evenly with 0 gives 31 * 16 / 32 = 15.
            const uint32_t top = (channel(pa) * (unit - wx) + channel(pb) * wx) / unit;
            const uint32_t bottom = (channel(pc) * (unit - wx) + channel(pd) * wx) / unit;
            const uint32_t value = (top * (unit - wy) + bottom * wy) / unit;
            out |= (value << low) & mask;
        }
        WritePixelWord(dst, size, out);
    }
}

struct FastScaleFormats
{
    PixelFormatDesc rgb565, argb4444, bgr24, bgra32;
};
const FastScaleFormats& GetFastScaleFormats()
{
    // Built on the first call and reused. The initialisers follow the field order, so reordering
    // the fields would pair formats with the wrong weight widths.
    static const FastScaleFormats formats = {GetPixelFormatDesc(7), GetPixelFormatDesc(2), GetPixelFormatDesc(8), GetPixelFormatDesc(14)};
    return formats;
}

// Computes the first source position and the distance between samples along one axis, for s source
// and d destination pixels; d must not be 0, which BlitBitmap ensures.
void Step(uint64_t s, uint64_t d, bool bilinear, uint32_t& start, uint32_t& step)
{
    if (!bilinear)
    {
        // Samples at the centres of the destination pixels: 4 to 2 gives step 2.0 and start 1.0,
        // so pixels 1 and 3 are taken.
        step = uint32_t((s << 16) / d);
        start = step >> 1;
    }
    else if (d < s)
    {
        // Shrinking shifts the centres back by half a source pixel: 4 to 2 starts at 0.5, so the
        // samples blend pixels 0 with 1 and 2 with 3. As the step exceeds 1.0, the start cannot
        // fall below 0.
        step = uint32_t((s << 16) / d);
        start = (step >> 1) - 0x8000u;
    }
    else
    {
        start = 0;
        // Enlarging pins the first and last samples to the outer source pixels: 2 to 3 gives step
        // 0.5 and positions 0, 0.5 and 1. One destination pixel would divide by 0, hence the 1.
        step = uint32_t(((s << 16) - 0x10000) / (d > 1 ? d - 1 : 1));
    }
}
} // namespace

// Chooses the row function and its channel mappings for one pair of formats. Callers test
// rowFunction for null before using it, since wide formats and other operation bits return without
// choosing one.
void SetupPixelBlitter(PixelBlitter& out, const PixelFormatDesc& dst, const PixelFormatDesc& src, uint32_t op)
{
    out = PixelBlitter();
    // The row functions hold a pixel in one 32-bit word.
    if (dst.BitsPerPixel() > 32 || src.BitsPerPixel() > 32)
        return;
    out.op = op;
    out.dstFormat = dst;
    out.srcFormat = src;
    if (op == kBlitScale)
    {
        out.rowFunction = ScaleCopyRow;
        return;
    }
    // Filtering reads its masks from the source format alone, so it relies on both formats being
    // equal.
    if (op == (kBlitScale | kBlitFilter))
    {
        const FastScaleFormats& fast = GetFastScaleFormats();
        if (src == fast.rgb565)
            out.shortWeightBits = 5;
        else if (src == fast.argb4444)
            out.shortWeightBits = 4;
        else if (src == fast.bgr24 || src == fast.bgra32)
            out.shortWeightBits = 8;
        if (out.shortWeightBits != 0)
        {
            out.rowFunction = ShortWeightBilinearRow;
            return;
        }
        // Describes where a channel sits in an 8-bit window. Mask 0x1F gets left shift 3; mask
        // 0xFFFF gets right shift 8 and an aligned mask of 0xFF00, so just its top 8 bits are
        // blended.
        auto window = [](uint32_t m)
        {
            ChannelMapping c;
            if (m == 0)
            {
                c.rightShift = 32;
                return c;
            }
            const int shift = 7 - BlitHighestBit(m);
            c.leftShift = uint32_t(std::max(shift, 0));
            c.rightShift = uint32_t(std::max(-shift, 0));
            c.alignedMask = ((0xFFu >> c.leftShift) << c.rightShift) & m;
            return c;
        };
        if (src.IsLuminance())
            out.luminance = window(src.blueMask);
        else
        {
            out.red = window(src.redMask);
            out.green = window(src.greenMask);
            out.blue = window(src.blueMask);
        }
        out.alpha = window(src.alphaMask);
        out.rowFunction = BilinearRow;
        return;
    }
    if (op != kBlitConvert && op != (kBlitScale | kBlitConvert))
        return;

    // A luminance source keeps its value in blueMask; reading it for red, green and blue alike
    // turns it into grey.
    const bool lumSource = src.IsLuminance();
    const uint32_t sr = lumSource ? src.blueMask : src.redMask;
    const uint32_t sg = lumSource ? src.blueMask : src.greenMask;
    const uint32_t sb = src.blueMask;
    if (dst.IsLuminance())
    {
        // Moves a channel's top bit to bit 7 to form an index into the luminance weights: mask
        // 0xF800 is shifted right by 8 and yields values up to 0xF8.
        auto toIndex = [](uint32_t s)
        {
            ChannelMapping m;
            if (s == 0)
                return m;
            AlignShifts(BlitHighestBit(s), 7, m.leftShift, m.rightShift);
            m.alignedMask = ((s >> m.rightShift) << m.leftShift) & 0xFF;
            return m;
        };
        out.red = toIndex(sr);
        out.green = toIndex(sg);
        out.blue = toIndex(sb);
        if (dst.blueMask != 0)
        {
            // The weighted sum is an 8-bit value and is aligned from bit 7: for a 4-bit mask 0x0F
            // it moves right by 4, so 200 becomes 12.
            AlignShifts(7, BlitHighestBit(dst.blueMask), out.luminance.leftShift, out.luminance.rightShift);
            out.luminance.alignedMask = ((0xFFu >> out.luminance.rightShift) << out.luminance.leftShift) & dst.blueMask;
        }
        out.alpha = MakeColorMapping(src.alphaMask, dst.alphaMask);
        out.alpha.replicateShift = 32; // no replication into luminance layouts
    }
    else
    {
        out.red = MakeColorMapping(sr, dst.redMask);
        out.green = MakeColorMapping(sg, dst.greenMask);
        out.blue = MakeColorMapping(sb, dst.blueMask);
        out.alpha = MakeColorMapping(src.alphaMask, dst.alphaMask);
        // The one scaled converter that widens alpha by replication.
        if (op & kBlitScale)
            out.replicateAlphaWhenScaled = src == GetPixelFormatDesc(2) && dst == kBGRA32Desc;
    }
    // A source without alpha comes out opaque, with the destination's alpha bits all set.
    out.alphaFill = src.alphaMask == 0 ? dst.alphaMask : 0;
    out.rowFunction = (op & kBlitScale) ? ScaleConvertRow : ConvertRow;
}

void RunScaledBlit(const PixelBlitter& blitter, const Bitmap& dst, const Bitmap& src)
{
    // Taken from the blitter's own bits, not the caller's mode, so stepping matches the row
    // function even after filtering was dropped for a conversion.
    const bool bilinear = (blitter.op & kBlitFilter) != 0;
    uint32_t x0, xStep, y, yStep;
    Step(src.width, dst.width, bilinear, x0, xStep);
    Step(src.height, dst.height, bilinear, y, yStep);
    const uint8_t* lastRow = src.pixels + int64_t(src.height - 1) * src.rowBytes;
    uint8_t* out = dst.pixels;
    for (uint64_t r = 0; r < dst.height; ++r, out += dst.rowBytes, y += yStep)
    {
        BlitRow row;
        row.destination = out;
        row.source = src.pixels + int64_t(y >> 16) * src.rowBytes;
        // Keeps the row inside the image; on the last row nextSource falls back to the same row,
        // so the vertical blend there returns it unchanged.
        if (row.source > lastRow)
            row.source = lastRow;
        row.nextSource = row.source + src.rowBytes;
        if (row.nextSource > lastRow)
            row.nextSource = row.source;
        row.count = dst.width;
        row.xStart = x0;
        row.xStep = xStep;
        row.yFraction = y & 0xFFFF;
        row.sourceWidth = uint32_t(src.width);
        blitter.rowFunction(blitter, row);
    }
}

// Without scaling only the area common to both images is written, starting at the first row and
// column; scaling fills the whole destination.
void BlitBitmap(const Bitmap& dst, const Bitmap& src, int mode)
{
    // Runs before the early returns, so even a blit that draws nothing fills the luminance
    // weights.
    GetLuminanceWeights();
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    const bool same = dst.format == src.format;
    const bool differ = dst.width != src.width || dst.height != src.height;
    uint32_t op = same ? 0u : uint32_t(kBlitConvert);
    // Scaling between equal sizes is dropped, so such a blit becomes a plain copy or an unscaled
    // conversion.
    if (mode == kImageBlitPointScale && differ)
        op |= kBlitScale;
    else if (mode == kImageBlitBilinearScale && differ)
        op |= kBlitScale | kBlitFilter;

    const uint64_t rows = std::min(src.height, dst.height);
    const uint64_t columns = std::min(src.width, dst.width);
    if (op == 0)
    {
        // Equal formats need no decoding, so this serves float and half images too. memcpy
        // requires that source and destination rows do not overlap.
        const uint64_t bytes = columns * src.format.PixelSize();
        for (uint64_t r = 0; r < rows; ++r)
            memcpy(dst.pixels + int64_t(r) * dst.rowBytes, src.pixels + int64_t(r) * src.rowBytes, bytes);
        return;
    }
    if (dst.format.IsInteger() && src.format.IsInteger())
    {
        // No row function both filters and converts, so a bilinear blit between different formats
        // uses point sampling.
        if (op & kBlitConvert)
            op &= ~uint32_t(kBlitFilter);
        PixelBlitter blitter;
        SetupPixelBlitter(blitter, dst.format, src.format, op);
        if (blitter.rowFunction == nullptr)
            return;
        if (op & kBlitScale)
        {
            RunScaledBlit(blitter, dst, src);
            return;
        }
        for (uint64_t r = 0; r < rows; ++r)
        {
            // Unscaled conversion reads just these three fields, so the scaling fields are left
            // alone.
            BlitRow row;
            row.destination = dst.pixels + int64_t(r) * dst.rowBytes;
            row.source = src.pixels + int64_t(r) * src.rowBytes;
            row.count = columns;
            blitter.rowFunction(blitter, row);
        }
        return;
    }
    // At least one side is half or float here. The original mode is passed on, as the operation
    // bits apply to the integer path; a format of no known kind draws nothing.
    if ((dst.format.IsHalf() || dst.format.IsFloat() || dst.format.IsInteger()) &&
        (src.format.IsHalf() || src.format.IsFloat() || src.format.IsInteger()))
        BlitFloatBitmap(dst, src, mode);
}
