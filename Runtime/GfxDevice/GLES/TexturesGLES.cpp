/*
 * Maps engine texture formats to OpenGL ES ones and allocates, fills and replaces texture storage.
 * An upload first picks a format the device takes, then allocates immutable storage where it can,
 * and fills the levels, converting or decoding pixels on the way; without such storage each level
 * is specified with a glTexImage call. The upload and storage helpers work on whatever texture is
 * bound to the target, except AllocateTextureStorage, which binds its own and restores the old
 * one. A map of what immutable textures were allocated with decides whether a name can be reused
 * or must be replaced.
 */
#include "Runtime/GfxDevice/GLES/TexturesGLES.h"

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
// Values 1 and 2 select the sRGB formats; any other, such as the 0 passed for volumes, selects the
// plain ones.
bool IsSRGBColorSpace(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Row lengths follow from width and format alone, so both buffers must hold rows without extra
// padding. The cast only serves the constructor's signature: `in` is the source of the blit.
void ConvertLevel(int srcFormat, int dstFormat, int width, int height, const uint8_t* src, uint8_t* dst)
{
    ImageReference in(width, height, int(GetRowBytesFromWidthAndFormat(uint32_t(width), uint32_t(srcFormat))), srcFormat,
                      const_cast<uint8_t*>(src));
    ImageReference out(width, height, int(GetRowBytesFromWidthAndFormat(uint32_t(width), uint32_t(dstFormat))), dstFormat, dst);
    in.BlitImage(out, 0);
}

// Decodes or converts one level into `buffer` in the upload format.
bool PrepareLevel(int format, int uploadFormat, int w, int h, const uint8_t* src, std::vector<uint8_t>& buffer)
{
    // A format with a minimum size stores its small levels as if they were that large, so the
    // decoded area is widened first: a 2x2 level with a minimum of 8 is decoded as 8x8.
    const int m = GetMinTextureSizeForFormat(uint32_t(format));
    const int bw = std::max(w, m), bh = std::max(h, m);
    buffer.assign(CalculateImageSize(((bw + 3) & ~3), ((bh + 3) & ~3), kTexFormatRGBA32) + 16, 0);
    if (IsCompressedTextureFormat(uint32_t(format)))
    {
        // Whole 4x4 blocks are decoded, so a 5x3 level fills 8x4 pixels. The packing loop then
        // moves row 1 from byte 32 to byte 20. It runs from the top down, since rows move towards
        // the start and a later row must not be overwritten before it is read.
        const int dw = (bw + 3) & ~3, dh = (bh + 3) & ~3;
        if (!DecompressNativeTextureFormat(format, w, h, reinterpret_cast<const uint32_t*>(src), dw, dh,
                                           reinterpret_cast<uint32_t*>(buffer.data())))
            return false;
        // Rows were decoded at the block-rounded pitch; pack them to the level's width.
        for (int y = 1; y < h; ++y)
            std::copy_n(buffer.data() + size_t(y) * dw * 4, size_t(w) * 4, buffer.data() + size_t(y) * w * 4);
        return true;
    }
    ConvertLevel(format, uploadFormat, w, h, src, buffer.data());
    return true;
}
} // namespace

// Answers from the global device capabilities; the layer argument is not used.
GLenum GetTextureInternalFormat(const ApiLayerGLES&, int format, bool sRGB)
{
    return GetTextureInternalFormat(gGraphicsCaps.gles, format, sRGB);
}

