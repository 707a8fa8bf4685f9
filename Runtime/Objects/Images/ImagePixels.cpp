/*
 * Reads and writes image pixels as float or 8-bit colours, singly or in rectangles. WritePixel and
 * ReadPixel hold the per-format layouts and report an unsupported format by returning false; the
 * rectangle functions probe them once before the loop, so a refused format stops the call before
 * any pixel is stored. Reads of compressed formats first go through DecompressImageRegion, which
 * yields RGBA32 pixels. Rectangle data is tightly packed with no row padding, and colour arrays
 * run row by row from the rectangle's first pixel.
 */
#include "Runtime/Objects/Images/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
const char kUnsupportedWrite[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char kUnsupportedRead[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or "
                                "one of supported compressed formats.";

uint32_t Quantize(float v, uint32_t maximum)
{
    // Written as a negated test so that NaN also gives 0.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return maximum;
    // Rounds to nearest: 0.5 with a maximum of 31 gives floor(15.5 + 0.5) = 16.
    return uint32_t(std::floor(v * float(maximum) + 0.5f));
}

// Writes one pixel of the supported formats; false for the others.
bool WritePixel(uint8_t* p, int format, const ImageColorF& c)
{
    // Kept in red, green, blue, alpha order so formats with fewer channels can take the first n.
    const float channels[4] = {c.r, c.g, c.b, c.a};
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = uint8_t(Quantize(c.a, 255));
        return true;
    case kTexFormatRGB24:
        for (int i = 0; i < 3; ++i)
            p[i] = uint8_t(Quantize(channels[i], 255));
        return true;
    case kTexFormatRGBA32:
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(Quantize(channels[i], 255));
        return true;
    case kTexFormatARGB32:
        p[0] = uint8_t(Quantize(c.a, 255));
        for (int i = 0; i < 3; ++i)
            p[1 + i] = uint8_t(Quantize(channels[i], 255));
        return true;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint32_t r = Quantize(c.r, 15), g = Quantize(c.g, 15), b = Quantize(c.b, 15), a = Quantize(c.a, 15);
        // The two formats differ only in where alpha sits: opaque red is 0xFF00 in ARGB4444 and
        // 0xF00F in RGBA4444.
        const uint16_t v = uint16_t(format == kTexFormatARGB4444 ? (a << 12 | r << 8 | g << 4 | b) : (r << 12 | g << 8 | b << 4 | a));
        memcpy(p, &v, 2);
        return true;
    }
    case kTexFormatRGB565:
    {
        const uint16_t v = uint16_t(Quantize(c.r, 31) << 11 | Quantize(c.g, 63) << 5 | Quantize(c.b, 31));
        memcpy(p, &v, 2);
        return true;
    }
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    {
        const int n = format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4;
        for (int i = 0; i < n; ++i)
        {
            // Half and float formats store values without clamping to 0..1; halves drop the
            // surplus mantissa bits rather than round.
            const uint16_t h = FloatToHalfTruncated(channels[i]);
            memcpy(p + i * 2, &h, 2);
        }
        return true;
    }
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    {
        const int n = format == kTexFormatRFloat ? 1 : format == kTexFormatRGFloat ? 2 : 4;
        memcpy(p, channels, size_t(n) * 4);
        return true;
    }
    default:
        return false;
    }
}

// The readable set differs from the writable one: BGRA32 can only be read, while the 4-bit formats
// and the one- and two-channel half and float formats can only be written. Missing colour channels
// and missing alpha read as 1.
bool ReadPixel(const uint8_t* p, int format, ImageColorF& out)
{
    const float k = 1.0f / 255.0f;
    switch (format)
    {
    case kTexFormatAlpha8:
        out = {1, 1, 1, p[0] * k};
        return true;
    case kTexFormatRGB24:
        out = {p[0] * k, p[1] * k, p[2] * k, 1};
        return true;
    case kTexFormatRGBA32:
        out = {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
        return true;
    case kTexFormatARGB32:
        out = {p[1] * k, p[2] * k, p[3] * k, p[0] * k};
        return true;
    case kTexFormatBGRA32:
        out = {p[2] * k, p[1] * k, p[0] * k, p[3] * k};
        return true;
    case kTexFormatRGB565:
    {
        const uint32_t lo = p[0], hi = p[1];
        // The top bits of each channel are repeated in its low bits so the full range is reached:
        // five-bit 31 becomes 255, and 16 becomes 0x80 | 4 = 132. Green does the same with six
        // bits, taking its top two again from bits 1 and 2 of the high byte.
        const uint32_t r = (hi & 0xF8) | hi >> 5, g = (((hi << 8 | lo) >> 3) & 0xFC) | ((hi >> 1) & 3),
                       b = ((lo << 3) & 0xF8) | ((lo >> 2) & 7);
        out = {r * k, g * k, b * k, 1};
        return true;
    }
    case kTexFormatRGBAHalf:
    {
        uint16_t h[4];
        memcpy(h, p, 8);
        out = {HalfToFloatValue(h[0]), HalfToFloatValue(h[1]), HalfToFloatValue(h[2]), HalfToFloatValue(h[3])};
        return true;
    }
    case kTexFormatRGBAFloat:
        // Relies on ImageColorF being four consecutive floats in r, g, b, a order.
        memcpy(&out, p, 16);
        return true;
    default:
        return false;
    }
}

// The rectangle's problems, the last applicable message winning.
bool CheckReadRectangle(int imageWidth, int imageHeight, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Each failing test overwrites the text, so a rectangle that breaks several limits still logs
    // a single error.
    char message[256] = "";
    if (x < 0)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    if (x + width > imageWidth)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, width, imageWidth);
    if (y + height > imageHeight)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, height, imageHeight);
    if (message[0] != '\0')
    {
        ErrorString(message);
        return false;
    }
    return true;
}

