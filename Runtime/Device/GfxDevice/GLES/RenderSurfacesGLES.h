#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"

// Creation flags of render surfaces.
enum RenderSurfaceFlagsGLES : uint32_t
{
    kSurfaceFlagMipmapped = 1u << 1,
    kSurfaceFlagSRGB = 1u << 2,
    kSurfaceFlagShadowCompare = 1u << 3,
    kSurfaceFlagDummy = 1u << 6,
    // With kSurfaceFlagMipmapped: the levels follow level 0 after each pass.
    kSurfaceFlagAutoMipmaps = 1u << 7,
    kSurfaceFlagVRStorage = 1u << 10,
};

// The size a caller asks a surface for.
struct RenderSurfaceSizeGLES
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    bool isSystem = false;
};

// A surface without GL storage (flag 64): colour or depth, of the size.
RenderSurfaceGLES* CreateDummySurface(bool isColor, const RenderSurfaceSizeGLES& size);
inline bool IsDummySurface(const RenderSurfaceGLES* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceFlagDummy) != 0;
}
// Frees the record (null allowed); its GL objects are the caller's.
void DestroySurfaceRecord(RenderSurfaceGLES* surface);
// The render-texture format of the current colour surface: 0 for a dummy,
// the internal format's for a surface of the engine, and for the display's
// surface the one its channel bits give (5-6-5 RGB565, 4-4-4-4 ARGB4444,
// 5-5-5-1 ARGB1555, anything else ARGB32).
int GetSurfaceRenderTextureFormat(ApiLayerGLES& api, const RenderSurfaceGLES* current);
// The render-texture format of a GL colour format (ARGB32 when none is).
int GetRenderTextureFormatFromInternal(GLenum internal);
// Whether reading `current` into `destination` needs a resolve first: one
// of them is floating point (with blits), or `current` is multisampled.
bool NeedsResolve(ApiLayerGLES& api, const RenderSurfaceGLES* current, const RenderSurfaceGLES* destination);