// Returns 0 for a format without a GL counterpart, which callers take as unsupported.
GLenum GetTextureInternalFormat(const GfxDeviceCapsGLES& caps, int format, bool sRGB)
{
    // Each family of sRGB formats depends on its own capability. Where it is absent the linear
    // format is returned, so the texture still loads but is sampled without sRGB decoding.
    const bool srgb = sRGB && caps.hasSRGB;
    const bool srgbS3TC = sRGB && caps.hasNVSRGBFormats;
    const bool srgbPVRTC = sRGB && caps.hasPVRTCSRGB;
    switch (format)
    {
    // The unsized GL_ALPHA is refused by CanUseTextureStorage, so such a texture gets mutable
    // storage.
    case kTexFormatAlpha8:
        return caps.hasSizedAlphaLuminance ? GL_ALPHA8_EXT : GL_ALPHA;
    // Both channel orders share one GL format, because GetUploadFormat has ARGB4444 reordered to
    // RGBA4444 before an upload.
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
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
    // The 16 bits travel as two 8-bit channels, luminance and alpha.
    case kTexFormatR16:
        return caps.hasSizedAlphaLuminance ? GL_LUMINANCE8_ALPHA8_EXT : GL_LUMINANCE_ALPHA;
    case kTexFormatDXT1:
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
    // ETC2 decoders also read ETC1 data, so the enum to use depends on the context and comes from
    // the capabilities.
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
    // Two runs of six formats share the six block sizes, so the remainder picks the entry: 50 and
    // 56 both give index 2, the 6x6 blocks.
    if (format >= 48 && format <= 59)
    {
        static const GLenum kAstc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                        GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                        GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        return kAstc[(format - 48) % 6];
    }
    return 0;
}

GLTextureFormatGLES DescribeInternalFormatGLES(const ApiLayerGLES&, GLenum internal)
{
    return DescribeInternalFormatGLES(gGraphicsCaps.gles, internal);
}

// Finds the data format and type that glTexImage and glTexSubImage calls need beside an internal
// format, and the internal format to name in glTexImage, which can differ from the one used for
// storage.
GLTextureFormatGLES DescribeInternalFormatGLES(const GfxDeviceCapsGLES& caps, GLenum internal)
{
    // GL_HALF_FLOAT and GL_HALF_FLOAT_OES are different values, and a context accepts the one that
    // belongs to its version or extension.
    const GLenum halfType = caps.halfFloatType;
    GLTextureFormatGLES f;
    f.internalFormat = internal;
    switch (internal)
    {
    case GL_ALPHA:
    case GL_ALPHA8_EXT:
        f.dataFormat = GL_ALPHA, f.dataType = GL_UNSIGNED_BYTE;
        break;
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8_EXT:
        f.dataFormat = GL_LUMINANCE_ALPHA, f.dataType = GL_UNSIGNED_BYTE;
        break;
    case GL_R8:
        f.dataFormat = GL_RED, f.dataType = GL_UNSIGNED_BYTE;
        break;
    case GL_RG8:
        f.dataFormat = GL_RG, f.dataType = GL_UNSIGNED_BYTE;
        break;
    // sRGB changes how texels are sampled, not how their bytes are laid out, so these formats
    // share the linear one's data format and type.
    case GL_RGB8:
    case GL_SRGB8:
    case GL_SRGB_EXT:
        f.dataFormat = GL_RGB, f.dataType = GL_UNSIGNED_BYTE;
        break;
    case GL_RGBA8:
    case GL_SRGB8_ALPHA8:
    case GL_SRGB_ALPHA_EXT:
        f.dataFormat = GL_RGBA, f.dataType = GL_UNSIGNED_BYTE;
        break;
    case GL_RGBA4:
        f.dataFormat = GL_RGBA, f.dataType = GL_UNSIGNED_SHORT_4_4_4_4;
        break;
    case GL_RGB5_A1:
        f.dataFormat = GL_RGBA, f.dataType = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case GL_RGB10_A2:
        f.dataFormat = GL_RGBA, f.dataType = GL_UNSIGNED_INT_2_10_10_10_REV;
        break;
    case GL_RGB565:
        f.dataFormat = GL_RGB, f.dataType = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case GL_RGBA32F:
        f.dataFormat = GL_RGBA, f.dataType = GL_FLOAT;
        break;
    case GL_RGBA16F:
        f.dataFormat = GL_RGBA, f.dataType = halfType;
        break;
    case GL_R16F:
        f.dataFormat = GL_RED, f.dataType = halfType;
        break;
    case GL_RG16F:
        f.dataFormat = GL_RG, f.dataType = halfType;
        break;
    case GL_R32F:
        f.dataFormat = GL_RED, f.dataType = GL_FLOAT;
        break;
    case GL_RG32F:
        f.dataFormat = GL_RG, f.dataType = GL_FLOAT;
        break;
    case GL_R11F_G11F_B10F:
        f.dataFormat = GL_RGB, f.dataType = GL_UNSIGNED_INT_10F_11F_11F_REV;
        break;
    case GL_BGRA8_EXT:
        f.dataFormat = GL_BGRA_EXT, f.dataType = GL_UNSIGNED_BYTE;
        break;
    // Integer formats need the _INTEGER data formats; GL rejects them with the plain ones.
    case GL_RGBA32I:
        f.dataFormat = GL_RGBA_INTEGER, f.dataType = GL_INT;
        break;
    case GL_RG32I:
        f.dataFormat = GL_RG_INTEGER, f.dataType = GL_INT;
        break;
    case GL_R32I:
        f.dataFormat = GL_RED_INTEGER, f.dataType = GL_INT;
        break;
    case GL_DEPTH_COMPONENT16:
        f.dataFormat = GL_DEPTH_COMPONENT, f.dataType = GL_UNSIGNED_SHORT;
        break;
    case GL_DEPTH_COMPONENT24:
        f.dataFormat = GL_DEPTH_COMPONENT, f.dataType = GL_UNSIGNED_INT;
        break;
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH_STENCIL:
        f.dataFormat = GL_DEPTH_STENCIL, f.dataType = GL_UNSIGNED_INT_24_8;
        break;
    default:
        // Compressed formats have no data format or type. An unknown format also ends here, with
        // compressed false.
        f.compressed = IsCompressedInternalFormat(internal);
        break;
    }
    // ES 2.0 takes unsized formats (BGRA as RGBA without texture storage);
    // BGRA is otherwise specified through its data format.
    if (!caps.hasTexImageSizedFormats)
        f.imageInternalFormat = internal == GL_BGRA8_EXT && !caps.hasTextureStorage ? GL_RGBA : f.dataFormat;
    else
        f.imageInternalFormat = internal == GL_BGRA8_EXT ? GL_BGRA_EXT : internal;
    // Compressed images are specified by their exact internal format, so this overrides the choice
    // above, which may have taken the data format.
    if (f.compressed)
        f.imageInternalFormat = internal;
    return f;
}

// Covers half, full and packed float formats; normalized and integer ones give false.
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

// Must list every compressed format that GetTextureInternalFormat can return. One left out would
// be uploaded through the uncompressed calls, and its smallest stored edge would be taken as 2
// instead of 4 or more.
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

// True only for a compressed format the device cannot sample, the same case in which
// GetUploadFormat answers RGBA32. It prints a warning on each call, and the upload asks once per
// face, so a cube map warns six times.
bool IsDecompressionNeeded(int format)
{
    if (!IsCompressedTextureFormat(uint32_t(format)) || gGraphicsCaps.supportsTextureFormat[format])
        return false;
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatETC_RGB4)
        PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    // Other compressed formats, such as ASTC, are decoded without a message.
    return true;
}