// `store` receives an index relative to the rectangle, row * width + column, plus the colour; the
// callers decide the output type there. Its target must have room for width * height entries.
template <typename Store>
bool ReadRectangle(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height, Store store)
{
    if (!CheckReadRectangle(imageWidth, imageHeight, x, y, width, height))
        return false;
    if (IsCompressedTextureFormat(uint32_t(format)))
    {
        // Decode the blocks under the rectangle, then read it from the RGBA32 result.
        DecompressedImageRegion region;
        // A failed decode returns false without a message from here, unlike an unsupported format.
        if (!DecompressImageRegion(data, imageWidth, imageHeight, format, x, y, width, height, region))
            return false;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                ImageColorF c;
                // The region can start above the rectangle, at a block boundary, so its origin is
                // subtracted. With y = 5, originY = 4, x = 3, originX = 0 and a region width of
                // 16, the first pixel is 1 * 16 + 3 = 19.
                const size_t index = size_t(y + row - region.originY) * size_t(region.width) + size_t(x + column - region.originX);
                ReadPixel(region.pixels.data() + index * 4, kTexFormatRGBA32, c);
                store(size_t(row) * width + column, c);
            }
        return true;
    }
    const uint32_t bpp = GetBytesFromTextureFormat(uint32_t(format));
    ImageColorF probe;
    // Sixteen bytes cover the largest readable pixel, RGBAFloat. Probing with zeros tests the
    // format without touching the image, so the loop can ignore ReadPixel's result.
    const uint8_t zero[16] = {};
    if (!ReadPixel(zero, format, probe))
    {
        ErrorString(kUnsupportedRead);
        return false;
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            ImageColorF c;
            ReadPixel(data + (size_t(y + row) * imageWidth + x + column) * bpp, format, c);
            store(size_t(row) * width + column, c);
        }
    return true;
}
} // namespace

int GetCompressedBlockEdge(int format)
{
    static const int kAstcEdges[6] = {4, 5, 6, 8, 10, 12};
    // Depends on the enum listing six RGB sizes and then six RGBA sizes in the same order: RGB
    // entry 3 and RGBA entry 9 both give 3 after % 6, an edge of 8. Formats outside that range
    // count as 4.
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
        return kAstcEdges[(format - kTexFormatASTC_RGB_4x4) % 6];
    return 4;
}

// The result may cover more than was asked for, so callers must index it through its origin and
// width. It is reset first, which leaves it empty when the arguments are rejected.
bool DecompressImageRegion(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height,
                           DecompressedImageRegion& out)
{
    out = DecompressedImageRegion();
    if (data == nullptr || imageWidth <= 0 || imageHeight <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > imageWidth || y + height > imageHeight)
        return false;
    const bool pvrtc = format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
    const int edge = pvrtc ? 1 : GetCompressedBlockEdge(format);
    // Rounded up to whole blocks because the decoder writes complete ones: width 10 with edge 4
    // gives 12.
    const int fullWidth = (imageWidth + edge - 1) / edge * edge;
    if (pvrtc)
    {
        // Blocks of PVRTC blend into their neighbours: only the whole image decodes.
        out.width = imageWidth;
        out.blockHeight = imageHeight;
        out.pixels.assign(size_t(imageWidth) * size_t(imageHeight) * 4, 0);
        return DecompressNativeTextureFormat(format, imageWidth, imageHeight, reinterpret_cast<const uint32_t*>(data), imageWidth,
                                             imageHeight, reinterpret_cast<uint32_t*>(out.pixels.data()));
    }
    // Whole block rows under the rectangle, each strip decoded from its own
    // offset; every row of blocks spans the image's width.
    const int firstRow = y / edge * edge;
    const int endRow = std::min((y + height + edge - 1) / edge * edge, (imageHeight + edge - 1) / edge * edge);
    out.width = fullWidth;
    out.blockHeight = edge;
    out.originY = firstRow;
    out.pixels.assign(size_t(fullWidth) * size_t(endRow - firstRow) * 4, 0);
    const uint32_t stored = CalculateImageSize(imageWidth, imageHeight, uint32_t(format));
    for (int row = firstRow; row < endRow; row += edge)
    {
        // The size of an image that ends at `row` is used as the byte offset of the strip that
        // begins there.
        const uint32_t offset = CalculateImageSize(uint32_t(imageWidth), uint32_t(row), uint32_t(format));
        // The last strip may hold fewer image rows than a block: height 10 with edge 4 leaves 2 at
        // row 8. The output still reserves the full edge.
        const int rows = std::min(edge, imageHeight - row);
        uint8_t* strip = out.pixels.data() + size_t(row - firstRow) * size_t(fullWidth) * 4;
        // The offset is tested first, since stored - offset is unsigned and would wrap to a huge
        // remaining size.
        if (offset > stored ||
            !DecompressNativeTextureFormat(format, imageWidth, rows, reinterpret_cast<const uint32_t*>(data + offset), fullWidth, edge,
                                           reinterpret_cast<uint32_t*>(strip), stored - offset))
        {
            // Drops strips already decoded, so a failure cannot pass for a partial result.
            out = DecompressedImageRegion();
            return false;
        }
    }
    return true;
}

