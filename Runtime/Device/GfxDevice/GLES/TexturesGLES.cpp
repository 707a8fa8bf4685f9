/*
 * Maps engine texture formats to OpenGL ES ones and creates, fills and deletes the textures. An
 * upload picks a format the context takes, allocates immutable storage where it can, then decodes
 * or converts each level and either fills that storage or specifies the level with its data. Most
 * helpers act on the texture bound to the active unit, so binding comes first. Immutable storage
 * cannot be resized, so its allocation is recorded by GL name, and the device makes a new texture
 * when an upload no longer matches the record. The device methods at the end tie texture IDs to GL
 * names and order uploads after earlier GPU work.
 */
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"

#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Values 1 and 2 both ask for sRGB formats; others, such as the 0 that UploadTexture3D passes,
// stay linear.
bool IsSRGBColorSpace(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Decodes or converts one level (`depth` slices) into `buffer` in the upload format.
bool PrepareLevel(int format, int uploadFormat, int w, int h, int depth, const uint8_t* src, std::vector<uint8_t>& buffer)
{
    // Small levels are raised to the format's minimum: with a minimum of 4, a 1x1 level is sized
    // as 4x4.
    const int m = GetMinTextureSizeForFormat(uint32_t(format));
    const int bw = std::max(w, m), bh = std::max(h, m);
    // Rounded up to whole 4-texel blocks: a level 5 wide decodes into rows of 8, and row 1 is
    // later moved from byte 32 to byte 20.
    const int dw = (bw + 3) & ~3, dh = (bh + 3) & ~3;
    // Sized for the decoder's block-rounded output and for the converted
    // slices, whichever is larger (float formats outgrow RGBA32).
    const size_t bytes = std::max<size_t>(CalculateImageSize(dw, dh, kTexFormatRGBA32), CalculateImageSize(bw, bh, uint32_t(uploadFormat)));
    // The buffer is reused between levels, so it is zeroed again each time.
    buffer.assign(bytes * size_t(std::max(depth, 1)) + 16, 0);
    if (IsCompressedTextureFormat(uint32_t(format)))
    {
        // Decodes a single slice to RGBA32; UploadTexture3D turns compressed formats away before
        // they could get here with more.
        if (!DecompressNativeTextureFormat(format, w, h, reinterpret_cast<const uint32_t*>(src), dw, dh,
                                           reinterpret_cast<uint32_t*>(buffer.data())))
            return false;
        // Rows were decoded at the block-rounded pitch; pack them to the level's width.
        for (int y = 1; y < h; ++y)
            std::copy_n(buffer.data() + size_t(y) * dw * 4, size_t(w) * 4, buffer.data() + size_t(y) * w * 4);
        return true;
    }
    ConvertImage(format, uploadFormat, w, h, depth, src, buffer.data());
    return true;
}
} // namespace

GLenum GetTextureInternalFormat(const ApiLayerGLES&, int format, bool sRGB)
{
    return GetTextureInternalFormat(gGraphicsCaps.gles, format, sRGB);
}

// Picks the sized internal format where there is one. sRGB falls back to the linear format when
// the context lacks it, judged separately for plain, S3TC and PVRTC formats. Returns 0 for formats
// without an equivalent, which callers report as unsupported.
GLenum GetTextureInternalFormat(const GfxDeviceCapsGLES& caps, int format, bool sRGB)
{
    const bool srgb = sRGB && caps.hasSRGB;
    const bool srgbS3TC = sRGB && caps.hasNVSRGBFormats;
    const bool srgbPVRTC = sRGB && caps.hasPVRTCSRGB;
    switch (format)
    {
    case kTexFormatAlpha8:
        // The unsized fallback is refused by CanUseTextureStorage, so such textures are specified
        // level by level.
        return caps.hasSizedAlphaLuminance ? GL_ALPHA8_EXT : GL_ALPHA;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        // Both component orders share one GL format; the data itself is put in GL's order through
        // UploadFormatOf before it is sent.
        return GL_RGBA4;
    case kTexFormatRGB24:
        return srgb ? caps.srgbInternalFormat : GL_RGB8;
    case kTexFormatRGBA32:
        return srgb ? caps.srgbAlphaInternalFormat : GL_RGBA8;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return GL_RGBA32F;
    case kTexFormatRGB565:
        return GL_RGB565;
    case kTexFormatR16:
        // The 16 bits travel as two 8-bit channels, so a shader sees them as luminance and alpha,
        // not as one value.
        return caps.hasSizedAlphaLuminance ? GL_LUMINANCE8_ALPHA8_EXT : GL_LUMINANCE_ALPHA;
    case kTexFormatDXT1:
        // The RGB variant has no alpha, so the texture samples as opaque.
        return srgbS3TC ? GL_COMPRESSED_SRGB_S3TC_DXT1_NV : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    case kTexFormatDXT3:
        return srgbS3TC ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case kTexFormatDXT5:
        return srgbS3TC ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case kTexFormatBGRA32:
        return GL_BGRA8_EXT;
    case kTexFormatRHalf:
        return GL_R16F;
    case kTexFormatRGHalf:
        return GL_RG16F;
    case kTexFormatRGBAHalf:
        return GL_RGBA16F;
    case kTexFormatRFloat:
        return GL_R32F;
    case kTexFormatRGFloat:
        return GL_RG32F;
    case kTexFormatPVRTC_RGB2:
        return srgbPVRTC ? GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
    case kTexFormatPVRTC_RGBA2:
        return srgbPVRTC ? GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
    case kTexFormatPVRTC_RGB4:
        return srgbPVRTC ? GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
    case kTexFormatPVRTC_RGBA4:
        return srgbPVRTC ? GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
    case kTexFormatETC_RGB4:
        return caps.etcInternalFormat;
    case kTexFormatATC_RGB4:
        return GL_ATC_RGB_AMD;
    case kTexFormatATC_RGBA8:
        return GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD;
    case kTexFormatEAC_R:
        return GL_COMPRESSED_R11_EAC;
    case kTexFormatEAC_R_SIGNED:
        return GL_COMPRESSED_SIGNED_R11_EAC;
    case kTexFormatEAC_RG:
        return GL_COMPRESSED_RG11_EAC;
    case kTexFormatEAC_RG_SIGNED:
        return GL_COMPRESSED_SIGNED_RG11_EAC;
    case kTexFormatETC2_RGB:
        return GL_COMPRESSED_RGB8_ETC2;
    case kTexFormatETC2_RGBA1:
        return GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2;
    case kTexFormatETC2_RGBA8:
        return GL_COMPRESSED_RGBA8_ETC2_EAC;
    default:
        break;
    }
    // Two runs of the same six block sizes share the table: 48 and 54 both give 4x4, and 57 gives
    // (57 - 48) % 6 = 3, 8x8.
    if (format >= 48 && format <= 59)
    {
        static const GLenum kAstc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                        GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                        GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        return kAstc[(format - 48) % 6];
    }
    return 0;
}