// Chooses the format in which pixels are handed to GL. When it differs from the source format, the
// upload sends each level through PrepareLevel first.
int GetUploadFormat(int format)
{
    // An unsupported compressed format is decoded to RGBA32, which takes more memory: a DXT1
    // texture grows from 4 to 32 bits per pixel.
    if (IsCompressedTextureFormat(uint32_t(format)))
        return gGraphicsCaps.supportsTextureFormat[format] ? format : int(kTexFormatRGBA32);
    switch (format)
    {
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    case kTexFormatARGB32:
        return kTexFormatRGBA32;
    // The ARGB float and BGRA orders are kept only where the device supports them; otherwise the
    // channels are reordered on the CPU.
    case kTexFormatARGBFloat:
        return gGraphicsCaps.supportsTextureFormat[format] ? format : int(kTexFormatRGBAFloat);
    case kTexFormatBGR24:
        return kTexFormatRGB24;
    case kTexFormatBGRA32:
        return gGraphicsCaps.supportsTextureFormat[format] ? format : int(kTexFormatRGBA32);
    default:
        return format;
    }
}

namespace
{
struct ImmutableStorageGLES
{
    // mipCount is the count asked for, before small levels are dropped, so that a later request
    // can be compared with it directly.
    int width = 0, height = 0, depth = 0, mipCount = 0;
    GLenum internal = 0;
};
// What each immutable texture was allocated with, by GL name. A record is
// read only while GL reports the name immutable, and every allocation
// rewrites it, so records of deleted (and recycled) names do no harm.
std::unordered_map<GLuint, ImmutableStorageGLES>& ImmutableStorageRecords()
{
    // One map for the whole process, built at first use.
    static std::unordered_map<GLuint, ImmutableStorageGLES> s_Records;
    return s_Records;
}

// Asks GL which texture the active unit has bound to the target; 0 means none. Any target other
// than the three tested is read as 2D.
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

// Reports on the texture bound to the target, so the caller must have bound it already.
bool IsImmutableGLES(ApiLayerGLES& api, GLenum target)
{
    // The parameter queried below is unknown to a context without texture storage, and asking for
    // it would raise a GL error.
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
    // The entry point is tested as well as the capability, and volumes use a different one.
    if (dimension == kTexDim3D ? api.glTexStorage3D == nullptr : api.glTexStorage2D == nullptr)
        return false;
    switch (internal)
    {
    // Zero stands for an unsupported format. The unsized formats and BGRA go to mutable storage
    // through glTexImage instead.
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

// Any dimension other than volume and cube falls back to 2D.
GLenum GetTextureTargetGLES(int dimension)
{
    return dimension == kTexDim3D ? GL_TEXTURE_3D : dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

// Gives the smallest edge a level may have and still be stored. GetStoredLevelCountGLES cuts the
// mip chain with it.
int GetStorageMinimumEdge(int dimension, GLenum internal)
{
    // Of the PVRTC formats only 4 bits per pixel in 2D goes down to 8; the rest stop at 16.
    if (IsPvrtc4bppInternal(internal))
        return dimension == kTexDim2D ? 8 : 16;
    if (IsPvrtc2bppInternal(internal))
        return 16;
    return IsCompressedInternalFormat(internal) ? 4 : 2;
}

// Works from the count alone, taking it as that of a full chain down to 1x1. The first level is
// kept in any case.
int GetStoredLevelCountGLES(int dimension, GLenum internal, int mipCount)
{
    mipCount = std::max(mipCount, 1);
    if (mipCount < 2)
        return mipCount;
    // The chain's last levels, whose largest edge is below the minimum, are
    // dropped; a volume's depth does not count, or a deep volume would keep
    // only its first level.
    const int edge = GetStorageMinimumEdge(dimension, internal);
    // The chain from the minimum edge down to 1 has `below` levels, and all but the first of them
    // go. For a 256x256 DXT5 texture mipCount is 9, the edge 4 and `below` 3, so 7 levels stay,
    // from 256 to 4.
    const int below = CalculateMipMapCount3D(edge, edge, 1);
    return mipCount < below ? 1 : mipCount - below + 1;
}

// Tells whether an upload can go into the storage of the bound texture. Mutable storage fits
// anything, since glTexImage can specify it again; immutable storage must match in every property.
bool TextureStorageFitsGLES(ApiLayerGLES& api, int dimension, int width, int height, int depth, int format, int mipCount, int colorSpace)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    if (!IsImmutableGLES(api, target))
        return true;
    const auto it = ImmutableStorageRecords().find(BoundTextureName(api, target));
    // An immutable texture without a record was not allocated here. Its layout is unknown, so it
    // counts as unfit.
    if (it == ImmutableStorageRecords().end())
        return false;
    // The record holds the format given to GL, so the source format goes through the same mapping.
    // An unsupported DXT5 texture is compared as RGBA8, for example.
    const GLenum internal = GetTextureInternalFormat(api, GetUploadFormat(format), IsSRGBColorSpace(colorSpace));
    const ImmutableStorageGLES& storage = it->second;
    // Depth and mip count are raised to 1 here just as they are when the record is written;
    // otherwise a depth of 0 would never match.
    return storage.width == width && storage.height == height && storage.depth == std::max(depth, 1) &&
           storage.mipCount == std::max(mipCount, 1) && storage.internal == internal;
}

// The render-texture counterpart of the check above: it takes the internal format directly and
// derives the mip count from the size.
bool RenderTextureStorageFitsGLES(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, bool mipmapped)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    if (!IsImmutableGLES(api, target))
        return true;
    const auto it = ImmutableStorageRecords().find(BoundTextureName(api, target));
    // Must be the same count that AllocateRenderTextureStorage passes on, a full chain or a single
    // level, or a matching texture would be rejected.
    const int mipCount = mipmapped ? CalculateMipMapCount3D(width, height, std::max(depth, 1)) : 1;
    return it != ImmutableStorageRecords().end() && it->second.width == width && it->second.height == height &&
           it->second.depth == std::max(depth, 1) && it->second.mipCount == mipCount && it->second.internal == internal;
}

// Tries to give the bound texture immutable storage. Returns the number of levels allocated, or
// mipCount unchanged when no new storage was made. Callers then ask IsImmutableGLES which way to
// fill the texture.
int AllocateImmutableStorage(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, int mipCount)
{
    mipCount = std::max(mipCount, 1);
    const GLenum target = GetTextureTargetGLES(dimension);
    // GL allows immutable storage to be allocated only once per texture, so a second attempt would
    // be an error.
    if (!CanUseTextureStorage(api, dimension, internal) || IsImmutableGLES(api, target))
        return mipCount;
    // Levels below the format's smallest stored edge are left out.
    const int levels = GetStoredLevelCountGLES(dimension, internal, mipCount);
    // Clears errors left by earlier calls, so that the check after the allocation sees only its
    // own.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    if (dimension == kTexDim3D)
        api.glTexStorage3D(target, levels, internal, width, height, std::max(depth, 1));
    else
        api.glTexStorage2D(target, levels, internal, width, height);
    // A refused allocation leaves the texture mutable, so the caller can still specify its levels
    // with glTexImage. No record is written in that case.
    if (api.glGetError() != GL_NO_ERROR)
        return mipCount;
    // Written only after success, under the name that is bound now; it replaces the record of an
    // earlier texture with the same name.
    ImmutableStorageRecords()[BoundTextureName(api, target)] = ImmutableStorageGLES{width, height, std::max(depth, 1), mipCount, internal};
    if (gGraphicsCaps.hasMipMaxLevel)
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return levels;
}

// Gives an existing GL name storage without pixel data. Whatever was bound to the target before is
// bound again at the end. An invalid name, an empty size or an unsupported format leaves the
// texture untouched.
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
    // Limits the count to a full chain: a 256x256 texture asked for 20 levels gets 9. Depth counts
    // only for volumes, so that a stray value cannot lengthen a 2D chain.
    mipCount = std::clamp(mipCount, 1, CalculateMipMapCount3D(width, height, dimension == kTexDim3D ? depth : 1));
    // Only 2D textures with two or more samples qualify. In other cases the sample count is
    // ignored and ordinary storage is made.
    const bool multisampled = dimension == kTexDim2D && samples >= 2 && api.glTexStorage2DMultisample != nullptr &&
                              gGraphicsCaps.gles.hasTextureStorage;
    const GLenum target = multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GetTextureTargetGLES(dimension);
    const GLuint previous = BoundTextureName(api, target);
    // Straight to GL: the unit cache keeps one name per unit, not per target.
    api.glBindTexture(target, texture);
    if (multisampled)
    {
        api.glTexStorage2DMultisample(target, samples, internal, width, height, GL_TRUE);
    }
    else
    {
        const int levels = AllocateImmutableStorage(api, dimension, internal, width, height, depth, mipCount);
        // Still mutable, so each face and level is specified with null pixels, which reserves the
        // memory but leaves its content undefined.
        if (!IsImmutableGLES(api, target))
        {
            const GLTextureFormatGLES gl = DescribeInternalFormatGLES(api, internal);
            for (int j = 0; j < levels; ++j)
            {
                // Edges halve, round down and stop at 1: a width of 100 gives 12 at level 3, and 1
                // from level 6 on.
                const int w = std::max(1, width >> j), h = std::max(1, height >> j);
                const int d = dimension == kTexDim3D ? std::max(1, depth >> j) : 1;
                const int faces = dimension == kTexDimCube ? 6 : 1;
                for (int face = 0; face < faces; ++face)
                {
                    // The six face targets are consecutive enum values starting at positive X, so
                    // face 3 is negative Y.
                    const GLenum imageTarget = dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : target;
                    if (gl.compressed && dimension != kTexDim3D)
                        api.glCompressedTexImage2D(imageTarget, j, internal, w, h, 0, GLsizei(CalculateImageSize(w, h, uint32_t(format))),
                                                   nullptr);
                    else if (dimension == kTexDim3D)
                        api.glTexImage3D(target, j, GLint(gl.imageInternalFormat), w, h, d, 0, gl.dataFormat, gl.dataType, nullptr);
                    else
                        api.glTexImage2D(imageTarget, j, GLint(gl.imageInternalFormat), w, h, 0, gl.dataFormat, gl.dataType, nullptr);
                }
            }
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
    // Goes straight to GL like the bind above, so the unit cache still agrees with what is bound.
    api.glBindTexture(target, previous);
}

// Sets the sampling state of the texture bound to the target. Filter 0 is point, 1 bilinear and 2
// trilinear; wrap 0 repeats and any other value clamps to the edge.
void SetTextureSamplerState(ApiLayerGLES& api, int dimension, int filter, int wrap, int anisoLevel, bool hasMipmaps)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    // A level of 0 leaves the texture's present anisotropy as it is; larger values are capped at
    // the device's maximum.
    if (gGraphicsCaps.hasAnisoFilter && anisoLevel > 0)
        api.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel));
    // Trilinear without mipmaps samples as bilinear.
    static const GLenum kMin[2][3] = {{GL_NEAREST, GL_LINEAR, GL_LINEAR},
                                      {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
    static const GLenum kMag[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    // Keeps the table index in range, so a filter of 7 acts as trilinear.
    const int f = std::clamp(filter, 0, 2);
    // Without mipmaps the first row must be used: a mipmap filter on a texture that lacks its
    // lower levels makes it incomplete, and it samples as black.
    api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(kMin[hasMipmaps ? 1 : 0][f]));
    api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(kMag[f]));
    const GLint wrapMode = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    api.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    api.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (gGraphicsCaps.has3DTextures)
        api.glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
}

// The caller owns the returned name and must delete it. The name comes back even when the
// allocation was refused, and then has no storage behind it.
GLuint CreateTextureWithStorage(ApiLayerGLES& api, int dimension, int mipCount, int format, bool sRGB, int width, int height, int depth,
                                int samples, bool generateMips)
{
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    AllocateTextureStorage(api, texture, dimension, mipCount, format, sRGB, width, height, depth, samples, generateMips);
    return texture;
}

namespace
{
// Uploads the levels of one face (or of a volume) to `imageTarget`: the
// first `levels` of the `mipCount` in the data. Returns the source bytes of
// all `mipCount` levels, or -1 when a level could not be prepared.
int64_t UploadLevelsGLES(ApiLayerGLES& api, int dimension, GLenum imageTarget, const uint8_t* data, uint64_t available, int width,
                         int height, int depth, int format, int mipCount, int levels, bool immutable, int colorSpace,
                         std::vector<uint8_t>& buffer)
{
    // Source sizes use `format` and everything handed to GL uses `uploadFormat`; the two differ
    // when pixels are converted or decoded.
    const int uploadFormat = GetUploadFormat(format);
    const bool decompress = IsDecompressionNeeded(format);
    const GLenum internal = GetTextureInternalFormat(api, uploadFormat, IsSRGBColorSpace(colorSpace));
    const GLTextureFormatGLES gl = DescribeInternalFormatGLES(api, internal);
    uint64_t offset = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
        // Counted in the source format, since this walks the caller's data: a 4x4x2 level in
        // RGBA32 takes 64 * 2 = 128 bytes.
        const uint64_t levelBytes = uint64_t(CalculateImageSize(w, h, uint32_t(format))) * uint64_t(d);
        const uint8_t* src = data != nullptr ? data + offset : nullptr;
        // Advances before the level may be skipped, so levels left out of the storage still count
        // in the returned size.
        offset += levelBytes;
        if (level >= levels)
            continue;
        if (src != nullptr && offset > available)
            return int64_t(offset - levelBytes); // never read past what the caller handed over
        // Immutable storage is allocated already: no data, nothing to fill.
        if (src == nullptr && immutable)
            continue;
        // Stays null without data, which makes the glTexImage calls below reserve a level without
        // filling it.
        const uint8_t* pixels = src;
        if (src != nullptr && (decompress || uploadFormat != format))
        {
            // The slices of a volume level stack into one image of h x d rows.
            if (!PrepareLevel(format, uploadFormat, w, h * d, src, buffer))
                return -1;
            // The buffer is reused for the next level, so the pixels are valid only until then. GL
            // copies them during the call.
            pixels = buffer.data();
        }
        // The size in the upload format; only the compressed calls take it, as GL derives the size
        // of uncompressed images itself.
        const GLsizei bytes = GLsizei(CalculateImageSize(w, h, uint32_t(uploadFormat)) * uint32_t(d));
        if (dimension == kTexDim3D)
        {
            if (immutable)
                api.glTexSubImage3D(imageTarget, level, 0, 0, 0, w, h, d, gl.dataFormat, gl.dataType, pixels);
            else
                api.glTexImage3D(imageTarget, level, GLint(gl.imageInternalFormat), w, h, d, 0, gl.dataFormat, gl.dataType, pixels);
        }
        else if (immutable && gl.compressed)
            api.glCompressedTexSubImage2D(imageTarget, level, 0, 0, w, h, internal, bytes, pixels);
        else if (immutable)
            api.glTexSubImage2D(imageTarget, level, 0, 0, w, h, gl.dataFormat, gl.dataType, pixels);
        else if (gl.compressed)
            api.glCompressedTexImage2D(imageTarget, level, internal, w, h, 0, bytes, pixels);
        else
            api.glTexImage2D(imageTarget, level, GLint(gl.imageInternalFormat), w, h, 0, gl.dataFormat, gl.dataType, pixels);
    }
    return int64_t(offset);
}
} // namespace