uint16_t FloatToHalfTruncated(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = int((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFF;
    // Infinity keeps its sign and becomes 0x7C00; any NaN becomes 0x7E00 plus sign, losing its
    // payload.
    if (exponent == 255)
        return uint16_t(sign | 0x7C00 | (mantissa != 0 ? 0x200 : 0));
    // Changes the exponent bias from 127 to 15. For 1.0 the exponent 127 gives 15, hence 0x3C00.
    const int e = exponent - 112;
    // Too large for a half: 65536 has exponent 143, so e is 31 and the result is infinity. Just
    // below it, 65535 is cut down to 0x7BFF, which is 65504.
    if (e >= 31)
        return uint16_t(sign | 0x7C00);
    if (e <= 0)
    {
        // Values this small, zero included, become a signed zero. The test also keeps the shift
        // below at 24 or less.
        if (e < -10)
            return uint16_t(sign);
        // Subnormal halves have no implied leading one, so it is added explicitly before shifting.
        // For 2^-15, e is 0 and 0x800000 >> 14 gives 0x200.
        return uint16_t(sign | ((mantissa | 0x800000) >> (14 - e)));
    }
    return uint16_t(sign | uint32_t(e) << 10 | mantissa >> 13);
}

bool SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ImageColorF& color)
{
    if (!image.IsValid())
        return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (clamp)
    {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
    }
    else
    {
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again: x = -1 with w = 4 gives -1, then 3. This wraps any coordinate
        // into the image, which must not have a zero side.
        x = ((x % w) + w) % w;
        y = ((y % h) + h) % h;
    }
    const uint32_t bpp = GetBytesFromTextureFormat(uint32_t(image.GetFormat()));
    if (!WritePixel(image.GetRowPtr(y) + size_t(x) * bpp, image.GetFormat(), color))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    return true;
}

// All checks come before the first write, so a false result means `data` was not changed. Unlike
// SetImagePixel, coordinates outside the image are refused, not wrapped or clamped.
bool SetImagePixels(uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height, int colorCount,
                    const ImageColorF* colors)
{
    if (IsCompressedTextureFormat(uint32_t(format)))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    if (width <= 0 || height <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Multiplied in 64 bits, as width * height could overflow an int. Surplus colours are accepted
    // and ignored.
    if (int64_t(colorCount) < int64_t(width) * height)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || x + width > imageWidth || y + height > imageHeight)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    const uint32_t bpp = GetBytesFromTextureFormat(uint32_t(format));
    // Sized for RGBAFloat, the largest pixel WritePixel produces; the trial write lands here
    // instead of in the image.
    uint8_t probe[16];
    // The 4-bit formats take single pixels only, not rectangles.
    const bool fourBit = format == kTexFormatARGB4444 || format == kTexFormatRGBA4444;
    if (fourBit || !WritePixel(probe, format, ImageColorF()))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            WritePixel(data + (size_t(y + row) * imageWidth + x + column) * bpp, format, colors[size_t(row) * width + column]);
    return true;
}

// Colours are handed over as read, so half and float images can return values outside 0..1.
bool GetImagePixels(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height, ImageColorF* out)
{
    return ReadRectangle(data, imageWidth, imageHeight, format, x, y, width, height, [out](size_t i, const ImageColorF& c) { out[i] = c; });
}

bool GetImagePixels32(const uint8_t* data, int imageWidth, int imageHeight, int format, int x, int y, int width, int height,
                      ImageColor32* out)
{
    return ReadRectangle(data, imageWidth, imageHeight, format, x, y, width, height,
                         [out](size_t i, const ImageColorF& c)
                         {
                             // Clamping brings half and float values into range before the cast:
                             // 3.5 becomes 255. Rounding returns 8-bit channels to the number they
                             // started from, despite the trip through float.
                             auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
                             out[i] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
                         });
}