namespace
{
struct DataFormatAndType
{
    GLenum format, type;
};

// Pixel format and type of the data of an internal format; half floats take
// the context's half-float type.
DataFormatAndType LookUpDataFormatAndType(GLenum internal, GLenum halfFloatType)
{
    // One table answers for format and type, so the two cannot disagree. Compressed formats fall
    // to the default pair of zeros, as their uploads pass neither.
    switch (internal)
    {
    case GL_ALPHA:
    case GL_ALPHA8_EXT:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8_EXT:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case GL_R8:
        return {GL_RED, GL_UNSIGNED_BYTE};
    case GL_RG8:
        return {GL_RG, GL_UNSIGNED_BYTE};
    case GL_RGB8:
    case GL_SRGB8:
    case GL_SRGB_EXT:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case GL_RGBA8:
    // sRGB changes how texels are decoded on sampling, not how the data is laid out, so these
    // share the linear formats' pair.
    case GL_SRGB8_ALPHA8:
    case GL_SRGB_ALPHA_EXT:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case GL_RGBA4:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case GL_RGB5_A1:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case GL_RGB10_A2:
        return {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
    case GL_RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case GL_RGBA32F:
        return {GL_RGBA, GL_FLOAT};
    case GL_RGBA16F:
        return {GL_RGBA, halfFloatType};
    case GL_R16F:
        return {GL_RED, halfFloatType};
    case GL_RG16F:
        return {GL_RG, halfFloatType};
    case GL_R32F:
        return {GL_RED, GL_FLOAT};
    case GL_RG32F:
        return {GL_RG, GL_FLOAT};
    case GL_R11F_G11F_B10F:
        return {GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV};
    case GL_BGRA8_EXT:
        return {GL_BGRA_EXT, GL_UNSIGNED_BYTE};
    case GL_RGBA32I:
        return {GL_RGBA_INTEGER, GL_INT};
    case GL_RG32I:
        return {GL_RG_INTEGER, GL_INT};
    case GL_R32I:
        return {GL_RED_INTEGER, GL_INT};
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
        return {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    case GL_DEPTH_COMPONENT24:
        return {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH_STENCIL:
        // One 32-bit word per texel, 24 bits of depth and 8 of stencil.
        return {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    default:
        return {0, 0};
    }
}
} // namespace

GLenum GetTextureDataType(const GfxDeviceCapsGLES& caps, GLenum internal)
{
    return LookUpDataFormatAndType(internal, caps.halfFloatType).type;
}

GLenum GetTextureDataType(GLenum internal)
{
    return GetTextureDataType(gGraphicsCaps.gles, internal);
}

GLenum GetTextureDataFormat(GLenum internal)
{
    // The half-float type passed here only affects the type, which is dropped, so no capabilities
    // are needed.
    return LookUpDataFormatAndType(internal, GL_HALF_FLOAT).format;
}

// Gives the internal format argument for glTexImage, which can differ from the one for
// glTexStorage. ES 2.0 wants it equal to the data format, so GL_RGBA8 becomes GL_RGBA there.
GLenum GetTextureImageInternalFormat(const GfxDeviceCapsGLES& caps, GLenum internal)
{
    if (IsCompressedInternalFormat(internal))
        return internal;
    // ES 2.0 takes unsized formats (BGRA as RGBA without texture storage);
    // BGRA is otherwise specified through its data format.
    if (!caps.hasTexImageSizedFormats)
        return internal == GL_BGRA8_EXT && !caps.hasTextureStorage ? GLenum(GL_RGBA) : GetTextureDataFormat(internal);
    return internal == GL_BGRA8_EXT ? GLenum(GL_BGRA_EXT) : internal;
}

GLenum GetTextureImageInternalFormat(GLenum internal)
{
    return GetTextureImageInternalFormat(gGraphicsCaps.gles, internal);
}

// Goes back from a GL format to an engine format with the same data size. It is no exact inverse:
// sRGB and linear compressed variants give the same result, as do both 4444 orders. Its use here
// is to size compressed uploads, where the block layout is what counts.
int GetTextureFormatFromInternal(GLenum internal)
{
    switch (internal)
    {
    case GL_ALPHA:
    case GL_ALPHA8_EXT:
        return kTexFormatAlpha8;
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8_EXT:
        return kTexFormatR16;
    case GL_RGB8:
        return kTexFormatRGB24;
    case GL_RGBA4:
        return kTexFormatARGB4444;
    case GL_R16F:
        return kTexFormatRHalf;
    case GL_R32F:
        return kTexFormatRFloat;
    case GL_RG16F:
        return kTexFormatRGHalf;
    case GL_RG32F:
        return kTexFormatRGFloat;
    case GL_RGBA32F:
        return kTexFormatRGBAFloat;
    case GL_RGBA16F:
        return kTexFormatRGBAHalf;
    case GL_RGB565:
        return kTexFormatRGB565;
    case GL_BGRA8_EXT:
        return kTexFormatBGRA32;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_SRGB_S3TC_DXT1_NV:
        return kTexFormatDXT1;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV:
        return kTexFormatDXT3;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV:
        return kTexFormatDXT5;
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT:
        return kTexFormatPVRTC_RGB2;
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT:
        return kTexFormatPVRTC_RGBA2;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT:
        return kTexFormatPVRTC_RGB4;
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT:
        return kTexFormatPVRTC_RGBA4;
    case GL_ETC1_RGB8_OES:
        return kTexFormatETC_RGB4;
    case GL_ATC_RGB_AMD:
        return kTexFormatATC_RGB4;
    case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD:
        return kTexFormatATC_RGBA8;
    case GL_COMPRESSED_R11_EAC:
        return kTexFormatEAC_R;
    case GL_COMPRESSED_SIGNED_R11_EAC:
        return kTexFormatEAC_R_SIGNED;
    case GL_COMPRESSED_RG11_EAC:
        return kTexFormatEAC_RG;
    case GL_COMPRESSED_SIGNED_RG11_EAC:
        return kTexFormatEAC_RG_SIGNED;
    case GL_COMPRESSED_RGB8_ETC2:
        return kTexFormatETC2_RGB;
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
        return kTexFormatETC2_RGBA1;
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
        return kTexFormatETC2_RGBA8;
    case GL_COMPRESSED_RGBA_ASTC_4x4_KHR:
        // Each block size gives the format from the first run of ASTC formats, counted up from 4x4
        // in the order of the table in GetTextureInternalFormat. The choice between runs does not
        // change the size.
        return kTexFormatASTC_RGB_4x4;
    case GL_COMPRESSED_RGBA_ASTC_5x5_KHR:
        return kTexFormatASTC_RGB_4x4 + 1;
    case GL_COMPRESSED_RGBA_ASTC_6x6_KHR:
        return kTexFormatASTC_RGB_4x4 + 2;
    case GL_COMPRESSED_RGBA_ASTC_8x8_KHR:
        return kTexFormatASTC_RGB_4x4 + 3;
    case GL_COMPRESSED_RGBA_ASTC_10x10_KHR:
        return kTexFormatASTC_RGB_4x4 + 4;
    case GL_COMPRESSED_RGBA_ASTC_12x12_KHR:
        return kTexFormatASTC_RGB_4x4 + 5;
    default:
        return kTexFormatRGBA32;
    }
}

// 0 asks for no depth buffer. 2 prefers depth with stencil, then 24-bit depth, and at last falls
// through to 16 bits like any other value, so stencil is not guaranteed.
GLenum GetDepthInternalFormat(const GfxDeviceCapsGLES& caps, int depthFormat)
{
    if (depthFormat == 0)
        return 0;
    if (depthFormat == 2)
    {
        if (caps.hasPackedDepthStencil)
            return GL_DEPTH24_STENCIL8;
        if (caps.hasDepth24)
            return GL_DEPTH_COMPONENT24;
    }
    return caps.hasDepthNonlinear ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16);
}

GLenum GetDepthInternalFormat(int depthFormat)
{
    return GetDepthInternalFormat(gGraphicsCaps.gles, depthFormat);
}

bool IsFloatInternalFormatGLES(GLenum internal)
{
    switch (internal)
    {
    case GL_R16F:
    case GL_R32F:
    case GL_RG16F:
    case GL_RG32F:
    case GL_RGBA32F:
    case GL_RGB32F:
    case GL_RGBA16F:
    case GL_RGB16F:
    case GL_R11F_G11F_B10F:
        return true;
    default:
        return false;
    }
}

// Decides between GL's compressed and plain upload calls. A compressed format added to
// GetTextureInternalFormat has to be listed here and in GetTextureFormatFromInternal too, or it
// would be sent as plain data with a format and type of 0.
bool IsCompressedInternalFormat(GLenum internal)
{
    switch (internal)
    {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case GL_COMPRESSED_SRGB_S3TC_DXT1_NV:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV:
    case GL_ATC_RGB_AMD:
    case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD:
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT:
    case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT:
    case GL_ETC1_RGB8_OES:
    case GL_COMPRESSED_R11_EAC:
    case GL_COMPRESSED_SIGNED_R11_EAC:
    case GL_COMPRESSED_RG11_EAC:
    case GL_COMPRESSED_SIGNED_RG11_EAC:
    case GL_COMPRESSED_RGB8_ETC2:
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
    case GL_COMPRESSED_RGBA_ASTC_4x4_KHR:
    case GL_COMPRESSED_RGBA_ASTC_5x5_KHR:
    case GL_COMPRESSED_RGBA_ASTC_6x6_KHR:
    case GL_COMPRESSED_RGBA_ASTC_8x8_KHR:
    case GL_COMPRESSED_RGBA_ASTC_10x10_KHR:
    case GL_COMPRESSED_RGBA_ASTC_12x12_KHR:
        return true;
    default:
        return false;
    }
}

// True for a compressed format the context cannot sample. It prints its warning on every call, so
// code that only wants the resulting format uses UploadFormatOf.
bool IsDecompressionNeeded(int format)
{
    if (!IsCompressedTextureFormat(uint32_t(format)) || gGraphicsCaps.supportsTextureFormat[format])
        return false;
    // The range tests rely on the formats of a family being numbered in a row. ETC2, EAC and ASTC
    // are decompressed without a warning.
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatETC_RGB4)
        PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    return true;
}

namespace
{
// The upload format without the warnings of a decompression.
int UploadFormatOf(int format)
{
    // Decoders write RGBA32, so that is what an unsupported compressed format is uploaded as.
    if (IsCompressedTextureFormat(uint32_t(format)))
        return gGraphicsCaps.supportsTextureFormat[format] ? format : int(kTexFormatRGBA32);
    switch (format)
    {
    // GL's 4444 type keeps alpha in the lowest bits, so the ARGB order has to be converted.
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    case kTexFormatARGB32:
        return kTexFormatRGBA32;
    case kTexFormatARGBFloat:
        return gGraphicsCaps.supportsTextureFormat[format] ? format : int(kTexFormatRGBA32);
    case kTexFormatBGR24:
        return kTexFormatRGB24;
    case kTexFormatBGRA32:
        // Kept as it is where the context takes BGRA, which saves swapping the channels on the
        // CPU.
        return gGraphicsCaps.supportsTextureFormat[format] ? format : int(kTexFormatRGBA32);
    default:
        return format;
    }
}
} // namespace

// Same answer as UploadFormatOf, but with the warning for formats decoded in software.
int GetUploadFormat(int format)
{
    return IsDecompressionNeeded(format) ? int(kTexFormatRGBA32) : UploadFormatOf(format);
}

namespace
{
struct ImmutableStorageGLES
{
    // The mip count is the one asked for, not the one stored: small levels may be left out, and
    // later uploads are compared by what they ask for.
    int width = 0, height = 0, depth = 0, mipCount = 0;
    GLenum internal = 0;
};
// What each immutable texture was allocated with, by GL name. A record is
// read only while GL reports the name immutable, and every allocation
// rewrites it, so records of deleted (and recycled) names do no harm.
std::unordered_map<GLuint, ImmutableStorageGLES>& ImmutableStorageRecords()
{
    // One map for the whole process, made on first use.
    static std::unordered_map<GLuint, ImmutableStorageGLES> s_Records;
    return s_Records;
}

// Asks GL, not the unit cache, for the name bound to `target` on the active unit. Callers use it
// to put the binding back or to find the storage record.
GLuint BoundTextureName(ApiLayerGLES& api, GLenum target)
{
    GLint name = 0;
    const GLenum binding = target == GL_TEXTURE_3D                 ? GL_TEXTURE_BINDING_3D
                           : target == GL_TEXTURE_CUBE_MAP         ? GL_TEXTURE_BINDING_CUBE_MAP
                           : target == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_BINDING_2D_MULTISAMPLE
                                                                   : GL_TEXTURE_BINDING_2D;
    api.glGetIntegerv(binding, &name);
    return GLuint(name);
}

// Answers for the texture bound to `target` on the active unit. Without texture storage the
// parameter does not exist, so it is not queried.
bool IsImmutableGLES(ApiLayerGLES& api, GLenum target)
{
    if (!gGraphicsCaps.gles.hasTextureStorage)
        return false;
    GLint immutable = 0;
    api.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    return immutable != 0;
}

// Immutable storage takes sized formats the context knows for storage.
bool CanUseTextureStorage(ApiLayerGLES& api, int dimension, GLenum internal)
{
    if (!gGraphicsCaps.gles.hasTextureStorage)
        return false;
    // Volumes need the 3D entry point; 2D textures and cubes share the other.
    if (dimension == kTexDim3D ? api.glTexStorage3D == nullptr : api.glTexStorage2D == nullptr)
        return false;
    // glTexStorage refuses unsized formats. BGRA is kept off this path as well and goes through
    // glTexImage.
    switch (internal)
    {
    case 0:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
    case GL_RGB:
    case GL_RGBA:
    case GL_BGRA8_EXT:
        return false;
    default:
        return true;
    }
}

bool IsPvrtc4bppInternal(GLenum internal)
{
    return internal == GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG || internal == GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG ||
           internal == GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT || internal == GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT;
}

bool IsPvrtc2bppInternal(GLenum internal)
{
    return internal == GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG || internal == GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG ||
           internal == GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT || internal == GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT;
}
} // namespace

// Any dimension that is neither a volume nor a cube is treated as 2D.
GLenum GetTextureTargetGLES(int dimension)
{
    return dimension == kTexDim3D ? GL_TEXTURE_3D : dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

// Smallest edge a stored level may have when the end of a chain is dropped. PVRTC needs the
// largest, and at 4 bits a 2D texture may go down to 8 where cubes and volumes stop at 16.
int GetStorageMinimumEdge(int dimension, GLenum internal)
{
    if (IsPvrtc4bppInternal(internal))
        return dimension == kTexDim2D ? 8 : 16;
    if (IsPvrtc2bppInternal(internal))
        return 16;
    return IsCompressedInternalFormat(internal) ? 4 : 2;
}

// Number of leading levels to store out of `mipCount`; one level always remains.
int GetStoredLevelCountGLES(int dimension, GLenum internal, int mipCount)
{
    mipCount = std::max(mipCount, 1);
    if (mipCount < 2)
        return mipCount;
    // The chain's last levels, whose largest edge is below the minimum, are
    // dropped; a volume's depth does not count, or a deep volume would keep
    // only its first level.
    const int edge = GetStorageMinimumEdge(dimension, internal);
    const int below = CalculateMipMapCount3D(edge, edge, 1);
    // A 256x256 RGBA8 texture has 9 levels and an edge of 2, whose own chain is 2 long: 9 - 2 + 1
    // = 8, so just the 1x1 level goes. With 4x4 blocks it is 9 - 3 + 1 = 7, ending at 4x4. A chain
    // shorter than `below` keeps its first level.
    return mipCount < below ? 1 : mipCount - below + 1;
}

// Whether the bound texture can take this upload without being made anew. Mutable textures always
// can, since their levels are specified again.
bool TextureStorageFitsGLES(ApiLayerGLES& api, int dimension, int width, int height, int depth, int format, int mipCount, int colorSpace)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    if (!IsImmutableGLES(api, target))
        return true;
    const auto it = ImmutableStorageRecords().find(BoundTextureName(api, target));
    // Immutable but not recorded here: its size is unknown, so it counts as not fitting.
    if (it == ImmutableStorageRecords().end())
        return false;
    // Must go through the same format choice as the upload, or the comparison would fail each
    // time. The quiet variant avoids repeating the warning.
    const GLenum internal = GetTextureInternalFormat(api, UploadFormatOf(format), IsSRGBColorSpace(colorSpace));
    const ImmutableStorageGLES& storage = it->second;
    return storage.width == width && storage.height == height && storage.depth == std::max(depth, 1) &&
           storage.mipCount == std::max(mipCount, 1) && storage.internal == internal;
}

// The render texture's form of the check above: the internal format is given directly, and the mip
// count is one level or the full chain.
bool RenderTextureStorageFitsGLES(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, bool mipmapped)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    if (!IsImmutableGLES(api, target))
        return true;
    const auto it = ImmutableStorageRecords().find(BoundTextureName(api, target));
    // Has to match the count in AllocateRenderTextureStorage, which is what the record holds.
    const int mipCount = mipmapped ? CalculateMipMapCount3D(width, height, std::max(depth, 1)) : 1;
    return it != ImmutableStorageRecords().end() && it->second.width == width && it->second.height == height &&
           it->second.depth == std::max(depth, 1) && it->second.mipCount == mipCount && it->second.internal == internal;
}

namespace
{

// Allocates immutable storage for the bound texture and returns how many levels the caller should
// fill. Where storage cannot be used or GL refuses it, the texture stays mutable and the full
// count comes back, for the caller to specify each level with glTexImage.
int StoreImmutableLevels(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, int mipCount,
                         bool everyLevel)
{
    mipCount = std::max(mipCount, 1);
    const GLenum target = GetTextureTargetGLES(dimension);
    if (!CanUseTextureStorage(api, dimension, internal))
        return mipCount;
    if (IsImmutableGLES(api, target))
    {
        // Storage made before keeps the levels it was made with: an upload
        // again fills no level it left out.
        GLint stored = 0;
        api.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_LEVELS, &stored);
        // A request for 9 levels on storage made with 8 gives 8.
        return stored > 0 ? std::min(mipCount, int(stored)) : mipCount;
    }
    // Levels below the format's smallest stored edge are left out.
    const int levels = everyLevel ? mipCount : GetStoredLevelCountGLES(dimension, internal, mipCount);
    // Errors left by earlier calls are drained, so the check after the allocation sees only its
    // own.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    // For a cube, the 2D call allocates all six faces at once.
    if (dimension == kTexDim3D)
        api.glTexStorage3D(target, levels, internal, width, height, std::max(depth, 1));
    else
        api.glTexStorage2D(target, levels, internal, width, height);
    // Nothing was allocated, so no record is written.
    if (api.glGetError() != GL_NO_ERROR)
        return mipCount;
    // Written with the requested `mipCount`, since the fit checks compare requests; using `levels`
    // would make a texture with dropped levels be replaced on each upload.
    ImmutableStorageRecords()[BoundTextureName(api, target)] = ImmutableStorageGLES{width, height, std::max(depth, 1), mipCount, internal};
    // Keeps sampling within the levels that exist.
    if (gGraphicsCaps.hasMipMaxLevel)
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return levels;
}

} // namespace