// Uploads all faces and levels to the texture bound to the dimension's target. Cube faces start
// faceDataSize bytes apart and each holds its complete mip chain. Returns the source bytes used,
// or 0 for an unsupported dimension or format.
uint32_t UploadTexture(ApiLayerGLES& api, int dimension, const uint8_t* data, uint64_t dataSize, uint32_t faceDataSize, int width,
                           int height, int depth, int format, int mipCount, int colorSpace)
{
    if (dimension != kTexDim2D && dimension != kTexDim3D && dimension != kTexDimCube)
        return 0;
    const int uploadFormat = GetUploadFormat(format);
    const GLenum internal = GetTextureInternalFormat(api, uploadFormat, IsSRGBColorSpace(colorSpace));
    if (internal == 0)
    {
        ErrorString("Texture format not supported by the OpenGL ES device");
        return 0;
    }
    mipCount = std::max(mipCount, 1);
    const GLenum target = GetTextureTargetGLES(dimension);
    // Can be less than mipCount, as small levels may be dropped. The full mipCount is still passed
    // on, because the source data contains them all.
    const int levels = AllocateImmutableStorage(api, dimension, internal, width, height, depth, mipCount);
    // Levels of immutable storage are filled, never specified again.
    const bool immutable = IsImmutableGLES(api, target);
    // Source rows have no padding. With GL's default alignment of 4, an RGB24 row of 5 pixels
    // would be read as 16 bytes instead of 15.
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> buffer;
    const int faces = dimension == kTexDimCube ? 6 : 1;
    uint64_t consumed = 0;
    for (int face = 0; face < faces; ++face)
    {
        // With 1000 bytes per face, face 2 starts at byte 2000, and a 6000-byte buffer leaves 4000
        // for it. Past the end the remainder is 0, not a wrapped unsigned value.
        const uint64_t start = uint64_t(faceDataSize) * uint64_t(face);
        const GLenum imageTarget = dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : target;
        const int64_t bytes = UploadLevelsGLES(api, dimension, imageTarget, data != nullptr ? data + start : nullptr,
                                               dataSize > start ? dataSize - start : 0, width, height, depth, format, mipCount,
                                               levels, immutable, colorSpace, buffer);
        // A format that cannot be decoded fails alike for every face, so the remaining ones are
        // not tried.
        if (bytes < 0)
        {
            ErrorString("Texture format has no software decoder; the texture stays empty");
            break;
        }
        consumed += uint64_t(bytes);
    }
    api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return uint32_t(consumed);
}

