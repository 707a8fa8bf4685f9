#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GLES/ApiLayerGLES.h"

// Engine texture formats on OpenGL ES: the GL formats of each, the formats
// uploaded in place of those the context cannot take, and level uploads.
struct GLTextureFormatGLES
{
    GLenum internalFormat = 0;      // sized, as texture storage takes it
    GLenum imageInternalFormat = 0; // as glTexImage2D takes it
    GLenum dataFormat = 0;
    GLenum dataType = 0;
    bool compressed = false;
};

GLenum GetTextureInternalFormatGLES(const ApiLayerGLES& api, int format, bool sRGB);
GLTextureFormatGLES DescribeInternalFormatGLES(const ApiLayerGLES& api, GLenum internalFormat);
// The format uploaded for `format`: RGBA32 for compressed formats the context
// lacks (decoded in software), the GL-expressible twin of the others.
int GetUploadFormatGLES(int format);
// True (and a console warning for the formats that have one) when the
// context cannot sample the compressed format.
bool IsDecompressionNeededGLES(int format);

// Uploads the levels of one 2D image (levels one after another, largest
// first) to the texture bound on unit 0 as `target`. Returns the source bytes
// consumed.
uint32_t UploadTextureLevelsGLES(ApiLayerGLES& api, GLenum target, const uint8_t* data, int width, int height, int format, int mipCount,
                                 int colorSpace);
// Immutable storage of a 2D texture's levels where the context has it
// (allocated once; later uploads fill its levels). Returns the level count.
int AllocateImmutableStorageGLES(ApiLayerGLES& api, GLenum target, GLenum internalFormat, int width, int height, int mipCount);
// False when the bound texture has immutable storage of another size, level
// count or format: such a texture must be made anew before the upload.
bool TextureStorageFitsGLES(ApiLayerGLES& api, GLenum target, int width, int height, int format, int mipCount, int colorSpace);
// Replaces a rectangle of one level.
void UploadTextureRegionGLES(ApiLayerGLES& api, GLenum target, const uint8_t* data, int level, int x, int y, int width, int height,
                             int format, int colorSpace);
// The GL colour format of a render-texture format, 0 for depth formats.
GLenum GetRenderTextureInternalFormatGLES(int renderTextureFormat);

struct GfxDeviceCaps;
// Which render-texture formats complete a framebuffer on the context.
void DetectRenderTextureFormatsGLES(ApiLayerGLES& api, GfxDeviceCaps& caps);