// For sampled textures: the levels below the minimum edge are left out, unlike for render
// textures. The texture must be bound to its target on the active unit.
int AllocateImmutableStorage(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, int mipCount)
{
    return StoreImmutableLevels(api, dimension, internal, width, height, depth, mipCount, false);
}

// Gives `texture` storage without data and default sampling, then puts back the binding it found.
// An invalid name, an empty size or an unknown format leaves the texture untouched.
void AllocateTextureStorage(ApiLayerGLES& api, GLuint texture, int dimension, int mipCount, int format, bool sRGB, int width, int height,
                            int depth, int samples, bool generateMips)
{
    if (texture == 0 || texture == kGLInvalidName || width <= 0 || height <= 0)
        return;
    const GLenum internal = GetTextureInternalFormat(api, format, sRGB);
    if (internal == 0)
    {
        ErrorString("Texture format not supported by the OpenGL ES device");
        return;
    }
    depth = std::max(depth, 1);
    // Held to the length of the full chain, as GL rejects more: 64x64 has 7 levels, so a request
    // for 10 becomes 7. Only a volume's depth can lengthen the chain.
    mipCount = std::clamp(mipCount, 1, CalculateMipMapCount3D(width, height, dimension == kTexDim3D ? depth : 1));
    // Multisampled textures are core in OpenGL ES 3.1, where the capability
    // (a desktop extension's) stays false: the loaded entry point decides.
    const bool multisampled = dimension == kTexDim2D && samples >= 2 && api.glTexStorage2DMultisample != nullptr &&
                              gGraphicsCaps.gles.hasTextureStorage;
    const GLenum target = multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GetTextureTargetGLES(dimension);
    const GLuint previous = BoundTextureName(api, target);
    // Straight to GL: the unit cache keeps one name per unit, not per target.
    api.glBindTexture(target, texture);
    if (multisampled)
    {
        // Multisampled textures have a single level and take no filter or wrap parameters, so the
        // steps of the other branch do not apply.
        api.glTexStorage2DMultisample(target, samples, internal, width, height, GL_TRUE);
    }
    else
    {
        const int levels = AllocateImmutableStorage(api, dimension, internal, width, height, depth, mipCount);
        // Without immutable storage each level is specified without data.
        if (!IsImmutableGLES(api, target))
            for (int j = 0; j < levels; ++j)
            {
                // Each edge halves on its own and stops at 1: 64x16 at level 5 is 2x1.
                const int w = std::max(1, width >> j), h = std::max(1, height >> j);
                const int d = dimension == kTexDim3D ? std::max(1, depth >> j) : 1;
                // The six face targets are consecutive values, so a face's number is added to the
                // first.
                const int faces = dimension == kTexDimCube ? 6 : 1;
                for (int face = 0; face < faces; ++face)
                    UploadTextureLevel(api, dimension, dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : target,
                                       format, sRGB, j, w, h, d, nullptr);
            }
        if (gGraphicsCaps.gles.hasTextureBaseLevel)
            api.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        if (gGraphicsCaps.hasMipMaxLevel)
            api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        if (generateMips && levels > 1)
            api.glGenerateMipmap(target);
        // Point filtering without mipmaps and clamping until the owner sets its sampler.
        SetTextureSamplerState(api, dimension, 0, 1, 0, false);
    }
    // Restores what the unit cache believes is bound, which the direct bind above had gone around.
    api.glBindTexture(target, previous);
}