// Works on the bound 2D texture whatever target is given. The size is passed as unlimited, so the
// data must hold all mipCount levels.
uint32_t UploadTextureLevelsGLES(ApiLayerGLES& api, GLenum target, const uint8_t* data, int width, int height, int format, int mipCount,
                                 int colorSpace)
{
    (void)target;
    return UploadTexture(api, kTexDim2D, data, UINT64_MAX, 0, width, height, 1, format, mipCount, colorSpace);
}

// Gives the bound texture storage for rendering, with no initial content. Immutable storage is
// tried first; if the texture is still mutable, level 0 is specified by hand.
void AllocateRenderTextureStorage(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, bool mipmapped)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    depth = std::max(depth, 1);
    // Must agree with the count in RenderTextureStorageFitsGLES, which compares it with the record
    // made here.
    const int mipCount = mipmapped ? CalculateMipMapCount3D(width, height, depth) : 1;
    AllocateImmutableStorage(api, dimension, internal, width, height, depth, mipCount);
    if (IsImmutableGLES(api, target))
        return;
    const GLTextureFormatGLES gl = DescribeInternalFormatGLES(api, internal);
    const GLint image = GLint(gl.imageInternalFormat);
    if (dimension == kTexDimCube)
        for (int face = 0; face < 6; ++face)
            api.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, image, width, height, 0, gl.dataFormat, gl.dataType,
                             nullptr);
    else if (dimension == kTexDim3D)
        api.glTexImage3D(target, 0, image, width, height, depth, 0, gl.dataFormat, gl.dataType, nullptr);
    else
        api.glTexImage2D(target, 0, image, width, height, 0, gl.dataFormat, gl.dataType, nullptr);
    // Only level 0 was specified above; generating mipmaps also creates the levels below it.
    if (mipmapped)
        api.glGenerateMipmap(target);
    else
        api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
}

