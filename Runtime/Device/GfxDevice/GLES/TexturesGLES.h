#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

// Engine texture formats on OpenGL ES: the GL formats of each, the formats
// uploaded in place of those the context cannot take, and level uploads.
// The forms without a capability record read the process-wide one.

struct GfxDeviceCapsGLES;
// The GL format of an engine format as the capability record chooses it
// (sRGB forms where the context has them, ES 2.0's unsized and OES formats);
// 0 for formats that are converted before upload.
GLenum GetTextureInternalFormat(const GfxDeviceCapsGLES& caps, int format, bool sRGB);
GLenum GetTextureInternalFormat(const ApiLayerGLES& api, int format, bool sRGB);
// The pixel type and pixel format GL takes with data of an internal format
// (0 for compressed and unknown formats).
GLenum GetTextureDataType(const GfxDeviceCapsGLES& caps, GLenum internal);
GLenum GetTextureDataType(GLenum internal);
GLenum GetTextureDataFormat(GLenum internal);
// The internal format image calls take: the sized one where the context
// takes sized formats, else the unsized base format.
GLenum GetTextureImageInternalFormat(const GfxDeviceCapsGLES& caps, GLenum internal);
GLenum GetTextureImageInternalFormat(GLenum internal);
// The engine format whose image sizes match an internal format (RGBA32 for
// unknown ones).
int GetTextureFormatFromInternal(GLenum internal);
// The GL format of a depth surface: 0 none, 1 16-bit, 2 24-bit (packed with
// stencil where the context has it).
GLenum GetDepthInternalFormat(const GfxDeviceCapsGLES& caps, int depthFormat);
GLenum GetDepthInternalFormat(int depthFormat);
// The format uploaded for `format`: RGBA32 for compressed formats the context
// lacks (decoded in software), the GL-expressible twin of the others.
int GetUploadFormat(int format);
// True (and a console warning for the formats that have one) when the
// context cannot sample the compressed format.
bool IsDecompressionNeeded(int format);

// The GL target of a texture dimension (2D, 3D, cube).
GLenum GetTextureTargetGLES(int dimension);
bool IsCompressedInternalFormat(GLenum internal);
// Half and full float colour formats (what a copy between surfaces cannot
// convert to or from a fixed-point one).
bool IsFloatInternalFormatGLES(GLenum internal);
// The smallest mip edge immutable storage keeps for the format: PVRTC 4 bpp
// 8 in 2D (16 otherwise), PVRTC 2 bpp 16, other compressed formats 4,
// uncompressed 2.
int GetStorageMinimumEdge(int dimension, GLenum internal);
// How many of `mipCount` levels immutable storage keeps: levels below the
// minimum edge are left out (an uncompressed chain loses its 1x1 level).
int GetStoredLevelCountGLES(int dimension, GLenum internal, int mipCount);

// Uploads a whole texture (each face's levels one after another, largest
// first; cube faces `faceDataSize` apart) to the texture bound on unit 0 as
// the dimension's target. Immutable storage is allocated on the first
// upload and filled by sub-images afterwards. Reads no more than `dataSize`
// bytes. Returns the source bytes consumed.
uint32_t UploadTexture(ApiLayerGLES& api, int dimension, const uint8_t* data, uint64_t dataSize, uint32_t faceDataSize, int width,
                           int height, int depth, int format, int mipCount, int colorSpace);
// One level of the bound texture from data of an engine format GL takes:
// filled when the texture has immutable storage, else specified.
void UploadTextureLevel(ApiLayerGLES& api, int dimension, GLenum target, int format, bool sRGB, int level, int width, int height, int depth,
                        const void* data);
// A region of one level of the bound texture's immutable or specified storage.
void UploadTextureLevelRegion(ApiLayerGLES& api, int dimension, GLenum target, GLenum internal, int level, int x, int y, int width,
                              int height, int depth, const void* data);
// A region of one level of the texture bound as the dimension's target;
// `imageSize` is the byte count of compressed data.
void UploadTextureSubImage(ApiLayerGLES& api, int dimension, int level, int format, bool sRGB, int x, int y, int width, int height,
                           int depth, int imageSize, const void* data);
// Blits `depth` slices of one format into another (both tightly packed).
void ConvertImage(int srcFormat, int dstFormat, int width, int height, int depth, const uint8_t* src, uint8_t* dst);
// A new GL texture name.
GLuint CreateTexture(ApiLayerGLES& api, int dimension);
// Deletes the texture after dropping it from the unit cache; ignores 0 and
// the invalid name and leaves the invalid name in the variable.
void DeleteTexture(ApiLayerGLES& api, GLuint& texture);
// The mip chain of `texture` rebuilt from level 0; the binding is restored.
void GenerateMipmap(ApiLayerGLES& api, GLuint texture, int dimension);
// Immutable storage of the bound texture's levels where the context has it
// (allocated once; later uploads fill its levels). Returns the number of
// levels to upload.
int AllocateImmutableStorage(ApiLayerGLES& api, int dimension, GLenum internalFormat, int width, int height, int depth, int mipCount);
// Storage for `texture` of an engine format (bound meanwhile, the unit's
// previous binding restored): immutable where the context has it (2D
// multisampled with samples >= 2), else each level specified without data;
// the levels are limited to the chain, mipmaps generated on request, and
// the sampler left at point filtering and clamping.
void AllocateTextureStorage(ApiLayerGLES& api, GLuint texture, int dimension, int mipCount, int format, bool sRGB, int width, int height,
                            int depth, int samples, bool generateMips);
// Sampling of the texture bound to the dimension's target on the active unit:
// filter 0 point, 1 bilinear, 2 trilinear; wrap 0 repeat, else clamp; the
// anisotropy clamped to the device's maximum.
void SetTextureSamplerState(ApiLayerGLES& api, int dimension, int filter, int wrap, int anisoLevel, bool hasMipmaps);
// A new texture name with storage as above.
GLuint CreateTextureWithStorage(ApiLayerGLES& api, int dimension, int mipCount, int format, bool sRGB, int width, int height, int depth,
                                int samples, bool generateMips);
// False when the bound texture has immutable storage of another size, level
// count or format: such a texture must be made anew before the upload.
bool TextureStorageFitsGLES(ApiLayerGLES& api, int dimension, int width, int height, int depth, int format, int mipCount, int colorSpace);
bool RenderTextureStorageFitsGLES(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, bool mipmapped);
// Storage of a render texture's GL texture bound on unit 0: immutable where
// the context has it, else level 0 (each face of a cube) without data, and
// the mip levels generated when mipmapped.
void AllocateRenderTextureStorage(ApiLayerGLES& api, int dimension, GLenum internal, int width, int height, int depth, bool mipmapped);
// Replaces a rectangle of one level of the 2D texture bound on unit 0.
void UploadTextureRegion(ApiLayerGLES& api, const uint8_t* data, int level, int x, int y, int width, int height, int format,
                         int colorSpace);
// The GL colour format of a render-texture format, 0 for depth formats.
GLenum GetRenderTextureInternalFormat(int renderTextureFormat);

struct GfxDeviceCaps;
// Which render-texture formats complete a framebuffer on the context.
void DetectRenderTextureFormatsGLES(ApiLayerGLES& api, GfxDeviceCaps& caps);