// Sets the parameters stored in the texture bound on the active unit. They apply while no sampler
// object is bound to the unit it is sampled through.
void SetTextureSamplerState(ApiLayerGLES& api, int dimension, int filter, int wrap, int anisoLevel, bool hasMipmaps)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    // An anisotropy of 0 or less leaves the texture's present value as it is.
    if (gGraphicsCaps.hasAnisoFilter && anisoLevel > 0)
        api.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel));
    // Trilinear without mipmaps samples as bilinear.
    static const GLenum kMin[2][3] = {{GL_NEAREST, GL_LINEAR, GL_LINEAR},
                                      {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
    static const GLenum kMag[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    const int f = std::clamp(filter, 0, 2);
    // Filters that name mipmaps may be set only where the levels exist: GL treats a texture with
    // missing levels as incomplete and does not sample it properly.
    api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(kMin[hasMipmaps ? 1 : 0][f]));
    api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(kMag[f]));
    const GLint wrapMode = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    api.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    api.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (gGraphicsCaps.has3DTextures)
        api.glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
}

// The caller owns the name returned. It is handed back even when AllocateTextureStorage gave up,
// so a nonzero name does not prove there is storage.
GLuint CreateTextureWithStorage(ApiLayerGLES& api, int dimension, int mipCount, int format, bool sRGB, int width, int height, int depth,
                                int samples, bool generateMips)
{
    const GLuint texture = CreateTexture(api, dimension);
    AllocateTextureStorage(api, texture, dimension, mipCount, format, sRGB, width, height, depth, samples, generateMips);
    return texture;
}