// Replaces a rectangle in one level of the bound texture. The level must already exist in the
// format this upload maps to. For block-compressed formats the rectangle has to follow the block
// grid.
void UploadTextureRegion(ApiLayerGLES& api, GLenum target, const uint8_t* data, int level, int x, int y, int width, int height,
                             int format, int colorSpace)
{
    const int uploadFormat = GetUploadFormat(format);
    const bool decompress = IsDecompressionNeeded(format);
    const GLenum internal = GetTextureInternalFormat(api, uploadFormat, IsSRGBColorSpace(colorSpace));
    const GLTextureFormatGLES gl = DescribeInternalFormatGLES(api, internal);
    std::vector<uint8_t> buffer;
    const uint8_t* pixels = data;
    // Only the rectangle is converted, so data holds the region's own rows, not those of the whole
    // level.
    if (decompress || uploadFormat != format)
    {
        // Without a decoder for the format the region keeps its old content.
        if (!PrepareLevel(format, uploadFormat, width, height, data, buffer))
            return;
        pixels = buffer.data();
    }
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gl.compressed)
        api.glCompressedTexSubImage2D(target, level, x, y, width, height, internal,
                                      GLsizei(CalculateImageSize(width, height, uint32_t(uploadFormat))), pixels);
    else
        api.glTexSubImage2D(target, level, x, y, width, height, gl.dataFormat, gl.dataType, pixels);
}

