/*
 * Names the texture and render-target formats and declares the queries and size calculations over
 * them. The two enumerations overlap in value but not in meaning, so a number from one must not go
 * to a function for the other: 1 is Alpha8 as a texture and Depth as a render target. Texture
 * queries take the value as uint32_t, which lets unknown or negative numbers arrive and be
 * answered with false or 0.
 */
#pragma once

#include <cstdint>

// Pixel layout codes of every texture, image view and upload. The values are
// stored in files; gaps have no meaning.
enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatReserved22 = 22,
    // IsValidTextureFormat rejects this value, yet GetBytesFromTextureFormat gives 12 for it.
    kTexFormatReserved23 = 23,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    // Only the ends of the two ASTC runs are named; the values between them are valid formats too,
    // with block edges 5, 6, 8 and 10.
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    // One past the last table-backed format, and the length of the bytes-per-pixel table; a new
    // format needs an entry there and in the bit sets.
    kTexFormatCount = 60,
    // Image views only: bytes A, B, G, R from the low address up.
    kTexFormatABGR32 = 1000,
};

// Render-target formats (a separate enumeration).
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowmap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatARGB2101010 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
    // A bound on the values, not a tally: 10 and 21 have no name.
    kRTFormatCount = 22,
};

bool IsValidTextureFormat(uint32_t format);
bool IsCompressedTextureFormat(uint32_t format);
bool HasAlphaTextureFormat(uint32_t format);
bool IsFloatTextureFormat(uint32_t format);
bool IsHalfTextureFormat(uint32_t format);
int GetTextureSizeMultiple(uint32_t format);
// Differs from the size multiple for PVRTC, where the multiple is 1 but the minimum is 8 or 16.
int GetMinTextureSizeForFormat(uint32_t format);
// 0 for block-compressed and unknown formats, so row bytes are 0 for them as well.
uint32_t GetBytesFromTextureFormat(uint32_t format);
uint32_t GetRowBytesFromWidthAndFormat(uint32_t width, uint32_t format);
// One pixel's worth of bytes for uncompressed formats, 0 for compressed ones.
uint32_t GetTextureDataPadding(uint32_t format);
inline uint32_t GetMaxBytesPerPixel()
{
    // Matches the largest entries of the table, those of ARGBFloat and RGBAFloat.
    return 16;
}

// Bytes of one level.
uint32_t CalculateImageSize(int width, int height, uint32_t format);
int CalculateMipMapCount3D(int width, int height, int depth);
// Bytes of the first `levels` levels; also the offset of level `levels`.
uint32_t CalculateImageMipMapSize(int width, int height, uint32_t format, int levels);
uint32_t CalculateImageSizeWithMips(int width, int height, uint32_t format);
int CalculateMipSkipForSize(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

bool IsDepthRenderTextureFormat(int format);
bool IsHalfOrDepthRenderTextureFormat(int format);