namespace
{
// Uploads the levels of one face (or of a volume) to `imageTarget`: the
// first `levels` of the `mipCount` in the data. Returns the source bytes of
// all `mipCount` levels, or -1 when a level could not be prepared.
int64_t UploadLevelsGLES(ApiLayerGLES& api, int dimension, GLenum imageTarget, const uint8_t* data, uint64_t available, int width,
                         int height, int depth, int format, int uploadFormat, bool decompress, int mipCount, int levels, bool immutable,
                         int colorSpace, std::vector<uint8_t>& buffer)
{
    const bool sRGB = IsSRGBColorSpace(colorSpace);
    uint64_t offset = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // Depth is halved along with the other edges; 2D textures and cubes come with depth 1 and
        // stay there.
        const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
        const uint64_t levelBytes = uint64_t(CalculateImageSize(w, h, uint32_t(format))) * uint64_t(d);
        const uint8_t* src = data != nullptr ? data + offset : nullptr;
        // Advanced before any level is skipped, so the position and the total also count levels
        // that are not uploaded.
        offset += levelBytes;
        // Goes on instead of stopping, because the result covers the bytes of all levels in the
        // data.
        if (level >= levels)
            continue;
        // With 18000 bytes for a 64x64 RGBA32 chain, level 0 takes 16384 and level 1 would end at
        // 20480, so the upload ends and returns 16384.
        if (src != nullptr && offset > available)
            return int64_t(offset - levelBytes); // never read past what the caller handed over
        // Immutable storage is allocated already: no data, nothing to fill.
        if (src == nullptr && immutable)
            continue;
        const uint8_t* pixels = src;
        // Without data there is nothing to convert; the null goes on, and a mutable level is then
        // specified empty.
        if (src != nullptr && (decompress || uploadFormat != format))
        {
            if (!PrepareLevel(format, uploadFormat, w, h, d, src, buffer))
                return -1;
            // Valid until the next PrepareLevel call. GL copies the data during the upload, so one
            // buffer can serve all levels and faces.
            pixels = buffer.data();
        }
        UploadTextureLevel(api, dimension, imageTarget, uploadFormat, sRGB, level, w, h, d, pixels);
    }
    return int64_t(offset);
}