// Returns sized formats, which immutable storage requires, or 0 for a render-texture format not
// listed.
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
    // Packs three floats into 32 bits and has no alpha channel.
    case kRTFormatDefaultHDR:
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
// when its immutable storage does not fit the upload.
GLuint BindTextureForUploadGLES(ApiLayerGLES& api, GLuint& name, int dimension, int width, int height, int depth, int format,
                                int mipCount, int colorSpace)
{
    const GLenum target = GetTextureTargetGLES(dimension);
    // Remembered before the name is generated: a new texture has no storage yet, so there is
    // nothing to compare.
    const bool created = name == 0;
    if (created)
        api.glGenTextures(1, &name);
    api.BindTexture(0, name, target);
    if (!created && !TextureStorageFitsGLES(api, dimension, width, height, depth, format, mipCount, colorSpace))
    {
        // Immutable storage cannot be resized, so the texture is replaced. The unit cache must
        // drop the name before it is deleted: GL may hand out the same number again, and the cache
        // would then take the new texture for bound already.
        api.ForgetTexture(name);
        api.glDeleteTextures(1, &name);
        api.glGenTextures(1, &name);
        api.BindTexture(0, name, target);
    }
    // `name` refers to the caller's variable, so a replacement also reaches the device's texture
    // map.
    return name;
}
} // namespace

