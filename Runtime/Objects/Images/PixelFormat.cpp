/*
 * Describes texture formats as channel masks and converts between 32-bit floats and 16-bit halves.
 * The half tables are filled by a static object during start-up, while the luminance weights are
 * built on the first request. Both builders of format descriptions set the masks first and then
 * let DeriveChannels work out bit counts and positions from them.
 */
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureFormat.h"

uint32_t HalfToFloatTable[65536];
// Indexed by a float's top nine bits, sign then exponent, so negative values use entries 256 and
// up. Zero marks an exponent without an entry.
uint16_t HalfExponentTable[512];
bool HalfTablesReady = false;
uint8_t LuminanceWeights[256][4];

namespace
{
int HighestBit(uint32_t m)
{
    return m == 0 ? -1 : 31 - __builtin_clz(m);
}
int LowestBit(uint32_t m)
{
    return m == 0 ? -1 : __builtin_ctz(m);
}

// Results are stored in the order blue, green, red, alpha. The 565 green mask 0x07E0 spans bits 5
// to 10, giving 6 bits with top 10. An absent channel has 0 bits and top 255, since 0 is a real
// bit position.
void DeriveChannels(PixelFormatDesc& d)
{
    const uint32_t masks[4] = {d.blueMask, d.greenMask, d.redMask, d.alphaMask};
    for (int i = 0; i < 4; ++i)
    {
        if (masks[i] == 0)
        {
            d.channelBits[i] = 0;
            d.channelTop[i] = 255;
        }
        else
        {
            d.channelBits[i] = uint8_t(HighestBit(masks[i]) - LowestBit(masks[i]) + 1);
            d.channelTop[i] = uint8_t(HighestBit(masks[i]));
        }
    }
}

uint32_t HalfToFloatBits(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    if (exponent == 0)
    {
        if (mantissa == 0)
            return sign;
        // Normalise the subnormal.
        exponent = 113;
        // Each shift halves the scale until the leading one reaches bit 10. The smallest half, 1,
        // takes ten shifts, so the exponent ends at 103, which is 2^-24.
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
        mantissa &= 0x3FF;
        return sign | (exponent << 23) | (mantissa << 13);
    }
    if (exponent == 31)
        return sign | 0x7F800000 | (mantissa << 13);
    return sign | ((exponent + 112) << 23) | (mantissa << 13);
}

struct HalfTablesInit
{
    HalfTablesInit() { InitHalfTables(); }
};
// Static objects in other source files may be constructed earlier and would then still see zeroed
// tables.
const HalfTablesInit s_PixelFormatHalfTablesInit;

bool s_LuminanceWeightsReady = false;
} // namespace

void InitHalfTables()
{
    for (uint32_t h = 0; h < 65536; ++h)
        HalfToFloatTable[h] = HalfToFloatBits(uint16_t(h));
    for (uint32_t e = 0; e < 256; ++e)
    {
        // 112 is the difference of the biases, 127 - 15, so exponent 113 gives 0x0400 and 141
        // gives 0x7400. Exponent 142 is left out: rounding its mantissa can carry into infinity.
        const uint16_t v = (e >= 113 && e <= 141) ? uint16_t((e - 112) << 10) : 0;
        HalfExponentTable[e] = v;
        HalfExponentTable[e + 256] = v != 0 ? uint16_t(v | 0x8000) : 0;
    }
    HalfTablesReady = true;
}

PixelFormatDesc BuildPixelFormatDesc(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t kind)
{
    PixelFormatDesc d;
    d.flags = bitsPerPixel | kind | kPixelMasked;
    d.redMask = red;
    d.greenMask = green;
    d.blueMask = blue;
    d.alphaMask = alpha;
    DeriveChannels(d);
    return d;
}

// Luminance travels in blueMask, so readers must check kPixelLuminance before taking that mask as
// blue.
PixelFormatDesc BuildLuminanceFormatDesc(uint32_t bitsPerPixel, uint32_t luminance, uint32_t alpha)
{
    PixelFormatDesc d;
    d.flags = bitsPerPixel | kPixelInteger | kPixelLuminance;
    d.blueMask = luminance;
    d.alphaMask = alpha;
    DeriveChannels(d);
    return d;
}

const PixelFormatDesc kBGRA32Desc = BuildPixelFormatDesc(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelInteger);