// Whether levels of the bound texture are filled rather than specified.
bool IsStorageInUse(ApiLayerGLES& api, int dimension, GLenum internal)
{
    // Both are needed: a format that storage would refuse is uploaded by specifying it.
    return CanUseTextureStorage(api, dimension, internal) && IsImmutableGLES(api, GetTextureTargetGLES(dimension));
}
} // namespace

// Sends one whole level, filling it if the bound texture has immutable storage and specifying it
// otherwise, since GL refuses to specify levels of immutable textures. For a cube `target` is a
// face, while the storage check uses the cube's own target.
void UploadTextureLevel(ApiLayerGLES& api, int dimension, GLenum target, int format, bool sRGB, int level, int width, int height, int depth,
                        const void* data)
{
    const GLenum internal = GetTextureInternalFormat(api, format, sRGB);
    if (IsStorageInUse(api, dimension, internal))
        UploadTextureLevelRegion(api, dimension, target, internal, level, 0, 0, width, height, depth, data);
    else if (IsCompressedInternalFormat(internal))
        api.glCompressedTexImage2D(target, level, internal, width, height, 0,
                                   GLsizei(CalculateImageSize(width, height, uint32_t(GetTextureFormatFromInternal(internal)))), data);
    else if (dimension == kTexDim3D)
    {
        // Without 3D textures the level is dropped silently.
        if (gGraphicsCaps.has3DTextures)
            api.glTexImage3D(target, level, GLint(GetTextureImageInternalFormat(internal)), width, height, depth, 0,
                             GetTextureDataFormat(internal), GetTextureDataType(internal), data);
    }
    else
        api.glTexImage2D(target, level, GLint(GetTextureImageInternalFormat(internal)), width, height, 0, GetTextureDataFormat(internal),
                         GetTextureDataType(internal), data);
}

// Overwrites part of a level that already exists. Compressed formats are measured in whole blocks,
// so GL wants their regions aligned to blocks. For volumes the region begins at the first slice.
void UploadTextureLevelRegion(ApiLayerGLES& api, int dimension, GLenum target, GLenum internal, int level, int x, int y, int width,
                              int height, int depth, const void* data)
{
    if (IsCompressedInternalFormat(internal))
        api.glCompressedTexSubImage2D(target, level, x, y, width, height, internal,
                                      GLsizei(CalculateImageSize(width, height, uint32_t(GetTextureFormatFromInternal(internal)))), data);
    else if (dimension == kTexDim2D || dimension == kTexDimCube)
        api.glTexSubImage2D(target, level, x, y, width, height, GetTextureDataFormat(internal), GetTextureDataType(internal), data);
    else
        api.glTexSubImage3D(target, level, x, y, 0, width, height, depth, GetTextureDataFormat(internal), GetTextureDataType(internal),
                            data);
}

// `imageSize` is used for compressed formats alone, so callers may pass 0 for the rest. The data
// must already be in a format GL takes, as nothing is converted here.
void UploadTextureSubImage(ApiLayerGLES& api, int dimension, int level, int format, bool sRGB, int x, int y, int width, int height,
                           int depth, int imageSize, const void* data)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    const GLenum internal = GetTextureInternalFormat(api, format, sRGB);
    if (IsCompressedTextureFormat(uint32_t(format)))
        api.glCompressedTexSubImage2D(target, level, x, y, width, height, internal, imageSize, data);
    else if (dimension != kTexDim3D || gGraphicsCaps.has3DTextures)
        UploadTextureLevelRegion(api, dimension, target, internal, level, x, y, width, height, depth, data);
}

// Converts slice by slice between tightly packed images of equal size. `dst` must have room for
// `depth` slices of the destination format.
void ConvertImage(int srcFormat, int dstFormat, int width, int height, int depth, const uint8_t* src, uint8_t* dst)
{
    const size_t srcSlice = CalculateImageSize(width, height, uint32_t(srcFormat));
    const size_t dstSlice = CalculateImageSize(width, height, uint32_t(dstFormat));
    for (int slice = 0; slice < depth; ++slice)
    {
        ImageReference in(width, height, int(GetRowBytesFromWidthAndFormat(uint32_t(width), uint32_t(srcFormat))), srcFormat,
                          const_cast<uint8_t*>(src + srcSlice * size_t(slice)));
        ImageReference out(width, height, int(GetRowBytesFromWidthAndFormat(uint32_t(width), uint32_t(dstFormat))), dstFormat,
                           dst + dstSlice * size_t(slice));
        in.BlitImage(out, 0);
    }
}

// The dimension goes unused because GL gives a name its kind when it is first bound.
GLuint CreateTexture(ApiLayerGLES& api, int)
{
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    return texture;
}

void DeleteTexture(ApiLayerGLES& api, GLuint& texture)
{
    if (texture == 0 || texture == kGLInvalidName)
        return;
    // GL unbinds the name from every unit of the context and leaves the
    // active unit alone; the cache forgets it so that a recycled name is bound again.
    api.ForgetTexture(texture);
    api.glDeleteTextures(1, &texture);
    // Marks the caller's variable, so deleting it again does nothing.
    texture = kGLInvalidName;
}

// Works through the active unit and then restores its binding, so the unit cache stays right.
void GenerateMipmap(ApiLayerGLES& api, GLuint texture, int dimension)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    const GLuint previous = BoundTextureName(api, target);
    api.glBindTexture(target, texture);
    api.glGenerateMipmap(target);
    api.glBindTexture(target, previous);
}

