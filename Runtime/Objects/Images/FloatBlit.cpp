/*
 * Copies pixels between bitmaps when at least one side is not an integer format, converting
 * channels and, where the formats allow it, resampling. BlitFloatBitmap picks the path from the
 * two formats, the sizes and the mode. The converters work over the area both bitmaps share and
 * write a channel the source lacks at full value, while ScaleFloatBitmapBilinear handles a change
 * of size. Integer formats outside four direct byte layouts pass through a temporary BGRA32 bitmap
 * and BlitBitmap. Refused resampling is logged and leaves the destination as it was.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/Bitmap.h"

namespace
{
const char kFloatScaleRGBAOnly[] = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char kFloatScaleDifferent[] = "Bilinear floating-point blitter is not supported for different pixel formats";

// Element index of a channel (order red, green, blue, alpha), -1 when absent.
void FloatChannelElements(const PixelFormatDesc& d, int (&elements)[4])
{
    const uint32_t masks[4] = {d.redMask, d.greenMask, d.blueMask, d.alphaMask};
    // The index of a mask's highest bit is taken as the element's position in the pixel: mask 4
    // gives 31 - 29 = 2. Zero must be tested first because __builtin_clz is undefined for 0.
    for (int c = 0; c < 4; ++c)
        elements[c] = masks[c] == 0 ? -1 : 31 - __builtin_clz(masks[c]);
}

// Byte index of each channel of the direct 8-bit layouts, -1 when absent.
bool DirectByteLayout(const PixelFormatDesc& d, int (&bytes)[4])
{
    static const PixelFormatDesc kDirect[4] = {GetPixelFormatDesc(14), GetPixelFormatDesc(5), GetPixelFormatDesc(8), GetPixelFormatDesc(3)};
    // On false, `bytes` is left unset, so callers must look at the result before using it.
    if (!(d == kDirect[0] || d == kDirect[1] || d == kDirect[2] || d == kDirect[3]))
        return false;
    const uint32_t masks[4] = {d.redMask, d.greenMask, d.blueMask, d.alphaMask};
    // The top bit of a mask locates its byte, counted from the low end of the pixel: 0x00FF0000
    // has top bit 23, and 23 / 8 gives byte 2.
    for (int c = 0; c < 4; ++c)
        bytes[c] = masks[c] == 0 ? -1 : (31 - __builtin_clz(masks[c])) / 8;
    return true;
}

// Elements are copied with memcpy, so `pixel` needs no particular alignment.
inline float ReadElement(const uint8_t* pixel, int element, bool half)
{
    if (half)
    {
        uint16_t h;
        memcpy(&h, pixel + element * 2, 2);
        return HalfToFloatValue(h);
    }
    float f;
    memcpy(&f, pixel + element * 4, 4);
    return f;
}

inline void WriteElement(uint8_t* pixel, int element, bool half, float value)
{
    if (half)
    {
        const uint16_t h = FloatToHalfValue(value);
        memcpy(pixel + element * 2, &h, 2);
    }
    else
        memcpy(pixel + element * 4, &value, 4);
}

// Calls fn(destination pixel, source pixel) over the common area.
template <typename Fn> void ForEachCommonPixel(const Bitmap& dst, const Bitmap& src, Fn fn)
{
    // When the sizes differ only the overlap is visited, so destination pixels beyond it keep
    // their contents.
    const uint64_t rows = std::min(dst.height, src.height), columns = std::min(dst.width, src.width);
    const uint32_t ss = src.format.PixelSize(), ds = dst.format.PixelSize();
    for (uint64_t y = 0; y < rows; ++y)
        for (uint64_t x = 0; x < columns; ++x)
            fn(dst.pixels + int64_t(y) * dst.rowBytes + x * ds, src.pixels + int64_t(y) * src.rowBytes + x * ss);
}

void ConvertIntegerDirect(const Bitmap& dst, const Bitmap& src, const int (&bytes)[4])
{
    int elements[4];
    FloatChannelElements(dst.format, elements);
    const bool half = dst.format.IsHalf();
    ForEachCommonPixel(dst, src,
                       [&](uint8_t* out, const uint8_t* in)
                       {
                           for (int c = 0; c < 4; ++c)
                               if (elements[c] >= 0)
                               {
                                   // A channel missing from the source counts as 255, which scales
                                   // to about 1.0, so a layout without alpha comes out opaque. A
                                   // stored 51 becomes about 0.2.
                                   const uint32_t v = bytes[c] >= 0 ? in[bytes[c]] : 255;
                                   WriteElement(out, elements[c], half, float(v) * 0.003921569f);
                               }
                       });
}

void ConvertFloatDirect(const Bitmap& dst, const Bitmap& src, const int (&bytes)[4])
{
    int elements[4];
    FloatChannelElements(src.format, elements);
    const bool half = src.format.IsHalf();
    ForEachCommonPixel(dst, src,
                       [&](uint8_t* out, const uint8_t* in)
                       {
                           for (int c = 0; c < 4; ++c)
                           {
                               // Channels the destination has no byte for are dropped.
                               if (bytes[c] < 0)
                                   continue;
                               const float f = elements[c] >= 0 ? ReadElement(in, elements[c], half) : 1.0f;
                               uint8_t b;
                               // NaN and out-of-range values are settled before the cast, since
                               // converting a float that does not fit uint8_t is undefined. Inside
                               // the range, adding a half rounds to nearest: 0.5 gives 127.5 + 0.5
                               // = 128.
                               if (std::isnan(f) || f < 0.0f)
                                   b = 0;
                               else if (f > 1.0f)
                                   b = 255;
                               else
                                   b = uint8_t(f * 255.0f + 0.5f);
                               out[bytes[c]] = b;
                           }
                       });
}

// Only logs; the comparison of formats chooses which message fits. Callers must not expect any
// pixels to be written.
void RefuseFloatScale(const Bitmap& dst, const Bitmap& src)
{
    ErrorString(dst.format == src.format ? kFloatScaleRGBAOnly : kFloatScaleDifferent);
}
} // namespace

void ConvertIntegerToFloatBitmap(const Bitmap& dst, const Bitmap& src)
{
    int bytes[4];
    if (DirectByteLayout(src.format, bytes))
    {
        ConvertIntegerDirect(dst, src, bytes);
        return;
    }
    // BlitBitmap does the integer-to-integer step at the source's own size, so only the direct
    // layouts need a float conversion here.
    TempBitmap temp(src.width, src.height, kBGRA32Desc);
    BlitBitmap(temp, src, kImageBlitCopy);
    // The result is not checked: this relies on kBGRA32Desc being one of the direct layouts, as
    // `bytes` would otherwise stay unset.
    DirectByteLayout(kBGRA32Desc, bytes);
    ConvertIntegerDirect(dst, temp, bytes);
}

void ConvertFloatToIntegerBitmap(const Bitmap& dst, const Bitmap& src)
{
    int bytes[4];
    if (DirectByteLayout(dst.format, bytes))
    {
        ConvertFloatDirect(dst, src, bytes);
        return;
    }
    // The floats are reduced to eight bits a channel first and packed into the destination format
    // afterwards, so wider integer channels gain no extra precision on this path.
    TempBitmap temp(dst.width, dst.height, kBGRA32Desc);
    DirectByteLayout(kBGRA32Desc, bytes);
    ConvertFloatDirect(temp, src, bytes);
    BlitBitmap(dst, temp, kImageBlitCopy);
}

void ConvertFloatChannels(const Bitmap& dst, const Bitmap& src)
{
    int de[4], se[4];
    FloatChannelElements(dst.format, de);
    FloatChannelElements(src.format, se);
    const bool dh = dst.format.IsHalf(), sh = src.format.IsHalf();
    const uint32_t dElem = dh ? 2 : 4, sElem = sh ? 2 : 4;
    ForEachCommonPixel(dst, src,
                       [&](uint8_t* out, const uint8_t* in)
                       {
                           for (int c = 0; c < 4; ++c)
                           {
                               if (de[c] < 0)
                                   continue;
                               // With equal element widths one size serves both sides and no
                               // conversion can alter the value. Mixed widths go through a 32-bit
                               // float instead.
                               if (se[c] >= 0 && dh == sh)
                                   memcpy(out + de[c] * dElem, in + se[c] * sElem, dElem); // bits copied as they are
                               else
                                   WriteElement(out, de[c], dh, se[c] >= 0 ? ReadElement(in, se[c], sh) : 1.0f);
                           }
                       });
}

// Positions are 16.16 fixed point: the high 16 bits choose a source pixel and the low 16 give the
// blend weight towards the next one. False means the formats were refused and logged; empty
// bitmaps count as success.
bool ScaleFloatBitmapBilinear(const Bitmap& dst, const Bitmap& src)
{
    if (dst.format != src.format)
    {
        ErrorString(kFloatScaleDifferent);
        return false;
    }
    if (src.format.BitsPerPixel() != 128 || !src.format.IsFloat())
    {
        ErrorString(kFloatScaleRGBAOnly);
        return false;
    }
    // Must come before the setup below, which divides by the destination size and subtracts one
    // from the source size.
    if (dst.IsEmpty() || src.IsEmpty())
        return true;
    auto step = [](uint64_t s, uint64_t d, uint32_t& start, uint32_t& stepOut)
    {
        // Shrinking samples at the centre of each destination pixel. From 4 to 2 the step is
        // 0x20000 and the start 0x10000 - 0x8000 = 0x8000, so the samples fall at 0.5 and 2.5. The
        // step is at least 0x10000 here, so the start cannot wrap below zero.
        if (d < s)
        {
            stepOut = uint32_t((s << 16) / d);
            start = (stepOut >> 1) - 0x8000u;
        }
        else
        {
            // Otherwise the first and last pixels of both sides are lined up. From 2 to 4 the step
            // is 0x10000 / 3 = 21845, ending at 65535, just short of pixel 1; equal sizes of two
            // or more step by exactly 0x10000 and copy. A destination of one pixel divides by 1
            // instead of 0.
            start = 0;
            stepOut = uint32_t(((s << 16) - 0x10000) / (d > 1 ? d - 1 : 1));
        }
    };
    uint32_t x0, xs, y, ys;
    step(src.width, dst.width, x0, xs);
    step(src.height, dst.height, y, ys);
    const uint32_t lastColumn = uint32_t(src.width - 1);
    for (uint64_t r = 0; r < dst.height; ++r, y += ys)
    {
        const uint64_t sy = std::min<uint64_t>(y >> 16, src.height - 1);
        const float* row = reinterpret_cast<const float*>(src.pixels + int64_t(sy) * src.rowBytes);
        // On the last row both samples use the same row, so nothing past the image is read; `j`
        // below does the same for the last column.
        const float* next = sy + 1 < src.height ? reinterpret_cast<const float*>(src.pixels + int64_t(sy + 1) * src.rowBytes) : row;
        const float ty = float(y & 0xFFFF) * (1.0f / 65536.0f);
        float* out = reinterpret_cast<float*>(dst.pixels + int64_t(r) * dst.rowBytes);
        uint32_t x = x0;
        for (uint64_t c = 0; c < dst.width; ++c, x += xs, out += 4)
        {
            const uint32_t i = std::min(x >> 16, lastColumn), j = std::min(i + 1, lastColumn);
            const float tx = float(x & 0xFFFF) * (1.0f / 65536.0f);
            for (int e = 0; e < 4; ++e)
                out[e] = (1.0f - ty) * (row[i * 4 + e] * (1.0f - tx) + row[j * 4 + e] * tx) +
                         ty * (next[i * 4 + e] * (1.0f - tx) + next[j * 4 + e] * tx);
        }
    }
    return true;
}

void BlitFloatBitmap(const Bitmap& dst, const Bitmap& src, int mode)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    // Modes other than 1 and 2 never resample: differing sizes then just convert the common area.
    const bool scale = (dst.width != src.width || dst.height != src.height) && (mode == 1 || mode == 2);
    const bool srcInteger = src.format.IsInteger(), dstInteger = dst.format.IsInteger();
    if (srcInteger && dstInteger)
        return;
    if (srcInteger)
    {
        if (!scale)
        {
            ConvertIntegerToFloatBitmap(dst, src);
            return;
        }
        // Converted at the source size first, because the resampler needs both bitmaps in the same
        // format.
        TempBitmap temp(src.width, src.height, dst.format);
        ConvertIntegerToFloatBitmap(temp, src);
        if (dst.format.IsFloat())
            ScaleFloatBitmapBilinear(dst, temp);
        else
            RefuseFloatScale(dst, temp);
        return;
    }
    if (dstInteger)
    {
        if (!scale)
        {
            ConvertFloatToIntegerBitmap(dst, src);
            return;
        }
        if (src.format.IsHalf())
        {
            ErrorString(kFloatScaleRGBAOnly);
            return;
        }
        // Resampled while still in float and reduced to integers afterwards, so rounding happens
        // once, on the blended values. If the resampler refuses the format, `dst` is not touched.
        TempBitmap temp(dst.width, dst.height, src.format);
        if (ScaleFloatBitmapBilinear(temp, src))
            ConvertFloatToIntegerBitmap(dst, temp);
        return;
    }
    if (!scale)
    {
        ConvertFloatChannels(dst, src);
        return;
    }
    // Both being float is not enough: the resampler still demands identical 128-bit formats and
    // logs otherwise.
    if (dst.format.IsFloat() && src.format.IsFloat())
        ScaleFloatBitmapBilinear(dst, src);
    else if (dst.format.IsHalf() && src.format.IsHalf())
        RefuseFloatScale(dst, src);
    else
        ErrorString(kFloatScaleDifferent);
}