// Faces are square and lie one after another in data. A call with too little data is ignored and
// leaves the texture as it was.
void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                                      int mipCount, uint32_t, int colorSpace)
{
    // Multiplied in 64 bits: six faces of 500,000,000 bytes would overflow an int and could pass
    // the test.
    if (data == nullptr || faceDataSize <= 0 || int64_t(faceDataSize) * 6 > dataSize)
        return;
    FinishBeforeFirstUpload();
    // Indexing the map adds an unknown id with the name 0, which makes the helper generate a
    // texture.
    BindTextureForUploadGLES(m_Api, m_Textures[texture], kTexDimCube, size, size, 1, format, mipCount, colorSpace);
    UploadTexture(m_Api, kTexDimCube, data, uint64_t(dataSize), uint32_t(faceDataSize), size, size, 1, format, mipCount, colorSpace);
}

// Volumes are uploaded uncompressed and without sRGB. The format is checked before the map or GL
// is touched, so a refused call leaves no empty texture behind.
void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                                    int mipCount, uint32_t)
{
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || m_Api.glTexImage3D == nullptr)
        return;
    const GLenum internal = GetTextureInternalFormat(m_Api, GetUploadFormat(format), false);
    // The source format is tested too, because an unsupported compressed format maps to RGBA32 and
    // would pass the test on the internal format alone.
    if (internal == 0 || IsCompressedInternalFormat(internal) || IsCompressedTextureFormat(uint32_t(format)))
    {
        ErrorString("Texture format not supported for 3D textures by the OpenGL ES device");
        return;
    }
    FinishBeforeFirstUpload();
    BindTextureForUploadGLES(m_Api, m_Textures[texture], kTexDim3D, width, height, depth, format, mipCount, 0);
    // A negative size counts as 0, so no level is read from data.
    UploadTexture(m_Api, kTexDim3D, data, uint64_t(std::max(dataSize, 0)), 0, width, height, depth, format, mipCount, 0);
}

// The value is a GL texture name made elsewhere. It replaces any name the id had before, and later
// uploads and binds through this id use it.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    GfxDevice::RegisterNativeTexture(texture, nativeTexture);
    m_Textures[texture] = GLuint(nativeTexture);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    GfxDevice::UnregisterNativeTexture(texture);
    const auto it = m_Textures.find(texture);
    if (it == m_Textures.end())
        return;
    // Units still holding the name are bound again when next used.
    m_Api.ForgetTexture(it->second);
    // Only the mapping goes; the GL texture is not deleted, since it belongs to whoever registered
    // it.
    m_Textures.erase(it);
}

// The pointer carries the GL name as a number. It is not an address and must not be dereferenced.
void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    return reinterpret_cast<void*>(uintptr_t(GetNativeTextureName(texture)));
}

void GfxDeviceGLES::FinishBeforeFirstUpload()
{
    // Some drivers stall or corrupt an upload that races the frame's draws.
    if (!gGraphicsCaps.gles.finishBeforeFirstUpload || m_FinishedBeforeUpload)
        return;
    // Blocks until GL has completed all earlier commands. This is costly, so the flag keeps later
    // uploads from waiting again while it is set.
    m_Api.glFinish();
    m_FinishedBeforeUpload = true;
}
