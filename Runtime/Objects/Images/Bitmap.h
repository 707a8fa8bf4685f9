#pragma once

#include <cstddef>
#include <cstdint>

// How one pixel is laid out: bits per pixel and kind in `flags`, one mask per
// channel. Integer layouts mask bits of a little-endian pixel word; half and
// float layouts mark element indices (bit i = element i).
enum PixelFormatFlags : uint32_t
{
    kPixelBitsMask = 0xFFFF,
    kPixelLuminance = 1u << 27,
    kPixelMasked = 1u << 28,
    kPixelFloat = 1u << 29,
    kPixelHalf = 1u << 30,
    kPixelInteger = 1u << 31,
};

struct PixelFormatDesc
{
    uint32_t flags = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0; // luminance in the luminance layout
    uint32_t alphaMask = 0;
    // Derived from the masks; order blue, green, red, alpha.
    uint8_t channelBits[4] = {};
    uint8_t channelTop[4] = {255, 255, 255, 255};

    uint32_t BitsPerPixel() const { return flags & kPixelBitsMask; }
    uint32_t PixelSize() const { return (flags >> 3) & 0x1FFF; }
    bool IsInteger() const { return (flags & kPixelInteger) != 0; }
    bool IsHalf() const { return (flags & kPixelHalf) != 0; }
    bool IsFloat() const { return (flags & kPixelFloat) != 0; }
    bool IsLuminance() const { return (flags & kPixelLuminance) != 0; }
    bool operator==(const PixelFormatDesc& o) const
    {
        return flags == o.flags && redMask == o.redMask && greenMask == o.greenMask && blueMask == o.blueMask && alphaMask == o.alphaMask;
    }
    bool operator!=(const PixelFormatDesc& o) const { return !(*this == o); }
};

// kind is one of kPixelInteger, kPixelHalf, kPixelFloat.
PixelFormatDesc BuildPixelFormatDesc(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t kind);
PixelFormatDesc BuildLuminanceFormatDesc(uint32_t bitsPerPixel, uint32_t luminance, uint32_t alpha);
// The descriptor of a texture format (or the ABGR32 view format); all zero
// for formats the blitter cannot touch.
PixelFormatDesc GetPixelFormatDesc(int textureFormat);
extern const PixelFormatDesc kBGRA32Desc;

// A non-owning view of pixel rows for one call.
struct Bitmap
{
    uint64_t width = 0;
    uint64_t height = 0;
    int64_t rowBytes = 0;
    PixelFormatDesc format;
    uint8_t* pixels = nullptr;

    Bitmap() = default;
    Bitmap(uint64_t w, uint64_t h, int64_t rb, const PixelFormatDesc& f, void* p)
        : width(w), height(h), rowBytes(rb), format(f), pixels(static_cast<uint8_t*>(p))
    {
    }
    bool IsEmpty() const { return width == 0 || height == 0 || pixels == nullptr; }
    void Clear() { *this = Bitmap(); }
};

// A bitmap owning its pixels (one spare pixel past the end), for one step.
struct TempBitmap : Bitmap
{
    TempBitmap(uint64_t w, uint64_t h, const PixelFormatDesc& f);
    ~TempBitmap();
    TempBitmap(const TempBitmap&) = delete;
    TempBitmap& operator=(const TempBitmap&) = delete;
};

enum ImageBlitMode
{
    kImageBlitCopy = 0,
    kImageBlitPointScale = 1,
    kImageBlitBilinearScale = 2,
};

void BlitBitmap(const Bitmap& dst, const Bitmap& src, int mode);
void BlitFloatBitmap(const Bitmap& dst, const Bitmap& src, int mode);
// False when refused (reported); RGBA float (128-bit) images of one format.
bool ScaleFloatBitmapBilinear(const Bitmap& dst, const Bitmap& src);
// colour in the kBGRA32Desc layout, under a ClearMask.
typedef uint32_t ClearMask;
enum : uint32_t
{
    kClearMaskColor = 1, // red, green and blue, or luminance
    kClearMaskAlpha = 2,
    kClearMaskAll = 3,
};
void ClearBitmap(const Bitmap& bmp, uint32_t color, ClearMask mask);
void FlipBitmapY(const Bitmap& bmp);
void BlitBitmapAt(const Bitmap& dst, int32_t x, int32_t y, const Bitmap& src);

struct ImageRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};
bool IntersectRectInt(ImageRect& out, const ImageRect& a, const ImageRect& b);

// Half floats: one rounding rule (nearest, ties away from zero) and one table.
// The float bits of every half; the half exponent (with sign) by the top
// nine bits of a float, 0 where the fast path does not apply.
extern uint32_t HalfToFloatTable[65536];
extern uint16_t HalfExponentTable[512];
// Set once InitHalfTables has run (before main, by a static initialiser).
extern bool HalfTablesReady;
void InitHalfTables();
uint16_t FloatToHalf(uint32_t floatBits);
inline uint16_t FloatToHalfFast(uint32_t bits)
{
    if ((bits & 0x7FFFFFFF) == 0)
        return 0;
    const uint16_t e = HalfExponentTable[bits >> 23];
    if (e != 0)
        return uint16_t(e + (((bits & 0x7FFFFF) + 0x1000) >> 13));
    return FloatToHalf(bits);
}
uint16_t FloatToHalfValue(float value);
float HalfToFloatValue(uint16_t half);
// 256 entries {blue, green, red, 0} of luminance weights, filled by the
// first GetLuminanceWeights (the first blit).
extern uint8_t LuminanceWeights[256][4];
const uint8_t (*GetLuminanceWeights())[4];

// Conversions between integer and half/float images over the common area.
void ConvertIntegerToFloatBitmap(const Bitmap& dst, const Bitmap& src);
void ConvertFloatToIntegerBitmap(const Bitmap& dst, const Bitmap& src);
void ConvertFloatChannels(const Bitmap& dst, const Bitmap& src);