PixelFormatDesc GetPixelFormatDesc(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return BuildLuminanceFormatDesc(8, 0, 0xFF);
    case kTexFormatARGB4444:
        return BuildPixelFormatDesc(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelInteger);
    case kTexFormatRGB24:
        return BuildPixelFormatDesc(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelInteger);
    case kTexFormatRGBA32:
        return BuildPixelFormatDesc(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelInteger);
    case kTexFormatARGB32:
        return BuildPixelFormatDesc(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelInteger);
    // For half and float formats the masks number whole components instead of selecting bits: red
    // = 2 is bit 1, the second component, and alpha = 1 the first.
    case kTexFormatARGBFloat:
        return BuildPixelFormatDesc(128, 2, 4, 8, 1, kPixelFloat);
    case kTexFormatRGB565:
        return BuildPixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, kPixelInteger);
    case kTexFormatBGR24:
        return BuildPixelFormatDesc(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelInteger);
    case kTexFormatRGBA4444:
        return BuildPixelFormatDesc(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelInteger);
    case kTexFormatBGRA32:
        return kBGRA32Desc;
    case kTexFormatRHalf:
        return BuildPixelFormatDesc(16, 1, 0, 0, 0, kPixelHalf);
    case kTexFormatRGHalf:
        return BuildPixelFormatDesc(32, 1, 2, 0, 0, kPixelHalf);
    case kTexFormatRGBAHalf:
        return BuildPixelFormatDesc(64, 1, 2, 4, 8, kPixelHalf);
    case kTexFormatRFloat:
        return BuildPixelFormatDesc(32, 1, 0, 0, 0, kPixelFloat);
    case kTexFormatRGFloat:
        return BuildPixelFormatDesc(64, 1, 2, 0, 0, kPixelFloat);
    case kTexFormatRGBAFloat:
        return BuildPixelFormatDesc(128, 1, 2, 4, 8, kPixelFloat);
    case kTexFormatYUY2:
        return BuildPixelFormatDesc(16, 0xFF00, 0x00FF, 0, 0, kPixelInteger);
    case kTexFormatABGR32:
        return BuildPixelFormatDesc(32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, kPixelInteger);
    default:
        return PixelFormatDesc();
    }
}

TempBitmap::TempBitmap(uint64_t w, uint64_t h, const PixelFormatDesc& f)
{
    const uint64_t pixelSize = f.PixelSize();
    width = w;
    height = h;
    format = f;
    rowBytes = int64_t(w * pixelSize);
    // One spare pixel follows the last row: 3 x 2 at 4 bytes allocates 24 + 4 = 28. The contents
    // start uninitialised.
    pixels = new uint8_t[pixelSize + w * pixelSize * h];
}

TempBitmap::~TempBitmap()
{
    delete[] pixels;
}

uint16_t FloatToHalf(uint32_t bits)
{
    const uint32_t s = (bits >> 16) & 0x8000;
    int32_t e = int32_t((bits >> 23) & 0xFF) - 112;
    uint32_t m = bits & 0x7FFFFF;
    if ((bits & 0x7FFFFFFF) == 0)
        return 0;
    if (e <= 0)
    {
        if (e < -10)
            return 0;
        // The result is subnormal, so the implicit one is made explicit and shifted into the
        // mantissa. For 2^-24, e is -9 and 0x800000 >> 10 = 0x2000, which gives half 1.
        m = (m | 0x800000) >> (1 - e);
        if (m & 0x1000)
            m += 0x2000;
        return uint16_t(s | (m >> 13));
    }
    if (((bits >> 23) & 0xFF) == 255)
    {
        if (m == 0)
            return uint16_t(s | 0x7C00);
        uint32_t payload = m >> 13;
        if (payload == 0)
            payload = 0x200; // keep every NaN a NaN
        return uint16_t(s | 0x7C00 | payload);
    }
    // Ties round away from zero, and a full mantissa carries into the exponent: 65520 has e = 30
    // and m = 0x7FF000, becomes e = 31 and so returns infinity. The overflow test must therefore
    // come after this step.
    if (m & 0x1000)
    {
        m += 0x2000;
        if (m & 0x800000)
        {
            m = 0;
            e += 1;
        }
    }
    if (e >= 31)
    {
        // Raise the processor's overflow flag as a float conversion would.
        volatile float f = 1e10f;
        for (int i = 0; i < 10; ++i)
            f = f * f;
        return uint16_t(s | 0x7C00);
    }
    return uint16_t(s | (uint32_t(e) << 10) | (m >> 13));
}

uint16_t FloatToHalfValue(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return FloatToHalfFast(bits);
}

float HalfToFloatValue(uint16_t half)
{
    float f;
    memcpy(&f, &HalfToFloatTable[half], 4);
    return f;
}

const uint8_t (*GetLuminanceWeights())[4]
{
    if (!s_LuminanceWeightsReady)
    {
        // Entries are ordered blue, green, red and truncated separately, so white adds up to 29 +
        // 149 + 76 = 254, not 255.
        for (int v = 0; v < 256; ++v)
        {
            LuminanceWeights[v][0] = uint8_t(float(v) * 0.114f);
            LuminanceWeights[v][1] = uint8_t(float(v) * 0.587f);
            LuminanceWeights[v][2] = uint8_t(float(v) * 0.299f);
            LuminanceWeights[v][3] = 0;
        }
        s_LuminanceWeightsReady = true;
    }
    return LuminanceWeights;
}