// Uploads all faces and levels to the bound texture and returns the source bytes they account for,
// 0 when the dimension or format is not supported. Null data only allocates. The order matters:
// format, storage, then levels, as the storage settles how many levels are sent and in which way.
uint32_t UploadTexture(ApiLayerGLES& api, int dimension, const uint8_t* data, uint64_t dataSize, uint32_t faceDataSize, int width,
                           int height, int depth, int format, int mipCount, int colorSpace)
{
    if (dimension != kTexDim2D && dimension != kTexDim3D && dimension != kTexDimCube)
        return 0;
    // Each asks once: a format decoded in software warns twice per upload.
    const int uploadFormat = GetUploadFormat(format);
    const bool decompress = IsDecompressionNeeded(format);
    const GLenum internal = GetTextureInternalFormat(api, uploadFormat, IsSRGBColorSpace(colorSpace));
    if (internal == 0)
    {
        ErrorString("Texture format not supported by the OpenGL ES device");
        return 0;
    }
    mipCount = std::max(mipCount, 1);
    const GLenum target = GetTextureTargetGLES(dimension);
    // May be fewer than `mipCount`. The dropped levels are still stepped over in the data.
    const int levels = AllocateImmutableStorage(api, dimension, internal, width, height, depth, mipCount);
    // Levels of immutable storage are filled, never specified again.
    const bool immutable = IsImmutableGLES(api, target);
    // Rows are packed without padding: an RGB24 row 3 texels wide has 9 bytes, and with GL's
    // default alignment of 4 it would be read as 12.
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> buffer;
    const int faces = dimension == kTexDimCube ? 6 : 1;
    uint64_t consumed = 0;
    for (int face = 0; face < faces; ++face)
    {
        // Faces lie one after another. For other dimensions there is one face, starting at 0.
        const uint64_t start = uint64_t(faceDataSize) * uint64_t(face);
        const GLenum imageTarget = dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : target;
        // Each face gets what remains from its start to the end of the data, so the last one
        // cannot read past it.
        const int64_t bytes = UploadLevelsGLES(api, dimension, imageTarget, data != nullptr ? data + start : nullptr,
                                               dataSize > start ? dataSize - start : 0, width, height, depth, format, uploadFormat,
                                               decompress, mipCount, levels, immutable, colorSpace, buffer);
        // The remaining faces have the same format and would fail the same way.
        if (bytes < 0)
        {
            ErrorString("Texture format has no software decoder; the texture stays empty");
            break;
        }
        consumed += uint64_t(bytes);
    }
    // Also needed for mutable textures, whose default maximum level is far beyond the levels sent
    // and would leave a mipmapped texture incomplete.
    if (gGraphicsCaps.hasMipMaxLevel)
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return uint32_t(consumed);
}

// Gives the bound render texture its storage, without contents. With immutable storage the work
// ends early; otherwise level 0 is specified and GL makes the rest.
void AllocateRenderTextureStorage(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, bool mipmapped)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    depth = std::max(depth, 1);
    // Either the whole chain or a single level; 256x256 gives 9 or 1.
    const int mipCount = mipmapped ? CalculateMipMapCount3D(width, height, depth) : 1;
    // A render texture is drawn into at every level of its chain down to 1x1
    // (a reflection probe filters each one), so no level is left out: a
    // missing one cannot be attached to a framebuffer.
    StoreImmutableLevels(api, dimension, internal, width, height, depth, mipCount, true);
    if (IsImmutableGLES(api, target))
        return;
    const GLint image = GLint(GetTextureImageInternalFormat(internal));
    const GLenum dataFormat = GetTextureDataFormat(internal), dataType = GetTextureDataType(internal);
    if (dimension == kTexDimCube)
        for (int face = 0; face < 6; ++face)
            api.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, image, width, height, 0, dataFormat, dataType, nullptr);
    else if (dimension == kTexDim3D)
        api.glTexImage3D(target, 0, image, width, height, depth, 0, dataFormat, dataType, nullptr);
    else
        api.glTexImage2D(target, 0, image, width, height, 0, dataFormat, dataType, nullptr);
    // Called here to bring the smaller levels into being, not for their contents, as nothing has
    // been drawn yet.
    if (mipmapped)
        api.glGenerateMipmap(target);
    else if (gGraphicsCaps.hasMipMaxLevel)
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
}

// Replaces a rectangle of one level of the bound 2D texture. The level has to exist already, in
// the format this upload would choose.
void UploadTextureRegion(ApiLayerGLES& api, const uint8_t* data, int level, int x, int y, int width, int height, int format,
                         int colorSpace)
{
    const int uploadFormat = GetUploadFormat(format);
    const bool sRGB = IsSRGBColorSpace(colorSpace);
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Decoded or reordered data no longer has the source's layout, so it is sent with the upload
    // format instead.
    if (uploadFormat != format)
    {
        std::vector<uint8_t> buffer;
        // No decoder for the format: the texels stay as they were.
        if (!PrepareLevel(format, uploadFormat, width, height, 1, data, buffer))
            return;
        UploadTextureLevelRegion(api, kTexDim2D, GL_TEXTURE_2D, GetTextureInternalFormat(api, uploadFormat, sRGB), level, x, y, width,
                                 height, 1, buffer.data());
        return;
    }
    const int imageSize = IsCompressedTextureFormat(uint32_t(format)) ? int(CalculateImageSize(width, height, uint32_t(format))) : 0;
    UploadTextureSubImage(api, kTexDim2D, level, format, sRGB, x, y, width, height, 1, imageSize, data);
}

// Returns 0 for a render texture format without an equivalent here.
GLenum GetRenderTextureInternalFormat(int rt)
{
    switch (rt)
    {
    case kRTFormatARGB32:
        return GL_RGBA8;
    case kRTFormatARGBHalf:
        return GL_RGBA16F;
    case kRTFormatRGB565:
        return GL_RGB565;
    case kRTFormatARGB4444:
        return GL_RGBA4;
    case kRTFormatARGB1555:
        return GL_RGB5_A1;
    case kRTFormatARGB2101010:
        return GL_RGB10_A2;
    case kRTFormatDefaultHDR:
        // Packed into 32 bits a texel, without alpha or negative values.
        return GL_R11F_G11F_B10F;
    case kRTFormatARGBFloat:
        return GL_RGBA32F;
    case kRTFormatRGFloat:
        return GL_RG32F;
    case kRTFormatRGHalf:
        return GL_RG16F;
    case kRTFormatRFloat:
        return GL_R32F;
    case kRTFormatRHalf:
        return GL_R16F;
    case kRTFormatR8:
        return GL_R8;
    case kRTFormatARGBInt:
        return GL_RGBA32I;
    case kRTFormatRGInt:
        return GL_RG32I;
    case kRTFormatRInt:
        return GL_R32I;
    case kRTFormatBGRA32:
        return GL_BGRA8_EXT;
    default:
        return 0;
    }
}

