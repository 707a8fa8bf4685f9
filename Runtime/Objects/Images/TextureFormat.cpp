/*
 * Answers questions about pixel formats and computes the storage they need. The yes-or-no queries
 * test one bit of a 64-bit constant per property, while per-pixel sizes come from a table.
 * CalculateImageSize sizes one level by the rules of its format family, and the mip functions add
 * up its results over halved dimensions. Everything is a pure function of its arguments.
 */
#include "Runtime/Objects/Images/TextureFormat.h"

#include <algorithm>

namespace
{
// Bit sets over format values 0..63.
constexpr uint64_t Bits(std::initializer_list<int> values)
{
    // Values must lie in 0..63, as a larger shift is undefined.
    uint64_t mask = 0;
    for (int v : values)
        mask |= uint64_t(1) << v;
    return mask;
}
constexpr uint64_t Range(int first, int last)
{
    uint64_t mask = 0;
    for (int v = first; v <= last; ++v)
        mask |= uint64_t(1) << v;
    return mask;
}

constexpr uint64_t kValidFormats = Range(1, 22) | Range(30, 36) | Range(41, 59);
// YUY2 is left out, so it counts as uncompressed with 2 bytes per pixel.
constexpr uint64_t kCompressedFormats = Range(10, 12) | Range(30, 36) | Range(41, 59);
constexpr uint64_t kAlphaFormats = Bits({1, 2, 4, 5, 6, 9, 11, 12, 13, 14, 17, 20, 31, 33, 36, 46, 47}) | Range(54, 59);
constexpr uint64_t kFloatFormats = Bits({6, 18, 19, 20});
constexpr uint64_t kHalfFormats = Bits({15, 16, 17});
// PVRTC and ASTC are absent, so GetTextureSizeMultiple returns 1 for them.
constexpr uint64_t kMultipleOf4Formats = Range(10, 12) | Range(34, 36) | Range(41, 47);

// Block formats have 0 here, and entries past the listed ones are zero-initialized; their size
// comes from CalculateImageSize.
constexpr uint8_t kBytesPerPixel[kTexFormatCount] = {
    0,  1, 2, 3,  4, 4, 16, 2, 3, 2, // 0-9
    0,  0, 0, 2,  4, 2, 4,  8, 4, 8, // 10-19
    16, 2, 0, 12, 0, 0, 0,  0, 0, 0, // 20-29
};

bool InSet(uint64_t set, uint32_t format)
{
    // The range test must come first: it keeps the shift defined and turns away values such as
    // 1000.
    return format < 64 && (set >> format) & 1;
}

int AstcBlockEdge(uint32_t format)
{
    static const int kEdges[6] = {4, 5, 6, 8, 10, 12};
    // The RGB and RGBA runs list the same six block sizes, so the remainder serves both: 57 gives
    // 9 % 6 = 3, an edge of 8. The caller ensures that format is in 48..59.
    return kEdges[(format - 48) % 6];
}

// Rounds up: 5 and 8 both give 3, and anything up to 1 gives 0. x may be at most 2^30, the largest
// power of two an int holds.
int NextPowerOfTwoLog(int x)
{
    int log = 0;
    while ((1 << log) < x)
        ++log;
    return log;
}
} // namespace

bool IsValidTextureFormat(uint32_t format)
{
    return InSet(kValidFormats, format);
}
bool IsCompressedTextureFormat(uint32_t format)
{
    return InSet(kCompressedFormats, format);
}
bool HasAlphaTextureFormat(uint32_t format)
{
    return InSet(kAlphaFormats, format);
}
bool IsFloatTextureFormat(uint32_t format)
{
    return InSet(kFloatFormats, format);
}
bool IsHalfTextureFormat(uint32_t format)
{
    return InSet(kHalfFormats, format);
}
int GetTextureSizeMultiple(uint32_t format)
{
    return InSet(kMultipleOf4Formats, format) ? 4 : 1;
}

int GetMinTextureSizeForFormat(uint32_t format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return InSet(kMultipleOf4Formats, format) ? 4 : 1;
}

uint32_t GetBytesFromTextureFormat(uint32_t format)
{
    return format < kTexFormatCount ? kBytesPerPixel[format] : 0;
}
uint32_t GetRowBytesFromWidthAndFormat(uint32_t width, uint32_t format)
{
    return width * GetBytesFromTextureFormat(format);
}
uint32_t GetTextureDataPadding(uint32_t format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

uint32_t CalculateImageSize(int width, int height, uint32_t format)
{
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    // Rounds up to whole 4x4 blocks: 5x5 takes 2 x 2 = 4, and a 1x1 level still takes one.
    const uint32_t blocks4 = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return blocks4 * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return blocks4 * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // Small levels are raised to the format's minimum of 16x8, so a 4x4 level takes 32 bytes.
        return (std::max(w, 16u) * std::max(h, 8u) * 2 + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max(w, 8u) * std::max(h, 8u) * 4 + 7) / 8;
    case kTexFormatYUY2:
        return w * h * 2;
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        // Sized by pixels after raising each side to 4, without rounding to blocks.
        // DecompressNativeTextureFormat relies on this value to know where the stored data ends.
        return (std::max(w, 4u) * std::max(h, 4u) * 4 + 7) / 8;
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        return (std::max(w, 4u) * std::max(h, 4u) * 8 + 7) / 8;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        const uint32_t n = uint32_t(AstcBlockEdge(format));
        // Every ASTC block is 16 bytes whatever its edge: 10x10 with 8x8 blocks takes 4 blocks, 64
        // bytes.
        return ((w + n - 1) / n) * ((h + n - 1) / n) * 16;
    }
    return h * w * GetBytesFromTextureFormat(format);
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // The 1 in the list makes the count at least 1. For 5x3x1 the largest side runs 5, 2, 1,
    // giving 3 levels.
    uint32_t largest = uint32_t(std::max({width, height, depth, 1}));
    int count = 0;
    while (largest != 0)
    {
        ++count;
        largest >>= 1;
    }
    return count;
}

uint32_t CalculateImageMipMapSize(int width, int height, uint32_t format, int levels)
{
    if (width == 0 || height == 0 || levels <= 0)
        return 0;
    uint32_t total = 0;
    for (int i = 0; i < levels; ++i)
        total += CalculateImageSize(std::max(1, width >> i), std::max(1, height >> i), format);
    return total;
}

uint32_t CalculateImageSizeWithMips(int width, int height, uint32_t format)
{
    return CalculateImageMipMapSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

// Counts the top levels to drop so that both sides fit, taking the axis that needs more: 1024x1024
// into 256x512 gives max(2, 1) = 2. A larger destination gives 0.
int CalculateMipSkipForSize(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    const int x = NextPowerOfTwoLog(srcWidth) - NextPowerOfTwoLog(dstWidth);
    const int y = NextPowerOfTwoLog(srcHeight) - NextPowerOfTwoLog(dstHeight);
    return std::max({0, x, y});
}

bool IsDepthRenderTextureFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowmap;
}

bool IsHalfOrDepthRenderTextureFormat(int format)
{
    return format == kRTFormatARGBHalf || format == kRTFormatRGHalf || format == kRTFormatRHalf || IsDepthRenderTextureFormat(format);
}