namespace
{
// The device texture for `texture` bound on unit 0 as `dimension`, made anew
// when its immutable storage does not fit the upload (immutable storage
// cannot change size or format). True when the GL texture is new.
bool BindTextureForUploadGLES(ApiLayerGLES& api, GLuint& name, int dimension, int width, int height, int depth, int format, int mipCount,
                              int colorSpace)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    // 0 is what a map lookup leaves for an ID seen for the first time.
    bool created = name == 0;
    if (created)
        name = CreateTexture(api, dimension);
    api.BindTexture(0, name, target);
    // Checked after binding, because the check reads the bound texture. A texture just made has no
    // storage yet.
    if (!created && !TextureStorageFitsGLES(api, dimension, width, height, depth, format, mipCount, colorSpace))
    {
        // The new name is written through the reference, so the device's entry follows.
        // DeleteTexture also clears the old name from the unit cache.
        DeleteTexture(api, name);
        name = CreateTexture(api, dimension);
        api.BindTexture(0, name, target);
        // A replacement starts with GL's default parameters, so the caller treats it like a first
        // upload.
        created = true;
    }
    return created;
}
} // namespace

// Runs before each upload of texels to a texture ID, ahead of any GL call that changes the
// texture.
void GfxDeviceGLES::BeforeTextureUpload(TextureID texture)
{
    FinishBeforeFirstUpload();
    // Compute writes to the texture land before the upload replaces texels.
    if (m_State.compute == nullptr || m_State.compute->writtenTextures.empty())
        return;
    const auto written = m_State.compute->writtenTextures.find(texture);
    // Issues the barrier for the recorded write only; textures no compute work wrote to need none.
    if (written != m_State.compute->writtenTextures.end())
        m_State.compute->barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kTextureUpdate, written->second);
}

// Creates or refills the texture behind an ID and renews the sampling record that later draws
// consult. Data may be null, which allocates without filling.
void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, int dataSize, int width, int height,
                                    int format, int mipCount, uint32_t, int, int colorSpace)
{
    GLuint& name = m_Textures[texture];
    BeforeTextureUpload(texture);
    const bool created = BindTextureForUploadGLES(m_Api, name, kTexDim2D, width, height, 1, format, mipCount, colorSpace);
    UploadTexture(m_Api, kTexDim2D, data, uint64_t(std::max(dataSize, 0)), 0, width, height, 1, format, mipCount, colorSpace);
    TextureSamplingGLES& sampling = m_TextureSampling[texture];
    // Set for new textures only, so an upload to an existing one keeps its filtering. GL's default
    // minifying filter expects mipmaps, and a texture with one level would be incomplete under it.
    if (created)
    {
        m_Api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        m_Api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        sampling = TextureSamplingGLES();
        sampling.mipmapped = mipCount > 1;
    }
    // ChooseBaseLevelSamplers turns mesh coordinates into texels with these, so they must follow
    // each upload.
    sampling.width = width;
    sampling.height = height;
    // Where draws below an alpha cutoff are drawn in pieces, the base
    // level's alpha says where.
    sampling.alphaRows.reset();
    if (gGraphicsCaps.gles.drawsAlphaCutoffInPieces && data != nullptr)
    {
        auto rows = std::make_shared<TextureAlphaRowsGLES>();
        // Build reads the source data, not the converted texels, so `format` is the caller's. When
        // it returns false, no rows are kept.
        if (rows->Build(data, dataSize, width, height, format))
            sampling.alphaRows = std::move(rows);
    }
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                                      int mipCount, uint32_t, int colorSpace)
{
    // All six faces must be there: 64x64 RGBA32 takes 16384 bytes a face and 98304 in all.
    // Multiplied in 64 bits so that a large face size cannot wrap around.
    if (data == nullptr || faceDataSize <= 0 || int64_t(faceDataSize) * 6 > dataSize)
        return;
    BeforeTextureUpload(texture);
    BindTextureForUploadGLES(m_Api, m_Textures[texture], kTexDimCube, size, size, 1, format, mipCount, colorSpace);
    UploadTexture(m_Api, kTexDimCube, data, uint64_t(dataSize), uint32_t(faceDataSize), size, size, 1, format, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                                    int mipCount, uint32_t)
{
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || m_Api.glTexImage3D == nullptr)
        return;
    // Settled before anything is bound or created, so a refused format leaves the texture as it
    // was.
    const GLenum internal = GetTextureInternalFormat(m_Api, UploadFormatOf(format), false);
    if (internal == 0 || IsCompressedInternalFormat(internal) || IsCompressedTextureFormat(uint32_t(format)))
    {
        ErrorString("Texture format not supported for 3D textures by the OpenGL ES device");
        return;
    }
    BeforeTextureUpload(texture);
    BindTextureForUploadGLES(m_Api, m_Textures[texture], kTexDim3D, width, height, depth, format, mipCount, 0);
    UploadTexture(m_Api, kTexDim3D, data, uint64_t(std::max(dataSize, 0)), 0, width, height, depth, format, mipCount, 0);
}

// Puts a GL texture made elsewhere behind an ID. The sampling record goes, since its size and
// filter described another texture, and ChooseBaseLevelSamplers then leaves the texture's own
// sampling alone.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    GfxDevice::RegisterNativeTexture(texture, nativeTexture);
    m_Textures[texture] = GLuint(nativeTexture);
    m_TextureSampling.erase(texture);
}

// Drops the ID without deleting the GL texture, which stays with whoever made it.
void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    GfxDevice::UnregisterNativeTexture(texture);
    m_TextureSampling.erase(texture);
    const auto it = m_Textures.find(texture);
    if (it == m_Textures.end())
        return;
    // Units still holding the name are bound again when next used.
    m_Api.ForgetTexture(it->second);
    m_Textures.erase(it);
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    // The GL name widened to a pointer's size, not an address: it must be cast back and never
    // dereferenced.
    return reinterpret_cast<void*>(uintptr_t(GetNativeTextureName(texture)));
}

// Waits for the GPU once and then returns at once for as long as the flag is set, so later uploads
// do not pay for it again.
void GfxDeviceGLES::FinishBeforeFirstUpload()
{
    // Some drivers stall or corrupt an upload that races the frame's draws.
    if (!gGraphicsCaps.gles.finishBeforeFirstUpload || m_FinishedBeforeUpload)
        return;
    // Blocks until GL has completed all commands given so far; glFlush would only submit them.
    m_Api.glFinish();
    m_FinishedBeforeUpload = true;
}
